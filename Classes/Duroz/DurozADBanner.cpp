/*
 * Wraps a native ad banner view and a native full-screen ad, and exposes both to the script
 * bindings as a table of functions working on untyped handles. Banner state lives in three fields
 * (layout code, user centre, shown flag), and each change to one of them ends in LayoutBannerImpl,
 * which recomputes size and centre from scratch. Rotation notifications hide the banner, then
 * re-orient and lay it out again. Ad callbacks pause or resume the player and queue events for
 * scripts. InstallAdBindingHooks has to run before the bindings can reach any of this.
 */
#include "Classes/Duroz/DurozADBanner.h"

#include <cstdio>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/PlatformEvents.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/ShellHooks.h"
#include "Classes/UI/DurozView.h"
#include "Classes/iPhoneInput.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Views/Screen.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Bindings/AdBindings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Player/ScreenManager.h"

namespace adbanner_detail
{
void UpdateOrientationFromRoot()
{
    // The hook is optional; with none installed the call does nothing.
    if (GetShellHooks().updateOrientationFromRoot != nullptr)
        GetShellHooks().updateOrientationFromRoot();
}

View* BannerParentView()
{
    // Exists() is tested before Instance() is touched. A null result is a legal parent for
    // DurozADBanner, which then skips AddSubview and lays out against a parent size of 0 x 0.
    if (!DisplayManager::Exists() || DisplayManager::Instance().MainDisplay() == nullptr)
        return nullptr;
    return DisplayManager::Instance().MainDisplay()->view;
}
} // namespace adbanner_detail

using namespace adbanner_detail;

// The shown flag starts false, so the layout done in here parks the banner below the parent's
// bottom edge until ShowBanner(true). The object owns m_View and registers itself as a raw pointer
// with the view and the notification centre, which is why copying is deleted and the destructor
// has to undo each registration.
DurozADBanner::DurozADBanner(View* parent, int layout, int type)
    : m_View(DUROZ_NEW(AdBannerView, kMemDefault)(type))
    , m_UserLayoutCenter{0, 0}
    , m_BannerLayout(layout)
    , m_ShowingBanner(false)
    , m_Observers{0, 0}
{
    m_View->SetContentScaleFactor(Screen::Main().GetScale());
    if (parent != nullptr)
        m_View->SetBounds(parent->GetBounds());
    m_View->SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    m_View->SetDelegate(this);
    // Without a screen manager the mask falls back to 1, which asks for the first group of sizes
    // only: (1 & 3) != 0 is true and (1 & 12) != 0 is false. A mask of 6 would ask for both.
    const int enabled = GetScreenManagerPtr() != nullptr ? GetScreenManagerPtr()->GetEnabledOrientations() : 1;
    m_View->SetRequiredContentSizeIdentifiers((enabled & (1 | 2)) != 0, (enabled & (4 | 8)) != 0);
    // Attached before the first layout, because LayoutBannerImpl finds the parent through
    // GetSuperview().
    if (parent != nullptr)
        parent->AddSubview(m_View);
    // The content size is selected before the layout, so SizeThatFits measures the banner for the
    // current orientation. OrientationDidChange keeps the same order.
    OrientBannerImpl(GetStatusBarOrientation());
    LayoutBannerImpl();
    // The static callbacks get this object back as their self argument, so both ids are kept for
    // the destructor to remove.
    m_Observers[0] = NotificationCenter::Default().AddObserver("kDurozViewWillRotate", nullptr, &OrientationWillChange, this);
    m_Observers[1] = NotificationCenter::Default().AddObserver("kDurozViewDidRotate", nullptr, &OrientationDidChange, this);
    SetTouchPolicyForView(m_View->GetTouchView(), 1);
}

DurozADBanner::~DurozADBanner()
{
    // The rotation callbacks dereference m_View, so they are unregistered before the view goes
    // away.
    for (int observer : m_Observers)
        NotificationCenter::Default().RemoveObserver(observer);
    // The touch policy, the delegate and the superview link are all released through m_View, so
    // the delete comes last.
    ClearTouchPolicyForView(m_View->GetTouchView());
    m_View->SetDelegate(nullptr);
    m_View->RemoveFromSuperview();
    DUROZ_DELETE(m_View, kMemDefault);
}

