using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A full-screen advertisement; on devices without them the handle stays zero and every member
    // answers false or does nothing.
    public sealed class ADInterstitialAd
    {
        public delegate void InterstitialWasLoadedDelegate();

        IntPtr interstitialView;

        static InterstitialWasLoadedDelegate onInterstitialWasLoadedHandlers;

        public static event InterstitialWasLoadedDelegate onInterstitialWasLoaded
        {
            add { onInterstitialWasLoadedHandlers = (InterstitialWasLoadedDelegate)Delegate.Combine(onInterstitialWasLoadedHandlers, value); }
            remove { onInterstitialWasLoadedHandlers = (InterstitialWasLoadedDelegate)Delegate.Remove(onInterstitialWasLoadedHandlers, value); }
        }

        public ADInterstitialAd(bool autoReload)
        {
            CtorImpl(autoReload);
        }

        public ADInterstitialAd()
        {
            CtorImpl(false);
        }

        void CtorImpl(bool autoReload)
        {
            interstitialView = Native_CreateInterstitial(autoReload);
        }

        ~ADInterstitialAd()
        {
            Native_DestroyInterstitial(interstitialView);
        }

        public static bool isAvailable
        {
            get { return Native_InterstitialAvailable(); }
        }

        public void Show()
        {
            Native_ShowInterstitial(interstitialView);
        }

        public void ReloadAd()
        {
            Native_ReloadInterstitial(interstitialView);
        }

        public bool loaded
        {
            get { return Native_InterstitialAdLoaded(interstitialView); }
        }

        static void FireInterstitialWasLoaded()
        {
            if (onInterstitialWasLoadedHandlers != null)
                onInterstitialWasLoadedHandlers();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_InterstitialAvailable();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr Native_CreateInterstitial(bool autoReload);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_ShowInterstitial(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_ReloadInterstitial(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_InterstitialAdLoaded(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_DestroyInterstitial(IntPtr view);
    }
}
