/*
 * Implements the render surfaces of the GL ES 3.0 device and the framebuffers built from them. A
 * surface wraps a texture, a renderbuffer or nothing at all, and can attach itself to whichever
 * framebuffer is bound. FramebufferCacheGLES30 maps a set of attachments to one framebuffer and
 * creates it on first use; BindFramebufferGLES30 then binds it, selects draw buffers and carries
 * out pending discards. Cache keys hold plain surface pointers, so framebuffers that use a surface
 * must be removed before that surface is deleted. Which framebuffer stands for the display is kept
 * in two file-wide variables.
 */
#include "Runtime/GfxDevice/GLES30/RenderSurfaceGLES30.h"

#include <functional>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"

namespace
{
    // The position in this array is the face number that the Attach methods take, so the order
    // must stay as it is.
    const GLenum kCubeFacesRenderSurfaceGLES30[6] = { GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                                      GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                                      GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z };

    // Keeps the index inside the six-entry arrays: -1 gives face 0 and 7 gives face 5.
    int ClampFaceRenderSurfaceGLES30(int face) { return face < 0 ? 0 : (face > 5 ? 5 : face); }

    // Only these two packed formats carry stencil bits. For others the stencil attachment stays
    // empty, as GL would not accept a depth-only image there.
    bool HasStencilRenderSurfaceGLES30(int format) { return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8; }

    // Works on the framebuffer that is bound at the time. A packed format needs the same image on
    // both attachment points, since attaching it as depth does not attach its stencil part.
    void AttachTextureDepthRenderSurfaceGLES30(GLenum target, GLuint name, int format)
    {
        gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, name, 0);
        if (HasStencilRenderSurfaceGLES30(format))
            gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, name, 0);
    }

    // Gives the text for the error logged by GetOrCreateFramebuffer. A status that is not listed,
    // such as a multisample mismatch, reads as "unknown error".
    const char* FramebufferStatusName(GLenum status)
    {
        switch (status)
        {
            case 0x8CD5: return "COMPLETE";
            case 0x8CD6: return "INCOMPLETE_ATTACHMENT";
            case 0x8CD7: return "INCOMPLETE_MISSING_ATTACHMENT";
            case 0x8CD9: return "INCOMPLETE_DIMENSIONS";
            case 0x8CDD: return "UNSUPPORTED";
            default: return "unknown error";
        }
    }

    // The display's framebuffer: the shell's record once it named one, else the framebuffer bound
    // when the device was made.
    const FramebufferGLES30* s_ShellMainFramebuffer = nullptr;
    // Marked as adopted, because its GL name comes from outside and must not be deleted here.
    FramebufferGLES30 s_DefaultMainFramebuffer = { 0, FramebufferAttachments(), true };

    void DeleteFramebufferName(FramebufferGLES30& framebuffer)
    {
        // An adopted name belongs to whoever created it, so only names generated by the cache are
        // deleted. The record loses its name either way, which makes a second call harmless.
        if (framebuffer.name != 0 && !framebuffer.adopted)
            gGL.glDeleteFramebuffers(1, &framebuffer.name);
        framebuffer.name = 0;
    }
} // namespace

void RenderSurfaceGLES30::SetSize(int surfaceWidth, int surfaceHeight, int sampleCount)
{
    width = surfaceWidth;
    height = surfaceHeight;
    // Counts of 0 or less become 1, so samples >= 2 is a sufficient test for multisampling
    // elsewhere.
    samples = sampleCount < 1 ? 1 : sampleCount;
    // Clears every flag, so flags have to be set after the size, including after a Rewrap or
    // Reset.
    flags = 0;
}

// Has no GL object behind it. It gives the device a surface to refer to where the platform owns
// the image, and GetOrCreateFramebuffer skips such a surface as a colour attachment.
DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int surfaceWidth, int surfaceHeight, bool color, bool platformOwned)
    : RenderSurfaceGLES30(kSurfacePlaceholderGLES30, 0)
{
    SetSize(surfaceWidth, surfaceHeight, 1);
    colorSurface = color;
    backBuffer = platformOwned;
}

