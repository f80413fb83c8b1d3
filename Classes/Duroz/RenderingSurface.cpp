/*
 * Builds, tears down and presents the GL buffers behind a display surface. Creation goes in layers
 * that read each other's results: the system framebuffer on the layer's drawable, the optional
 * target texture and multisample buffers, the depth buffer, and last the engine-side surfaces that
 * wrap those GL names. The state lives in DurozRenderingSurface, where a name of 0 means the
 * buffer does not exist, and later steps choose their path from that. At the end of a frame,
 * multisampled color is resolved, a target is scaled to the system size, and contents no longer
 * needed are discarded.
 */
#include "Classes/Duroz/RenderingSurface.h"

#include <cstring>
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/ShellState.h"
#include "Classes/ScopedEAGLContext.h"
#include "Platform/Graphics/GLApi.h"
#include "Platform/Graphics/GLContextEGL.h"
#include "Platform/Graphics/GLLayer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GLES30/RenderSurfaceGLES30.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Platform/Foundation/AssertionHandler.h"

namespace
{
    // Picks between the GLES 3 and GLES 2 calls throughout. It asks the surface's own context, not
    // the current one, and a surface without a context takes the GLES 2 path.
    bool IsAPI3(const DurozRenderingSurface* surface)
    {
        return surface->context != nullptr && surface->context->GetAPIVersion() == 3;
    }

    bool MultisampleSupported()
    {
        return GetShellState().hasMultisample;
    }

    // Color storage, depth storage and the resolve all ask this, so they agree on whether the
    // frame is multisampled. A count of 0 or 1 means no multisampling.
    bool UsesMultisampling(const DurozRenderingSurface* surface)
    {
        return MultisampleSupported() && surface->msaaSamples > 1;
    }

