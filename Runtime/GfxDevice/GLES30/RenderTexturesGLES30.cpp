// Render surfaces, render targets, resolves, grabs and read-back on GL ES 3.0, and the entry
// points through which the shell hands the device the display's buffers.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // The internal format serves both textures and renderbuffers. The transfer pair reaches only
    // the texture surfaces, whose level 0 is allocated with it.
    struct ColorFormatRenderTexturesGLES30
    {
        GLenum internalFormat; // 0: no colour storage
        SurfaceTransferGLES30 transfer;
    };

    // The sRGB flag is tested before the format and wins over it, so even formats 1 and 3, which
    // otherwise have no colour storage, come out as GL_SRGB8_ALPHA8.
    ColorFormatRenderTexturesGLES30 ColorFormatOf(RenderTextureFormat format, uint32_t createFlags)
    {
        if (createFlags & kSurfaceCreateSRGBGLES30)
            return { GL_SRGB8_ALPHA8, { GL_RGBA, GL_UNSIGNED_BYTE } };
        switch (format)
        {
            // An internal format of 0 makes CreateRenderColorSurface build a placeholder instead
            // of a texture or renderbuffer.
            case 1:
            case 3: return { 0, { 0, 0 } };
            case 2: return { GL_RGBA16F, { GL_RGBA, GL_HALF_FLOAT } };
            case 4: return { GL_RGB565, { GL_RGB, GL_UNSIGNED_SHORT_5_6_5 } };
            case 5: return { GL_RGBA4, { GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4 } };
            case 6: return { GL_RGB5_A1, { GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1 } };
            case 8: return { GL_RGB10_A2, { GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV } };
            case 9: return { GL_R11F_G11F_B10F, { GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV } };
            case 11: return { GL_RGBA32F, { GL_RGBA, GL_FLOAT } };
            case 12: return { GL_RG32F, { GL_RG, GL_FLOAT } };
            case 13: return { GL_RG16F, { GL_RG, GL_HALF_FLOAT } };
            case 14: return { GL_R32F, { GL_RED, GL_FLOAT } };
            case 15: return { GL_R16F, { GL_RED, GL_HALF_FLOAT } };
            case 16: return { GL_R8, { GL_RED, GL_UNSIGNED_BYTE } };
            case 17: return { GL_RGBA32I, { GL_RGBA_INTEGER, GL_INT } };
            case 18: return { GL_RG32I, { GL_RG_INTEGER, GL_INT } };
            case 19: return { GL_R32I, { GL_RED_INTEGER, GL_INT } };
            // Values without a case, such as 0, 7 and 10, fall back to plain RGBA8 and are not
            // rejected.
            default: return { GL_RGBA8, { GL_RGBA, GL_UNSIGNED_BYTE } };
        }
    }

    // The result is at least 1 whatever the caps say. With a limit of 4, a request for 8 gives 4
    // and a request for 0 gives 1.
    int ClampSamplesRenderTexturesGLES30(int samples)
    {
        const int limit = GetGraphicsCaps().gles.maxSamples;
        if (samples > limit)
            samples = limit;
        return samples < 1 ? 1 : samples;
    }

    // Lists normalized fixed-point formats, which glReadPixels can return as GL_RGBA with
    // GL_UNSIGNED_BYTE. Float and integer targets are left out because GL ES does not allow that
    // pair for them. Placeholders have format 0 and also give false.
    bool IsReadableAsRGBA(int format)
    {
        switch (format)
        {
            case GL_RGB8:
            case GL_RGBA4:
            case GL_RGB5_A1:
            case GL_RGBA8:
            case GL_RGB10_A2:
            case GL_R8:
            case GL_RG8:
            case GL_SRGB8:
            case GL_SRGB8_ALPHA8:
            case GL_RGB565: return true;
            default: return false;
        }
    }

    // The colour format of the bound system framebuffer from its channel sizes, or 0.
    GLenum MainFramebufferColorFormat()
    {
        // GL answers these queries for the framebuffer bound at the time, so the one in question
        // has to be bound first, as BindReadbackSource does just before asking.
        GLint r = 0, g = 0, b = 0, a = 0;
        gGL.glGetIntegerv(GL_RED_BITS, &r);
        gGL.glGetIntegerv(GL_GREEN_BITS, &g);
        gGL.glGetIntegerv(GL_BLUE_BITS, &b);
        gGL.glGetIntegerv(GL_ALPHA_BITS, &a);
        if (r == 4 && g == 4 && b == 4 && a == 4)
            return GL_RGBA4;
        if (r == 5 && g == 5 && b == 5 && a == 1)
            return GL_RGB5_A1;
        if (r == 5 && g == 6 && b == 5 && a == 0)
            return GL_RGB565;
        // Eight-bit colour is accepted with 8 or 0 alpha bits only. A layout of 8, 8, 8 and 2
        // gives 0, which callers take as a format they cannot copy through a temporary buffer.
        if (r == 8 && g == 8 && b == 8)
            return a == 8 ? (GLenum)GL_RGBA8 : (a == 0 ? (GLenum)GL_RGB8 : (GLenum)0);
        return 0;
    }

    // Like the channel sizes, this describes whichever framebuffer is bound, so the caller binds
    // the main one beforehand.
    bool MainFramebufferIsMultisampled()
    {
        GLint buffers = 0, samples = 0;
        gGL.glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
        gGL.glGetIntegerv(GL_SAMPLES, &samples);
        return buffers > 0 || samples > 1;
    }

    // The first colour attachment of a render-target framebuffer, when it has storage.
    RenderSurfaceGLES30* FirstColor(const FramebufferGLES30& framebuffer)
    {
        // Only slot 0 is looked at. A null result covers no colour slots, an empty slot 0 and a
        // placeholder there, so callers need a single test before they use the format or sample
        // count.
        const FramebufferAttachments& a = framebuffer.attachments;
        RenderSurfaceGLES30* color = a.colorCount > 0 ? a.color[0] : nullptr;
        return color != nullptr && !color->IsPlaceholder() ? color : nullptr;
    }

    // The face stays at its default of -1. Two calls with the same pair of surfaces therefore
    // build equal attachment sets, which is how a framebuffer made for the pair earlier is found
    // again.
    FramebufferAttachments SingleColor(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth = nullptr)
    {
        FramebufferAttachments a;
        a.colorCount = 1;
        a.color[0] = color;
        a.depth = depth;
        return a;
    }

    // Leaves the read and draw bindings on the two framebuffers given. Callers must put the
    // current target back afterwards, or later draws would land in the blit's destination.
    void BlitColor(GLuint read, GLuint draw, int x0, int y0, int x1, int y1, int dx0, int dy0, int dx1, int dy1)
    {
        gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        gGL.glBlitFramebuffer(x0, y0, x1, y1, dx0, dy0, dx1, dy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
} // namespace

// Made on first use. Code that only removes entries, such as ForgetSurface, tests the pointer
// itself so that it does not create an empty cache.
FramebufferCacheGLES30& GfxDeviceGLES30::GetFramebufferCache()
{
    if (m_StateGLES30.framebufferCache == nullptr)
        m_StateGLES30.framebufferCache = DUROZ_NEW(FramebufferCacheGLES30, kMemGfxDevice)();
    return *m_StateGLES30.framebufferCache;
}

// A null currentFramebuffer means the main framebuffer is the target, and that one is taken to
// have colour.
bool GfxDeviceGLES30::CurrentTargetHasNoColor() const
{
    return m_StateGLES30.currentFramebuffer != nullptr && m_StateGLES30.currentFramebuffer->attachments.colorCount == 0;
}

// Only the colour bit is dropped for a target without colour slots; depth and stencil clears still
// go through.
void GfxDeviceGLES30::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    if (CurrentTargetHasNoColor())
        clearFlags &= ~(uint32_t)kGfxClearColor;
    GfxDeviceGLES20::Clear(clearFlags, color, depth, stencil);
}

