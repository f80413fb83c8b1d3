#include "Platform/Application/StatusBar.h"

namespace statusbar_detail
{
bool gHidden = false;
}

void SetStatusBarHidden(bool hidden, bool)
{
    statusbar_detail::gHidden = hidden;
}

bool IsStatusBarHidden()
{
    return statusbar_detail::gHidden;
}