    // Allocates for the renderbuffer bound at the moment, at the target size. The caller must bind
    // the right one first.
    void MultisampleStorage(const DurozRenderingSurface* surface, GLenum format)
    {
        if (IsAPI3(surface))
            gGL.glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSamples, format, surface->targetW, surface->targetH);
        else if (gGL.glRenderbufferStorageMultisampleAPPLE != nullptr)
            gGL.glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface->msaaSamples, format, surface->targetW, surface->targetH);
    }

    // Tells GL that the attachments' contents may be dropped, which saves tile-based GPUs from
    // writing them to memory. It is only a hint: with neither entry point available nothing
    // happens and the picture is the same.
    void Discard(const DurozRenderingSurface* surface, GLenum target, GLsizei count, const GLenum* attachments)
    {
        if (IsAPI3(surface))
            gGL.glInvalidateFramebuffer(target, count, attachments);
        else if (GetShellState().hasDiscardFramebuffer && gGL.glDiscardFramebufferEXT != nullptr)
            gGL.glDiscardFramebufferEXT(target, count, attachments);
    }

    // The engine-side surfaces, by the API of the surface's context.
    RenderSurfaceBase* ColorSurface(const DurozRenderingSurface* s, RenderSurfaceBase* old, unsigned texture, unsigned renderbuffer,
                                    int width, int height, int samples)
    {
        if (IsAPI3(s))
            return CreateExternalColorSurfaceGLES30(old, texture, renderbuffer, width, height, s->use32bitColor, samples, true);
        return CreateExternalColorSurfaceGLES20(old, texture, renderbuffer, width, height, s->use32bitColor, samples, true);
    }

    // The texture argument is 0 in both calls: depth is a renderbuffer here, never a texture.
    RenderSurfaceBase* DepthSurface(const DurozRenderingSurface* s, RenderSurfaceBase* old, unsigned renderbuffer, int width, int height,
                                    int samples)
    {
        if (IsAPI3(s))
            return CreateExternalDepthSurfaceGLES30(old, 0, renderbuffer, width, height, s->use24bitDepth, samples, true);
        return CreateExternalDepthSurfaceGLES20(old, 0, renderbuffer, width, height, s->use24bitDepth, samples, true);
    }

    // Takes the pointer by reference and clears it, so a second destroy does nothing. The
    // surface's context must still be set, since its API version selects the matching destroy
    // call.
    void DestroyColor(const DurozRenderingSurface* s, RenderSurfaceBase*& surface)
    {
        if (surface != nullptr)
        {
            if (IsAPI3(s))
                DestroyExternalColorSurfaceGLES30(surface);
            else
                DestroyExternalColorSurfaceGLES20(surface);
        }
        surface = nullptr;
    }

    void DestroyDepth(const DurozRenderingSurface* s, RenderSurfaceBase*& surface)
    {
        if (surface != nullptr)
        {
            if (IsAPI3(s))
                DestroyExternalDepthSurfaceGLES30(surface);
            else
                DestroyExternalDepthSurfaceGLES20(surface);
        }
        surface = nullptr;
    }

    void RegisterFramebuffer(const DurozRenderingSurface* s, RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer)
    {
        // A framebuffer is registered for a color and depth pair; with half of it missing there is
        // nothing to attach it to.
        if (color == nullptr || depth == nullptr)
            return;
        if (IsAPI3(s))
            CreateExternalFramebufferGLES30(color, depth, framebuffer);
        else
            SetSurfaceFramebufferGLES20(color, depth, framebuffer);
    }

    // Points the engine's main framebuffer at this pair, so drawing through the device from here
    // on lands there.
    void MakeCurrent(const DurozRenderingSurface* s, RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        if (IsAPI3(s))
            SetMainFramebufferGLES30(color, depth);
        else
            SetBackBufferSurfacesGLES20(color, depth);
    }

    // Clears the caller's field as well as deleting the object. The destroy functions rely on
    // this: they can run on a fresh surface or twice in a row, and later steps see 0 and know the
    // buffer is gone.
    void DeleteRenderbuffer(unsigned& name)
    {
        if (name != 0)
        {
            GLuint gl = name;
            gGL.glDeleteRenderbuffers(1, &gl);
            CHECK_GL_ERROR();
        }
        name = 0;
    }

    void DeleteFramebuffer(unsigned& name)
    {
        if (name != 0)
        {
            GLuint gl = name;
            gGL.glDeleteFramebuffers(1, &gl);
            CHECK_GL_ERROR();
        }
        name = 0;
    }

    unsigned GenRenderbuffer()
    {
        GLuint name = 0;
        gGL.glGenRenderbuffers(1, &name);
        CHECK_GL_ERROR();
        return name;
    }

    unsigned GenFramebuffer()
    {
        GLuint name = 0;
        gGL.glGenFramebuffers(1, &name);
        CHECK_GL_ERROR();
        return name;
    }
}

void CheckGLError(const char* file, int line)
{
    // The entry point may not be loaded yet, which counts as no error. glGetError also clears the
    // flag it returns, so an error is reported at the first check after it, not at the later ones.
    const GLenum error = gGL.glGetError != nullptr ? gGL.glGetError() : GL_NO_ERROR;
    if (error != GL_NO_ERROR)
        PrintToConsole("OpenGLES error 0x%04X in %s:%i\n", (unsigned)error, file, line);
}

// Returns null when no context could be made; otherwise the caller owns the result and gives it
// back through DestroyEAGLContext.
GLContextEGL* CreateEAGLContext(GLContextEGL* shareWith)
{
    GLContextEGL* context = DUROZ_NEW(GLContextEGL, kMemGfxDevice)();
    if (shareWith != nullptr)
    {
        // A sharing context must use the API version of the one it shares with, so there is no
        // fallback to another version and the isGLESApiAllowed hook is not asked.
        if (context->Create(shareWith->GetAPIVersion(), shareWith))
            return context;
        DUROZ_DELETE(context, kMemGfxDevice);
        return nullptr;
    }
    const DisplayShellHooks& hooks = GetDisplayShellHooks();
    // Highest version first. If the hook refuses 3, or creating it fails, 2 is tried on the same
    // object; an absent hook allows both.
    const int apis[2] = { 3, 2 };
    for (int api : apis)
    {
        if (hooks.isGLESApiAllowed != nullptr && !hooks.isGLESApiAllowed(api))
            continue;
        if (context->Create(api))
            return context;
    }
    DUROZ_DELETE(context, kMemGfxDevice);
    return nullptr;
}