void GfxDeviceGLES30::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // A target without colour takes the state's own rules with nothing written to colour.
    if (state != nullptr && CurrentTargetHasNoColor() && state->sourceState.renderTargetWriteMask != 0)
    {
        // Works on a copy so that the caller's state keeps its own mask and still writes colour on
        // the next target that has it. A state whose mask is already 0 needs no variant and is
        // passed on as it is.
        GfxBlendState maskless = state->sourceState;
        maskless.renderTargetWriteMask = 0;
        state = CreateBlendState(maskless);
    }
    GfxDeviceGLES20::SetBlendState(state, alphaRef);
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int,
                                                              TextureDimension dim, RenderTextureFormat format, uint32_t createFlags)
{
    const ColorFormatRenderTexturesGLES30 gl = ColorFormatOf(format, createFlags);
    RenderSurfaceGLES30* rs = nullptr;
    // The order of the tests decides the storage: no colour first, then a texture when there is an
    // id and fewer than 2 samples, otherwise a renderbuffer. A texture id with 4 samples thus gets
    // a multisampled renderbuffer, whose contents reach a texture through a resolve.
    if ((createFlags & kSurfaceCreateNoColorGLES30) || gl.internalFormat == 0)
        rs = DUROZ_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(width, height, true, false);
    else if (texture != 0 && samples < 2)
    {
        if (dim == kTexDimCUBE)
            rs = DUROZ_NEW(RenderTextureCubeGLES30, kMemGfxDevice)(*this, texture, width, height, gl.internalFormat, gl.transfer);
        else if (dim == kTexDim2D)
            rs = DUROZ_NEW(RenderTexture2DGLES30, kMemGfxDevice)(*this, texture, width, height, gl.internalFormat, gl.transfer, true);
    }
    else
    {
        const int count = ClampSamplesRenderTexturesGLES30(samples);
        if (dim == kTexDimCUBE)
            rs = DUROZ_NEW(RenderBufferCubeGLES30, kMemGfxDevice)(width, height, count, gl.internalFormat);
        else if (dim == kTexDim2D)
            rs = DUROZ_NEW(RenderBufferGLES30, kMemGfxDevice)(width, height, count, gl.internalFormat, 0);
    }
    // For dimensions other than 2D and cube nothing was made, and the caller receives an empty
    // handle.
    if (rs != nullptr)
        rs->colorSurface = true;
    return RenderSurfaceHandle(rs);
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dim,
                                                              DepthBufferFormat depthFormat, uint32_t createFlags)
{
    RenderSurfaceGLES30* rs = nullptr;
    const bool shadowMap = (createFlags & kSurfaceCreateShadowMapGLES30) != 0;
    if (depthFormat == kDepthFormatNone || (createFlags & kSurfaceCreateNoColorGLES30))
        rs = DUROZ_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(width, height, false, false);
    else
    {
        // Any depth format other than none gets 24-bit depth with stencil unless a shadow map is
        // asked for, so a plain 16-bit request also ends up with this format. Shadow maps use
        // depth-only formats, with 16 or 24 bits.
        GLenum internalFormat = GL_DEPTH24_STENCIL8;
        SurfaceTransferGLES30 transfer = { GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8 };
        if (shadowMap && depthFormat == kDepthFormat16)
        {
            internalFormat = GL_DEPTH_COMPONENT16;
            transfer = { GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT };
        }
        else if (shadowMap)
        {
            internalFormat = GL_DEPTH_COMPONENT24;
            transfer = { GL_DEPTH_COMPONENT, GL_UNSIGNED_INT };
        }
        // As with colour, 2 or more samples lead to a renderbuffer even when a texture id is
        // given. The shadow comparison setup below is then skipped, as there is no texture to
        // sample.
        if (texture == 0 || samples >= 2)
        {
            const int count = ClampSamplesRenderTexturesGLES30(samples);
            if (dim == kTexDimCUBE)
                rs = DUROZ_NEW(RenderBufferCubeGLES30, kMemGfxDevice)(width, height, count, internalFormat);
            else if (dim == kTexDim2D)
                rs = DUROZ_NEW(RenderBufferGLES30, kMemGfxDevice)(width, height, count, internalFormat, 0);
        }
        else
        {
            GLenum target = 0;
            if (dim == kTexDimCUBE)
            {
                rs = DUROZ_NEW(RenderTextureCubeGLES30, kMemGfxDevice)(*this, texture, width, height, internalFormat, transfer);
                target = GL_TEXTURE_CUBE_MAP;
            }
            else if (dim == kTexDim2D)
            {
                rs = DUROZ_NEW(RenderTexture2DGLES30, kMemGfxDevice)(*this, texture, width, height, internalFormat, transfer, true);
                target = GL_TEXTURE_2D;
            }
            // The texture is bound on unit 0 by the surface's construction.
            if (rs != nullptr && shadowMap)
            {
                // glTexParameteri acts on the texture bound to the active unit, so unit 0 has to
                // be active before the two calls.
                SetActiveTextureUnitGLES30(0);
                gGL.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
                // Sampling now returns a comparison result instead of the depth: a reference of
                // 0.4 against a stored 0.5 passes, one of 0.6 fails.
                gGL.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            }
        }
    }
    if (rs != nullptr)
        rs->colorSurface = false;
    return RenderSurfaceHandle(rs);
}

