// The root view controllers of the engine view: the base hands the system's rotation callbacks
// to the engine view; the default one answers rotation questions as the screen manager asks.
#pragma once

#include "Platform/Views/ViewController.h"

class DurozView;

class DurozViewControllerBase : public ViewController
{
public:
    DurozViewControllerBase()
        : m_DurozView(nullptr) {}

    // Not owned.
    void AssignDurozView(DurozView* view) { m_DurozView = view; }
    DurozView* GetDurozView() const { return m_DurozView; }

    // Animations follow the player setting useOSAutorotation while the engine view turns.
    void WillRotateToInterfaceOrientation(int orientation, double duration) override;
    // The view is laid out, the engine view finishes turning, animations are on again.
    void DidRotateFromInterfaceOrientation(int fromOrientation) override;

private:
    DurozView* m_DurozView;
};

class DurozDefaultViewController : public DurozViewControllerBase
{
public:
    bool ShouldAutorotate() override;
    int SupportedInterfaceOrientations() override;
    bool ShouldAutorotateToInterfaceOrientation(int orientation) override;
    bool PrefersStatusBarHidden() override;
    int PreferredStatusBarStyle() override;
};