void DestroyEAGLContext(GLContextEGL* context)
{
    if (context != nullptr)
        DUROZ_DELETE(context, kMemGfxDevice);
}

void CreateSystemRenderingSurface(DurozRenderingSurface* surface)
{
    ScopedEAGLContext scope(surface->context);
    // Makes the function usable for recreation: old names are deleted before the fields are
    // overwritten.
    DestroySystemRenderingSurface(surface);
    GLLayer* layer = surface->layer;
    if (layer != nullptr)
    {
        // Set before RenderbufferStorage below, since the drawable's format comes from the layer's
        // properties.
        layer->SetOpaque(true);
        layer->SetDrawableProperties(false, surface->use32bitColor ? GLLayer::kColorFormatRGBA8 : GLLayer::kColorFormatRGB565);
    }
    // Kept in the surface because CreateRenderingSurface allocates the multisample color buffer
    // with it; the resolve needs matching formats. This function therefore has to run first.
    surface->colorFormat = surface->use32bitColor ? GL_RGBA8_OES : GL_RGB565;

    surface->systemColorRB = GenRenderbuffer();
    gGL.glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    CHECK_GL_ERROR();
    // The storage comes from the layer's drawable instead of glRenderbufferStorage, and it goes to
    // the renderbuffer bound just above. A failure is only logged, and the framebuffer is still
    // built.
    if (surface->context == nullptr || !surface->context->RenderbufferStorage(layer))
        ErrorString("The layer's drawable could not be attached to the renderbuffer");
    CHECK_GL_ERROR();

    surface->systemFB = GenFramebuffer();
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
    CHECK_GL_ERROR();
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRB);
    CHECK_GL_ERROR();
}

// Also deletes the depth buffer when the system framebuffer is the one drawn into. With a target
// or multisample framebuffer present, depth is left to DestroySharedDepthbuffer.
void DestroySystemRenderingSurface(DurozRenderingSurface* surface)
{
    ScopedEAGLContext scope(surface->context);
    gGL.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    CHECK_GL_ERROR();
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CHECK_GL_ERROR();
    if (surface->systemColorRB != 0)
    {
        // Bound again because the drawable is detached through the current binding:
        // RenderbufferStorage with null releases it before the name is deleted.
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
        CHECK_GL_ERROR();
        if (surface->context != nullptr)
            surface->context->RenderbufferStorage(nullptr);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, 0);
        CHECK_GL_ERROR();
        DeleteRenderbuffer(surface->systemColorRB);
    }
    // Without a target or multisample framebuffer the depth buffer belongs to this one.
    if (surface->depthRB != 0 && surface->targetFB == 0 && surface->msaaFB == 0)
        DeleteRenderbuffer(surface->depthRB);
    DeleteFramebuffer(surface->systemFB);
}

// Adds what the system framebuffer cannot provide by itself: a target texture when the drawing
// size differs from the system size, and multisample buffers. With equal sizes, no texture cache
// flag and one sample it creates nothing, and the engine draws straight into the system
// framebuffer.
void CreateRenderingSurface(DurozRenderingSurface* surface)
{
    ScopedEAGLContext scope(surface->context);
    DestroyRenderingSurface(surface);

    // The video texture cache does not exist here: the target is always a texture of our own.
    if (surface->systemW != surface->targetW || surface->systemH != surface->targetH || surface->useCVTextureCache)
    {
        // For example, a 1024x768 target on a 2048x1536 system surface gets a texture here, and
        // the frame is enlarged when it is presented.
        GLuint texture = 0;
        gGL.glGenTextures(1, &texture);
        CHECK_GL_ERROR();
        surface->targetColorRT = texture;
        gGL.glBindTexture(GL_TEXTURE_2D, texture);
        CHECK_GL_ERROR();
        // The default minifying filter expects mipmaps, and with only level 0 the texture would be
        // incomplete. Linear filtering also smooths the scaling, and GLES 2 needs clamping for
        // sizes that are not powers of two.
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CHECK_GL_ERROR();
        // Null data allocates without uploading. GLES 2 requires the internal format to equal the
        // format, so the 16-bit choice is made by the type argument.
        if (surface->use32bitColor)
            gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->targetW, surface->targetH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, surface->targetW, surface->targetH, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
        CHECK_GL_ERROR();
        surface->targetFB = GenFramebuffer();
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
        CHECK_GL_ERROR();
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        CHECK_GL_ERROR();
        gGL.glBindTexture(GL_TEXTURE_2D, 0);
        CHECK_GL_ERROR();
    }

    if (UsesMultisampling(surface))
    {
        // Sized like the target, not the system surface: the resolve copies 1:1 and any scaling
        // follows it.
        surface->msaaColorRB = GenRenderbuffer();
        surface->msaaFB = GenFramebuffer();
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFB);
        CHECK_GL_ERROR();
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB);
        CHECK_GL_ERROR();
        MultisampleStorage(surface, surface->colorFormat);
        CHECK_GL_ERROR();
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRB);
        CHECK_GL_ERROR();
    }
}

