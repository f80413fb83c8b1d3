/*
 * Shows and removes one process-wide indicator, held in gIndicator from ShowActivityIndicator
 * until HideActivityIndicator deletes it. The splash screen and the scripts' loading calls share
 * it, so a loading start changes nothing while the splash's indicator is up, and a stop removes
 * whichever one is shown.
 */
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/MainScreen.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
    ActivityIndicator* gIndicator = nullptr;
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return gIndicator;
}

void ActivityIndicator::Show(View* parent)
{
    m_Parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    StartAnimating();
    SetNeedsLayout();
}

void ActivityIndicator::LayoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    const ViewRect bounds = m_Parent->GetBounds();
    // The centre is in the parent's own coordinates, hence bounds: a 320 by 480 parent gives (160,
    // 240).
    SetCenter(ViewPoint{ bounds.width / 2.0f, bounds.height / 2.0f });
}

void ShowActivityIndicator(View* parent, int style)
{
    if (gIndicator != nullptr || style < 0)
        return;
    gIndicator = DUROZ_NEW(ActivityIndicator, kMemDefault)(style);
    gIndicator->SetContentScaleFactor(GetMainScreenScaleFactor());
    gIndicator->Show(parent);
}

void HideActivityIndicator()
{
    if (gIndicator == nullptr)
        return;
    gIndicator->StopAnimating();
    // Detached before it is deleted, so the parent keeps no pointer to it.
    gIndicator->RemoveFromSuperview();
    DUROZ_DELETE(gIndicator, kMemDefault);
    gIndicator = nullptr;
}

void StartActivityIndicatorForLoading()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the style is -1, which shows nothing.
    ShowActivityIndicator(GetViewHierarchy().durozView, settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1);
}

void StopActivityIndicatorForLoading()
{
    HideActivityIndicator();
}
