/*
 * Drives rendering through OpenGL ES 3.0 by extending the 2.0 device with uniform blocks, pooled
 * data buffers, framebuffer tracking and transform feedback skinning. Block values gather in
 * m_UniformBuffers, from SetBuiltinMatrix and from the parameter buffer, and BeforeDrawCall binds
 * and flushes them ahead of a draw. ImmediateEnd turns the collected vertices into one draw and
 * goes through BeforeDrawCall too. m_StateGLES30 holds the current framebuffer, the framebuffer
 * cache and the shared quad indices. When the context is lost, HandleContextLoss forgets dead GL
 * names and rebuilds resources in an order that matters.
 */
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/UniformCacheGLES.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GLES3VBO.h"
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/GLES30/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/GLES30/TransformFeedbackSkinningInfo.h"
#include "Runtime/GfxDevice/GLES30/VertexLayoutGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
    enum
    {
        // A size in bytes, not a vertex count: ImmediateEnd compares it with n * stride.
        kImmediateBufferThreshold = 2048,
        // 512 quads use 2048 vertices, so the highest index is 2047 and fits the 16-bit indices of
        // the pattern.
        kQuadIndexBufferQuads = 512,
        kImmediateTexCoordAttributes = 8
    };
    enum
    {
        kModeTriangles = 0,
        kModeStrip = 1,
        kModeQuads = 2,
        kModeLines = 3
    };

    // Zero means the dimension has no target here; callers test for it and leave without touching
    // GL.
    GLenum TextureTarget(TextureDimension dim)
    {
        switch (dim)
        {
            case kTexDim2D: return GL_TEXTURE_2D;
            case kTexDim3D: return GL_TEXTURE_3D;
            case kTexDimCUBE: return GL_TEXTURE_CUBE_MAP;
            default: return 0;
        }
    }

    // The id is only dressed up as a pointer to serve as a key for memory accounting. It must
    // never be dereferenced.
    void* TextureAccountingKey(TextureID texture) { return reinterpret_cast<void*>((intptr_t)texture); }

    // The device whose placeholders currently stand for the display. The constructor sets it, so
    // the newest device wins, and the destructor clears it only if it still names the device being
    // destroyed.
    GfxDeviceGLES30* s_SurfaceDeviceGLES30 = nullptr;
}

// Capabilities are filled in before the device is built, because its methods read limits and
// feature flags from GetGraphicsCaps(). The caller receives a device allocated under
// kMemGfxDevice.
GfxDevice* CreateGfxDeviceGLES30()
{
    InstallGlslGpuPrograms();
    InitGfxCapsGLES30(GetGraphicsCaps());
    return DUROZ_NEW(GfxDeviceGLES30, kMemGfxDevice)();
}

GfxDeviceGLES30::GfxDeviceGLES30()
    : GfxDeviceGLES20(DerivedDeviceTag())
    , m_BackBufferColorPlaceholder(nullptr)
    , m_BackBufferDepthPlaceholder(nullptr)
    , m_DrawParams(nullptr)
{
    PrintToConsole("Creating OpenGL ES 3.0 graphics device\n");
    OnCreate();
    InvalidateState();
    SetRenderer(kGfxRendererOpenGLES30);
    m_IsThreadable = true;
    m_UsesOpenGLConventions = true;
    m_UsesHalfTexelOffset = false;
    m_State.blendState = nullptr;
    m_State.stencilState = nullptr;
    m_State.rasterState = nullptr;

    // Both placeholders have to exist before SetDefaultMainFramebufferGLES30 below, which is
    // handed their pointers. The device owns them until its destructor.
    m_BackBufferColorPlaceholder = DUROZ_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(0, 0, true, true);
    m_BackBufferDepthPlaceholder = DUROZ_NEW(DummyRenderSurfaceGLES30, kMemGfxDevice)(0, 0, false, true);
    SetBackBufferColorSurface(RenderSurfaceHandle(m_BackBufferColorPlaceholder));
    SetBackBufferDepthSurface(RenderSurfaceHandle(m_BackBufferDepthPlaceholder));
    // Until the shell names the display's framebuffer, the one bound now stands for it.
    GLint bound = 0;
    gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    SetDefaultMainFramebufferGLES30((GLuint)bound, m_BackBufferColorPlaceholder, m_BackBufferDepthPlaceholder);
    s_SurfaceDeviceGLES30 = this;
}

