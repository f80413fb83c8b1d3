// Render surfaces, render targets, grabs and read-back on GL ES 2.0.
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES20/TexturesGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    // These types give a calling convention and signature to the untyped pointers in the
    // entry-point table, which are cast just before each call.
    typedef void(GL_APIENTRY* RenderbufferStorageMultisampleFn)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    typedef void(GL_APIENTRY* ResolveMultisampleFn)();

    // The free functions near the end of the file take no device argument and reach it through
    // this pointer. It is null until RegisterSurfaceDevice runs, so they test it before use.
    GfxDeviceGLES20* s_SurfaceDevice = nullptr;

    // One format field is enough because core ES 2.0 wants the internal format and the pixel
    // format of glTexImage2D to be equal. Both arguments are filled from it.
    struct ColorFormatGLES20
    {
        GLenum format;
        GLenum type;
    };

    // Turns the engine's format number into the pair for glTexImage2D. The sRGB flag changes
    // format 0 alone, and a number not listed gives zeros.
    ColorFormatGLES20 GetColorFormat(RenderTextureFormat format, uint32_t flags)
    {
        // The half-float token comes from the caps because the ES 2.0 extension and ES 3.0 give it
        // different values.
        const GLenum half = (GLenum)GetGraphicsCaps().gles.halfFloatType;
        switch (format)
        {
            case 0: return { (flags & kSurfaceCreateSRGB) ? (GLenum)GL_SRGB_ALPHA_EXT : (GLenum)GL_RGBA, GL_UNSIGNED_BYTE };
            case 2: return { GL_RGBA, half };
            case 4: return { GL_RGB, GL_UNSIGNED_SHORT_5_6_5 };
            case 5: return { GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4 };
            case 6: return { GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1 };
            case 11: return { GL_RGBA, GL_FLOAT };
            case 12: return { GL_RG_EXT, GL_FLOAT };
            case 13: return { GL_RG_EXT, half };
            case 14: return { GL_RED_EXT, GL_FLOAT };
            case 15: return { GL_RED_EXT, half };
            case 16: return { GL_RED_EXT, GL_UNSIGNED_BYTE };
            default: return { 0, 0 };
        }
    }

    // Only formats 0 and 4 have renderbuffer storage here. For any other format the result is 0,
    // which makes AllocateRenderbuffer skip the plain storage call.
    GLenum GetColorRenderbufferFormat(RenderTextureFormat format)
    {
        return format == 0 ? (GLenum)GL_RGBA8_OES : (format == 4 ? (GLenum)GL_RGB565 : (GLenum)0);
    }

    // With more than one sample and multisampling present, through the multisample entry point.
    void AllocateRenderbuffer(GLuint& name, GLenum internalFormat, int width, int height, int samples)
    {
        // The name goes straight into the caller's record through the reference. It must be bound
        // before the storage calls, which act on the bound renderbuffer, and it is left bound.
        gGL.glGenRenderbuffers(1, &name);
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, name);
        GLESEntryPoints& entry = GetGLES20EntryPoints();
        // The entry point is tested as well as the capability flag, so a null pointer is not
        // called. One sample or fewer takes the plain path below.
        if (samples > 1 && GetGraphicsCaps().gles.hasAppleMSAA && entry.glRenderbufferStorageMultisample != nullptr)
            ((RenderbufferStorageMultisampleFn)entry.glRenderbufferStorageMultisample)(GL_RENDERBUFFER, samples, internalFormat, width, height);
        else if (internalFormat != 0)
            gGL.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    }

    // Fills the fields common to colour and depth surfaces. The sample count is capped by the
    // caps: asking for 8 with a maximum of 4 stores 4, and asking for 1 with a maximum of 0 stores
    // 0, which still means plain storage.
    void FillSurface(RenderSurfaceGLES20& rs, TextureID texture, int width, int height, int samples, uint32_t flags)
    {
        const int maxSamples = GetGraphicsCaps().gles.maxSamples;
        rs.textureID = texture;
        rs.width = width;
        rs.height = height;
        rs.samples = samples < maxSamples ? samples : maxSamples;
        rs.flags = flags;
    }
} // namespace

GfxDeviceGLES20* GfxDeviceGLES20::GetSurfaceDevice() { return s_SurfaceDevice; }
void GfxDeviceGLES20::RegisterSurfaceDevice(GfxDeviceGLES20* device) { s_SurfaceDevice = device; }

