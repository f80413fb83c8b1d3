// The platform's spinning activity indicator: its style sets its size (0 large white, 37
// points; 1 white and 2 grey, 20 points); it spins between StartAnimating and StopAnimating.
#pragma once

#include "Platform/Views/View.h"

class ActivityIndicatorView : public View
{
public:
    enum Style
    {
        kStyleWhiteLarge = 0,
        kStyleWhite = 1,
        kStyleGray = 2
    };

    explicit ActivityIndicatorView(int style);

    int GetStyle() const { return m_Style; }
    void StartAnimating() { m_Animating = true; }
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating;
};