void DestroyRenderingSurface(DurozRenderingSurface* surface)
{
    ScopedEAGLContext scope(surface->context);
    // A texture that came from the texture cache is not deleted by name here.
    if (surface->targetColorRT != 0 && surface->cvTextureCacheTexture == nullptr)
    {
        GLuint texture = surface->targetColorRT;
        gGL.glDeleteTextures(1, &texture);
        CHECK_GL_ERROR();
    }
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
    surface->targetColorRT = 0;
    DeleteFramebuffer(surface->targetFB);
    DeleteRenderbuffer(surface->msaaColorRB);
    DeleteFramebuffer(surface->msaaFB);
}

// Must follow CreateRenderingSurface, because the framebuffers that exist by then decide where
// depth is attached.
void CreateSharedDepthbuffer(DurozRenderingSurface* surface)
{
    ScopedEAGLContext scope(surface->context);
    DestroySharedDepthbuffer(surface);
    // Stencil comes only with the packed format. 24-bit depth with the extension gives depth 24
    // and stencil 8, 24-bit without it gives depth alone, and 16-bit has no stencil either way.
    const bool packed = GetShellState().hasPackedDepthStencil;
    surface->depthFormat = surface->use24bitDepth ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
    if (surface->use24bitDepth && packed)
        surface->depthFormat = GL_DEPTH24_STENCIL8_OES;

    surface->depthRB = GenRenderbuffer();
    gGL.glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB);
    CHECK_GL_ERROR();
    // Depth needs the same sample count as the color buffer it is paired with, or the framebuffer
    // is incomplete.
    if (UsesMultisampling(surface))
        MultisampleStorage(surface, surface->depthFormat);
    else
        gGL.glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, surface->targetW, surface->targetH);
    CHECK_GL_ERROR();

    // The framebuffer the engine draws into: multisample if there is one, else the target, else
    // the system one. CreateDurozRenderBuffers makes the same choice.
    const unsigned framebuffer = surface->msaaFB != 0 ? surface->msaaFB : surface->targetFB != 0 ? surface->targetFB
                                                                                                 : surface->systemFB;
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    CHECK_GL_ERROR();
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
    CHECK_GL_ERROR();
    if (packed && surface->use24bitDepth)
    {
        // The same renderbuffer serves both attachment points, since the packed format holds depth
        // and stencil together.
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB);
        CHECK_GL_ERROR();
    }
}

void DestroySharedDepthbuffer(DurozRenderingSurface* surface)
{
    ScopedEAGLContext scope(surface->context);
    DeleteRenderbuffer(surface->depthRB);
}