// Creates the record and its GL storage: a cube map, a 2D texture, or a renderbuffer when no
// texture is given. The caller gets an invalid handle on refusal, and otherwise gives the surface
// back through DestroyRenderSurface.
RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int, TextureDimension dim,
                                                              RenderTextureFormat format, uint32_t createFlags)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    // The range tests must come before the table lookup, which uses the format as its index.
    // Refusing here, ahead of the allocation, means there is no record to free.
    if (!caps.hasRenderToTexture || format < 0 || format >= kRTFormatFlagCount || !caps.supportsRenderTextureFormat[format])
        return RenderSurfaceHandle();
    RenderSurfaceGLES20* rs = DUROZ_NEW(RenderSurfaceGLES20, kMemGfxDevice)();
    FillSurface(*rs, texture, width, height, samples, createFlags);
    rs->format = format;
    rs->dimension = dim;
    GLuint name = texture != 0 ? GetOrCreateGLTextureName(texture) : 0;
    // A depth format asked for as a colour surface gets a valid record but no image or
    // renderbuffer.
    if (IsDepthRTFormat(format))
        return RenderSurfaceHandle(rs);

    const ColorFormatGLES20 gl = GetColorFormat(format, createFlags);
    GLenum target = GL_TEXTURE_2D;
    // A cube needs a texture name. A cube request without one falls through to the renderbuffer
    // branch.
    if (dim == kTexDimCUBE && name != 0)
    {
        target = GL_TEXTURE_CUBE_MAP;
        // The image calls below act on whatever is bound to the active unit, so the texture is
        // bound to unit 0 first.
        SetTexture(kShaderFragment, 0, 0, texture, kTexDimCUBE, 0.0f);
        // The six face enumerants are consecutive, from positive X at 0 to negative Z at 5. A cube
        // map is complete only when its faces share size and format, so they are allocated
        // together.
        for (int face = 0; face < 6; ++face)
            gGL.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, gl.format, width, height, 0, gl.format, gl.type, nullptr);
    }
    else if (name == 0)
    {
        // Takes the capped count from the record, not the requested one. This branch returns early
        // because a renderbuffer has no mip levels to generate.
        AllocateRenderbuffer(rs->renderbufferName, GetColorRenderbufferFormat(format), width, height, rs->samples);
        return RenderSurfaceHandle(rs);
    }
    else
    {
        SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
        // Core ES 2.0 samples a texture whose size is not a power of two only with clamped wraps
        // and a minifying filter that uses no mipmaps.
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, gl.format, width, height, 0, gl.format, gl.type, nullptr);
    }
    // Level 0 has no contents yet, so this call serves to define the smaller levels. Their pixels
    // are refreshed in ApplyPendingTargets when the surface is left, if it also has the
    // auto-generate flag.
    if (createFlags & kSurfaceCreateMipmap)
        gGL.glGenerateMipmap(target);
    return RenderSurfaceHandle(rs);
}

// Picks a storage format for renderbuffers and a matching format and type for textures, then
// creates one or the other depending on whether a texture was given.
RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dim,
                                                              DepthBufferFormat depthFormat, uint32_t createFlags)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture)
        return RenderSurfaceHandle();
    RenderSurfaceGLES20* rs = DUROZ_NEW(RenderSurfaceGLES20, kMemGfxDevice)();
    FillSurface(*rs, texture, width, height, samples, createFlags);
    rs->colorSurface = false;
    rs->depthFormat = depthFormat;
    rs->dimension = dim;

    // This is the 16-bit default. A 24-bit request falls back to it when neither of the
    // capabilities tested below is present, and the non-linear variant affects renderbuffers only.
    GLenum storage = caps.gles.hasNVNonLinearDepth ? (GLenum)GL_DEPTH_COMPONENT16_NONLINEAR_NV : (GLenum)GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT, textureType = GL_UNSIGNED_SHORT;
    // Packed depth and stencil is tried before plain 24-bit depth, since it is the only choice
    // here that gives the surface a stencil.
    if (depthFormat == kDepthFormat24 && caps.hasRenderTargetStencil)
    {
        storage = GL_DEPTH24_STENCIL8_OES;
        textureFormat = GL_DEPTH_STENCIL_OES;
        textureType = GL_UNSIGNED_INT_24_8_OES;
        rs->stencil = true;
    }
    else if (depthFormat == kDepthFormat24 && caps.gles.hasDepth24)
    {
        // GL ES takes no unsigned-byte depth: 24 bits of depth come as unsigned ints.
        storage = GL_DEPTH_COMPONENT24_OES;
        textureType = GL_UNSIGNED_INT;
    }

    const GLuint name = texture != 0 ? GetOrCreateGLTextureName(texture) : 0;
    if (name != 0)
    {
        SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, textureFormat, width, height, 0, textureFormat, textureType, nullptr);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With the compare mode on, a shadow sampler returns the result of reference <= stored
        // depth instead of the depth itself.
        if (createFlags & kSurfaceCreateShadowmap)
        {
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        // Takes the depth texture off unit 0 again. Sampling a texture while it is attached to the
        // bound framebuffer has undefined results in GL.
        SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, 0.0f);
    }
    else if (depthFormat != kDepthFormatNone)
        AllocateRenderbuffer(rs->renderbufferName, storage, width, height, rs->samples);
    // With kDepthFormatNone and no texture the handle is still valid, but there is no GL storage
    // behind it.
    return RenderSurfaceHandle(rs);
}