// With allocate set, the surface creates the texture's storage and owns the texture. Otherwise it
// wraps a texture that has its storage already.
RenderTexture2DGLES30::RenderTexture2DGLES30(GfxDeviceGLES30& device, TextureID texture, int surfaceWidth, int surfaceHeight,
                                             GLenum format, SurfaceTransferGLES30 transfer, bool allocate)
    : RenderSurfaceGLES30(kSurfaceTexture2DGLES30, (int)format)
    , m_Device(device)
    , m_OwnsTexture(allocate)
{
    SetSize(surfaceWidth, surfaceHeight, 1);
    textureID = texture;
    // The texture id needs a GL name before SetTexture can bind it.
    m_Device.EnsureGLTextureName(texture);
    // glTexImage2D works on the bound texture, so the texture has to be bound first. This replaces
    // whatever was on fragment unit 0.
    m_Device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    if (allocate)
        gGL.glTexImage2D(GL_TEXTURE_2D, 0, (GLint)format, surfaceWidth, surfaceHeight, 0, transfer.format, transfer.type, nullptr);
}

RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    // A wrapped texture is deleted by its owner (and may outlive the device).
    if (m_OwnsTexture)
        m_Device.DeleteTexture(textureID);
    else
        TextureIdMapRemove(textureID);
}

// Points an existing surface at another texture, which it never owns afterwards. Unlike the
// constructor it creates no GL name, so the new id needs its mapping by the time the surface is
// attached.
void RenderTexture2DGLES30::Rewrap(TextureID texture, int surfaceWidth, int surfaceHeight, GLenum format)
{
    // An owned texture is deleted. A wrapped one only loses its id mapping, and keeps even that if
    // the same id is wrapped again, because AttachColor still has to look it up.
    if (m_OwnsTexture)
        m_Device.DeleteTexture(textureID);
    else if (texture != textureID)
        TextureIdMapRemove(textureID);
    m_OwnsTexture = false;
    SetSize(surfaceWidth, surfaceHeight, 1);
    textureID = texture;
    internalFormat = (int)format;
}

void RenderTexture2DGLES30::AttachColor(int index, int)
{
    // The GL name is looked up at each attach and not stored, so the surface follows its current
    // texture after a Rewrap.
    gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, TextureIdMapLookup(textureID), 0);
}

void RenderTexture2DGLES30::AttachDepthStencil(int)
{
    AttachTextureDepthRenderSurfaceGLES30(GL_TEXTURE_2D, TextureIdMapLookup(textureID), internalFormat);
}

// Always allocates and always owns its texture, which is why the destructor deletes it without a
// check.
RenderTextureCubeGLES30::RenderTextureCubeGLES30(GfxDeviceGLES30& device, TextureID texture, int surfaceWidth, int surfaceHeight,
                                                 GLenum format, SurfaceTransferGLES30 transfer)
    : RenderSurfaceGLES30(kSurfaceTextureCubeGLES30, (int)format)
    , m_Device(device)
{
    SetSize(surfaceWidth, surfaceHeight, 1);
    textureID = texture;
    m_Device.EnsureGLTextureName(texture);
    m_Device.SetTexture(kShaderFragment, 0, 0, texture, kTexDimCUBE, 0.0f);
    // All six faces get the same size and format, which GL requires of a complete cube map. The
    // null data pointer reserves storage and leaves the contents undefined.
    for (GLenum face : kCubeFacesRenderSurfaceGLES30)
        gGL.glTexImage2D(face, 0, (GLint)format, surfaceWidth, surfaceHeight, 0, transfer.format, transfer.type, nullptr);
}

RenderTextureCubeGLES30::~RenderTextureCubeGLES30()
{
    m_Device.DeleteTexture(textureID);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face)
{
    // A framebuffer attachment takes one face, so rendering to another face needs another
    // framebuffer. This is why the face is part of the cache key.
    gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, kCubeFacesRenderSurfaceGLES30[ClampFaceRenderSurfaceGLES30(face)],
                               TextureIdMapLookup(textureID), 0);
}

void RenderTextureCubeGLES30::AttachDepthStencil(int face)
{
    AttachTextureDepthRenderSurfaceGLES30(kCubeFacesRenderSurfaceGLES30[ClampFaceRenderSurfaceGLES30(face)], TextureIdMapLookup(textureID),
                                          internalFormat);
}

RenderBufferGLES30::RenderBufferGLES30(int surfaceWidth, int surfaceHeight, int sampleCount, GLenum format, GLuint adopted)
    : RenderSurfaceGLES30(kSurfaceRenderBufferGLES30, (int)format)
    , renderbuffer(0)
    , m_OwnsName(false)
{
    // The members start as "no name, not owned", so the Release inside Reset finds nothing to
    // delete on this first call.
    Reset(surfaceWidth, surfaceHeight, sampleCount, format, adopted);
}

RenderBufferGLES30::~RenderBufferGLES30()
{
    Release();
}

void RenderBufferGLES30::Release()
{
    // Deletes only a name this object generated. Both members are cleared afterwards, so calling
    // it again does nothing.
    if (renderbuffer != 0 && m_OwnsName)
        gGL.glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = 0;
    m_OwnsName = false;
}

