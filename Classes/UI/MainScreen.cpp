#include "Classes/UI/MainScreen.h"
#include "Platform/Device/DeviceInfo.h"

ViewRect GetMainScreenBounds()
{
    int width = 0, height = 0;
    GetMainScreenSize(width, height);
    const float scale = GetMainScreenScaleFactor();
    return ViewRect{ 0.0f, 0.0f, float(width) / scale, float(height) / scale };
}

float GetMainScreenScaleFactor()
{
    return GetMainScreenScale() > 0.0f ? GetMainScreenScale() : 1.0f;
}
