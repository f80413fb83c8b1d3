// What the internal calls of "RivizAdudiv.ADBannerView" and "RivizAdudiv.ADInterstitialAd" ask
// of the shell's banner and interstitial wrappers, as hooks the shell fills when it starts. The
// handles are the wrappers the managed objects hold. An empty hook answers false, zeros and null.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

struct AdBindingHooks
{
    void* (*createBanner)(int type, int layout);
    void (*showBanner)(void* banner, bool show);
    void (*moveBanner)(void* banner, const Vector2f& position);
    void (*layoutBanner)(void* banner, int layout);
    bool (*bannerTypeAvailable)(int type);
    Vector2f (*bannerPosition)(const void* banner);
    Vector2f (*bannerSize)(const void* banner);
    bool (*bannerLoaded)(const void* banner);
    bool (*bannerVisible)(const void* banner);
    void (*destroyBanner)(void* banner);

    bool (*interstitialAvailable)();
    void* (*createInterstitial)(bool autoReload);
    void (*showInterstitial)(void* ad);
    void (*reloadInterstitial)(void* ad);
    bool (*interstitialLoaded)(const void* ad);
    void (*destroyInterstitial)(void* ad);
};
AdBindingHooks& GetAdBindingHooks();