// Gives the object new storage or a new adopted name while the surface pointer stays the same.
// Passing 0 for adopted means that the object generates and owns its renderbuffer.
void RenderBufferGLES30::Reset(int surfaceWidth, int surfaceHeight, int sampleCount, GLenum format, GLuint adopted)
{
    // Storage of its own is given up every time, even for an unchanged size. Only adopting the
    // same foreign name again skips the release.
    if (renderbuffer != adopted || m_OwnsName)
        Release();
    SetSize(surfaceWidth, surfaceHeight, sampleCount);
    internalFormat = (int)format;
    if (adopted != 0)
    {
        // The storage already exists outside, so size, sample count and format are merely recorded
        // and must describe it correctly.
        renderbuffer = adopted;
        return;
    }
    m_OwnsName = true;
    gGL.glGenRenderbuffers(1, &renderbuffer);
    gGL.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Tests the clamped count: 4 takes the multisampled path, while 0 and 1 both end as 1 and take
    // the plain one.
    if (samples >= 2)
        gGL.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, surfaceWidth, surfaceHeight);
    else
        gGL.glRenderbufferStorage(GL_RENDERBUFFER, format, surfaceWidth, surfaceHeight);
}

void RenderBufferGLES30::AttachColor(int index, int)
{
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_RENDERBUFFER, renderbuffer);
}

void RenderBufferGLES30::AttachDepthStencil(int)
{
    // One renderbuffer serves both attachment points when its format has stencil bits, as with
    // depth textures.
    gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    if (HasStencilRenderSurfaceGLES30(internalFormat))
        gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

// GL has no cube renderbuffer, so six separate ones stand in for the faces, each with the full
// size and sample count. This object owns them and frees them under the same memory label.
RenderBufferCubeGLES30::RenderBufferCubeGLES30(int surfaceWidth, int surfaceHeight, int sampleCount, GLenum format)
    : RenderSurfaceGLES30(kSurfaceRenderBufferCubeGLES30, (int)format)
{
    SetSize(surfaceWidth, surfaceHeight, sampleCount);
    for (RenderBufferGLES30*& face : m_Faces)
        face = DUROZ_NEW(RenderBufferGLES30, kMemGfxDevice)(surfaceWidth, surfaceHeight, sampleCount, format, 0);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30* face : m_Faces)
        DUROZ_DELETE(face, kMemGfxDevice);
}

void RenderBufferCubeGLES30::AttachColor(int index, int face)
{
    // The face has done its work in choosing the renderbuffer, which ignores the -1 passed on.
    m_Faces[ClampFaceRenderSurfaceGLES30(face)]->AttachColor(index, -1);
}

void RenderBufferCubeGLES30::AttachDepthStencil(int face)
{
    m_Faces[ClampFaceRenderSurfaceGLES30(face)]->AttachDepthStencil(-1);
}

bool FramebufferAttachments::Uses(const RenderSurfaceGLES30* surface) const
{
    // Needed because an empty slot is null as well: without the check, asking for null would match
    // any set that has no depth surface.
    if (surface == nullptr)
        return false;
    if (depth == surface)
        return true;
    // Slots beyond colorCount are not looked at, and the second bound protects the four-entry
    // array.
    for (int i = 0; i < colorCount && i < 4; ++i)
        if (color[i] == surface)
            return true;
    return false;
}

// Orders the keys of the framebuffer map. Two sets count as the same key when neither sorts before
// the other, so every field that needs its own framebuffer has to be compared here.
bool FramebufferAttachmentsLess::operator()(const FramebufferAttachments& a, const FramebufferAttachments& b) const
{
    // The built-in < gives no dependable order for pointers to unrelated objects, whereas
    // std::less does.
    const std::less<const RenderSurfaceGLES30*> less;
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    if (a.depth != b.depth)
        return less(a.depth, b.depth);
    if (a.face != b.face)
        return a.face < b.face;
    // The counts are equal by now, so one bound serves both sides. Slots past the count are
    // ignored: two sets with one colour each are the same key even if their third slots differ.
    for (int i = 0; i < a.colorCount && i < 4; ++i)
        if (a.color[i] != b.color[i])
            return less(a.color[i], b.color[i]);
    return false;
}