GfxDeviceGLES30* GfxDeviceGLES30::GetSurfaceDeviceGLES30() { return s_SurfaceDeviceGLES30; }

// GL objects and helpers go first and the placeholders last, since the default main framebuffer
// refers to them until it is reset. If another device has since become the surface device, its
// registration is left alone.
GfxDeviceGLES30::~GfxDeviceGLES30()
{
    ReleaseSkinningPrograms();
    ClearFixedFunctionPrograms(true);
    m_UniformBuffers.ClearUniformBuffers();
    if (m_DynamicVBO != nullptr)
        DUROZ_DELETE(m_DynamicVBO, kMemGfxDevice);
    m_DynamicVBO = nullptr;
    if (m_StateGLES30.quadIndexBuffer != nullptr)
        m_StateGLES30.quadIndexBuffer->Release();
    m_StateGLES30.quadIndexBuffer = nullptr;
    m_ImmediateVertices.clear();
    if (m_StateGLES30.framebufferCache != nullptr)
        DUROZ_DELETE(m_StateGLES30.framebufferCache, kMemGfxDevice);
    m_StateGLES30.framebufferCache = nullptr;
    m_StateGLES30.currentFramebuffer = nullptr;
    // The display's stand-in names this device's placeholders.
    if (s_SurfaceDeviceGLES30 == this)
    {
        SetDefaultMainFramebufferGLES30(0, nullptr, nullptr);
        s_SurfaceDeviceGLES30 = nullptr;
    }
    DUROZ_DELETE(m_BackBufferColorPlaceholder, kMemGfxDevice);
    DUROZ_DELETE(m_BackBufferDepthPlaceholder, kMemGfxDevice);
}

// Drops what the device believes about GL without asking GL. A null currentFramebuffer normally
// stands for the main framebuffer, so framebufferUnknown is raised as well to say that even this
// can't be assumed. The quad indices are given back and built again by the next immediate quad
// draw; vertices collected but not yet drawn are lost.
void GfxDeviceGLES30::ResetGLStateGLES30()
{
    m_StateGLES30.currentFramebuffer = nullptr;
    m_StateGLES30.framebufferUnknown = true;
    if (m_StateGLES30.quadIndexBuffer != nullptr)
        m_StateGLES30.quadIndexBuffer->Release();
    m_StateGLES30.quadIndexBuffer = nullptr;
    m_ImmediateVertices.clear();
    std::memset(&m_ImmediateCurrent, 0, sizeof(m_ImmediateCurrent));
    DisableAllVertexAttributesGLES30();
}

void GfxDeviceGLES30::InvalidateState()
{
    // The 2.0 reset applies pending render targets only for the 2.0 target state, which this
    // device never fills.
    GfxDeviceGLES20::InvalidateState();
    ResetGLStateGLES30();
}

void GfxDeviceGLES30::UseProgramGLES30(GLuint program)
{
    UseProgram(program);
}