// Has to run before a surface is deleted or given other storage, because cached framebuffers hold
// raw pointers to it. Afterwards neither the cache nor currentFramebuffer refers to the surface.
void GfxDeviceGLES30::ForgetSurface(RenderSurfaceGLES30* surface)
{
    if (surface == nullptr)
        return;
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    // Asked before the cache drops its entries, since after that the main framebuffer may already
    // be a different one.
    const bool mainUsesIt = GetMainFramebufferGLES30().attachments.Uses(surface);
    if (current != nullptr && current->attachments.Uses(surface))
    {
        // The current framebuffer is about to leave the cache, so the device moves to the main one
        // and clears its pointer first. Otherwise currentFramebuffer would point at a deleted
        // entry.
        BindMainFramebuffer();
        m_StateGLES30.currentFramebuffer = current = nullptr;
    }
    if (m_StateGLES30.framebufferCache != nullptr)
        m_StateGLES30.framebufferCache->RemoveFramebuffersUsing(surface);
    // The display's framebuffer went with the surface: the fallback stands for it now.
    if (mainUsesIt && current == nullptr)
        BindMainFramebuffer();
}

void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* rs = RenderSurfaceGLES30::FromHandle(handle.object);
    // The caller's handle is emptied in every case, also when the surface is a back buffer one and
    // stays alive.
    handle = RenderSurfaceHandle();
    // The back buffer's surfaces belong to the device or to the platform layer.
    if (rs == nullptr || rs->backBuffer)
        return;
    ForgetSurface(rs);
    DUROZ_DELETE(rs, kMemGfxDevice);
}