// Frees a surface and whatever refers to it. Cached framebuffers and the pending and applied sets
// hold raw pointers to the record, so they must let go of it before it is deleted.
void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* rs = static_cast<RenderSurfaceGLES20*>(handle.object);
    if (rs == nullptr)
        return;
    // Platform-owned surfaces are kept and so is the caller's handle. Their records go through the
    // DestroyExternal functions instead.
    if (rs->backBuffer)
    {
        InvalidateState();
        return;
    }
    if (rs->textureID != 0)
        DeleteTexture(rs->textureID);
    // This must come before the target sets are dealt with, so that a later framebuffer lookup
    // cannot return one with the dying surface attached.
    m_Targets.DeleteFramebuffersHolding(rs);
    if (m_Targets.Pending().Holds(rs))
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        m_Targets.MakeBackBufferPending();
        // Nothing of the surface may be touched by the bind (mip generation of the set left).
        m_Targets.MarkApplied(m_Targets.BackBufferSet());
        // The switch is made at once rather than at the next draw, because deleting the bound
        // framebuffer has already put GL back on framebuffer 0.
        ApplyPendingTargets();
    }
    else if (m_Targets.Applied().Holds(rs))
    {
        // The applied set names a surface about to go: GL goes back to what is pending.
        m_Targets.MarkApplied(m_Targets.BackBufferSet());
        // The pending set is intact here, so only its framebuffer and rectangles are put back.
        // Unlike ApplyPendingTargets, this path runs no clear and no mip generation.
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_Targets.GetFramebuffer(m_Targets.Pending()));
        gGL.glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
        gGL.glScissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
    }
    if (rs->renderbufferName != 0)
        gGL.glDeleteRenderbuffers(1, &rs->renderbufferName);
    DUROZ_DELETE(rs, kMemGfxDevice);
    // With the handle empty, a second destroy through it ends at the null test at the top.
    handle.object = nullptr;
    InvalidateState();
}

// Records the wanted set without binding it; ApplyPendingTargets binds it when something needs the
// target. Several changes in a row therefore cost no binds in between.
void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                                       CubemapFace face)
{
    RenderTargetSetGLES20 set;
    // The count is held to 0..4: -1 becomes 0 and 6 becomes 4. This also bounds the writes to the
    // colour array below.
    set.count = count < 0 ? 0 : (count > 4 ? 4 : count);
    for (int i = 0; i < set.count && colorHandles != nullptr; ++i)
        set.color[i] = static_cast<RenderSurfaceGLES20*>(colorHandles[i].object);
    set.depth = static_cast<RenderSurfaceGLES20*>(depthHandle.object);
    set.mipLevel = mipLevel;
    set.face = face;
    // Asking for the set that is already pending costs nothing and is not counted as a change.
    if (set == m_Targets.Pending())
        return;
    // On this device the first frame counter counts render-target changes.
    m_Stats.frame.reserved++;
    m_Targets.CaptureDefaultFramebuffer();
    // A framebuffer discard acts on what is bound in GL, and that is still the old set here. After
    // the next bind it would hit the wrong target.
    m_Targets.DiscardApplied();
    m_Targets.SetPending(set);
    m_State.blendState = nullptr;
}