void DurozADBanner::OrientBannerImpl(int interfaceOrientation)
{
    // Values 1 and 2 count as portrait; everything else, 0 included, takes the landscape size.
    const bool portrait = interfaceOrientation == 1 || interfaceOrientation == 2;
    // Systems before 4.2 get identifiers naming a fixed size; from 4.2 on they name the
    // orientation.
    const bool fixedSizes = !IsSystemVersionAtLeast("4.2");
    if (portrait)
        m_View->SetCurrentContentSizeIdentifier(fixedSizes ? kAdBannerContentSizeIdentifier320x50 : kAdBannerContentSizeIdentifierPortrait);
    else
        m_View->SetCurrentContentSizeIdentifier(fixedSizes ? kAdBannerContentSizeIdentifier480x32 : kAdBannerContentSizeIdentifierLandscape);
}

// Returns the x of the banner's centre, not of its left edge, in the parent's coordinates.
float DurozADBanner::LayoutXImpl(const View* parent) const
{
    const float parentWidth = parent != nullptr ? parent->GetBoundsWidth() : 0.0f;
    const float width = m_View->GetBoundsWidth();
    // A standard banner leaves here, so neither the layout code nor the user centre's x affects
    // it.
    if (!IsMediumRectangle())
        return parentWidth * 0.5f;
    if (m_BannerLayout == -1)
        return m_UserLayoutCenter.x;
    // With a parent 768 wide and a rectangle 300 wide, layout 5 (binary 0101) has 1 in bits 2-3
    // and gives 768 - 150 = 618; layout 9 (binary 1001) has 2 there and gives 384.
    switch ((m_BannerLayout >> 2) & 3)
    {
        case 0: return width * 0.5f;
        case 1: return parentWidth - width * 0.5f;
        case 2: return parentWidth * 0.5f;
        default: return m_UserLayoutCenter.x;
    }
}

float DurozADBanner::LayoutYImpl(const View* parent) const
{
    const float parentHeight = parent != nullptr ? parent->GetBoundsHeight() : 0.0f;
    const float height = m_View->GetBoundsHeight();
    // A banner that is not shown is moved away instead of hidden: with a parent 480 high and a
    // banner 50 high the centre is 530, so its top edge at 505 lies below the parent. This test
    // precedes the layout code, so no layout or user position can bring it back into sight.
    if (!m_ShowingBanner)
        return parentHeight + height;
    // Needs its own test: for a standard banner -1 & 1 is 1, which the switch below would take as
    // bottom.
    if (m_BannerLayout == -1)
        return m_UserLayoutCenter.y;
    // A standard banner keeps bit 0 only, so layout 2 becomes 0 and means top. For a rectangle 250
    // high in a parent 1024 high, layout 5 has 1 in its low bits and gives 1024 - 125 = 899.
    switch (m_BannerLayout & (IsMediumRectangle() ? 3 : 1))
    {
        case 0: return height * 0.5f;
        case 1: return parentHeight - height * 0.5f;
        case 2: return parentHeight * 0.5f;
        default: return m_UserLayoutCenter.y;
    }
}

// Can be called repeatedly, since it derives everything from the current fields and the parent's
// present size. Without a parent the available size is 0 x 0.
void DurozADBanner::LayoutBannerImpl()
{
    View* parent = m_View->GetSuperview();
    const ViewSize parentSize = parent != nullptr ? ViewSize{parent->GetBoundsWidth(), parent->GetBoundsHeight()} : ViewSize{0, 0};
    // The size first: the centre depends on it.
    const ViewSize size = m_View->SizeThatFits(parentSize);
    const ViewRect bounds = m_View->GetBounds();
    // Only the size changes; the origin of the bounds is kept.
    m_View->SetBounds(ViewRect{bounds.x, bounds.y, size.width, size.height});
    m_View->SetCenter(ViewPoint{LayoutXImpl(parent), LayoutYImpl(parent)});
    if (parent != nullptr)
    {
        // Marks the parent and lays it out at once, so the new frame does not wait for a later
        // layout pass.
        parent->SetNeedsLayout();
        parent->LayoutIfNeeded();
    }
}

void DurozADBanner::OrientationWillChange(const Notification&, void* self)
{
    // Keeps the banner out of sight during the rotation, while its size and place still belong to
    // the old orientation. The shown flag is left alone, so OrientationDidChange knows whether to
    // reveal it.
    static_cast<DurozADBanner*>(self)->m_View->SetHidden(true);
}

