/*
 * Translates the system's two rotation callbacks into the engine view's turn: the first passes on
 * the new orientation, the second lays the view out and lets the turn finish. The default
 * controller keeps no answers of its own and forwards each question to DurozAppController's static
 * functions.
 */
#include "Classes/UI/DurozViewController.h"
#include "Classes/UI/DurozView.h"
#include "Classes/DurozAppController.h"
#include "Classes/UI/OrientationSupport.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

void DurozViewControllerBase::WillRotateToInterfaceOrientation(int orientation, double)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    View::SetAnimationsEnabled(settings != nullptr ? settings->useOSAutorotation : true);
    if (m_DurozView != nullptr)
        m_DurozView->WillRotateTo(EngineOrientationFromInterface(orientation));
}

void DurozViewControllerBase::DidRotateFromInterfaceOrientation(int)
{
    // The layout comes before DidRotate because it is what notices a new size and marks the
    // surface; the other way round, the recreation would be missed in this turn.
    if (GetView() != nullptr)
        GetView()->LayoutSubviews();
    if (m_DurozView != nullptr)
        m_DurozView->DidRotate();
    // Undoes the switch made at the start of the turn, whatever the player setting says.
    View::SetAnimationsEnabled(true);
}

bool DurozDefaultViewController::ShouldAutorotate()
{
    return DurozAppController::ShouldAutorotate();
}

int DurozDefaultViewController::SupportedInterfaceOrientations()
{
    return DurozAppController::SupportedInterfaceOrientations();
}

bool DurozDefaultViewController::ShouldAutorotateToInterfaceOrientation(int orientation)
{
    return DurozAppController::ShouldAutorotateToInterfaceOrientation(orientation);
}

bool DurozDefaultViewController::PrefersStatusBarHidden()
{
    return DurozAppController::PrefersStatusBarHidden();
}

int DurozDefaultViewController::PreferredStatusBarStyle()
{
    return DurozAppController::PreferredStatusBarStyle();
}
