#include "Runtime/Core/Math/ColorSpace.h"
#include <cstddef>
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    int DefaultPlayerColorSpace()
    {
        return kGammaColorSpace;
    }

    PlayerColorSpaceQuery s_PlayerColorSpaceQuery = DefaultPlayerColorSpace;
}

void SetPlayerColorSpaceQuery(PlayerColorSpaceQuery query)
{
    s_PlayerColorSpaceQuery = query != NULL ? query : DefaultPlayerColorSpace;
}

int GetActiveColorSpace()
{
    const int settings = s_PlayerColorSpaceQuery();
    if (settings < 0)
        return kUninitializedColorSpace;
    if (!GetGraphicsCaps().hasSRGBReadWrite)
        return kGammaColorSpace;
    return settings > kLinearColorSpace ? kLinearColorSpace : settings;
}
