#include "Runtime/GfxDevice/GraphicsCaps.h"

GraphicsCapabilities& GetGraphicsCaps()
{
    static GraphicsCapabilities caps;
    return caps;
}