// Binds through a per-unit record so that a repeated bind costs no GL call. Units out of range,
// unknown dimensions and textures without a GL name are ignored, which leaves the unit's earlier
// binding in place.
void GfxDeviceGLES30::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float)
{
    if (unit < 0 || unit >= kMaxSupportedTextureUnitsGLES)
        return;
    const GLenum target = TextureTarget(dim);
    const GLuint name = TextureIdMapLookup(texture);
    if (target == 0 || name == 0)
        return;
    TextureUnit& record = m_TextureUnits[unit];
    // A record counts only below m_UsedTextureUnits; at or above it, the texture is bound even if
    // the names happen to match. Returning here also leaves the active unit unchanged, which
    // SetTextureParams has to allow for.
    if (unit < m_UsedTextureUnits && record.textureName == (int)name)
        return;
    SetActiveUnit(unit);
    gGL.glBindTexture(target, name);
    if (unit >= m_UsedTextureUnits)
        m_UsedTextureUnits = unit + 1;
    record.textureName = (int)name;
    record.dimension = dim;
    // Only the unset value -1 is replaced, so a texgen mode chosen earlier for this unit survives
    // a texture change.
    if (record.texGen == -1)
        record.texGen = kTexGenDisabled;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES30::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                                       int anisoLevel, bool hasMipMap, TextureColorSpace)
{
    const GLenum target = TextureTarget(texDim);
    if (target == 0)
        return;
    // The name has to exist first, because SetTexture gives up on a texture whose lookup yields 0
    // and the parameters would then reach whatever unit 0 held before.
    GetOrCreateGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, texDim, 0.0f);
    // Unit 0 may hold the texture already, with another unit active: the parameters go to
    // unit 0's texture.
    SetActiveUnit(0);
    ApplyTextureParams(target, filter, wrap, anisoLevel, hasMipMap);
}

void GfxDeviceGLES30::SetConstantBufferInfo(int id, int size)
{
    // Sizes come from shader text; GL ES 3.0 guarantees blocks of 16 KB when the query said nothing.
    const int reported = GetGraphicsCaps().gles.maxUniformBlockSize;
    const int limit = reported > 0 ? reported : 16384;
    // The limit itself is accepted: with nothing reported, 16384 bytes pass and 16385 are refused.
    // A refused block is never registered.
    if (size < 0 || size > limit)
    {
        ErrorString(Format("A constant buffer of %d bytes is past the device's uniform block limit of %d bytes; it is left out", size, limit));
        return;
    }
    m_UniformBuffers.RegisterUniformBuffer(id, size);
}

void GfxDeviceGLES30::DeleteTexture(TextureID texture)
{
    // Looked up before the base class deletes the texture, because the emulator case below still
    // needs to know whether there was a GL name.
    const GLuint name = TextureIdMapLookup(texture);
    GfxDeviceGLES20::DeleteTexture(texture);
    UnregisterExternalAllocation(TextureAccountingKey(texture));
    if (name != 0 && GetGraphicsCaps().gles.isEmulator)
    {
        // The emulator reuses a deleted name too soon; one name is taken and left unused.
        GLuint unused = 0;
        gGL.glGenTextures(1, &unused);
    }
}

// Returns the block's position in m_UniformBuffers. During BeforeDrawCall the lookup uses both the
// id and the size the bound program declares; otherwise, or if the program has no such block, the
// id alone decides. The binding point is passed only by BeforeDrawCall, so -1 is given here.
int GfxDeviceGLES30::FindDrawUniformBuffer(int id) const
{
    if (m_DrawParams != nullptr)
    {
        for (const GpuProgramParameterList::ConstantBuffer& cb : m_DrawParams->GetConstantBuffers())
            if (cb.name.index == id)
                return const_cast<UniformBufferSet&>(m_UniformBuffers).FindUniformBuffer(id, cb.size, -1);
    }
    return m_UniformBuffers.FindUniformBufferByID(id);
}

void GfxDeviceGLES30::SetBuiltinMatrix(const BuiltinShaderParamIndex& index, const Matrix4x4f& m)
{
    if (!index.IsValid())
        return;
    // A negative cbID marks a matrix that lives outside any block, which the 2.0 path sets as a
    // plain uniform.
    if (index.cbID < 0)
    {
        GfxDeviceGLES20::SetBuiltinMatrix(index, m);
        return;
    }
    const int position = FindDrawUniformBuffer(index.cbID);
    if (position < 0)
        return;
    if (index.rowCount == 3 && index.colCount == 3)
    {
        const float m3[9] = { m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10] };
        m_UniformBuffers.SetUniformBufferValue(position, index.gpuIndex, m3, (int)sizeof(m3));
    }
    else
        m_UniformBuffers.SetUniformBufferValue(position, index.gpuIndex, m.GetPtr(), 64);
}