// Viewport and scissor wait for pending targets: they belong to the target being bound.
void GfxDeviceGLES20::ApplyPendingTargets()
{
    // ApplyPending fills this in with the colour surface being left, whose mip levels may need
    // refreshing further down.
    RenderSurfaceGLES20* previous = nullptr;
    if (m_Targets.ApplyPending(previous))
    {
        // After a change of target both rectangles are sent whether or not they are flagged, and
        // the flags are dropped so that they are not sent twice.
        gGL.glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
        gGL.glScissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
        m_ViewportPending = m_ScissorPending = false;

        RenderSurfaceGLES20* color = m_Targets.Applied().color[0];
        RenderSurfaceGLES20* depth = m_Targets.Applied().depth;
        // Both flags are copied and reset before Clear is called. Should the clear come back
        // through this method, it finds nothing left to clear.
        const bool clearColor = color != nullptr && color->shouldClear;
        const bool clearDepth = depth != nullptr && depth->shouldClear;
        if (color != nullptr)
            color->shouldClear = false;
        if (depth != nullptr)
            depth->shouldClear = false;
        // A surface whose contents were discarded starts out as transparent black, depth 1 and
        // stencil 0. If only depth is flagged, the colour is left alone.
        if ((clearColor || clearDepth) && GetGraphicsCaps().clearWholeRenderTargets)
        {
            const float black[4] = { 0, 0, 0, 0 };
            Clear((clearColor ? kGfxClearColor : 0) | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0), black, 1.0f, 0);
        }
        // Rendering changed one level of the surface just left, so the rest of its chain is
        // rebuilt. This needs both mip flags and a texture, and is skipped for the back buffer.
        if (previous != nullptr && !previous->backBuffer && (previous->flags & kSurfaceCreateMipmap) &&
            (previous->flags & kSurfaceCreateAutoGenMips) && previous->textureID != 0)
        {
            const bool cube = previous->dimension == kTexDimCUBE;
            SetTexture(kShaderFragment, 0, 0, previous->textureID, cube ? kTexDimCUBE : kTexDim2D, 0.0f);
            gGL.glGenerateMipmap(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
        }
        return;
    }
    // The target has not changed, so only a rectangle set since the last call is sent.
    if (m_ViewportPending)
    {
        gGL.glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
        m_ViewportPending = false;
    }
    if (m_ScissorPending)
    {
        gGL.glScissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
        m_ScissorPending = false;
    }
}

// Answers from the pending set, so the result is right directly after SetRenderTargets, before GL
// has bound anything. The index is ignored and colour 0 is returned.
RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int)
{
    return RenderSurfaceHandle(m_Targets.Pending().color[0]);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return RenderSurfaceHandle(m_Targets.Pending().depth);
}

// Marks the contents as not needed. This sets up to two flags: one to discard when the surface is
// left, and one to clear it when it is next bound.
void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* rs = static_cast<RenderSurfaceGLES20*>(handle.object);
    if (rs == nullptr)
        return;
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    // Only colour slot 0 is compared. A surface that is not pending gets no discard flag, since
    // there is no coming departure from it to act on.
    const bool pending = rs->colorSurface ? m_Targets.Pending().color[0] == rs : m_Targets.Pending().depth == rs;
    if (pending && caps.gles.hasDiscardFramebuffer)
        rs->shouldDiscard = true;
    rs->shouldClear = caps.clearWholeRenderTargets;
}

