/*
 * Decides whether a rotation is allowed, carries it out in a fixed order, and links presenting and
 * presented controllers. A turn of the device enters at AttemptRotationToDeviceOrientation, is
 * translated to an interface orientation and goes to the root controller, where AllowsRotationTo
 * is asked before anything changes. The root pointer and the status-bar orientation are shared by
 * the whole program. The two modal pointers are set and cleared as a pair.
 */
#include "Platform/Views/ViewController.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Views/View.h"

namespace
{
    ViewController* gRoot = nullptr;
    int gAttemptRotationCount = 0;
    int gStatusBarOrientation = 1;

    bool IsLandscape(int orientation)
    {
        return orientation == 3 || orientation == 4;
    }

    // No translation is needed, because the view applies its transform about its centre.
    // Orientations 3 and 4 are opposite quarter turns.
    AffineTransform InterfaceRotation(int orientation)
    {
        switch (orientation)
        {
            case 2: return AffineTransform{ -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f };
            case 3: return AffineTransform{ 0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f };
            case 4: return AffineTransform{ 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
            default: return AffineTransform::Identity();
        }
    }

    bool IsSystemVersion6OrLater()
    {
        return IsSystemVersionAtLeast("6.0");
    }
}

ViewController::ViewController()
    : m_View(nullptr)
    , m_InterfaceOrientation(1)
    , m_WantsFullScreenLayout(false)
{
}

ViewController::~ViewController()
{
    if (gRoot == this)
        gRoot = nullptr;
    // A controller that goes while presented, or while presenting, leaves no dangling link.
    if (m_PresentingViewController != nullptr)
        m_PresentingViewController->m_ModalViewController = nullptr;
    if (m_ModalViewController != nullptr)
        m_ModalViewController->m_PresentingViewController = nullptr;
}

void ViewController::PresentModalViewController(ViewController* controller, bool animated)
{
    // Refusing a controller that is already presented elsewhere keeps each link one to one, which
    // the destructor relies on when it clears the other side.
    if (controller == nullptr || controller == this || m_ModalViewController != nullptr || controller->m_PresentingViewController != nullptr)
        return;
    m_ModalViewController = controller;
    controller->m_PresentingViewController = this;
    // Both links are in place by now, so an override can ask for its presenting controller.
    controller->ViewDidAppear(animated);
}

void ViewController::DismissModalViewController(bool)
{
    if (m_ModalViewController == nullptr)
        return;
    // The back link goes first, while m_ModalViewController still leads to it.
    m_ModalViewController->m_PresentingViewController = nullptr;
    m_ModalViewController = nullptr;
}

bool ViewController::AllowsRotationTo(int orientation)
{
    // The range is checked before the shift. The default mask 30 is 2 + 4 + 8 + 16, the bits of
    // orientations 1 to 4.
    if (orientation < 1 || orientation > 4)
        return false;
    if (IsSystemVersion6OrLater())
        return ShouldAutorotate() && (SupportedInterfaceOrientations() & (1 << orientation)) != 0;
    return ShouldAutorotateToInterfaceOrientation(orientation);
}

bool ViewController::RotateToInterfaceOrientation(int orientation, double duration)
{
    if (orientation == m_InterfaceOrientation || !AllowsRotationTo(orientation))
        return false;
    const int from = m_InterfaceOrientation;
    // Called before the field changes, so an override still reads the old orientation.
    WillRotateToInterfaceOrientation(orientation, duration);
    m_InterfaceOrientation = orientation;
    SetStatusBarOrientation(orientation);
    if (m_View != nullptr)
    {
        // Before system version 8.0 the window turns its root view with a transform; from
        // 8.0 on the window itself turns and the view only changes shape.
        if (!IsSystemVersionAtLeast("8.0"))
            m_View->SetTransform(InterfaceRotation(orientation));
        // Going from 1 to 3 turns 320 by 480 into 480 by 320; going from 3 to 4 keeps the shape.
        if (IsLandscape(from) != IsLandscape(orientation))
        {
            const ViewRect bounds = m_View->GetBounds();
            m_View->SetBounds(ViewRect{ bounds.x, bounds.y, bounds.height, bounds.width });
        }
        // Marked explicitly, since a turn from 3 to 4 leaves the size alone and SetBounds is not
        // called.
        m_View->SetNeedsLayout();
        m_View->LayoutIfNeeded();
    }
    DidRotateFromInterfaceOrientation(from);
    return true;
}

ViewController* ViewController::GetRootViewController()
{
    return gRoot;
}

void ViewController::SetRootViewController(ViewController* controller)
{
    gRoot = controller;
}

void ViewController::AttemptRotationToDeviceOrientation()
{
    // Counted before the checks, so an attempt without a root controller counts too.
    ++gAttemptRotationCount;
    // The device's landscape left shows the interface's landscape right, and the reverse.
    static const int kInterfaceForDevice[] = { 0, 1, 2, 4, 3 };
    const int device = GetPlatformDeviceOrientation();
    // The range check also guards the table index; device orientation 3 becomes interface
    // orientation 4, and others such as 5 are ignored.
    if (gRoot != nullptr && device >= 1 && device <= 4)
        gRoot->RotateToInterfaceOrientation(kInterfaceForDevice[device]);
}

int ViewController::GetAttemptRotationCountForTesting()
{
    return gAttemptRotationCount;
}

int GetStatusBarOrientation()
{
    return gStatusBarOrientation;
}

void SetStatusBarOrientation(int orientation)
{
    gStatusBarOrientation = orientation;
}
