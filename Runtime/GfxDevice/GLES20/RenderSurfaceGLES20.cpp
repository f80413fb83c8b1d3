/*
 * Tracks which render targets are wanted and which are bound, and keeps one GL framebuffer for
 * each distinct target set. SetPending only records a set; ApplyPending later makes it the applied
 * one and binds its framebuffer, which GetFramebuffer takes from the cache or has
 * CreateFramebuffer build. The back-buffer set is special: it maps to the display's framebuffer,
 * which is captured rather than created. Cache keys hold surface pointers, so entries naming a
 * surface must be deleted or forgotten before that surface goes away. DiscardApplied works on the
 * framebuffer still bound, so it belongs before ApplyPending.
 */
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // The entry points are cast to these types before the call, so the signature and the
    // GL_APIENTRY calling convention must match the driver's functions exactly.
    typedef void(GL_APIENTRY* FramebufferTexture2DMultisampleFn)(GLenum, GLenum, GLenum, GLuint, GLint, GLsizei);
    typedef void(GL_APIENTRY* DrawBuffersFn)(GLsizei, const GLenum*);
}

// A directly given name wins over the texture ID. A result of 0 means the surface has no texture,
// and CreateFramebuffer then falls back to its renderbuffer.
GLuint GetSurfaceGLTexture(const RenderSurfaceGLES20& surface)
{
    if (surface.textureName != 0)
        return surface.textureName;
    return surface.textureID != 0 ? (GLuint)TextureIdMapLookup(surface.textureID) : 0;
}

bool RenderTargetSetGLES20::Holds(const RenderSurfaceGLES20* surface) const
{
    // Unused slots are null, so without this test a null argument would match almost any set.
    if (surface == nullptr)
        return false;
    if (depth == surface)
        return true;
    for (int i = 0; i < 4; ++i)
        if (color[i] == surface)
            return true;
    return false;
}

RenderTargetsGLES20::RenderTargetsGLES20()
    : m_IsApplied(true)
    , m_DefaultCaptured(false)
    , m_DefaultFramebuffer(0)
{
    InitBackBuffer(0, 0, 0);
}

void RenderTargetsGLES20::InitBackBuffer(int width, int height, int depthBits)
{
    m_BackBufferColor = RenderSurfaceGLES20();
    m_BackBufferDepth = RenderSurfaceGLES20();
    m_BackBufferColor.backBuffer = m_BackBufferDepth.backBuffer = true;
    m_BackBufferDepth.colorSurface = false;
    m_BackBufferColor.width = m_BackBufferDepth.width = width;
    m_BackBufferColor.height = m_BackBufferDepth.height = height;
    m_BackBufferDepth.depthBits = depthBits;
    // 0 bits means no depth buffer and 16 has its own format; any other value, such as 24 or 32,
    // becomes kDepthFormat24.
    m_BackBufferDepth.depthFormat = depthBits == 0 ? kDepthFormatNone : (depthBits == 16 ? kDepthFormat16 : kDepthFormat24);
    m_BackBufferSet = RenderTargetSetGLES20();
    m_BackBufferSet.color[0] = &m_BackBufferColor;
    m_BackBufferSet.depth = &m_BackBufferDepth;
    m_BackBufferSet.count = 1;
    // Pending and applied start equal and flagged as applied, so ApplyPending does nothing until a
    // set is recorded.
    m_Pending = m_Applied = m_BackBufferSet;
    m_IsApplied = true;
    m_Cache.clear();
    m_Cache[m_BackBufferSet] = 0;
}

bool RenderTargetsGLES20::SetPending(const RenderTargetSetGLES20& set)
{
    // The comparison is with the pending set, not the applied one. If A is bound and B and then A
    // are recorded, A counts as a change and is bound again by the next ApplyPending.
    if (set == m_Pending)
        return false;
    m_Pending = set;
    m_IsApplied = false;
    return true;
}

// Unlike SetPending, this clears the applied flag even when the back buffer is already pending,
// which forces a fresh bind.
void RenderTargetsGLES20::MakeBackBufferPending()
{
    m_Pending = m_BackBufferSet;
    m_IsApplied = false;
}

void RenderTargetsGLES20::SetDisplayFramebuffer(GLuint framebuffer)
{
    m_DefaultFramebuffer = framebuffer;
    // The cache entry and m_DefaultFramebuffer must agree: the first is what gets bound, the
    // second is what DeleteFramebuffersHolding spares. Marking it captured keeps a later query
    // from replacing the name.
    m_Cache[m_BackBufferSet] = framebuffer;
    m_DefaultCaptured = true;
}