// Also makes the new main framebuffer the current target, whatever was bound before. A null
// currentFramebuffer stands for that, and the blend state is forgotten because the new target may
// differ in having colour.
void GfxDeviceGLES30::SetMainFramebuffer(const FramebufferGLES30* framebuffer)
{
    SetShellMainFramebufferGLES30(framebuffer);
    BindMainFramebuffer();
    m_StateGLES30.currentFramebuffer = nullptr;
    m_StateGLES30.framebufferUnknown = false;
    m_State.blendState = nullptr;
}

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int,
                                       CubemapFace face)
{
    // The count is held to 0 through 4, the number of colour slots in FramebufferAttachments. A
    // null array counts as no colours, so its elements are never read.
    if (count < 0)
        count = 0;
    if (count > 4)
        count = 4;
    if (colorHandles == nullptr)
        count = 0;
    RenderSurfaceGLES30* first = count > 0 ? RenderSurfaceGLES30::FromHandle(colorHandles[0].object) : nullptr;
    RenderSurfaceGLES30* depth = RenderSurfaceGLES30::FromHandle(depthHandle.object);
    GLStateGLES30& st = m_StateGLES30;
    // Both surfaces must be back buffer ones to select the main framebuffer. With a count of 0
    // there is no first colour, so a back buffer depth on its own goes through the cache like any
    // other set.
    if (first != nullptr && first->backBuffer && depth != nullptr && depth->backBuffer)
    {
        // Skips redundant binds. While framebufferUnknown is set, the recorded target may not
        // match what GL has bound, so neither early return is taken and the bind is repeated.
        if (st.currentFramebuffer == nullptr && !st.framebufferUnknown)
            return;
        BindMainFramebuffer();
        st.currentFramebuffer = nullptr;
    }
    else
    {
        FramebufferAttachments attachments;
        attachments.colorCount = count;
        for (int i = 0; i < count; ++i)
            attachments.color[i] = RenderSurfaceGLES30::FromHandle(colorHandles[i].object);
        attachments.depth = depth;
        attachments.face = face;
        const FramebufferGLES30* framebuffer = GetFramebufferCache().GetOrCreateFramebuffer(attachments);
        // The cache gives the same record for the same set, so comparing pointers is enough to see
        // that the target has not changed. Such a call leaves the change counter and the blend
        // state alone.
        if (framebuffer == st.currentFramebuffer && !st.framebufferUnknown)
            return;
        BindFramebufferGLES30(*framebuffer);
        st.currentFramebuffer = framebuffer;
    }
    st.framebufferUnknown = false;
    // On this device the first frame counter counts render-target changes.
    m_Stats.frame.reserved++;
    // The colour mask depends on whether the target has colour.
    m_State.blendState = nullptr;
}

