// A view controller: the view it manages (not owned), the interface orientation it shows, what
// it lets the device rotate to, and the rotation callbacks. Orientations 1 portrait, 2 portrait
// upside down, 3 landscape right, 4 landscape left of the interface; mask bit 1 << orientation.
// Main thread only.
#pragma once

class View;

class ViewController
{
public:
    enum
    {
        kAllOrientations = 30
    };

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    View* GetView() const { return m_View; }
    void SetView(View* view) { m_View = view; }
    int GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    bool GetWantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    void SetWantsFullScreenLayout(bool value) { m_WantsFullScreenLayout = value; }

    // From system version 6.0: ShouldAutorotate and the mask; below it the per-orientation ask.
    virtual bool ShouldAutorotate() { return true; }
    virtual int SupportedInterfaceOrientations() { return kAllOrientations; }
    virtual bool ShouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }
    // From system version 7.0 the status bar asks the controller: shown, dark content (0).
    virtual bool PrefersStatusBarHidden() { return false; }
    virtual int PreferredStatusBarStyle() { return 0; }
    virtual void WillRotateToInterfaceOrientation(int /*orientation*/, double /*duration*/) {}
    virtual void DidRotateFromInterfaceOrientation(int /*fromOrientation*/) {}
    bool AllowsRotationTo(int orientation);

    // Modal presentation: the controller's view covers this one's until it is dismissed. One
    // at a time; presenting while one is shown does nothing. Not owned.
    void PresentModalViewController(ViewController* controller, bool animated);
    void DismissModalViewController(bool animated);
    ViewController* GetModalViewController() const { return m_ModalViewController; }
    ViewController* GetPresentingViewController() const { return m_PresentingViewController; }
    // How the controller asks to be shown modally; recorded only (0 full screen, 2 form sheet;
    // transition 0 cover vertical, 2 cross dissolve).
    int GetModalPresentationStyle() const { return m_ModalPresentationStyle; }
    void SetModalPresentationStyle(int style) { m_ModalPresentationStyle = style; }
    int GetModalTransitionStyle() const { return m_ModalTransitionStyle; }
    void SetModalTransitionStyle(int style) { m_ModalTransitionStyle = style; }
    // Called on the presented controller once it is shown.
    virtual void ViewDidAppear(bool /*animated*/) {}

    // Test control, the device turning: when the controller allows the orientation and does not
    // show it yet, WillRotate..., the new orientation and the status bar's, the view turned
    // (below system version 8.0 its transform, a quarter turn per step from portrait) and its
    // bounds swapped on a change between portrait and landscape, its layout, then DidRotate....
    // False, with nothing called, otherwise.
    bool RotateToInterfaceOrientation(int orientation, double duration = 0.0);

    // The key window's root controller (null: none); rotations of the device reach it.
    static ViewController* GetRootViewController();
    static void SetRootViewController(ViewController* controller);
    // Asks the root controller to follow the device's orientation, as the platform does after the
    // allowed orientations changed. Counted for tests.
    static void AttemptRotationToDeviceOrientation();
    static int GetAttemptRotationCountForTesting();

private:
    View* m_View;
    ViewController* m_ModalViewController = nullptr;
    ViewController* m_PresentingViewController = nullptr;
    int m_InterfaceOrientation;
    int m_ModalPresentationStyle = 0;
    int m_ModalTransitionStyle = 0;
    bool m_WantsFullScreenLayout;
};

// The application's status-bar orientation (an interface orientation).
int GetStatusBarOrientation();
void SetStatusBarOrientation(int orientation);
