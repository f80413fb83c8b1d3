// The one activity indicator of the splash screen and of loading: centred in its parent.
#pragma once

#include "Platform/Views/ActivityIndicatorView.h"

class ActivityIndicator : public ActivityIndicatorView
{
public:
    // Null while none is shown.
    static ActivityIndicator* Instance();

    explicit ActivityIndicator(int style)
        : ActivityIndicatorView(style)
        , m_Parent(nullptr) {}

    // Added to parent and spinning.
    void Show(View* parent);
    void LayoutSubviews() override;

private:
    View* m_Parent;
};

// Nothing when one is shown already or style is below 0.
void ShowActivityIndicator(View* parent, int style);
void HideActivityIndicator();
// The scripts' handheld start and stop of the loading indicator: on the engine view, in the
// style of the player setting iosShowActivityIndicatorOnLoading.
void StartActivityIndicatorForLoading();
void StopActivityIndicatorForLoading();