// The value buffer holds the plain values, then those of each block in block order, then the
// texture records: vectors take 16 bytes, matrices a float count and their floats.
void GfxDeviceGLES30::WriteUniformBlockValues(const GpuProgramParameterList& params, const uint8_t* values)
{
    const uint8_t* cursor = values;
    const uint8_t* end = values + m_ParameterBuffer.size();
    // Reads one value at the cursor, reports its data and byte count, and moves on. It returns
    // false if the buffer ends too early; the cursor then stays put and the caller must stop, as
    // every later position depends on it.
    const auto next = [&](const GpuProgramParameterList::ValueParameter& p, const uint8_t*& data, int& bytes) -> bool {
        if (p.rowCount == 1 && p.arraySize <= 1)
        {
            if (end - cursor < 16)
                return false;
            data = cursor;
            // The slot is 16 bytes whatever the width, but only the used part is reported: three
            // columns give 12 bytes while the cursor still moves 16.
            bytes = 4 * (p.colCount < 1 ? 1 : (p.colCount > 4 ? 4 : p.colCount));
            cursor += 16;
            return true;
        }
        if (end - cursor < 4)
            return false;
        uint32_t floats = 0;
        std::memcpy(&floats, cursor, 4);
        // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
        // overflowing. With 60 bytes left after the count, 15 floats fit, so a count of 16 is
        // refused.
        if ((size_t)(end - cursor - 4) / 4 < floats)
            return false;
        data = cursor + 4;
        const uint32_t wanted = (uint32_t)p.rowCount * p.colCount * (p.arraySize > 1 ? (uint32_t)p.arraySize : 1u);
        // The smaller count wins, so neither the stored data nor the declared size is exceeded. An
        // array of two 4x4 matrices wants 32 floats; if 16 were stored, 64 bytes are reported. The
        // cursor still advances by the stored count, here 4 + 64 = 68 bytes.
        bytes = 4 * (int)(floats < wanted ? floats : wanted);
        cursor += 4 + 4 * (size_t)floats;
        return true;
    };
    const uint8_t* data = nullptr;
    int bytes = 0;
    // Plain values are not written here. They are read only to bring the cursor to the first
    // block.
    for (const GpuProgramParameterList::ValueParameter& p : params.GetValueParams())
        if (!next(p, data, bytes))
            return;
    for (const GpuProgramParameterList::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        const int position = m_UniformBuffers.FindUniformBuffer(cb.name.index, cb.size, -1);
        for (const GpuProgramParameterList::ValueParameter& p : cb.valueParams)
        {
            // Values are consumed even when the block has no buffer or the parameter no index,
            // since skipping the read would shift everything after it.
            if (!next(p, data, bytes))
                return;
            if (position >= 0 && p.index >= 0)
                m_UniformBuffers.SetUniformBufferValue(position, p.index, data, bytes);
        }
    }
}

