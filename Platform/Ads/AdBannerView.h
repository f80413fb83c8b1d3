// The advertising kit as a deterministic layer of our own: a banner view and a full-screen
// interstitial ad. No ad network is reached: a test (or nothing, in the player) says when an ad
// loads, fails, or the user acts on it, and the delegate hears it as from the platform.
#pragma once

#include "Platform/Input/PlatformTouch.h"
#include "Platform/Views/View.h"
#include "Runtime/Core/Utility/CoreString.h"

class AdBannerView;
class AdInterstitialAd;
class ViewController;

extern const char* const kAdBannerContentSizeIdentifierPortrait;
extern const char* const kAdBannerContentSizeIdentifierLandscape;
extern const char* const kAdBannerContentSizeIdentifier320x50;
extern const char* const kAdBannerContentSizeIdentifier480x32;

class AdBannerViewDelegate
{
public:
    virtual ~AdBannerViewDelegate() {}
    virtual bool BannerViewActionShouldBegin(AdBannerView&, bool /*willLeaveApplication*/) { return true; }
    virtual void BannerViewActionDidFinish(AdBannerView&) {}
    virtual void BannerViewDidLoadAd(AdBannerView&) {}
    virtual void BannerViewDidFailToReceiveAd(AdBannerView&, const char* /*description*/) {}
};

class AdBannerView : public View
{
public:
    enum
    {
        kTypeBanner = 0,
        kTypeMediumRectangle = 1
    };

    explicit AdBannerView(int adType = kTypeBanner);
    int GetAdType() const { return m_AdType; }
    void SetDelegate(AdBannerViewDelegate* delegate) { m_Delegate = delegate; }
    AdBannerViewDelegate* GetDelegate() const { return m_Delegate; }
    bool IsBannerLoaded() const { return m_Loaded; }

    void SetRequiredContentSizeIdentifiers(bool portrait, bool landscape);
    bool RequiresPortrait() const { return m_RequiresPortrait; }
    bool RequiresLandscape() const { return m_RequiresLandscape; }
    void SetCurrentContentSizeIdentifier(const char* identifier);
    const core::string& GetCurrentContentSizeIdentifier() const { return m_CurrentIdentifier; }

    // A standard banner spans the width, 50 points high in portrait and 32 in landscape; a medium
    // rectangle is 300 by 250.
    ViewSize SizeThatFits(const ViewSize& size) const;
    static ViewSize SizeFromBannerContentSizeIdentifier(const char* identifier);

    // The banner as touches see it, following its frame in its superview.
    const PlatformView* GetTouchView();

    // Test control: what the ad network and the user do.
    void SimulateAdLoaded();
    void SimulateFailure(const char* description);
    // The delegate's answer.
    bool SimulateActionBegin(bool willLeaveApplication);
    void SimulateActionFinish();

private:
    PlatformView m_TouchView;
    core::string m_CurrentIdentifier;
    AdBannerViewDelegate* m_Delegate;
    int m_AdType;
    bool m_Loaded;
    bool m_RequiresPortrait;
    bool m_RequiresLandscape;
};

class AdInterstitialAdDelegate
{
public:
    virtual ~AdInterstitialAdDelegate() {}
    virtual void InterstitialAdDidFail(AdInterstitialAd&, const char* /*description*/) {}
    virtual void InterstitialAdDidUnload(AdInterstitialAd&) {}
    virtual void InterstitialAdActionDidFinish(AdInterstitialAd&) {}
    virtual void InterstitialAdDidLoad(AdInterstitialAd&) {}
};

class AdInterstitialAd
{
public:
    AdInterstitialAd() = default;
    AdInterstitialAd(const AdInterstitialAd&) = delete;
    AdInterstitialAd& operator=(const AdInterstitialAd&) = delete;

    void SetDelegate(AdInterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    AdInterstitialAdDelegate* GetDelegate() const { return m_Delegate; }
    bool IsLoaded() const { return m_Loaded; }
    // Shown over the controller's view until the user is done; false while not loaded.
    bool PresentFromViewController(ViewController* controller);
    ViewController* GetPresentingController() const { return m_PresentedFrom; }

    // Test control.
    void SimulateLoaded();
    void SimulateFailure(const char* description);
    void SimulateActionFinish();
    void SimulateUnload();

private:
    AdInterstitialAdDelegate* m_Delegate = nullptr;
    ViewController* m_PresentedFrom = nullptr;
    bool m_Loaded = false;
};