// While the main framebuffer is current only index 0 has a surface. For a target with two colours,
// indices 0 and 1 give their surfaces, and 2 or a negative index gives an empty handle.
RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    if (current == nullptr)
        return index == 0 ? GetBackBufferColorSurface() : RenderSurfaceHandle();
    return index >= 0 && index < current->attachments.colorCount ? RenderSurfaceHandle(current->attachments.color[index])
                                                                  : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    return current == nullptr ? GetBackBufferDepthSurface() : RenderSurfaceHandle(current->attachments.depth);
}

// A surface of the current target is invalidated at once. Any other is only marked, and the
// invalidation happens when it is next bound.
void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES30* rs = RenderSurfaceGLES30::FromHandle(handle.object);
    if (rs == nullptr)
        return;
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    if (current != nullptr && current->attachments.Uses(rs))
    {
        const FramebufferAttachments& a = current->attachments;
        // Room for the four colour slots plus the combined depth and stencil.
        GLenum attachments[5];
        int n = 0;
        // The GL attachment follows the slot: a surface in slot 2 alone yields
        // GL_COLOR_ATTACHMENT2 and a count of 1.
        for (int k = 0; k < a.colorCount; ++k)
            if (a.color[k] == rs)
                attachments[n++] = GL_COLOR_ATTACHMENT0 + k;
        if (a.depth == rs)
            attachments[n++] = GL_DEPTH_STENCIL_ATTACHMENT;
        gGL.glInvalidateFramebuffer(GL_FRAMEBUFFER, n, attachments);
        return;
    }
    // A back buffer surface also takes this path while the main framebuffer is current, since
    // currentFramebuffer is null then.
    rs->pendingFlags |= kSurfacePendingDiscardGLES30;
}

void GfxDeviceGLES30::RebindCurrentFramebuffer()
{
    const FramebufferGLES30& framebuffer =
        m_StateGLES30.currentFramebuffer != nullptr ? *m_StateGLES30.currentFramebuffer : GetMainFramebufferGLES30();
    // Binding GL_FRAMEBUFFER sets the read and the draw binding together, which undoes the split
    // that blits and read-backs leave behind. The bookkeeping in m_StateGLES30 needs no change,
    // because it named this target all along.
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
    // A system framebuffer reads from its back buffer.
    if (framebuffer.name != 0)
        gGL.glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES30* source = RenderSurfaceGLES30::FromHandle(sourceHandle.object);
    RenderSurfaceGLES30* destination = RenderSurfaceGLES30::FromHandle(destinationHandle.object);
    if (source == nullptr || destination == nullptr)
        return;
    FramebufferCacheGLES30& cache = GetFramebufferCache();
    // Both framebuffers are obtained before the blit, which sets its own bindings, so whatever the
    // cache binds while making one does not matter.
    const GLuint read = cache.GetOrCreateFramebuffer(SingleColor(source))->name;
    const GLuint draw = cache.GetOrCreateFramebuffer(SingleColor(destination))->name;
    // The destination's size is used for both rectangles. GL ES requires equal rectangles when the
    // source is multisampled, so a resolve cannot scale.
    BlitColor(read, draw, 0, 0, destination->width, destination->height, 0, 0, destination->width, destination->height);
    RebindCurrentFramebuffer();
}

