/*
 * Makes the view a square sized by its style; any value but large white gets 20 points.
 */
#include "Platform/Views/ActivityIndicatorView.h"

namespace
{
    float SideForStyle(int style)
    {
        return style == ActivityIndicatorView::kStyleWhiteLarge ? 37.0f : 20.0f;
    }
}

ActivityIndicatorView::ActivityIndicatorView(int style)
    : View(SideForStyle(style), SideForStyle(style))
    , m_Style(style)
    , m_Animating(false)
{
}