FramebufferCacheGLES30::~FramebufferCacheGLES30()
{
    for (auto& entry : m_Framebuffers)
    {
        // Comes before the deletion, so the display pointer is not left on a freed record.
        ForgetMainFramebufferGLES30(entry.second);
        DeleteFramebufferName(*entry.second);
        DUROZ_DELETE(entry.second, kMemGfxDevice);
    }
    // The temporary renderbuffers go last, since framebuffers deleted above may have them
    // attached.
    for (auto& entry : m_TempRenderBuffers)
        DUROZ_DELETE(entry.second, kMemGfxDevice);
}

// A name of -1 asks the cache to build the framebuffer. Any other value is an existing GL
// framebuffer to be adopted for this set. The cache owns the returned record in both cases.
FramebufferGLES30* FramebufferCacheGLES30::GetOrCreateFramebuffer(const FramebufferAttachments& attachments, GLint name)
{
    FramebufferMap::iterator found = m_Framebuffers.find(attachments);
    if (found != m_Framebuffers.end())
    {
        FramebufferGLES30& known = *found->second;
        // The set is known but comes with a different GL name. If the cache had generated 7 and
        // the caller now brings 9, 7 is deleted and 9 adopted; callers that hold the record see
        // the change.
        if (name != -1 && (GLuint)name != known.name)
        {
            DeleteFramebufferName(known);
            known.name = (GLuint)name;
            known.adopted = true;
        }
        return &known;
    }
    FramebufferGLES30* framebuffer = DUROZ_NEW(FramebufferGLES30, kMemGfxDevice)();
    framebuffer->attachments = attachments;
    framebuffer->name = 0;
    framebuffer->adopted = name != -1;
    if (name != -1)
        framebuffer->name = (GLuint)name;
    else
    {
        // Attaching needs the new framebuffer bound, so the caller's binding is remembered and
        // restored at the end.
        GLint previous = 0;
        gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        gGL.glGenFramebuffers(1, &framebuffer->name);
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
        for (int i = 0; i < attachments.colorCount && i < 4; ++i)
            if (attachments.color[i] != nullptr && !attachments.color[i]->IsPlaceholder())
                attachments.color[i]->AttachColor(i, attachments.face);
        if (attachments.depth != nullptr)
            attachments.depth->AttachDepthStencil(attachments.face);
        // An incomplete framebuffer is only reported. It is still cached and returned, so the
        // message appears when it is built and not on later lookups.
        const GLenum status = gGL.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            core::string message;
            FormatString(message, "Framebuffer is not complete: %s", FramebufferStatusName(status));
            ErrorString(message);
        }
        gGL.glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
    }
    m_Framebuffers.insert(std::make_pair(attachments, framebuffer));
    return framebuffer;
}

// Requests with the same format and size share one single-sampled buffer. The cache owns it, so
// callers must not delete it, and its contents may come from another user.
RenderBufferGLES30* FramebufferCacheGLES30::GetTempRenderBuffer(GLenum format, int width, int height)
{
    const TempKey key = { format, width, height };
    TempRenderBufferMap::iterator found = m_TempRenderBuffers.find(key);
    if (found != m_TempRenderBuffers.end())
        return found->second;
    RenderBufferGLES30* buffer = DUROZ_NEW(RenderBufferGLES30, kMemGfxDevice)(width, height, 1, format, 0);
    buffer->colorSurface = format != GL_DEPTH24_STENCIL8 && format != GL_DEPTH_COMPONENT16 && format != GL_DEPTH_COMPONENT24;
    m_TempRenderBuffers.insert(std::make_pair(key, buffer));
    return buffer;
}

FramebufferGLES30* FramebufferCacheGLES30::GetTempFramebuffer(GLenum colorFormat, GLenum depthFormat, int width, int height)
{
    FramebufferAttachments attachments;
    // A format of 0 leaves that attachment out, for colour and depth alike.
    if (colorFormat != 0)
    {
        attachments.colorCount = 1;
        attachments.color[0] = GetTempRenderBuffer(colorFormat, width, height);
    }
    if (depthFormat != 0)
        attachments.depth = GetTempRenderBuffer(depthFormat, width, height);
    // Equal arguments yield the same renderbuffer pointers and hence the same key, so a repeated
    // call finds the framebuffer made the first time.
    return GetOrCreateFramebuffer(attachments);
}

// Must run while the surface still exists or at least before its address is reused, or a new
// surface at that address would match an old framebuffer.
void FramebufferCacheGLES30::RemoveFramebuffersUsing(const RenderSurfaceGLES30* surface)
{
    for (FramebufferMap::iterator it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (it->first.Uses(surface))
        {
            ForgetMainFramebufferGLES30(it->second);
            DeleteFramebufferName(*it->second);
            DUROZ_DELETE(it->second, kMemGfxDevice);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // advances by itself only in the other branch.
            it = m_Framebuffers.erase(it);
        }
        else
            ++it;
    }
}