// Wraps the GL names in engine surfaces and so has to run after the three functions that create
// those names.
void CreateDurozRenderBuffers(DurozRenderingSurface* surface)
{
    const bool target = surface->targetFB != 0;
    const bool msaa = surface->msaaFB != 0;
    // One of texture and renderbuffer is given, the other is 0. Multisampling gives 0 and
    // msaaColorRB, a target alone gives targetColorRT and 0, and neither gives 0 and
    // systemColorRB.
    const unsigned texture = target && !msaa ? surface->targetColorRT : 0;
    const unsigned renderbuffer = msaa ? surface->msaaColorRB : target ? 0
                                                                       : surface->systemColorRB;
    surface->durozColorBuffer = ColorSurface(surface, surface->durozColorBuffer, texture, renderbuffer, surface->targetW, surface->targetH,
                                             surface->msaaSamples);
    surface->durozDepthBuffer = DepthSurface(surface, surface->durozDepthBuffer, surface->depthRB, surface->targetW, surface->targetH,
                                             surface->msaaSamples);
    RegisterFramebuffer(surface, surface->durozColorBuffer, surface->durozDepthBuffer,
                        msaa ? surface->msaaFB : target ? surface->targetFB
                                                        : surface->systemFB);

    // The system framebuffer needs its own pair only when the engine draws elsewhere;
    // PreparePresentRenderingSurface scales into that pair.
    if (msaa || target)
    {
        surface->systemColorBuffer = ColorSurface(surface, surface->systemColorBuffer, 0, surface->systemColorRB, surface->systemW,
                                                  surface->systemH, 1);
        // Renderbuffer 0 means no depth storage. The object is still needed, because
        // RegisterFramebuffer and the scaling step want both halves of the pair.
        surface->systemDepthBuffer = DepthSurface(surface, surface->systemDepthBuffer, 0, surface->systemW, surface->systemH, 1);
        RegisterFramebuffer(surface, surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFB);
    }
    else
    {
        // After a change from scaled or multisampled to direct drawing, the old system pair would
        // otherwise stay behind.
        DestroyColor(surface, surface->systemColorBuffer);
        DestroyDepth(surface, surface->systemDepthBuffer);
    }
}

void DestroyDurozRenderBuffers(DurozRenderingSurface* surface)
{
    DestroyColor(surface, surface->durozColorBuffer);
    DestroyColor(surface, surface->systemColorBuffer);
    DestroyDepth(surface, surface->durozDepthBuffer);
    DestroyDepth(surface, surface->systemDepthBuffer);
}

// Selects the pair the engine draws the frame into. Scaling in PreparePresentRenderingSurface
// leaves the system pair current, and this switches back.
void SetDurozRenderBuffersCurrent(DurozRenderingSurface* surface)
{
    MakeCurrent(surface, surface->durozColorBuffer, surface->durozDepthBuffer);
}

