// GL ES 2.0 render surfaces and the render-target state: targets are recorded by
// SetRenderTargets and bound by the next clear, draw, read-back or plugin event.
#pragma once

#include <cstring>
#include <map>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/RenderSurface.h"

// Create flags of render surfaces, as render textures pass them (bit 1 mip maps, bit 2 sRGB,
// bit 3 depth comparison, bit 7 automatic mip generation).
enum
{
    kSurfaceCreateMipmap = 1 << 1,
    kSurfaceCreateSRGB = 1 << 2,
    kSurfaceCreateShadowmap = 1 << 3,
    kSurfaceCreateAutoGenMips = 1 << 7
};

struct RenderSurfaceGLES20 : public RenderSurfaceBase
{
    RenderTextureFormat format; // colour surfaces
    DepthBufferFormat depthFormat;
    GLuint textureName;      // a GL texture given directly (else the texture ID's), or 0
    GLuint renderbufferName; // or a renderbuffer, or 0
    int depthBits;
    int dimension; // colour: kTexDim2D or kTexDimCUBE
    bool stencil;  // depth: the storage has stencil

    RenderSurfaceGLES20()
        : format(0)
        , depthFormat(kDepthFormatNone)
        , textureName(0)
        , renderbufferName(0)
        , depthBits(0)
        , dimension(2)
        , stencil(false) {}
};

enum
{
    kRTFormatDepth = 1,
    kRTFormatShadowMap = 3
};

// A depth-format colour request gets no colour storage.
inline bool IsDepthRTFormat(RenderTextureFormat format) { return format == kRTFormatDepth || format == kRTFormatShadowMap; }

// Compared as raw bytes: construct through the constructor, which zeroes the padding.
struct RenderTargetSetGLES20
{
    RenderSurfaceGLES20* color[4];
    RenderSurfaceGLES20* depth;
    int count;
    int mipLevel;
    int face;

    RenderTargetSetGLES20()
    {
        std::memset(this, 0, sizeof(*this));
        face = -1;
    }
    bool operator==(const RenderTargetSetGLES20& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator!=(const RenderTargetSetGLES20& o) const { return !(*this == o); }
    bool Holds(const RenderSurfaceGLES20* surface) const;
};

class RenderTargetsGLES20
{
public:
    RenderTargetsGLES20();

    // The back-buffer records, both sets and the cache at their start state.
    void InitBackBuffer(int width, int height, int depthBits);
    RenderSurfaceGLES20& BackBufferColor() { return m_BackBufferColor; }
    RenderSurfaceGLES20& BackBufferDepth() { return m_BackBufferDepth; }
    const RenderTargetSetGLES20& BackBufferSet() const { return m_BackBufferSet; }

    const RenderTargetSetGLES20& Pending() const { return m_Pending; }
    const RenderTargetSetGLES20& Applied() const { return m_Applied; }
    // False when the pending set is the one already pending.
    bool SetPending(const RenderTargetSetGLES20& set);
    void MakeBackBufferPending();
    bool HasPending() const { return !m_IsApplied; }
    // Binds the pending set's framebuffer; false when it already was. The first colour
    // surface of the set left is returned through previousColor.
    bool ApplyPending(RenderSurfaceGLES20*& previousColor);
    void MarkApplied(const RenderTargetSetGLES20& set) { m_Applied = set; }

    void CaptureDefaultFramebuffer();
    bool DisplayCaptured() const { return m_DefaultCaptured; }
    void SetDisplayFramebuffer(GLuint framebuffer);

    // The cached framebuffer of a set, made and attached on a miss.
    GLuint GetFramebuffer(const RenderTargetSetGLES20& set, bool* created = nullptr);
    void SetFramebuffer(const RenderTargetSetGLES20& set, GLuint framebuffer) { m_Cache[set] = framebuffer; }
    size_t CachedFramebufferCount() const { return m_Cache.size(); }
    // Detaches and deletes every cached framebuffer that holds the surface.
    void DeleteFramebuffersHolding(const RenderSurfaceGLES20* surface);
    // Drops the entries holding surface without touching GL: their framebuffers are the shell's.
    void ForgetFramebuffersHolding(const RenderSurfaceGLES20* surface);

    // The discard step for the applied set being left.
    void DiscardApplied();

    RenderSurfaceGLES20* ActiveColor() const { return m_Applied.color[0]; }
    RenderSurfaceGLES20* ActiveDepth() const { return m_Applied.depth; }
    // The pending colour target is a depth format: nothing of colour may be written.
    bool ActiveHasNoColor() const;
    GLuint DefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void ForgetFramebuffers();

private:
    struct SetLess
    {
        bool operator()(const RenderTargetSetGLES20& a, const RenderTargetSetGLES20& b) const
        {
            return std::memcmp(&a, &b, sizeof(RenderTargetSetGLES20)) < 0;
        }
    };
    typedef std::map<RenderTargetSetGLES20, GLuint, SetLess, stl_allocator<std::pair<const RenderTargetSetGLES20, GLuint>, kMemGfxDevice>>
        FramebufferCache;
    GLuint CreateFramebuffer(const RenderTargetSetGLES20& set);

    RenderSurfaceGLES20 m_BackBufferColor;
    RenderSurfaceGLES20 m_BackBufferDepth;
    RenderTargetSetGLES20 m_BackBufferSet;
    RenderTargetSetGLES20 m_Pending;
    RenderTargetSetGLES20 m_Applied;
    bool m_IsApplied;
    bool m_DefaultCaptured;
    GLuint m_DefaultFramebuffer;
    FramebufferCache m_Cache;
};

// The GL texture a surface renders into, or 0.
GLuint GetSurfaceGLTexture(const RenderSurfaceGLES20& surface);

// Entry points through which the shell describes the display's buffers to the current GL ES 2.0
// device (see RenderTexturesGLES20.cpp).
RenderSurfaceBase* CreateExternalColorSurfaceGLES20(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool is32bit, int samples, bool platformOwned);
RenderSurfaceBase* CreateExternalDepthSurfaceGLES20(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool stencil, int samples, bool platformOwned);
void DestroyExternalColorSurfaceGLES20(RenderSurfaceBase* surface);
void DestroyExternalDepthSurfaceGLES20(RenderSurfaceBase* surface);
void SetSurfaceFramebufferGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer);
void SetBackBufferSurfacesGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth);