void RenderTargetsGLES20::CaptureDefaultFramebuffer()
{
    if (m_DefaultCaptured)
        return;
    GLint bound = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    SetDisplayFramebuffer((GLuint)bound);
}

bool RenderTargetsGLES20::ApplyPending(RenderSurfaceGLES20*& previousColor)
{
    // Written before the early return, so the caller gets a valid value even when nothing is
    // bound.
    previousColor = m_Applied.color[0];
    if (m_IsApplied)
        return false;
    m_IsApplied = true;
    m_Applied = m_Pending;
    // Must come before GetFramebuffer: a cache miss binds a new framebuffer, and the query would
    // then record that one as the display's.
    CaptureDefaultFramebuffer();
    // A framebuffer made on a miss is bound already.
    bool created = false;
    const GLuint framebuffer = GetFramebuffer(m_Pending, &created);
    if (!created)
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

GLuint RenderTargetsGLES20::GetFramebuffer(const RenderTargetSetGLES20& set, bool* created)
{
    // The key is the whole set, including mip level and face, so rendering to two faces of one
    // cube map takes two framebuffers.
    FramebufferCache::const_iterator it = m_Cache.find(set);
    if (created != nullptr)
        *created = it == m_Cache.end();
    if (it != m_Cache.end())
        return it->second;
    const GLuint framebuffer = CreateFramebuffer(set);
    m_Cache[set] = framebuffer;
    return framebuffer;
}

// Leaves the new framebuffer bound, which ApplyPending relies on to skip its own bind.
GLuint RenderTargetsGLES20::CreateFramebuffer(const RenderTargetSetGLES20& set)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    GLESEntryPoints& entry = GetGLES20EntryPoints();
    GLuint framebuffer = 0;
    gGL.glGenFramebuffers(1, &framebuffer);
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    // Entry i stays GL_NONE or names attachment i, as GL requires; entries are never packed
    // together. With slots 0 and 2 filled the list is attachment 0, none, attachment 2.
    GLenum drawBuffers[4] = { GL_NONE, GL_NONE, GL_NONE, GL_NONE };
    const int count = set.count < 0 ? 0 : (set.count > 4 ? 4 : set.count);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES20* surface = set.color[i];
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        if (surface == nullptr)
            continue;
        const GLuint texture = GetSurfaceGLTexture(*surface);
        // A depth-format surface gets no colour texture even if it has one, since that texture is
        // attached as depth further down. A renderbuffer name of 0 leaves the slot empty and its
        // draw buffer off.
        if (texture == 0 || IsDepthRTFormat(surface->format))
        {
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface->renderbufferName);
            drawBuffers[i] = surface->renderbufferName != 0 ? attachment : GL_NONE;
            continue;
        }
        drawBuffers[i] = attachment;
        if (surface->dimension == kTexDimCUBE)
        {
            // Out-of-range faces clamp: below +X gives +X, past -Z gives -Z.
            const int face = set.face < 0 ? 0 : (set.face > 5 ? 5 : set.face);
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, texture, set.mipLevel);
        }
        else if (surface->samples > 1 && caps.gles.hasImgMSAA && entry.glFramebufferTexture2DMultisample != nullptr)
            ((FramebufferTexture2DMultisampleFn)entry.glFramebufferTexture2DMultisample)(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture,
                                                                                         set.mipLevel, surface->samples);
        else
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, set.mipLevel);
    }
    if (caps.gles.hasDrawBuffersNV && entry.glDrawBuffersNV != nullptr && count > 0)
        ((DrawBuffersFn)entry.glDrawBuffersNV)(count, drawBuffers);

    // A depth-format colour surface with a texture and no depth surface renders its depth.
    const RenderSurfaceGLES20* depth = set.depth;
    // The back buffer's depth record counts as no depth surface here, so a depth-format target set
    // together with it still receives its own depth.
    if ((depth == nullptr || depth->backBuffer) && count > 0 && set.color[0] != nullptr && IsDepthRTFormat(set.color[0]->format) &&
        GetSurfaceGLTexture(*set.color[0]) != 0)
        depth = set.color[0];
    const bool withStencil = depth != nullptr && depth->stencil && caps.hasRenderTargetStencil;
    const GLuint depthTexture = depth != nullptr ? GetSurfaceGLTexture(*depth) : 0;
    if (depthTexture != 0)
    {
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
        // Stencil shares the depth texture only when the hardware packs both into one; otherwise
        // the stencil attachment is explicitly emptied.
        if (withStencil && caps.hasStencilInDepthTexture)
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
        else
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    else
    {
        const GLuint renderbuffer = depth != nullptr ? depth->renderbufferName : 0;
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        // One renderbuffer serves both attachments when it has stencil. With no depth surface both
        // get 0, which means no attachment.
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, withStencil ? renderbuffer : 0);
    }
    // An incomplete framebuffer is kept and used all the same; the caller sees GL's own errors.
    gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    return framebuffer;
}