void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES30* color = RenderSurfaceGLES30::FromHandle(colorHandle.object);
    RenderSurfaceGLES30* depth = RenderSurfaceGLES30::FromHandle(depthHandle.object);
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    // The depth comes from the current render target; the display's own has none to give.
    if (depth == nullptr || current == nullptr)
        return;
    const FramebufferGLES30* target = GetFramebufferCache().GetOrCreateFramebuffer(SingleColor(color, depth));
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, target->name);
    // The read buffer is part of the state of the framebuffer bound for reading. It is therefore
    // set while the target is bound there, before the current framebuffer takes that place.
    gGL.glReadBuffer(GL_NONE);
    gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, current->name);
    gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    // Depth can only be blitted with GL_NEAREST. The size comes from the destination depth surface
    // and is used on both sides, so the copy is one to one.
    gGL.glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, current->name);
}

// On true, the framebuffer to read from is bound for reading and the caller must call
// RebindCurrentFramebuffer when done. On false, the current target is still bound and nothing has
// to be restored.
bool GfxDeviceGLES30::BindReadbackSource(int left, int bottom, int width, int height)
{
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    const int right = left + width, top = bottom + height;
    if (current != nullptr)
    {
        RenderSurfaceGLES30* color = FirstColor(*current);
        if (color == nullptr || !IsReadableAsRGBA(color->internalFormat))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        if (color->samples > 1)
        {
            const FramebufferGLES30* resolve = GetFramebufferCache().GetTempFramebuffer((GLenum)color->internalFormat, 0, color->width,
                                                                                          color->height);
            // A multisampled framebuffer cannot be read directly, so it is resolved first. The
            // copy starts at 0, 0 and not at left, bottom, which keeps the rectangles equal and
            // lets the caller read at its original coordinates. With left 10 and width 100,
            // columns 0 to 110 are copied and the read still begins at 10.
            BlitColor(current->name, resolve->name, 0, 0, right, top, 0, 0, right, top);
            gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
        }
        return true;
    }
    const FramebufferGLES30& main = GetMainFramebufferGLES30();
    // Bound before the queries that follow, which describe the bound framebuffer.
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, main.name);
    if (!MainFramebufferIsMultisampled())
        return true;
    const GLenum format = MainFramebufferColorFormat();
    if (format == 0)
    {
        ErrorString("Active FBO is not compatible with screenshots");
        return false;
    }
    // No surface size is consulted for the display here, so the temporary buffer reaches just as
    // far as the requested rectangle's right and top edges.
    const FramebufferGLES30* resolve = GetFramebufferCache().GetTempFramebuffer(format, 0, right, top);
    BlitColor(main.name, resolve->name, 0, 0, right, top, 0, 0, right, top);
    gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
    return true;
}

// The buffer must hold width * height * 4 bytes, 16 for a 2 by 2 area. Rows are tightly packed
// and, as GL delivers them, start with the bottom one.
bool GfxDeviceGLES30::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    if (!BindReadbackSource(left, bottom, width, height))
        return false;
    gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    RebindCurrentFramebuffer();
    return true;
}

bool GfxDeviceGLES30::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    if (width <= 0 || height <= 0)
        return false;
    if (!BindReadbackSource(left, bottom, width, height))
        return false;
    // The 2.0 reader clips to the image and converts what GL reads as RGBA.
    const bool done = ReadPixelsInto(image, left, bottom, width, height, destX, destY);
    // Needed whether or not the reader succeeded, because the read binding may still be on the
    // resolve framebuffer.
    RebindCurrentFramebuffer();
    return done;
}