// Finishes a frame in a fixed order: resolve, screenshot, frame hook, scaling, discard. Each step
// reads what the one before produced, and the discards come last because they make the contents
// undefined.
void PreparePresentRenderingSurface(DurozRenderingSurface* surface, GLContextEGL* mainContext)
{
    {
        // Framebuffer objects are not shared between contexts, so these names mean something only
        // on the surface's own context.
        ScopedEAGLContext scope(surface->context);
        if (UsesMultisampling(surface) && surface->msaaFB != 0)
        {
            const unsigned draw = surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
            const GLenum depthStencil[2] = { GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT };
            if (IsAPI3(surface))
            {
                gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFB);
                gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
                CHECK_GL_ERROR();
                // Only color is resolved, so multisampled depth and stencil can go before the
                // copy.
                Discard(surface, GL_READ_FRAMEBUFFER, 2, depthStencil);
                CHECK_GL_ERROR();
                // GLES 3 accepts a multisampled source only with identical rectangles, so this
                // step cannot scale.
                gGL.glBlitFramebuffer(0, 0, surface->targetW, surface->targetH, 0, 0, surface->targetW, surface->targetH,
                                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
                CHECK_GL_ERROR();
            }
            else if (gGL.glResolveMultisampleFramebufferAPPLE != nullptr)
            {
                // The extension's resolve takes no rectangles; it works on the read and draw
                // framebuffers bound here.
                gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, surface->msaaFB);
                gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, draw);
                CHECK_GL_ERROR();
                Discard(surface, GL_READ_FRAMEBUFFER_APPLE, 2, depthStencil);
                CHECK_GL_ERROR();
                gGL.glResolveMultisampleFramebufferAPPLE();
                CHECK_GL_ERROR();
            }
        }

        if (surface->allowScreenshot && IsScreenshotPending())
        {
            // Captured after the resolve, from a single-sampled framebuffer, because pixels cannot
            // be read directly from a multisampled one. With a target the picture has the target
            // size, not the system size.
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB != 0 ? surface->targetFB : surface->systemFB);
            CHECK_GL_ERROR();
            CaptureScreenshot();
        }
    }
    // Only the main display's frames: its surface is the one made on the main context.
    if (surface->context == mainContext && GetDisplayShellHooks().onFrameResolved != nullptr)
        GetDisplayShellHooks().onFrameResolved();

    // Scaling draws through the device (the null device draws nothing).
    if (surface->targetColorRT != 0)
    {
        // The engine's device works on the main context, unlike the direct GL calls around this
        // block.
        ScopedEAGLContext scope(mainContext);
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            // Without the system pair the scaling is skipped, but the discards below still run.
            HandleAssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        }
        else
        {
            MakeCurrent(surface, surface->systemColorBuffer, surface->systemDepthBuffer);
            BlitTargetToSystem(surface->targetColorRT, surface->targetW, surface->targetH, surface->systemW, surface->systemH);
        }
    }

    if (GetShellState().hasDiscardFramebuffer || IsAPI3(surface))
    {
        ScopedEAGLContext scope(surface->context);
        const GLenum all[3] = { GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT };
        if (surface->msaaFB != 0)
        {
            // The scaling step may have bound other framebuffers since the resolve.
            const GLenum read = IsAPI3(surface) ? GL_READ_FRAMEBUFFER : GL_READ_FRAMEBUFFER_APPLE;
            gGL.glBindFramebuffer(read, surface->msaaFB);
            CHECK_GL_ERROR();
            Discard(surface, read, 3, all);
            CHECK_GL_ERROR();
        }
        if (surface->targetFB != 0)
        {
            // The target has already been drawn into the system framebuffer, so its color can go
            // too.
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFB);
            CHECK_GL_ERROR();
            Discard(surface, GL_FRAMEBUFFER, 3, all);
            CHECK_GL_ERROR();
        }
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
        CHECK_GL_ERROR();
        // Starting at all + 1 with a count of 2 names depth and stencil only. The system color
        // must survive, since it is the picture about to be shown.
        Discard(surface, GL_FRAMEBUFFER, 2, all + 1);
        CHECK_GL_ERROR();
    }
}

// Draws the target texture over the whole system framebuffer through the engine's device. The
// caller must have made the system pair current.
void BlitTargetToSystem(unsigned texture, int targetW, int targetH, int systemW, int systemH)
{
    const DisplayShellHooks& hooks = GetDisplayShellHooks();
    // Remembered because the window rectangle is set to the system size for the draw and has to be
    // put back at the end.
    Rectf window;
    if (hooks.getWindowRect != nullptr)
        hooks.getWindowRect(window);
    if (hooks.setWindowRect != nullptr)
        hooks.setWindowRect(Rectf(0.0f, 0.0f, (float)systemW, (float)systemH));

    // Without the texture classes (shell tests) the frame is drawn through an ID of its own.
    static TextureID ownBlitID = 0;
    LowerResBlitTexture* blit = GetScreenManager().GetLowerResBlitTexture();
    if (blit != nullptr)
        blit->SetSize(targetW, targetH);
    else if (ownBlitID == 0)
        ownBlitID = GetGfxDevice().CreateTextureID();
    const TextureID blitID = blit != nullptr ? blit->GetTextureID() : ownBlitID;
    // Repeated on every call: the ID stays the same from frame to frame, while the GL texture
    // behind it changes when the surface is recreated.
    TextureIdMapInsert(blitID, texture);

    GfxDevice& device = GetGfxDevice();
    // Covers the system size, not the target size; this is what stretches the texture.
    device.SetViewport(0, 0, systemW, systemH);
    const float clear[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    device.Clear(kGfxClearColor, clear, 1.0f, 0);
    device.SetDepthState(device.CreateDepthState(GfxDepthState(false, 0)));
    BlitTextureFixedFunction(blitID);

    if (hooks.setWindowRect != nullptr)
        hooks.setWindowRect(window);
}