// Resolves the multisampled framebuffer now bound into the destination, or into the back buffer
// for null. It leaves the draw and read bindings on different framebuffers, so a caller that goes
// on to read or draw has to bind GL_FRAMEBUFFER again.
void GfxDeviceGLES20::ResolveInto(RenderSurfaceGLES20* destination)
{
    GLESEntryPoints& entry = GetGLES20EntryPoints();
    if (!GetGraphicsCaps().gles.hasAppleMSAA || entry.glResolveMultisampleFramebufferAPPLE == nullptr)
        return;
    if (destination == nullptr)
        destination = &m_Targets.BackBufferColor();
    RenderSurfaceGLES20* appliedDepth = m_Targets.Applied().depth;
    // Unwanted depth is dropped before the resolve, while its framebuffer is still on
    // GL_FRAMEBUFFER. The flag is reset so that it is not discarded again on leaving.
    if (appliedDepth != nullptr && appliedDepth->shouldDiscard && GetGraphicsCaps().gles.hasDiscardFramebuffer)
    {
        const GLenum attachments[2] = { GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT };
        gGL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
        appliedDepth->shouldDiscard = false;
    }
    // The framebuffer bound now becomes the read side of the resolve, so its name is fetched
    // before the bindings change.
    GLint current = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
    RenderTargetSetGLES20 set;
    // This set is the key into the framebuffer cache. BeginTemporaryResolve builds an equal one
    // and so gets the same framebuffer.
    set.color[0] = destination;
    set.depth = &m_Targets.BackBufferDepth();
    set.count = 1;
    gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, m_Targets.GetFramebuffer(set));
    gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, (GLuint)current);
    ((ResolveMultisampleFn)entry.glResolveMultisampleFramebufferAPPLE)();
    // Once resolved, the multisampled colour is no longer needed. The flag reset below keeps it
    // from being discarded a second time.
    if (GetGraphicsCaps().gles.hasDiscardFramebuffer)
    {
        const GLenum colorAttachment = GL_COLOR_ATTACHMENT0;
        gGL.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 1, &colorAttachment);
    }
    if (m_Targets.Applied().color[0] != nullptr)
        m_Targets.Applied().color[0]->shouldDiscard = false;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES20* source = static_cast<RenderSurfaceGLES20*>(sourceHandle.object);
    RenderSurfaceGLES20* destination = static_cast<RenderSurfaceGLES20*>(destinationHandle.object);
    if ((source != nullptr && !source->colorSurface) || (destination != nullptr && !destination->colorSurface))
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The source must have a renderbuffer and the destination a texture. Both refusals come before
    // any GL call, so they leave the bindings as they were.
    if (source == nullptr || destination == nullptr || GetSurfaceGLTexture(*destination) == 0 || source->renderbufferName == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    ResolveInto(destination);
}

// Makes a single-sample copy of a multisampled target and binds it for reading. Null means there
// is no copy to read from: the target has one sample, resolving is absent, or the surface was
// refused. EndTemporaryResolve accepts that null.
RenderSurfaceGLES20* GfxDeviceGLES20::BeginTemporaryResolve()
{
    RenderSurfaceGLES20* pending = m_Targets.Pending().color[0];
    if (pending == nullptr || pending->samples <= 1 || !GetGraphicsCaps().gles.hasAppleMSAA)
        return nullptr;
    RenderSurfaceHandle temporary = CreateRenderColorSurface(CreateTextureID(), pending->width, pending->height, 1, 0, kTexDim2D,
                                                             pending->format, 0);
    RenderSurfaceGLES20* rs = static_cast<RenderSurfaceGLES20*>(temporary.object);
    if (rs == nullptr)
        return nullptr;
    ResolveInto(rs);
    RenderTargetSetGLES20 set;
    set.color[0] = rs;
    set.depth = &m_Targets.BackBufferDepth();
    set.count = 1;
    // The resolve left separate draw and read bindings. This puts both on the copy, so that the
    // following read sees resolved pixels.
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_Targets.GetFramebuffer(set));
    return rs;
}

void GfxDeviceGLES20::EndTemporaryResolve(RenderSurfaceGLES20* temporary, GLint framebuffer)
{
    if (temporary == nullptr)
        return;
    // The caller's framebuffer is bound again first, so the one deleted below is no longer
    // current.
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)framebuffer);
    // Never a target: freed without the state reset of DestroyRenderSurface.
    DeleteTexture(temporary->textureID);
    m_Targets.DeleteFramebuffersHolding(temporary);
    DUROZ_DELETE(temporary, kMemGfxDevice);
}

