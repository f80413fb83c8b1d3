/*
 * Keeps two process-wide flags, both false at start, which the setters overwrite and the getters
 * read back; the animation argument is ignored.
 */
#include "Platform/Application/StatusBar.h"

namespace statusbar_detail
{
bool gHidden = false;
bool gNetworkActivity = false;
}

void SetStatusBarHidden(bool hidden, bool)
{
    statusbar_detail::gHidden = hidden;
}

bool IsStatusBarHidden()
{
    return statusbar_detail::gHidden;
}

void SetNetworkActivityIndicatorVisible(bool visible)
{
    statusbar_detail::gNetworkActivity = visible;
}

bool IsNetworkActivityIndicatorVisible()
{
    return statusbar_detail::gNetworkActivity;
}
