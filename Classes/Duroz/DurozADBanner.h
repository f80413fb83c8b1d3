// Banners and interstitial ads for behaviour code: a banner over the main engine view laid out by
// a layout code or a script-given position and following rotations, and a full-screen
// interstitial from the root view controller. Both pause the player while the user is inside an
// ad; their events reach behaviour code through the queued platform events. Main thread only.
#pragma once

#include "Platform/Ads/AdBannerView.h"
#include "Runtime/Core/Math/Vector2f.h"

struct Notification;

class DurozADBanner : private AdBannerViewDelegate
{
public:
    // Layout -1 is script-positioned; otherwise bits 0-1 the vertical place (0 top, 1 bottom,
    // 2 centre, 3 the script's), bits 2-3 the horizontal place (0 left, 1 right, 2 centre, 3 the
    // script's). A standard banner only uses bit 0 and is always centred horizontally.
    DurozADBanner(View* parent, int layout, int type = AdBannerView::kTypeBanner);
    ~DurozADBanner() override;
    DurozADBanner(const DurozADBanner&) = delete;
    DurozADBanner& operator=(const DurozADBanner&) = delete;

    AdBannerView* GetView() const { return m_View; }
    void ShowBanner(bool show);
    bool AdVisible() const { return m_ShowingBanner; }
    void LayoutBanner(int layout);
    void PositionForUserLayout(const ViewPoint& center);

    float LayoutXImpl(const View* parent) const;
    float LayoutYImpl(const View* parent) const;
    void LayoutBannerImpl();
    void OrientBannerImpl(int interfaceOrientation);

private:
    bool IsMediumRectangle() const { return m_View->GetAdType() == AdBannerView::kTypeMediumRectangle; }
    static void OrientationWillChange(const Notification& notification, void* self);
    static void OrientationDidChange(const Notification& notification, void* self);
    bool BannerViewActionShouldBegin(AdBannerView&, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(AdBannerView&) override;
    void BannerViewDidLoadAd(AdBannerView&) override;
    void BannerViewDidFailToReceiveAd(AdBannerView&, const char* description) override;

    AdBannerView* m_View;
    ViewPoint m_UserLayoutCenter;
    int m_BannerLayout;
    bool m_ShowingBanner;
    int m_Observers[2];
};

class DurozInterstitialAd : private AdInterstitialAdDelegate
{
public:
    DurozInterstitialAd(ViewController* presentController, bool autoReload);
    ~DurozInterstitialAd() override;
    DurozInterstitialAd(const DurozInterstitialAd&) = delete;
    DurozInterstitialAd& operator=(const DurozInterstitialAd&) = delete;

    // Null after an unload without auto reload.
    AdInterstitialAd* GetView() const { return m_View; }
    void Show();
    void UnloadAD();
    void ReloadAD();

private:
    void InterstitialAdDidFail(AdInterstitialAd&, const char* description) override;
    void InterstitialAdDidUnload(AdInterstitialAd&) override;
    void InterstitialAdActionDidFinish(AdInterstitialAd&) override;
    void InterstitialAdDidLoad(AdInterstitialAd&) override;
    void UserIsDone();

    AdInterstitialAd* m_View;
    ViewController* m_PresentController;
    bool m_AutoReload;
};

// The native side of the scripting classes ADBannerView and ADInterstitialAd. Null objects are
// answered with nothing, false or zeros.
DurozADBanner* CreateADBanner(int type, int layout);
void ShowADBanner(DurozADBanner* banner, bool show);
// The centre becomes (parent width / 2, banner height / 2 + y * parent height); x is not used.
void MoveADBanner(DurozADBanner* banner, const Vector2f& position);
void LayoutADBanner(DurozADBanner* banner, int layout);
bool ADBannerTypeAvailable(int type);
// The top-left corner and the size as fractions of the parent; (0, 0) without a parent.
Vector2f GetADBannerPosition(const DurozADBanner* banner);
Vector2f GetADBannerSize(const DurozADBanner* banner);
bool ADBannerAdLoaded(const DurozADBanner* banner);
bool ADBannerAdVisible(const DurozADBanner* banner);
void DestroyADBanner(DurozADBanner* banner);

bool ADInterstitialAvailable();
// Prints "ADInterstitialAd is not available." and answers null where there is none.
DurozInterstitialAd* CreateADInterstitial(bool autoReload);
void ShowADInterstitial(DurozInterstitialAd* ad);
void ReloadADInterstitial(DurozInterstitialAd* ad);
void DestroyADInterstitial(DurozInterstitialAd* ad);
bool ADInterstitialAdLoaded(const DurozInterstitialAd* ad);

// The script bindings' table of the calls above.
void InstallAdBindingHooks();