// Drops the GL names without any delete call, for when the objects are gone already. The records
// stay in the maps, and destroying them later finds name 0 and deletes no framebuffer.
void FramebufferCacheGLES30::ForgetGLObjects()
{
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_TempRenderBuffers)
        entry.second->ForgetGLName();
}

void BindFramebufferGLES30(const FramebufferGLES30& framebuffer)
{
    const FramebufferAttachments& a = framebuffer.attachments;
    // Name 0 is the framebuffer of the window system. GL names its parts GL_COLOR, GL_DEPTH and
    // GL_STENCIL when invalidating, not by attachment point.
    const bool system = framebuffer.name == 0;
    GLenum drawBuffers[4] = { GL_NONE, GL_NONE, GL_NONE, GL_NONE };
    // Room for the worst case: four colours plus depth and stencil.
    GLenum invalidate[6];
    int drawCount = 0, invalidateCount = 0;
    for (int k = 0; k < a.colorCount && k < 4; ++k)
    {
        RenderSurfaceGLES30* color = a.color[k];
        // Counts up to the last slot, empty ones included, because GL ES wants attachment k at
        // position k. Surfaces in slots 0 and 2 give three entries: attachment 0, GL_NONE,
        // attachment 2.
        drawCount = k + 1;
        if (color == nullptr)
            continue;
        drawBuffers[k] = GL_COLOR_ATTACHMENT0 + k;
        if (color->pendingFlags & kSurfacePendingDiscardGLES30)
        {
            invalidate[invalidateCount++] = system ? (GLenum)GL_COLOR : (GLenum)(GL_COLOR_ATTACHMENT0 + k);
            // A discard is good for one bind. Left set, the flag would throw away what has been
            // drawn by the time of the next one.
            color->pendingFlags &= ~kSurfacePendingDiscardGLES30;
        }
    }
    if (a.depth != nullptr && !a.depth->IsPlaceholder() && (a.depth->pendingFlags & kSurfacePendingDiscardGLES30))
    {
        // Depth and stencil are discarded together, whatever the format.
        invalidate[invalidateCount++] = system ? (GLenum)GL_DEPTH : (GLenum)GL_DEPTH_ATTACHMENT;
        invalidate[invalidateCount++] = system ? (GLenum)GL_STENCIL : (GLenum)GL_STENCIL_ATTACHMENT;
        a.depth->pendingFlags &= ~kSurfacePendingDiscardGLES30;
    }
    // Has to come before the calls below: draw buffers are part of the bound framebuffer's state,
    // and invalidation acts on that framebuffer too.
    gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
    // A system framebuffer takes only its back buffer as draw buffer.
    if (system)
    {
        const GLenum back = GL_BACK;
        gGL.glDrawBuffers(1, &back);
    }
    else
        gGL.glDrawBuffers(drawCount, drawBuffers);
    if (invalidateCount > 0)
        gGL.glInvalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
}

const FramebufferGLES30& GetMainFramebufferGLES30()
{
    // The shell's framebuffer wins for as long as one is set.
    return s_ShellMainFramebuffer != nullptr ? *s_ShellMainFramebuffer : s_DefaultMainFramebuffer;
}

void BindMainFramebuffer()
{
    BindFramebufferGLES30(GetMainFramebufferGLES30());
}

// Replaces the whole attachment set, so nothing of a former one remains. The surfaces are only
// referred to, not owned.
void SetDefaultMainFramebufferGLES30(GLuint name, RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth)
{
    s_DefaultMainFramebuffer.name = name;
    s_DefaultMainFramebuffer.attachments = FramebufferAttachments();
    s_DefaultMainFramebuffer.attachments.colorCount = 1;
    s_DefaultMainFramebuffer.attachments.color[0] = color;
    s_DefaultMainFramebuffer.attachments.depth = depth;
}

void ForgetMainFramebufferGLES30(const FramebufferGLES30* framebuffer)
{
    // Clears the pointer only if it is this very record, so deleting some other framebuffer does
    // not change the display's target. Afterwards the default applies again.
    if (framebuffer != nullptr && s_ShellMainFramebuffer == framebuffer)
        s_ShellMainFramebuffer = nullptr;
}

void SetShellMainFramebufferGLES30(const FramebufferGLES30* framebuffer)
{
    // Keeps the pointer without taking ownership, so the record must outlive its use here or be
    // passed to ForgetMainFramebufferGLES30 first. Null goes back to the default framebuffer.
    s_ShellMainFramebuffer = framebuffer;
}
