// The internal calls of "RivizAdudiv.ADBannerView" and "RivizAdudiv.ADInterstitialAd".
#include "Runtime/Bindings/AdBindings.h"

#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"

namespace
{
    AdBindingHooks gAdHooks;

    void* ADBannerView_Native_CreateBanner(int type, int layout)
    {
        return gAdHooks.createBanner != nullptr ? gAdHooks.createBanner(type, layout) : nullptr;
    }

    void ADBannerView_Native_ShowBanner(void* banner, MonoBoolean show)
    {
        if (gAdHooks.showBanner != nullptr && banner != nullptr)
            gAdHooks.showBanner(banner, show != 0);
    }

    void ADBannerView_INTERNAL_CALL_Native_MoveBanner(void* banner, const Vector2f* position)
    {
        if (gAdHooks.moveBanner != nullptr && banner != nullptr && position != nullptr)
            gAdHooks.moveBanner(banner, *position);
    }

    void ADBannerView_Native_LayoutBanner(void* banner, int layout)
    {
        if (gAdHooks.layoutBanner != nullptr && banner != nullptr)
            gAdHooks.layoutBanner(banner, layout);
    }

    MonoBoolean ADBannerView_Native_BannerTypeAvailable(int type)
    {
        return gAdHooks.bannerTypeAvailable != nullptr && gAdHooks.bannerTypeAvailable(type);
    }

    void ADBannerView_Native_BannerPosition(void* banner, Vector2f* position)
    {
        *position = gAdHooks.bannerPosition != nullptr && banner != nullptr ? gAdHooks.bannerPosition(banner) : Vector2f(0.0f, 0.0f);
    }

    void ADBannerView_Native_BannerSize(void* banner, Vector2f* size)
    {
        *size = gAdHooks.bannerSize != nullptr && banner != nullptr ? gAdHooks.bannerSize(banner) : Vector2f(0.0f, 0.0f);
    }

    MonoBoolean ADBannerView_Native_BannerAdLoaded(void* banner)
    {
        return gAdHooks.bannerLoaded != nullptr && banner != nullptr && gAdHooks.bannerLoaded(banner);
    }

    MonoBoolean ADBannerView_Native_BannerAdVisible(void* banner)
    {
        return gAdHooks.bannerVisible != nullptr && banner != nullptr && gAdHooks.bannerVisible(banner);
    }

    void DestroyBannerOnMainThread(void* banner)
    {
        if (gAdHooks.destroyBanner != nullptr)
            gAdHooks.destroyBanner(banner);
    }

    // Called from the finaliser: the view leaves its parent on the main thread, at the next frame.
    void ADBannerView_Native_DestroyBanner(void* banner)
    {
        QueueScriptingRelease(&DestroyBannerOnMainThread, banner);
    }

    MonoBoolean ADInterstitialAd_Native_InterstitialAvailable()
    {
        return gAdHooks.interstitialAvailable != nullptr && gAdHooks.interstitialAvailable();
    }

    void* ADInterstitialAd_Native_CreateInterstitial(MonoBoolean autoReload)
    {
        return gAdHooks.createInterstitial != nullptr ? gAdHooks.createInterstitial(autoReload != 0) : nullptr;
    }

    void ADInterstitialAd_Native_ShowInterstitial(void* ad)
    {
        if (gAdHooks.showInterstitial != nullptr && ad != nullptr)
            gAdHooks.showInterstitial(ad);
    }

    void ADInterstitialAd_Native_ReloadInterstitial(void* ad)
    {
        if (gAdHooks.reloadInterstitial != nullptr && ad != nullptr)
            gAdHooks.reloadInterstitial(ad);
    }

    MonoBoolean ADInterstitialAd_Native_InterstitialAdLoaded(void* ad)
    {
        return gAdHooks.interstitialLoaded != nullptr && ad != nullptr && gAdHooks.interstitialLoaded(ad);
    }

    void DestroyInterstitialOnMainThread(void* ad)
    {
        if (gAdHooks.destroyInterstitial != nullptr)
            gAdHooks.destroyInterstitial(ad);
    }

    void ADInterstitialAd_Native_DestroyInterstitial(void* ad)
    {
        QueueScriptingRelease(&DestroyInterstitialOnMainThread, ad);
    }

    const ScriptingInternalCall kAdBindings[] = {
        { "RivizAdudiv.ADBannerView::Native_CreateBanner", &ADBannerView_Native_CreateBanner },
        { "RivizAdudiv.ADBannerView::Native_ShowBanner", &ADBannerView_Native_ShowBanner },
        { "RivizAdudiv.ADBannerView::INTERNAL_CALL_Native_MoveBanner", &ADBannerView_INTERNAL_CALL_Native_MoveBanner },
        { "RivizAdudiv.ADBannerView::Native_LayoutBanner", &ADBannerView_Native_LayoutBanner },
        { "RivizAdudiv.ADBannerView::Native_BannerTypeAvailable", &ADBannerView_Native_BannerTypeAvailable },
        { "RivizAdudiv.ADBannerView::Native_BannerPosition", &ADBannerView_Native_BannerPosition },
        { "RivizAdudiv.ADBannerView::Native_BannerSize", &ADBannerView_Native_BannerSize },
        { "RivizAdudiv.ADBannerView::Native_BannerAdLoaded", &ADBannerView_Native_BannerAdLoaded },
        { "RivizAdudiv.ADBannerView::Native_BannerAdVisible", &ADBannerView_Native_BannerAdVisible },
        { "RivizAdudiv.ADBannerView::Native_DestroyBanner", &ADBannerView_Native_DestroyBanner },
        { "RivizAdudiv.ADInterstitialAd::Native_InterstitialAvailable", &ADInterstitialAd_Native_InterstitialAvailable },
        { "RivizAdudiv.ADInterstitialAd::Native_CreateInterstitial", &ADInterstitialAd_Native_CreateInterstitial },
        { "RivizAdudiv.ADInterstitialAd::Native_ShowInterstitial", &ADInterstitialAd_Native_ShowInterstitial },
        { "RivizAdudiv.ADInterstitialAd::Native_ReloadInterstitial", &ADInterstitialAd_Native_ReloadInterstitial },
        { "RivizAdudiv.ADInterstitialAd::Native_InterstitialAdLoaded", &ADInterstitialAd_Native_InterstitialAdLoaded },
        { "RivizAdudiv.ADInterstitialAd::Native_DestroyInterstitial", &ADInterstitialAd_Native_DestroyInterstitial },
    };
}

AdBindingHooks& GetAdBindingHooks()
{
    return gAdHooks;
}

void RegisterAdBindings()
{
    RegisterScriptingInternalCalls(kAdBindings);
}