void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceGLES30* target = RenderSurfaceGLES30::FromHandle(colorHandle.object);
    if (target == nullptr)
        return;
    if (target->samples > 1)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    const FramebufferGLES30* current = m_StateGLES30.currentFramebuffer;
    const FramebufferGLES30& main = GetMainFramebufferGLES30();
    // With a render target current, the grab takes its first colour. If that has no storage there
    // is nothing to copy, and the call ends before any binding has changed.
    RenderSurfaceGLES30* sourceColor = current != nullptr ? FirstColor(*current) : nullptr;
    if (current != nullptr && sourceColor == nullptr)
        return;
    if (current == nullptr)
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, main.name);
    // A render target's surface knows its sample count. For the display GL has to be asked, which
    // is why the main framebuffer was bound just above.
    const bool multisampled = current != nullptr ? sourceColor->samples >= 2 : MainFramebufferIsMultisampled();

    if (target->kind == kSurfaceTexture2DGLES30 && current == nullptr && !multisampled)
    {
        // The copy goes into whatever 2D texture is bound on the active unit, so the target is
        // bound first. This short way needs no framebuffer for the target, but it applies only to
        // a single-sampled display source and a 2D texture.
        SetTexture(kShaderFragment, 0, 0, target->textureID, kTexDim2D, 0.0f);
        gGL.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        RebindCurrentFramebuffer();
        return;
    }

    FramebufferCacheGLES30& cache = GetFramebufferCache();
    const GLuint draw = cache.GetOrCreateFramebuffer(SingleColor(target))->name;
    GLenum format = 0;
    // For the display, the source is taken to reach as far as the grabbed rectangle does: x of 16
    // and width of 256 give 272. A render target's real size replaces this below.
    int sourceWidth = x + width, sourceHeight = y + height;
    GLuint read = main.name;
    if (current != nullptr)
    {
        format = (GLenum)sourceColor->internalFormat;
        sourceWidth = sourceColor->width;
        sourceHeight = sourceColor->height;
        read = current->name;
    }
    else
        format = MainFramebufferColorFormat();
    // A blit from a multisampled source needs equal formats and equal rectangles. Grabbing 256 by
    // 256 from x = 16 would map 16 to 272 onto 0 to 256, so it goes through a temporary copy
    // first. The same detour is taken for single-sampled sources.
    if (format != (GLenum)target->internalFormat || x != 0 || y != 0)
    {
        if (format == 0)
        {
            RebindCurrentFramebuffer();
            return;
        }
        // The temporary buffer has the source's format and size, so the first blit meets both
        // conditions and also resolves the samples. The second blit reads single-sampled pixels
        // and is free to shift the rectangle and convert the format.
        const GLuint whole = cache.GetTempFramebuffer(format, 0, sourceWidth, sourceHeight)->name;
        BlitColor(read, whole, 0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight);
        read = whole;
    }
    BlitColor(read, draw, x, y, x + width, y + height, 0, 0, width, height);
    RebindCurrentFramebuffer();
}

namespace
{
    // Creates or updates the record for one display buffer. The shell must go on with the returned
    // pointer, because a record of another kind is deleted and replaced here.
    RenderSurfaceGLES30* ExternalSurfaceGLES30(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width, int height,
                                               GLenum format, int samples, bool color, bool platformOwned)
    {
        GfxDeviceGLES30* device = GfxDeviceGLES30::GetSurfaceDeviceGLES30();
        RenderSurfaceGLES30* old = RenderSurfaceGLES30::FromHandle(surface);
        TextureID texture = old != nullptr ? old->textureID : 0;
        // An existing record keeps its texture id, so users of that id see the new GL texture once
        // the map entry is changed.
        if (texture == 0)
            texture = GetGfxDevice().CreateTextureID();
        if (textureName != 0)
            TextureIdMapInsert(texture, textureName);
        // A texture name takes precedence over a renderbuffer name. If both are 0, the surface
        // becomes a renderbuffer with storage of its own.
        const int kind = textureName != 0 ? kSurfaceTexture2DGLES30 : kSurfaceRenderBufferGLES30;

        RenderSurfaceGLES30* rs = nullptr;
        if (old != nullptr && old->kind == kind)
        {
            // Updated in place: the shell keeps the record; the framebuffers made of it go.
            if (device != nullptr)
                device->ForgetSurface(old);
            if (kind == kSurfaceTexture2DGLES30)
                static_cast<RenderTexture2DGLES30*>(old)->Rewrap(texture, width, height, format);
            else
                static_cast<RenderBufferGLES30*>(old)->Reset(width, height, samples, format, renderbuffer);
            rs = old;
        }
        else
        {
            if (old != nullptr)
            {
                // A placeholder never matches either kind, so it is always replaced by this route.
                if (device != nullptr)
                    device->ForgetSurface(old);
                DUROZ_DELETE(old, kMemGfxDevice);
            }
            if (kind == kSurfaceTexture2DGLES30)
            {
                // Wrapping a texture needs the device that binds it.
                if (device == nullptr)
                    return nullptr;
                // The texture already has its storage, so there is no level 0 to allocate and the
                // transfer pair stays empty.
                const SurfaceTransferGLES30 transfer = { 0, 0 };
                rs = DUROZ_NEW(RenderTexture2DGLES30, kMemGfxDevice)(*device, texture, width, height, format, transfer, false);
            }
            else
                rs = DUROZ_NEW(RenderBufferGLES30, kMemGfxDevice)(width, height, samples, format, renderbuffer);
        }
        rs->textureID = texture;
        rs->colorSurface = color;
        // Marks platform-owned surfaces so that DestroyRenderSurface leaves them alone and
        // SetRenderTargets maps them to the main framebuffer.
        rs->backBuffer = platformOwned;
        // A discard left over from the previous storage must not invalidate the contents of the
        // new one.
        rs->pendingFlags = 0;
        return rs;
    }

