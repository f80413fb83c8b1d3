/*
 * Keeps the state of a banner and of an interstitial and reports simulated events to their
 * delegates. Where an event changes the loaded flag or the presenting controller, that change
 * comes before the delegate call, so a callback that queries the ad sees the new state. Delegates
 * are optional and held as plain pointers, so one must be cleared before it dies if events can
 * still follow.
 */
#include "Platform/Ads/AdBannerView.h"

#include <cstring>

const char* const kAdBannerContentSizeIdentifierPortrait = "ADBannerContentSizeIdentifierPortrait";
const char* const kAdBannerContentSizeIdentifierLandscape = "ADBannerContentSizeIdentifierLandscape";
const char* const kAdBannerContentSizeIdentifier320x50 = "ADBannerContentSizeIdentifier320x50";
const char* const kAdBannerContentSizeIdentifier480x32 = "ADBannerContentSizeIdentifier480x32";

// Anything but the medium rectangle becomes a standard banner, so an adType of 7 is stored as
// kTypeBanner.
AdBannerView::AdBannerView(int adType)
    : View(ViewRect{0, 0, 0, 0})
    , m_CurrentIdentifier(kAdBannerContentSizeIdentifierPortrait)
    , m_Delegate(nullptr)
    , m_AdType(adType == kTypeMediumRectangle ? kTypeMediumRectangle : kTypeBanner)
    , m_Loaded(false)
    , m_RequiresPortrait(true)
    , m_RequiresLandscape(false)
{
}

void AdBannerView::SetRequiredContentSizeIdentifiers(bool portrait, bool landscape)
{
    m_RequiresPortrait = portrait;
    m_RequiresLandscape = landscape;
}

void AdBannerView::SetCurrentContentSizeIdentifier(const char* identifier)
{
    m_CurrentIdentifier = identifier != nullptr ? identifier : kAdBannerContentSizeIdentifierPortrait;
}

// The ad type decides first: a medium rectangle ignores both the offered size and the identifier.
// A standard banner takes the offered width and never reads the offered height, so a width of 480
// gives 480 by 32 with a landscape identifier and 480 by 50 with any other.
ViewSize AdBannerView::SizeThatFits(const ViewSize& size) const
{
    if (m_AdType == kTypeMediumRectangle)
        return ViewSize{300, 250};
    const bool landscape = m_CurrentIdentifier == kAdBannerContentSizeIdentifierLandscape ||
                           m_CurrentIdentifier == kAdBannerContentSizeIdentifier480x32;
    return ViewSize{size.width, landscape ? 32.0f : 50.0f};
}

// Uses fixed widths and needs no banner. The text is compared, not the address, so a caller's own
// copy of an identifier matches too. Null and unknown identifiers give the portrait size.
ViewSize AdBannerView::SizeFromBannerContentSizeIdentifier(const char* identifier)
{
    if (identifier != nullptr && (strcmp(identifier, kAdBannerContentSizeIdentifierLandscape) == 0 ||
                                  strcmp(identifier, kAdBannerContentSizeIdentifier480x32) == 0))
        return ViewSize{480, 32};
    return ViewSize{320, 50};
}

// The result points to a member that is refilled on each call. Its address stays the same for the
// banner's life, but a moved frame shows in it only after another call.
const PlatformView* AdBannerView::GetTouchView()
{
    const ViewRect frame = GetFrame();
    m_TouchView.x = frame.x;
    m_TouchView.y = frame.y;
    m_TouchView.width = frame.width;
    m_TouchView.height = frame.height;
    return &m_TouchView;
}

void AdBannerView::SimulateAdLoaded()
{
    m_Loaded = true;
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidLoadAd(*this);
}

void AdBannerView::SimulateFailure(const char* description)
{
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidFailToReceiveAd(*this, description != nullptr ? description : "");
}

// With no delegate to object, the action may begin.
bool AdBannerView::SimulateActionBegin(bool willLeaveApplication)
{
    return m_Delegate == nullptr || m_Delegate->BannerViewActionShouldBegin(*this, willLeaveApplication);
}

void AdBannerView::SimulateActionFinish()
{
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewActionDidFinish(*this);
}

bool AdInterstitialAd::PresentFromViewController(ViewController* controller)
{
    if (!m_Loaded || controller == nullptr)
        return false;
    m_PresentedFrom = controller;
    return true;
}

void AdInterstitialAd::SimulateLoaded()
{
    m_Loaded = true;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidLoad(*this);
}

void AdInterstitialAd::SimulateFailure(const char* description)
{
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidFail(*this, description != nullptr ? description : "");
}

// The loaded flag stays as it is, so the same ad can be presented again until it fails or unloads.
void AdInterstitialAd::SimulateActionFinish()
{
    m_PresentedFrom = nullptr;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdActionDidFinish(*this);
}

void AdInterstitialAd::SimulateUnload()
{
    m_Loaded = false;
    m_PresentedFrom = nullptr;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidUnload(*this);
}
