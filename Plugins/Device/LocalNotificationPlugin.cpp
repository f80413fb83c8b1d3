#include "Platform/Application/Application.h"

extern "C" void LocalNotificationPlugin_ClearBadge()
{
    Application::SetIconBadgeNumber(0);
}