// Readies program and uniform blocks for one draw. m_DrawParams is set only for the length of this
// call, and only for a GLSL program, so that FindDrawUniformBuffer can tell which blocks belong to
// the draw. Bindings are reset, claimed again by the blocks in use, filled from the parameter
// buffer and flushed last, so the flush sees every value written before it.
void GfxDeviceGLES30::BeforeDrawCall(bool immediate)
{
    m_DrawParams = dynamic_cast<GlslGpuProgramGLES*>(m_BoundProgram) != nullptr ? m_BoundParams : nullptr;
    GfxDeviceGLES20::BeforeDrawCall(immediate);

    const GpuProgramParameterList* params = m_DrawParams;
    // Fixed function blocks get their binding points here too, but the parameter buffer is written
    // only for a bound GLSL program, whose layout it follows.
    if (params == nullptr && m_FixedFunctionProgram != nullptr)
        params = &m_FixedFunctionProgram->GetParameters();
    // Only the blocks of the program in use keep their binding points.
    m_UniformBuffers.ResetUniformBufferBindings();
    if (params != nullptr)
    {
        for (const GpuProgramParameterList::ConstantBuffer& cb : params->GetConstantBuffers())
            m_UniformBuffers.FindUniformBuffer(cb.name.index, cb.size, cb.bindIndex);
        if (m_DrawParams != nullptr && !m_ParameterBuffer.empty())
            WriteUniformBlockValues(*m_DrawParams, m_ParameterBuffer.data());
    }
    m_UniformBuffers.FlushUniformBuffers();
    m_DrawParams = nullptr;
}

// Draws the collected vertices in the current immediate mode and empties the list, keeping nothing
// for a later call. With no vertices it returns before touching any state.
void GfxDeviceGLES30::ImmediateEnd()
{
    const int n = (int)m_ImmediateVertices.size();
    if (n == 0)
        return;
    const int stride = (int)sizeof(ImmediateVertexGLES);
    const int bytes = n * stride;

    DataBufferGLES30* vertexBuffer = nullptr;
    // For small draws, base is a client memory address and the buffer name is 0, so GL reads
    // m_ImmediateVertices itself during the draw. The vector must not change before then. For
    // larger draws, base becomes 0 and the attribute pointers turn into offsets within the buffer.
    intptr_t base = reinterpret_cast<intptr_t>(m_ImmediateVertices.data());
    if (bytes >= kImmediateBufferThreshold)
    {
        vertexBuffer = AcquireDataBuffer(GetDataBufferPool(), bytes, kDataBufferDynamicVertices);
        // A pooled buffer that already has enough storage is overwritten in place; any other gets
        // its storage defined along with the data.
        if (vertexBuffer->IsStorageDefined() && vertexBuffer->GetSize() >= bytes)
            vertexBuffer->Update(0, bytes, m_ImmediateVertices.data());
        else
            vertexBuffer->SetData(bytes, m_ImmediateVertices.data());
        base = 0;
    }
    const GLuint vertexName = vertexBuffer != nullptr ? vertexBuffer->GetBuffer() : 0;

    // Built on the first quad draw and kept for later ones, until the state is reset or the
    // context is lost.
    if (m_ImmediateMode == kModeQuads && m_StateGLES30.quadIndexBuffer == nullptr)
    {
        static uint16_t pattern[kQuadIndexBufferQuads * 6];
        FillConsecutiveQuadIndices(pattern, kQuadIndexBufferQuads);
        DataBufferGLES30* indices = AcquireDataBuffer(GetDataBufferPool(), (int)sizeof(pattern), kDataBufferDynamicIndices);
        indices->Update(0, (int)sizeof(pattern), pattern);
        m_StateGLES30.quadIndexBuffer = indices;
    }

    VertexLayoutGLES30 layout;
    // Byte offsets follow ImmediateVertexGLES: three floats at 0, three more at 12, the colour at
    // 24, then texture coordinates of 12 bytes each from 28, the eighth starting at 112. A change
    // to that struct must be matched here.
    layout.SetAttribute(0, vertexName, base + 0, kVertexFormatFloatGLES30, 3, stride);
    layout.SetAttribute(1, vertexName, base + 24, kVertexFormatByteColorGLES30, 4, stride);
    layout.SetAttribute(2, vertexName, base + 12, kVertexFormatFloatGLES30, 3, stride);
    const int attributes = GetGraphicsCaps().gles.maxAttributes;
    // Sets beyond the attribute limit are left out: with 8 attributes, k stops at 4 and five sets
    // remain.
    for (int k = 0; k < kImmediateTexCoordAttributes && 3 + k < attributes; ++k)
        layout.SetAttribute(3 + k, vertexName, base + 28 + 12 * k, kVertexFormatFloatGLES30, 3, stride);

    // Immediate geometry always carries its colour and is never points.
    m_ColorFromMesh = true;
    m_Topology = m_ImmediateMode == kModeLines ? 3 : 0;
    BeforeDrawCall(true);
    SetVertexAttributesGLES30(layout);

    int primitives = 0;
    switch (m_ImmediateMode)
    {
        case kModeTriangles:
            gGL.glDrawArrays(GL_TRIANGLES, 0, n);
            primitives = n / 3;
            break;
        case kModeStrip:
            gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
            primitives = n > 2 ? n - 2 : 0;
            break;
        case kModeQuads:
        {
            // The pattern covers 512 quads; immediate mode flushes before it runs out.
            int quads = n / 4;
            if (quads > kQuadIndexBufferQuads)
                quads = kQuadIndexBufferQuads;
            // Only whole quads: a partial one would index vertices that were never given.
            if (quads > 0)
            {
                // With an index buffer bound, the null pointer below means offset 0. Unbinding
                // afterwards keeps later client-side index pointers from being read as offsets.
                // Ten vertices make two quads: 12 indices, four triangles, and the last two
                // vertices unused.
                gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_StateGLES30.quadIndexBuffer->GetBuffer());
                gGL.glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
                gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                m_StateGLES30.quadIndexBuffer->MarkUsed();
            }
            primitives = quads * 2;
            break;
        }
        case kModeLines:
            gGL.glDrawArrays(GL_LINES, 0, n);
            primitives = n / 2;
            break;
        default:
            break;
    }
    if (m_ImmediateMode >= kModeTriangles && m_ImmediateMode <= kModeLines)
        m_Stats.AddDrawnPrimitives(primitives, n);
    // Later client-memory pointers must not be read as offsets into this buffer.
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (vertexBuffer != nullptr)
    {
        // Marked as used before it is released, so the pool already has that information when the
        // buffer returns to it.
        vertexBuffer->MarkUsed();
        vertexBuffer->Release();
    }
    m_ImmediateVertices.clear();
}