// Copies a rectangle of the current target to the lower left corner of the texture. The second
// handle, for depth, is ignored.
void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceGLES20* rs = static_cast<RenderSurfaceGLES20*>(colorHandle.object);
    if (rs == nullptr || rs->backBuffer)
        return;
    ApplyPendingTargets();
    GLint framebuffer = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    RenderSurfaceGLES20* pending = m_Targets.Pending().color[0];
    RenderSurfaceGLES20* temporary = nullptr;
    if (pending != nullptr && pending->samples > 1 && GetGraphicsCaps().gles.hasAppleMSAA)
    {
        // A resolve takes no rectangle, so it can go straight into the texture only for the whole
        // target. For a 16x16 target, (0, 0, 16, 16) resolves directly while (3, 2, 10, 6) goes
        // through a temporary copy.
        if (x == 0 && y == 0 && width == pending->width && height == pending->height)
        {
            ResolveInto(rs);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)framebuffer);
            return;
        }
        temporary = BeginTemporaryResolve();
    }
    if (rs->textureID != 0)
        SetTexture(kShaderFragment, 0, 0, rs->textureID, kTexDim2D, 0.0f);
    else
    {
        SetActiveUnit(0);
        gGL.glBindTexture(GL_TEXTURE_2D, GetSurfaceGLTexture(*rs));
        // This bind bypassed SetTexture, so the remembered name is made invalid. Otherwise a later
        // SetTexture could match a stale name and skip its bind.
        m_TextureUnits[0].textureName = -1;
    }
    gGL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGL.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    EndTemporaryResolve(temporary, framebuffer);
}

// Rows come bottom first and without padding, so the buffer must hold width * height * 4 bytes.
bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    ApplyPendingTargets();
    gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    ApplyPendingTargets();
    // Saved before the temporary resolve changes the binding, and put back by EndTemporaryResolve
    // even when the read fails.
    GLint framebuffer = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    RenderSurfaceGLES20* temporary = BeginTemporaryResolve();
    const bool done = ReadPixelsInto(image, left, bottom, width, height, destX, destY);
    EndTemporaryResolve(temporary, framebuffer);
    return done;
}

// Reads a rectangle into the image and converts it if needed. False means an unsupported format or
// an invalid image, while a rectangle clipped away entirely is a success that writes nothing.
bool GfxDeviceGLES20::ReadPixelsInto(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
        format != kTexFormatRGB565)
        return false;
    if (!image.IsValid())
        return false;
    // Clip the rectangle to the image: nothing is written outside it.
    if (destX < 0)
    {
        // The source moves along with the clipped edge: destX -2, left 5 and width 10 become destX
        // 0, left 7 and width 8.
        left -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0)
    {
        bottom -= destY;
        height += destY;
        destY = 0;
    }
    // For an image 8 wide, a read of 8 pixels at column 3 is cut to 5.
    if (width > image.GetWidth() - destX)
        width = image.GetWidth() - destX;
    if (height > image.GetHeight() - destY)
        height = image.GetHeight() - destY;
    if (width <= 0 || height <= 0)
        return true;

    const int bpp = GetBytesFromTextureFormat(format);
    uint8_t* destination = image.GetData() + (intptr_t)destY * image.GetRowBytes() + (intptr_t)destX * bpp;
    GLint readFormat = 0, readType = 0;
    // Apart from RGBA bytes, ES 2.0 accepts one more pair for glReadPixels, and it depends on the
    // bound framebuffer. It is therefore queried for every read.
    gGL.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    gGL.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const TextureFormatInfoGLES20& info = GetTextureFormatInfoGLES20(format);
    // Straight into the image only when whole, tightly packed rows start at column 0.
    if (info.glFormat != 0 && (GLint)info.glFormat == readFormat && (GLint)info.glType == readType && destX == 0 &&
        width == image.GetWidth() && image.GetRowBytes() == width * bpp)
    {
        gGL.glReadPixels(left, bottom, width, height, info.glFormat, info.glType, destination);
        return true;
    }
    // RGBA bytes can be read from any normalized colour target, so other cases read into a
    // temporary buffer and convert. The cast makes the size product a size_t rather than an int.
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> rgba((size_t)width * height * 4);
    gGL.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    PixelImage from(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    PixelImage::BlitFrom(PixelImage::SubImage(image, destX, destY, width, height), from, 0);
    return true;
}

namespace
{
    // Creates a record for a surface made outside the device, or refills a given one in place so
    // that pointers to it stay valid.
    RenderSurfaceGLES20* ExternalSurface(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width, int height,
                                         int samples, bool platformOwned)
    {
        GfxDeviceGLES20* device = GfxDeviceGLES20::GetSurfaceDevice();
        RenderSurfaceGLES20* rs = surface != nullptr ? static_cast<RenderSurfaceGLES20*>(surface) : DUROZ_NEW(RenderSurfaceGLES20, kMemGfxDevice)();
        // The ID is taken out before the record is reset below, so a reused record keeps its
        // texture ID while its GL names change.
        TextureID texture = rs->textureID;
        if (texture == 0 && device != nullptr)
            texture = device->CreateTextureID();
        if (texture != 0 && textureName != 0)
            TextureIdMapInsert(texture, textureName);
        *rs = RenderSurfaceGLES20();
        rs->textureID = texture;
        rs->textureName = textureName;
        rs->renderbufferName = renderbuffer;
        rs->width = width;
        rs->height = height;
        rs->samples = samples;
        rs->backBuffer = platformOwned;
        return rs;
    }

