// GL ES 3.0 render surfaces: every one attaches itself to the framebuffer bound to
// GL_FRAMEBUFFER. The device hands out the RenderSurfaceBase part as the handle. One framebuffer
// object exists per distinct set of attachments, kept in the device's framebuffer cache.
#pragma once

#include <map>
#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class GfxDeviceGLES30;

enum RenderSurfaceKindGLES30
{
    kSurfaceTexture2DGLES30 = 0,
    kSurfaceTextureCubeGLES30 = 1,
    kSurfaceRenderBufferGLES30 = 2,
    kSurfaceRenderBufferCubeGLES30 = 3,
    kSurfacePlaceholderGLES30 = 4
};

enum
{
    kSurfacePendingDiscardGLES30 = 1
};

// Create flags of render surfaces as the GL ES 3.0 device reads them.
enum
{
    kSurfaceCreateSRGBGLES30 = 4,
    kSurfaceCreateShadowMapGLES30 = 8,
    kSurfaceCreateNoColorGLES30 = 0x40
};

class RenderSurfaceGLES30 : public RenderSurfaceBase
{
public:
    virtual ~RenderSurfaceGLES30() {}
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepthStencil(int face) = 0;

    bool IsPlaceholder() const { return kind == kSurfacePlaceholderGLES30; }

    int kind;
    int internalFormat; // 0 for placeholders
    int pendingFlags;   // bit 0: discarded contents, invalidated when next bound

    static RenderSurfaceGLES30* FromHandle(RenderSurfaceBase* base) { return static_cast<RenderSurfaceGLES30*>(base); }

protected:
    RenderSurfaceGLES30(int surfaceKind, int format)
        : kind(surfaceKind)
        , internalFormat(format)
        , pendingFlags(0) {}
    void SetSize(int surfaceWidth, int surfaceHeight, int sampleCount);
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

// The GL transfer pair a texture's level 0 is allocated with.
struct SurfaceTransferGLES30
{
    GLenum format;
    GLenum type;
};

class RenderTexture2DGLES30 : public RenderSurfaceGLES30
{
public:
    // allocate false: wraps a texture that already has its storage.
    RenderTexture2DGLES30(GfxDeviceGLES30& device, TextureID texture, int width, int height, GLenum internalFormat,
                          SurfaceTransferGLES30 transfer, bool allocate);
    // A wrapped texture of another size or name.
    void Rewrap(TextureID texture, int width, int height, GLenum internalFormat);
    ~RenderTexture2DGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;

private:
    GfxDeviceGLES30& m_Device;
    bool m_OwnsTexture;
};

class RenderTextureCubeGLES30 : public RenderSurfaceGLES30
{
public:
    RenderTextureCubeGLES30(GfxDeviceGLES30& device, TextureID texture, int width, int height, GLenum internalFormat,
                            SurfaceTransferGLES30 transfer);
    ~RenderTextureCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;

private:
    GfxDeviceGLES30& m_Device;
};

class RenderBufferGLES30 : public RenderSurfaceGLES30
{
public:
    // A renderbuffer name of 0: one is made with the given samples (multisampled from 2).
    RenderBufferGLES30(int width, int height, int samples, GLenum internalFormat, GLuint adopted);
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;
    // Takes another name (or, with 0, new storage) for the same surface.
    void Reset(int width, int height, int samples, GLenum internalFormat, GLuint adopted);
    void ForgetGLName() { renderbuffer = 0; }

    GLuint renderbuffer;

private:
    void Release();
    bool m_OwnsName; // an adopted name stays its owner's to delete
};

class RenderBufferCubeGLES30 : public RenderSurfaceGLES30
{
public:
    RenderBufferCubeGLES30(int width, int height, int samples, GLenum internalFormat);
    ~RenderBufferCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;

private:
    RenderBufferGLES30* m_Faces[6];
};

struct FramebufferAttachments
{
    int colorCount;
    RenderSurfaceGLES30* color[4];
    RenderSurfaceGLES30* depth;
    int face;

    FramebufferAttachments()
        : colorCount(0)
        , color{ nullptr, nullptr, nullptr, nullptr }
        , depth(nullptr)
        , face(-1) {}
    bool Uses(const RenderSurfaceGLES30* surface) const;
};

struct FramebufferAttachmentsLess
{
    bool operator()(const FramebufferAttachments& a, const FramebufferAttachments& b) const;
};

struct FramebufferGLES30
{
    GLuint name;
    FramebufferAttachments attachments;
    bool adopted; // the name is the platform layer's: never deleted here
};

class FramebufferCacheGLES30
{
public:
    FramebufferCacheGLES30() {}
    ~FramebufferCacheGLES30();
    FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
    FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

    // name -1: made and attached here; otherwise the given framebuffer is adopted (and a known
    // set takes it).
    FramebufferGLES30* GetOrCreateFramebuffer(const FramebufferAttachments& attachments, GLint name = -1);
    // Single-sampled, kept by format and size until the cache goes.
    RenderBufferGLES30* GetTempRenderBuffer(GLenum format, int width, int height);
    FramebufferGLES30* GetTempFramebuffer(GLenum colorFormat, GLenum depthFormat, int width, int height);
    // Drops every framebuffer holding the surface, deleting the ones made here.
    void RemoveFramebuffersUsing(const RenderSurfaceGLES30* surface);
    // After a context loss: the names are gone with the context, nothing is deleted later.
    void ForgetGLObjects();
    size_t FramebufferCount() const { return m_Framebuffers.size(); }

private:
    struct TempKey
    {
        GLenum format;
        int width;
        int height;
        bool operator<(const TempKey& o) const
        {
            if (format != o.format)
                return format < o.format;
            if (width != o.width)
                return width < o.width;
            return height < o.height;
        }
    };
    typedef std::map<FramebufferAttachments, FramebufferGLES30*, FramebufferAttachmentsLess,
                     stl_allocator<std::pair<const FramebufferAttachments, FramebufferGLES30*>, kMemGfxDevice>>
        FramebufferMap;
    typedef std::map<TempKey, RenderBufferGLES30*, std::less<TempKey>, stl_allocator<std::pair<const TempKey, RenderBufferGLES30*>, kMemGfxDevice>>
        TempRenderBufferMap;
    FramebufferMap m_Framebuffers;
    TempRenderBufferMap m_TempRenderBuffers;
};

// Binds the framebuffer with its draw buffers and folds pending discards into one invalidation.
void BindFramebufferGLES30(const FramebufferGLES30& framebuffer);
// The framebuffer that stands for the display: the shell's once it set one, else the one bound
// when the device was made.
const FramebufferGLES30& GetMainFramebufferGLES30();
void BindMainFramebuffer();
void SetDefaultMainFramebufferGLES30(GLuint name, RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth);
void SetShellMainFramebufferGLES30(const FramebufferGLES30* framebuffer);
// Forgets the shell's main framebuffer when it is the given one.
void ForgetMainFramebufferGLES30(const FramebufferGLES30* framebuffer);

// Entry points through which the shell describes the display's buffers to the current GL ES 3.0
// device; surfaces are allocated and freed under "GfxDevice".
RenderSurfaceBase* CreateExternalColorSurfaceGLES30(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool is32bit, int samples, bool platformOwned);
RenderSurfaceBase* CreateExternalDepthSurfaceGLES30(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool is24bit, int samples, bool platformOwned);
void DestroyExternalColorSurfaceGLES30(RenderSurfaceBase* surface);
void DestroyExternalDepthSurfaceGLES30(RenderSurfaceBase* surface);
const FramebufferGLES30* CreateExternalFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer);
void SetMainFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