    // Unlike DestroyRenderSurface, this also deletes surfaces marked as back buffer, as the shell
    // is the one giving them up. Without a device there are no framebuffers to drop and only the
    // record is freed.
    void DestroyExternalSurfaceGLES30(RenderSurfaceBase* surface)
    {
        RenderSurfaceGLES30* rs = RenderSurfaceGLES30::FromHandle(surface);
        if (rs == nullptr)
            return;
        if (GfxDeviceGLES30* device = GfxDeviceGLES30::GetSurfaceDeviceGLES30())
            device->ForgetSurface(rs);
        DUROZ_DELETE(rs, kMemGfxDevice);
    }
} // namespace

RenderSurfaceBase* CreateExternalColorSurfaceGLES30(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool is32bit, int samples, bool platformOwned)
{
    return ExternalSurfaceGLES30(surface, textureName, renderbuffer, width, height, is32bit ? GL_RGBA8 : GL_RGB565, samples, true,
                                 platformOwned);
}

// The depth size flag is ignored: both choices give 24-bit depth with stencil.
RenderSurfaceBase* CreateExternalDepthSurfaceGLES30(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool, int samples, bool platformOwned)
{
    return ExternalSurfaceGLES30(surface, textureName, renderbuffer, width, height, GL_DEPTH24_STENCIL8, samples, false, platformOwned);
}

void DestroyExternalColorSurfaceGLES30(RenderSurfaceBase* surface)
{
    DestroyExternalSurfaceGLES30(surface);
}

void DestroyExternalDepthSurfaceGLES30(RenderSurfaceBase* surface)
{
    DestroyExternalSurfaceGLES30(surface);
}

// Adopts the shell's own framebuffer for this pair of surfaces. The depth may be null; without a
// device or a colour surface the result is null.
const FramebufferGLES30* CreateExternalFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer)
{
    GfxDeviceGLES30* device = GfxDeviceGLES30::GetSurfaceDeviceGLES30();
    if (device == nullptr || color == nullptr)
        return nullptr;
    return device->GetFramebufferCache().GetOrCreateFramebuffer(
        SingleColor(RenderSurfaceGLES30::FromHandle(color), RenderSurfaceGLES30::FromHandle(depth)), (GLint)framebuffer);
}

// Passes no framebuffer name, so a pair already registered through CreateExternalFramebufferGLES30
// is found with its adopted name. For an unknown pair the cache makes a new framebuffer, so the
// shell has to register its own before this call.
void SetMainFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES30* device = GfxDeviceGLES30::GetSurfaceDeviceGLES30();
    if (device == nullptr || color == nullptr)
        return;
    device->SetMainFramebuffer(device->GetFramebufferCache().GetOrCreateFramebuffer(
        SingleColor(RenderSurfaceGLES30::FromHandle(color), RenderSurfaceGLES30::FromHandle(depth))));
}