    // A null colour or depth stands for the device's own back buffer record, so a set can be built
    // from one external surface.
    RenderTargetSetGLES20 ExternalSet(RenderTargetsGLES20& targets, RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        RenderTargetSetGLES20 set;
        set.color[0] = color != nullptr ? static_cast<RenderSurfaceGLES20*>(color) : &targets.BackBufferColor();
        set.depth = depth != nullptr ? static_cast<RenderSurfaceGLES20*>(depth) : &targets.BackBufferDepth();
        set.count = 1;
        return set;
    }
} // namespace

RenderSurfaceBase* CreateExternalColorSurfaceGLES20(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool is32bit, int samples, bool platformOwned)
{
    RenderSurfaceGLES20* rs = ExternalSurface(surface, textureName, renderbuffer, width, height, samples, platformOwned);
    rs->colorSurface = true;
    rs->dimension = kTexDim2D;
    // The 32-bit choice is format 0, RGBA bytes; the other is format 4, which is RGB565.
    rs->format = is32bit ? 0 : 4;
    return rs;
}

RenderSurfaceBase* CreateExternalDepthSurfaceGLES20(RenderSurfaceBase* surface, unsigned textureName, unsigned renderbuffer, int width,
                                                    int height, bool stencil, int samples, bool platformOwned)
{
    RenderSurfaceGLES20* rs = ExternalSurface(surface, textureName, renderbuffer, width, height, samples, platformOwned);
    rs->colorSurface = false;
    rs->depthFormat = stencil ? kDepthFormat24 : kDepthFormat16;
    rs->stencil = stencil;
    return rs;
}

void DestroyExternalColorSurfaceGLES20(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES20* rs = static_cast<RenderSurfaceGLES20*>(surface);
    // A later record at the same address must not find this one's framebuffer.
    if (GfxDeviceGLES20* device = GfxDeviceGLES20::GetSurfaceDevice())
        device->GetRenderTargets().ForgetFramebuffersHolding(rs);
    DUROZ_DELETE(rs, kMemGfxDevice);
}

// Colour and depth share one record type, so the colour function frees both.
void DestroyExternalDepthSurfaceGLES20(RenderSurfaceBase* surface)
{
    DestroyExternalColorSurfaceGLES20(surface);
}

// Enters a framebuffer made elsewhere into the cache under this pair of surfaces. Call it before
// SetBackBufferSurfacesGLES20 with the same pair, which then finds this framebuffer by lookup.
void SetSurfaceFramebufferGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth, unsigned framebuffer)
{
    GfxDeviceGLES20* device = GfxDeviceGLES20::GetSurfaceDevice();
    if (device == nullptr)
        return;
    RenderTargetsGLES20& targets = device->GetRenderTargets();
    targets.SetFramebuffer(ExternalSet(targets, color, depth), framebuffer);
}

void SetBackBufferSurfacesGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES20* device = GfxDeviceGLES20::GetSurfaceDevice();
    if (device == nullptr || color == nullptr || depth == nullptr)
        return;
    RenderTargetsGLES20& targets = device->GetRenderTargets();
    // The lookup uses the caller's own records as its key, because those are what the framebuffer
    // was registered under.
    const GLuint framebuffer = targets.GetFramebuffer(ExternalSet(targets, color, depth));
    // The records are copied by value. The caller still owns the originals and must destroy them
    // itself.
    targets.BackBufferColor() = *static_cast<RenderSurfaceGLES20*>(color);
    targets.BackBufferDepth() = *static_cast<RenderSurfaceGLES20*>(depth);
    targets.BackBufferColor().backBuffer = targets.BackBufferDepth().backBuffer = true;
    targets.SetDisplayFramebuffer(framebuffer);
    // The new back buffer's contents are undefined, so it is flagged to be cleared at its first
    // bind.
    targets.BackBufferColor().shouldClear = targets.BackBufferDepth().shouldClear = true;
    targets.MakeBackBufferPending();
}
