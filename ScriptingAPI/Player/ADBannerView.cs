using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // An advertising banner over the engine's view. Keep a reference for as long as it should stay:
    // the view goes when the object is collected.
    public sealed class ADBannerView
    {
        public enum Layout
        {
            Top = 0,
            Bottom = 1,
            TopLeft = 0,
            TopRight = 4,
            TopCenter = 8,
            BottomLeft = 1,
            BottomRight = 5,
            BottomCenter = 9,
            CenterLeft = 2,
            CenterRight = 6,
            Center = 10,
            Manual = -1
        }

        public enum Type
        {
            Banner = 0,
            MediumRect = 1
        }

        public delegate void BannerWasClickedDelegate();
        public delegate void BannerWasLoadedDelegate();

        Layout _layout;
        IntPtr _bannerView;

        static BannerWasClickedDelegate onBannerWasClickedHandlers;
        static BannerWasLoadedDelegate onBannerWasLoadedHandlers;

        public static event BannerWasClickedDelegate onBannerWasClicked
        {
            add { onBannerWasClickedHandlers = (BannerWasClickedDelegate)Delegate.Combine(onBannerWasClickedHandlers, value); }
            remove { onBannerWasClickedHandlers = (BannerWasClickedDelegate)Delegate.Remove(onBannerWasClickedHandlers, value); }
        }

        public static event BannerWasLoadedDelegate onBannerWasLoaded
        {
            add { onBannerWasLoadedHandlers = (BannerWasLoadedDelegate)Delegate.Combine(onBannerWasLoadedHandlers, value); }
            remove { onBannerWasLoadedHandlers = (BannerWasLoadedDelegate)Delegate.Remove(onBannerWasLoadedHandlers, value); }
        }

        // The native banner starts with the given layout; the layout property reads Top until set.
        public ADBannerView(Type type, Layout layout)
        {
            _bannerView = Native_CreateBanner((int)type, (int)layout);
        }

        ~ADBannerView()
        {
            Native_DestroyBanner(_bannerView);
        }

        public static bool IsAvailable(Type type)
        {
            return Native_BannerTypeAvailable((int)type);
        }

        public bool loaded
        {
            get { return Native_BannerAdLoaded(_bannerView); }
        }

        public bool visible
        {
            get { return Native_BannerAdVisible(_bannerView); }
            set { Native_ShowBanner(_bannerView, value); }
        }

        public Layout layout
        {
            get { return _layout; }
            set
            {
                _layout = value;
                Native_LayoutBanner(_bannerView, (int)value);
            }
        }

        // The top-left corner in screen pixels, y from the top. Setting it only moves the banner
        // vertically and switches it to manual layout.
        public Vector2 position
        {
            get
            {
                Vector2 fractions;
                Native_BannerPosition(_bannerView, out fractions);
                return OSToScreenCoords(fractions);
            }
            set
            {
                Vector2 fractions = new Vector2((float)(value.x / (double)Screen.width), (float)(value.y / (double)Screen.height));
                Native_MoveBanner(_bannerView, fractions);
            }
        }

        public Vector2 size
        {
            get
            {
                Vector2 fractions;
                Native_BannerSize(_bannerView, out fractions);
                return OSToScreenCoords(fractions);
            }
        }

        Vector2 OSToScreenCoords(Vector2 fractions)
        {
            return new Vector2((float)(fractions.x * (double)Screen.width), (float)(fractions.y * (double)Screen.height));
        }

        static void FireBannerWasClicked()
        {
            if (onBannerWasClickedHandlers != null)
                onBannerWasClickedHandlers();
        }

        static void FireBannerWasLoaded()
        {
            if (onBannerWasLoadedHandlers != null)
                onBannerWasLoadedHandlers();
        }

        static void Native_MoveBanner(IntPtr view, Vector2 pos)
        {
            INTERNAL_CALL_Native_MoveBanner(view, ref pos);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr Native_CreateBanner(int type, int layout);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_ShowBanner(IntPtr view, bool show);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Native_MoveBanner(IntPtr view, ref Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_LayoutBanner(IntPtr view, int layout);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_BannerTypeAvailable(int type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_BannerPosition(IntPtr view, out Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_BannerSize(IntPtr view, out Vector2 pos);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_BannerAdLoaded(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Native_BannerAdVisible(IntPtr view);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Native_DestroyBanner(IntPtr view);
    }
}
