#include "Runtime/GfxDevice/GLES30/RenderSurfaceGLES30.h"

DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int surfaceWidth, int surfaceHeight, bool color, bool platformOwned)
    : RenderSurfaceGLES30(kSurfacePlaceholderGLES30, 0)
{
    width = surfaceWidth;
    height = surfaceHeight;
    samples = 1;
    flags = 0;
    colorSurface = color;
    backBuffer = platformOwned;
}
