#include "Classes/UI/MainScreen.h"
#include "Platform/Device/DeviceInfo.h"

Rect GetMainScreenBounds()
{
    int width = 0, height = 0;
    GetMainScreenSize(width, height);
    const float scale = GetMainScreenScaleFactor();
    return Rect{ 0.0f, 0.0f, float(width) / scale, float(height) / scale };
}

float GetMainScreenScaleFactor()
{
    return GetMainScreenScale() > 0.0f ? GetMainScreenScale() : 1.0f;
}
