#include "Classes/UI/MainScreen.h"
#include "Platform/Views/Screen.h"

ViewRect GetMainScreenBounds()
{
    const Screen& screen = Screen::Main();
    return ViewRect{ 0.0f, 0.0f, screen.GetBoundsWidth(), screen.GetBoundsHeight() };
}

float GetMainScreenScaleFactor()
{
    return Screen::Main().GetScale();
}