void RenderTargetsGLES20::DeleteFramebuffersHolding(const RenderSurfaceGLES20* surface)
{
    GLint bound = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    for (FramebufferCache::iterator it = m_Cache.begin(); it != m_Cache.end();)
    {
        // The display's framebuffer is not this class's to delete, so its entry stays even if it
        // holds the surface.
        if (!it->first.Holds(surface) || it->second == m_DefaultFramebuffer)
        {
            ++it;
            continue;
        }
        GLuint framebuffer = it->second;
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        for (int i = 0; i < it->first.count && i < 4; ++i)
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, 0);
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)bound == framebuffer ? m_DefaultFramebuffer : (GLuint)bound);
        // Once the bound framebuffer is deleted, later rounds must not restore its name. If 7 was
        // bound and both 7 and 9 hold the surface, deleting 7 switches to the default, and
        // deleting 9 returns there too.
        if ((GLuint)bound == framebuffer)
            bound = (GLint)m_DefaultFramebuffer;
        gGL.glDeleteFramebuffers(1, &framebuffer);
        // erase returns the next entry, which is why the loop header does not advance the
        // iterator.
        it = m_Cache.erase(it);
    }
}

void RenderTargetsGLES20::ForgetFramebuffersHolding(const RenderSurfaceGLES20* surface)
{
    for (FramebufferCache::iterator it = m_Cache.begin(); it != m_Cache.end();)
    {
        // No entry is spared here, not even one mapped to the display's framebuffer.
        if (it->first.Holds(surface))
            it = m_Cache.erase(it);
        else
            ++it;
    }
}

void RenderTargetsGLES20::DiscardApplied()
{
    RenderSurfaceGLES20* color = m_Applied.color[0];
    RenderSurfaceGLES20* depth = m_Applied.depth;
    const bool discardColor = color != nullptr && color->shouldDiscard;
    const bool discardDepth = depth != nullptr && depth->shouldDiscard;
    // The flags are cleared before the capability check, so a request covers one departure from
    // the target and does not linger where discarding is unsupported.
    if (color != nullptr)
        color->shouldDiscard = false;
    if (depth != nullptr)
        depth->shouldDiscard = false;
    if (!(discardColor || discardDepth) || !GetGraphicsCaps().gles.hasDiscardFramebuffer)
        return;
    // The display's framebuffer 0 names its buffers, any other framebuffer its attachments.
    bool display = false;
    if (m_Pending.color[0] != nullptr && m_Pending.color[0]->backBuffer)
    {
        // A back buffer may itself live in a non-zero framebuffer, which takes attachment names,
        // so the real binding decides.
        GLint bound = 0;
        gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        display = bound == 0;
    }
    GLenum attachments[3];
    GLsizei n = 0;
    if (discardColor)
        attachments[n++] = display ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    // Discarding depth discards stencil with it, so both flags together fill all three entries.
    if (discardDepth)
    {
        attachments[n++] = display ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        attachments[n++] = display ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    }
    // Acts on the framebuffer bound at this moment; after the next target is bound, it would throw
    // away the wrong contents.
    gGL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, n, attachments);
}

bool RenderTargetsGLES20::ActiveHasNoColor() const
{
    const RenderSurfaceGLES20* color = m_Pending.color[0];
    // An empty colour slot and the back buffer both yield false, whatever format the back-buffer
    // record carries.
    return color != nullptr && !color->backBuffer && IsDepthRTFormat(color->format);
}

void RenderTargetsGLES20::ForgetFramebuffers()
{
    // The names belonged to the lost context: the next bind captures the new back buffer's.
    m_Cache.clear();
    // With the cache empty, the back-buffer set would miss and get a newly made framebuffer.
    // Clearing this flag makes ApplyPending capture the display's name first, which refills the
    // entry.
    m_DefaultCaptured = false;
    MakeBackBufferPending();
}
