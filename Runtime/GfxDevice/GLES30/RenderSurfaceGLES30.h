// GL ES 3.0 render surfaces: every one attaches itself to the framebuffer bound to
// GL_FRAMEBUFFER. The device hands out the RenderSurfaceBase part as the handle.
#pragma once

#include "Runtime/GfxDevice/RenderSurface.h"

enum RenderSurfaceKindGLES30
{
    kSurfaceTexture2DGLES30 = 0,
    kSurfaceTextureCubeGLES30 = 1,
    kSurfaceRenderBufferGLES30 = 2,
    kSurfaceRenderBufferCubeGLES30 = 3,
    kSurfacePlaceholderGLES30 = 4
};

class RenderSurfaceGLES30 : public RenderSurfaceBase
{
public:
    virtual ~RenderSurfaceGLES30() {}
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepthStencil(int face) = 0;

    int kind;
    int internalFormat; // 0 for placeholders
    int pendingFlags;   // bit 0: discarded contents, invalidated when next bound

    static RenderSurfaceGLES30* FromHandle(RenderSurfaceBase* base) { return static_cast<RenderSurfaceGLES30*>(base); }

protected:
    RenderSurfaceGLES30(int surfaceKind, int format)
        : kind(surfaceKind)
        , internalFormat(format)
        , pendingFlags(0) {}
};

// Stands for a surface that has no storage: the display's buffers behind the back buffer, or
// the colour of a depth-only target.
class DummyRenderSurfaceGLES30 : public RenderSurfaceGLES30
{
public:
    DummyRenderSurfaceGLES30(int width, int height, bool color, bool platformOwned);
    void AttachColor(int, int) override {}
    void AttachDepthStencil(int) override {}
};