void DurozADBanner::OrientationDidChange(const Notification& notification, void* self)
{
    DurozADBanner& banner = *static_cast<DurozADBanner*>(self);
    if (banner.m_ShowingBanner)
        banner.m_View->SetHidden(false);
    // Only the engine view posts it, with itself as the object; its content orientation is an
    // interface orientation already.
    const DurozView* view = static_cast<const DurozView*>(notification.object);
    banner.OrientBannerImpl(view != nullptr ? view->ContentOrientation() : GetStatusBarOrientation());
    banner.LayoutBannerImpl();
}

void DurozADBanner::ShowBanner(bool show)
{
    // Clears a hidden state left by a rotation. With show false the banner still disappears,
    // because the layout below moves it past the parent's bottom edge.
    m_View->SetHidden(false);
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

void DurozADBanner::LayoutBanner(int layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

// Stores the centre under any layout code, but it is used only where the code selects the script's
// position, as -1 does.
void DurozADBanner::PositionForUserLayout(const ViewPoint& center)
{
    m_UserLayoutCenter = center;
    LayoutBannerImpl();
}

bool DurozADBanner::BannerViewActionShouldBegin(AdBannerView&, bool willLeaveApplication)
{
    // The player is paused only when the ad opens inside the application;
    // BannerViewActionDidFinish resumes it.
    if (!willLeaveApplication)
        SetPlayerPaused(true);
    return true;
}

void DurozADBanner::BannerViewActionDidFinish(AdBannerView&)
{
    // The orientation is refreshed before the player resumes and before the click event is queued.
    UpdateOrientationFromRoot();
    SetPlayerPaused(false);
    QueueBannerClickedEvent();
}

void DurozADBanner::BannerViewDidLoadAd(AdBannerView&)
{
    // Loading only informs the scripts; the banner stays where it is until ShowBanner is called.
    QueueBannerLoadedEvent();
}

void DurozADBanner::BannerViewDidFailToReceiveAd(AdBannerView&, const char* description)
{
    printf("ADBannerView error: %s\n", description);
    fflush(stdout);
    // Same effect as ShowBanner(false) on the layout, and AdVisible() turns false. A later
    // successful load does not set the flag again, so a script has to show the banner anew.
    m_ShowingBanner = false;
    LayoutBannerImpl();
}

// The ad is created and owned here, while the controller is merely borrowed for presenting and has
// to outlive this object.
DurozInterstitialAd::DurozInterstitialAd(ViewController* presentController, bool autoReload)
    : m_View(DUROZ_NEW(AdInterstitialAd, kMemDefault)())
    , m_PresentController(presentController)
    , m_AutoReload(autoReload)
{
    m_View->SetDelegate(this);
}

DurozInterstitialAd::~DurozInterstitialAd()
{
    UnloadAD();
}

void DurozInterstitialAd::Show()
{
    SetPlayerPaused(true);
    if (m_View != nullptr)
        m_View->PresentFromViewController(m_PresentController);
}

void DurozInterstitialAd::UnloadAD()
{
    // Makes repeated unloading harmless, for instance when the destructor runs after UserIsDone
    // has already unloaded the ad.
    if (m_View == nullptr)
        return;
    m_View->SetDelegate(nullptr);
    DUROZ_DELETE(m_View, kMemDefault);
    m_View = nullptr;
}

// Also works when no ad is held, so it brings the object back to use after an unload.
void DurozInterstitialAd::ReloadAD()
{
    UnloadAD();
    m_View = DUROZ_NEW(AdInterstitialAd, kMemDefault)();
    m_View->SetDelegate(this);
}

void DurozInterstitialAd::InterstitialAdDidFail(AdInterstitialAd&, const char* description)
{
    printf("ADInterstitialAd error: %s\n", description);
    fflush(stdout);
    // A failed ad is replaced whatever m_AutoReload says; only UserIsDone reads that flag.
    ReloadAD();
}

// Common end of both ways out of the ad, the unload and the finished action. Without auto reload
// m_View is null afterwards, and ADInterstitialAdLoaded answers false until ReloadAD.
void DurozInterstitialAd::UserIsDone()
{
    UpdateOrientationFromRoot();
    SetPlayerPaused(false);
    if (m_AutoReload)
        ReloadAD();
    else
        UnloadAD();
}

void DurozInterstitialAd::InterstitialAdDidUnload(AdInterstitialAd&)
{
    UserIsDone();
}

void DurozInterstitialAd::InterstitialAdActionDidFinish(AdInterstitialAd&)
{
    UserIsDone();
}

void DurozInterstitialAd::InterstitialAdDidLoad(AdInterstitialAd&)
{
    QueueInterstitialLoadedEvent();
}

DurozADBanner* CreateADBanner(int type, int layout)
{
    // Type and layout trade places between this function and the constructor. Both are int, so the
    // compiler would not notice a mix-up.
    return DUROZ_NEW(DurozADBanner, kMemDefault)(BannerParentView(), layout, type);
}

void ShowADBanner(DurozADBanner* banner, bool show)
{
    if (banner != nullptr)
        banner->ShowBanner(show);
}

void MoveADBanner(DurozADBanner* banner, const Vector2f& position)
{
    if (banner == nullptr)
        return;
    View* parent = banner->GetView()->GetSuperview();
    const float parentWidth = parent != nullptr ? parent->GetBoundsWidth() : 0.0f;
    const float parentHeight = parent != nullptr ? parent->GetBoundsHeight() : 0.0f;
    // Aims the banner's top edge at y * parent height: with a parent 480 high, a banner 50 high
    // and y = 0.5 the centre is 25 + 240 = 265 and the top edge 240. For a shown banner
    // GetADBannerPosition then gives back 0.5.
    banner->PositionForUserLayout(ViewPoint{parentWidth * 0.5f, banner->GetView()->GetBoundsHeight() * 0.5f + position.y * parentHeight});
    // Switches to the script's position after the centre is stored, so the layout for -1 already
    // uses the new one.
    banner->LayoutBanner(-1);
    if (parent != nullptr)
    {
        parent->SetNeedsLayout();
        parent->LayoutIfNeeded();
    }
}

void LayoutADBanner(DurozADBanner* banner, int layout)
{
    if (banner != nullptr)
        banner->LayoutBanner(layout);
}

bool ADBannerTypeAvailable(int type)
{
    // Any type other than these two is answered with false.
    return type == AdBannerView::kTypeBanner || (type == AdBannerView::kTypeMediumRectangle && IsSystemVersionAtLeast("6.0"));
}

Vector2f GetADBannerPosition(const DurozADBanner* banner)
{
    const View* parent = banner != nullptr ? banner->GetView()->GetSuperview() : nullptr;
    // Besides the missing banner or parent, this guards the divisions below against a parent of
    // zero size.
    if (parent == nullptr || parent->GetBoundsWidth() <= 0.0f || parent->GetBoundsHeight() <= 0.0f)
        return Vector2f(0.0f, 0.0f);
    const AdBannerView& view = *banner->GetView();
    // Half the size turns the centre into the top-left corner. In a 320 x 480 parent a 320 x 50
    // banner centred at (160, 455) gives (0, 430 / 480), about (0, 0.9). A banner that is not
    // shown reports its parked place, with y above 1.
    return Vector2f((view.GetCenter().x - view.GetBoundsWidth() * 0.5f) / parent->GetBoundsWidth(),
                    (view.GetCenter().y - view.GetBoundsHeight() * 0.5f) / parent->GetBoundsHeight());
}

Vector2f GetADBannerSize(const DurozADBanner* banner)
{
    const View* parent = banner != nullptr ? banner->GetView()->GetSuperview() : nullptr;
    if (parent == nullptr || parent->GetBoundsWidth() <= 0.0f || parent->GetBoundsHeight() <= 0.0f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(banner->GetView()->GetBoundsWidth() / parent->GetBoundsWidth(), banner->GetView()->GetBoundsHeight() / parent->GetBoundsHeight());
}

bool ADBannerAdLoaded(const DurozADBanner* banner)
{
    return banner != nullptr && banner->GetView()->IsBannerLoaded();
}

bool ADBannerAdVisible(const DurozADBanner* banner)
{
    return banner != nullptr && banner->AdVisible();
}

void DestroyADBanner(DurozADBanner* banner)
{
    if (banner != nullptr)
        DUROZ_DELETE(banner, kMemDefault);
}

bool ADInterstitialAvailable()
{
    // Both conditions must hold, so a phone gets false on any system version.
    return IsSystemVersionAtLeast("4.3") && GetUserInterfaceIdiom() == kIdiomPad;
}

DurozInterstitialAd* CreateADInterstitial(bool autoReload)
{
    if (!ADInterstitialAvailable())
    {
        printf("ADInterstitialAd is not available.\n");
        fflush(stdout);
        return nullptr;
    }
    return DUROZ_NEW(DurozInterstitialAd, kMemDefault)(ViewController::GetRootViewController(), autoReload);
}

void ShowADInterstitial(DurozInterstitialAd* ad)
{
    if (ad != nullptr)
        ad->Show();
}

void ReloadADInterstitial(DurozInterstitialAd* ad)
{
    if (ad != nullptr)
        ad->ReloadAD();
}

void DestroyADInterstitial(DurozInterstitialAd* ad)
{
    if (ad != nullptr)
        DUROZ_DELETE(ad, kMemDefault);
}

bool ADInterstitialAdLoaded(const DurozInterstitialAd* ad)
{
    // The second null test covers an object whose ad has been unloaded.
    return ad != nullptr && ad->GetView() != nullptr && ad->GetView()->IsLoaded();
}

namespace
{
    // The casts from void* are right only for handles made by the matching create hook, which
    // converts from exactly this class. A pointer to the delegate base must not be passed as a
    // handle. Null stays null and is dealt with by the functions called.
    DurozADBanner* ADBannerFromHandle(void* handle) { return static_cast<DurozADBanner*>(handle); }
    const DurozADBanner* ADBannerFromHandle(const void* handle) { return static_cast<const DurozADBanner*>(handle); }
    DurozInterstitialAd* ADInterstitialFromHandle(void* handle) { return static_cast<DurozInterstitialAd*>(handle); }

    void* CreateBannerHook(int type, int layout) { return CreateADBanner(type, layout); }
    void ShowBannerHook(void* banner, bool show) { ShowADBanner(ADBannerFromHandle(banner), show); }
    void MoveBannerHook(void* banner, const Vector2f& position) { MoveADBanner(ADBannerFromHandle(banner), position); }
    void LayoutBannerHook(void* banner, int layout) { LayoutADBanner(ADBannerFromHandle(banner), layout); }
    Vector2f BannerPositionHook(const void* banner) { return GetADBannerPosition(ADBannerFromHandle(banner)); }
    Vector2f BannerSizeHook(const void* banner) { return GetADBannerSize(ADBannerFromHandle(banner)); }
    bool BannerLoadedHook(const void* banner) { return ADBannerAdLoaded(ADBannerFromHandle(banner)); }
    bool BannerVisibleHook(const void* banner) { return ADBannerAdVisible(ADBannerFromHandle(banner)); }
    void DestroyBannerHook(void* banner) { DestroyADBanner(ADBannerFromHandle(banner)); }
    void* CreateInterstitialHook(bool autoReload) { return CreateADInterstitial(autoReload); }
    void ShowInterstitialHook(void* ad) { ShowADInterstitial(ADInterstitialFromHandle(ad)); }
    void ReloadInterstitialHook(void* ad) { ReloadADInterstitial(ADInterstitialFromHandle(ad)); }
    bool InterstitialLoadedHook(const void* ad) { return ADInterstitialAdLoaded(static_cast<const DurozInterstitialAd*>(ad)); }
    void DestroyInterstitialHook(void* ad) { DestroyADInterstitial(ADInterstitialFromHandle(ad)); }
}

void InstallAdBindingHooks()
{
    // Fills the shared table in place. The two availability queries take no handle, so they are
    // installed directly without a wrapper.
    AdBindingHooks& hooks = GetAdBindingHooks();
    hooks.createBanner = &CreateBannerHook;
    hooks.showBanner = &ShowBannerHook;
    hooks.moveBanner = &MoveBannerHook;
    hooks.layoutBanner = &LayoutBannerHook;
    hooks.bannerTypeAvailable = &ADBannerTypeAvailable;
    hooks.bannerPosition = &BannerPositionHook;
    hooks.bannerSize = &BannerSizeHook;
    hooks.bannerLoaded = &BannerLoadedHook;
    hooks.bannerVisible = &BannerVisibleHook;
    hooks.destroyBanner = &DestroyBannerHook;
    hooks.interstitialAvailable = &ADInterstitialAvailable;
    hooks.createInterstitial = &CreateInterstitialHook;
    hooks.showInterstitial = &ShowInterstitialHook;
    hooks.reloadInterstitial = &ReloadInterstitialHook;
    hooks.interstitialLoaded = &InterstitialLoadedHook;
    hooks.destroyInterstitial = &DestroyInterstitialHook;
}