// Unless the capabilities ask for whole targets to be cleared, only the frame flag is set.
// Otherwise the main framebuffer is bound if it isn't known to be, and colour, depth and stencil
// are cleared before anything is drawn.
void GfxDeviceGLES30::BeginFrame()
{
    m_InsideFrame = true;
    if (!GetGraphicsCaps().clearWholeRenderTargets)
        return;
    if (m_StateGLES30.currentFramebuffer != nullptr || m_StateGLES30.framebufferUnknown)
    {
        BindMainFramebuffer();
        m_StateGLES30.currentFramebuffer = nullptr;
        m_StateGLES30.framebufferUnknown = false;
    }
    const bool scissor = m_ScissorEnabled;
    // The scissor test would confine the clear to its rectangle, so it is off for the clear and
    // then put back as m_ScissorEnabled recorded it.
    if (scissor)
        gGL.glDisable(GL_SCISSOR_TEST);
    gGL.glViewport(0, 0, 4096, 4096);
    const float black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    Clear(kGfxClearAll, black, 1.0f, 0);
    // The viewport above went straight to GL without updating m_Viewport, which therefore still
    // holds the values to restore.
    gGL.glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    if (scissor)
        gGL.glEnable(GL_SCISSOR_TEST);
}

// Tells GL that the main framebuffer's depth need not be kept, which can spare tile-based GPUs a
// write to memory. Depth is undefined afterwards, so the next frame can't rely on it; colour is
// untouched.
void GfxDeviceGLES30::EndFrame()
{
    if (m_StateGLES30.currentFramebuffer == nullptr)
    {
        // The display's framebuffer names attachments; a default framebuffer its buffers.
        GLint bound = 0;
        gGL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const GLenum depth = bound != 0 ? (GLenum)GL_DEPTH_ATTACHMENT : (GLenum)GL_DEPTH;
        gGL.glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    OnDataBufferPoolFrameEnd(GetDataBufferPool());
    m_InsideFrame = false;
}

void GfxDeviceGLES30::HandleContextLoss()
{
    // A chunk still held goes back to the pool first, so that the pool forgets it with the rest.
    GetDynamicVBO().OnContextLost();
    ForgetAllDataBuffers(GetDataBufferPool());
    // The quad index buffer is not in the pool's lists but its name died all the same.
    if (m_StateGLES30.quadIndexBuffer != nullptr)
    {
        // The GL name is dropped before the object is deleted, because the new context may have
        // given the same name to something else.
        m_StateGLES30.quadIndexBuffer->ForgetGLBuffer();
        DUROZ_DELETE(m_StateGLES30.quadIndexBuffer, kMemGfxDevice);
        m_StateGLES30.quadIndexBuffer = nullptr;
    }
    // Every buffer comes back at once from its client copies, so none ever reads as lost.
    ForEachVBO([](VBO& vbo) { vbo.RecreateBuffers(); });
    // Skinning programs, shaders and object names died too: they are made again on next use.
    ForgetSkinningGLObjects();
    // Before the render textures are released: their framebuffers died with the context, and
    // deleting the names later would hit names the new context reuses.
    if (m_StateGLES30.framebufferCache != nullptr)
        m_StateGLES30.framebufferCache->ForgetGLObjects();
    m_StateGLES30.currentFramebuffer = nullptr;
    ReloadGraphicsResources(kReloadAll);
    ClearFixedFunctionPrograms(false);
    // Blocks get new buffers when their programs announce them again.
    m_UniformBuffers.ForgetUniformBuffers();
    // Left until last: quadIndexBuffer is null by now, so the reset has no dead buffer to hand
    // back to the pool.
    InvalidateState();
}

VBO* GfxDeviceGLES30::CreateVBO()
{
    GLES3VBO* vbo = DUROZ_NEW(GLES3VBO, kMemGfxDevice)();
    // Joining the device's list is what lets HandleContextLoss reach this buffer and recreate it.
    LinkVBO(vbo->GetListNode());
    return vbo;
}

// Created on first use, so a context loss before any dynamic geometry creates it as well. The
// device owns it; callers only borrow the reference.
DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = DUROZ_NEW(DynamicGLES3VBO, kMemGfxDevice)();
    return *m_DynamicVBO;
}

// Returns null where transform feedback skinning is unavailable. The other skinning methods accept
// that null and do nothing, so callers may pass the result straight on.
GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    if (!GetGraphicsCaps().gles.hasTransformFeedbackSkinning)
        return nullptr;
    return DUROZ_NEW(TransformFeedbackSkinningInfo, kMemGfxDevice)(*this);
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    if (info != nullptr)
        DUROZ_DELETE(info, kMemGfxDevice);
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info != nullptr)
        info->SkinMesh(lastThisFrame);
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData, bool dirty)
{
    if (info != nullptr)
        info->UpdateSourceData(vertData, skinData, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info != nullptr)
        info->UpdateSourceBones(boneCount, poses);
}

// Needed after code binds a texture without going through SetTexture. No GL name matches -1, so
// the next SetTexture on this unit binds again, even for the same texture.
void GfxDeviceGLES30::ForgetTextureUnitBinding(int unit)
{
    if (unit >= 0 && unit < kMaxSupportedTextureUnitsGLES)
        m_TextureUnits[unit].textureName = -1;
}

RenderTextureFormat GfxDeviceGLES30::GetDefaultHDRRTFormat() const
{
    // The format value doubles as the index into the capability table, so the two 2s must change
    // together.
    return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : 0;
}
