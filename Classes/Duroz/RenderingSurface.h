// A display's GL surface: the framebuffer on its layer's drawable, an optional off-screen target
// at another rendering size, an optional multisample framebuffer, the shared depth buffer, and
// the engine's surfaces for them. Render plugins read the record: keep the field order.
#pragma once

class GLContextEGL;
class GLLayer;
struct RenderSurfaceBase;

struct DurozRenderingSurface
{
    GLLayer* layer;        // not owned
    GLContextEGL* context; // owned by the display
    void* cvTextureCache;  // video texture caches are not offered here: always null
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    RenderSurfaceBase* durozColorBuffer; // what the engine renders into
    RenderSurfaceBase* durozDepthBuffer;
    RenderSurfaceBase* systemColorBuffer; // the layer's buffer, only with a target or multisampling
    RenderSurfaceBase* systemDepthBuffer;
    unsigned systemFB;
    unsigned systemColorRB;
    unsigned targetFB;
    unsigned targetColorRT;
    unsigned msaaFB;
    unsigned msaaColorRB;
    unsigned depthRB;
    unsigned systemW, systemH;
    unsigned targetW, targetH;
    unsigned colorFormat; // GL_RGBA8_OES or GL_RGB565
    unsigned depthFormat; // GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or GL_DEPTH24_STENCIL8_OES
    int msaaSamples;      // 0 when multisampling is unavailable
    bool use32bitColor;
    bool use24bitDepth;
    bool allowScreenshot;
    bool useCVTextureCache;
};

struct RenderingSurfaceParams
{
    int msaaSampleCount;
    int renderW; // 0 or less: the system size
    int renderH;
    bool use32bitColor;
    bool use24bitDepth;
    bool useCVTextureCache;
};

// API 3 first where allowed, then 2; with shareWith a context of its API in its share group.
// Null when none can be made.
GLContextEGL* CreateEAGLContext(GLContextEGL* shareWith);
void DestroyEAGLContext(GLContextEGL* context);

// Each runs inside the surface's context and checks for GL errors after its GL calls.
void CreateSystemRenderingSurface(DurozRenderingSurface* surface);
void DestroySystemRenderingSurface(DurozRenderingSurface* surface);
void CreateRenderingSurface(DurozRenderingSurface* surface);
void DestroyRenderingSurface(DurozRenderingSurface* surface);
void CreateSharedDepthbuffer(DurozRenderingSurface* surface);
void DestroySharedDepthbuffer(DurozRenderingSurface* surface);
void CreateDurozRenderBuffers(DurozRenderingSurface* surface);
void DestroyDurozRenderBuffers(DurozRenderingSurface* surface);
// The engine's buffers of the surface become the device's back buffer.
void SetDurozRenderBuffersCurrent(DurozRenderingSurface* surface);
// Resolve, screenshot, scale the target onto the system buffer, discard: before the present.
void PreparePresentRenderingSurface(DurozRenderingSurface* surface, GLContextEGL* mainContext);
// Draws the target texture over the whole system buffer, which is current.
void BlitTargetToSystem(unsigned texture, int targetW, int targetH, int systemW, int systemH);

// Prints "OpenGLES error 0x%04X in %s:%i\n" when GL has an error; nothing else.
void CheckGLError(const char* file, int line);
#define CHECK_GL_ERROR() CheckGLError(__FILE__, __LINE__)
