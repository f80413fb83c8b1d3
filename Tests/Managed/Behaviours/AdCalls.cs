using System;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // One banner and one interstitial driven through their managed classes; the events they raise
    // are recorded.
    public static class AdProbe
    {
        static ADBannerView s_Banner;
        static ADInterstitialAd s_Interstitial;

        static string Text(Vector2 v)
        {
            return v.x.ToString(CultureInfo.InvariantCulture) + "," + v.y.ToString(CultureInfo.InvariantCulture);
        }

        public static int CreateBanner(int type, int layout)
        {
            s_Banner = new ADBannerView((ADBannerView.Type)type, (ADBannerView.Layout)layout);
            return (int)s_Banner.layout;
        }

        public static IntPtr BannerHandle()
        {
            return (IntPtr)typeof(ADBannerView).GetField("_bannerView", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(s_Banner);
        }

        public static void SetLayout(int layout) { s_Banner.layout = (ADBannerView.Layout)layout; }
        public static int GetLayout() { return (int)s_Banner.layout; }
        public static void SetVisible(bool visible) { s_Banner.visible = visible; }
        public static bool GetVisible() { return s_Banner.visible; }
        public static bool GetLoaded() { return s_Banner.loaded; }
        public static void SetPosition(float x, float y) { s_Banner.position = new Vector2(x, y); }
        public static string GetPosition() { return Text(s_Banner.position); }
        public static string GetSize() { return Text(s_Banner.size); }
        public static int ScreenHeight() { return Screen.height; }
        public static bool IsAvailable(int type) { return ADBannerView.IsAvailable((ADBannerView.Type)type); }

        public static void Subscribe()
        {
            ADBannerView.onBannerWasLoaded += () => Recorder.Record("BannerWasLoaded");
            ADBannerView.onBannerWasClicked += () => Recorder.Record("BannerWasClicked");
            ADInterstitialAd.onInterstitialWasLoaded += () => Recorder.Record("InterstitialWasLoaded");
        }

        // Drops the banner; its finaliser runs before this returns.
        public static void DropBanner()
        {
            s_Banner = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        public static bool InterstitialAvailable() { return ADInterstitialAd.isAvailable; }

        public static IntPtr CreateInterstitial(bool autoReload)
        {
            s_Interstitial = new ADInterstitialAd(autoReload);
            return (IntPtr)typeof(ADInterstitialAd).GetField("interstitialView", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(s_Interstitial);
        }

        public static bool InterstitialLoaded() { return s_Interstitial.loaded; }
        public static void ShowInterstitial() { s_Interstitial.Show(); }
    }
}
