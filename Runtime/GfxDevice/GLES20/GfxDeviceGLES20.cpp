#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES20/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES20/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    const GLenum kCompareFunctions[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    const GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    const GLenum kBlendFactors[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
    const GLenum kBlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
    const GLenum kAlphaTestQCOM = 0x0BC0;

    enum { kCompareCount = 9, kStencilOpCount = 8, kBlendFactorCount = 11, kBlendEquationCount = 5 };

    // Descriptions come from shader data of downloaded bundles: a value outside its table is
    // reported and replaced, never used as an index.
    void CheckRange(int32_t& value, int count, int replacement, const char* what)
    {
        if (value >= 0 && value < count)
            return;
        char message[128];
        std::snprintf(message, sizeof(message), "Invalid %s %d in render state; using %d", what, (int)value, replacement);
        ErrorString(message);
        value = replacement;
    }

    // Until the GL ES 2.0 vertex buffers exist, the dynamic buffer lends no chunks.
    class NoDynamicVBO : public DynamicVBO
    {
    public:
        bool GetChunk(uint32_t, uint32_t, uint32_t, int, void** outVB, void** outIB) override
        {
            if (outVB != NULL)
                *outVB = NULL;
            if (outIB != NULL)
                *outIB = NULL;
            return false;
        }
        void ReleaseChunk(uint32_t, uint32_t) override {}
        void DrawChunk(const ChannelAssigns&) override {}
    };
}

void GLStateGLES20::Invalidate()
{
    blendState = NULL;
    depthState = NULL;
    stencilState = NULL;
    rasterState = NULL;
    alphaFunc = 255;
    alphaValue = -1.0f;
    blending = -1;
    srcBlend = dstBlend = srcBlendAlpha = dstBlendAlpha = -1;
    blendOp = blendOpAlpha = -1;
    culling = -1;
    offsetFactor = offsetUnits = -1000.0f;
    colorWriteMask = -1;
    stencilRef = -1;
    appBackfaceMode = false;
    userBackfaceMode = false;
    normalization = 0;
}

GfxDevice* CreateGfxDeviceGLES20()
{
    InitGfxCapsGLES20(GetGraphicsCaps());
    return DUROZ_NEW(GfxDeviceGLES20, kMemGfxDevice)();
}

GfxDeviceGLES20::GfxDeviceGLES20() : m_World(Matrix4x4f::identity), m_View(Matrix4x4f::identity), m_Projection(Matrix4x4f::identity), m_Viewport{0, 0, 0, 0}
{
    m_State.Invalidate();
    PrintToConsole("Creating OpenGLES2.0 graphics device\n");
    OnCreate();
    InvalidateState();
    SetRenderer(kGfxRendererOpenGLES20Mobile);
    m_IsThreadable = true;
    m_UsesOpenGLConventions = true;
    m_UsesHalfTexelOffset = false;
    m_State.blendState = NULL;
    m_State.stencilState = NULL;
    m_State.rasterState = NULL;

    GLint depthBits = 0;
    gGL.glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    GLint viewport[4] = {0, 0, 0, 0};
    gGL.glGetIntegerv(GL_VIEWPORT, viewport);
    m_Targets.InitBackBuffer(viewport[2], viewport[3], depthBits);
    SetBackBufferDepthFormat(depthBits == 0 ? kDepthFormatNone : (depthBits == 16 ? kDepthFormat16 : kDepthFormat24));
    SetBackBufferColorSurface(RenderSurfaceHandle(&m_Targets.BackBufferColor()));
    SetBackBufferDepthSurface(RenderSurfaceHandle(&m_Targets.BackBufferDepth()));
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    static NoDynamicVBO none;
    return none;
}

DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendState& state)
{
    std::unique_ptr<DeviceBlendState>& slot = m_BlendStates[state];
    if (slot == NULL)
    {
        slot.reset(new DeviceBlendState());
        GfxBlendState& d = slot->sourceState;
        d = state;
        CheckRange(d.srcBlend, kBlendFactorCount, 1, "blend factor");
        CheckRange(d.srcBlendAlpha, kBlendFactorCount, 1, "blend factor");
        CheckRange(d.dstBlend, kBlendFactorCount, 0, "blend factor");
        CheckRange(d.dstBlendAlpha, kBlendFactorCount, 0, "blend factor");
        CheckRange(d.blendOp, kBlendEquationCount, 0, "blend equation");
        CheckRange(d.blendOpAlpha, kBlendEquationCount, 0, "blend equation");
        CheckRange(d.alphaTest, kCompareCount, 0, "compare function");
    }
    return slot.get();
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthState& state)
{
    std::unique_ptr<DeviceDepthStateGLES20>& slot = m_DepthStates[state];
    if (slot == NULL)
    {
        slot.reset(new DeviceDepthStateGLES20());
        slot->sourceState = state;
        CheckRange(slot->sourceState.depthFunc, kCompareCount, 0, "compare function");
        slot->glFunc = kCompareFunctions[slot->sourceState.depthFunc];
    }
    return slot.get();
}

DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilState& state)
{
    std::unique_ptr<DeviceStencilStateGLES20>& slot = m_StencilStates[state];
    if (slot == NULL)
    {
        slot.reset(new DeviceStencilStateGLES20());
        GfxStencilState& d = slot->sourceState;
        d = state;
        CheckRange(d.stencilFuncFront, kCompareCount, 0, "compare function");
        CheckRange(d.stencilFuncBack, kCompareCount, 0, "compare function");
        int32_t* ops[] = {&d.stencilPassOpFront, &d.stencilFailOpFront, &d.stencilZFailOpFront,
                          &d.stencilPassOpBack, &d.stencilFailOpBack, &d.stencilZFailOpBack};
        for (int32_t* op : ops)
            CheckRange(*op, kStencilOpCount, 0, "stencil operation");
        slot->glFuncFront = kCompareFunctions[d.stencilFuncFront];
        slot->glFailFront = kStencilOps[d.stencilFailOpFront];
        slot->glZFailFront = kStencilOps[d.stencilZFailOpFront];
        slot->glPassFront = kStencilOps[d.stencilPassOpFront];
        slot->glFuncBack = kCompareFunctions[d.stencilFuncBack];
        slot->glFailBack = kStencilOps[d.stencilFailOpBack];
        slot->glZFailBack = kStencilOps[d.stencilZFailOpBack];
        slot->glPassBack = kStencilOps[d.stencilPassOpBack];
    }
    return slot.get();
}

DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterState& state)
{
    std::unique_ptr<DeviceRasterState>& slot = m_RasterStates[state];
    if (slot == NULL)
    {
        slot.reset(new DeviceRasterState());
        slot->sourceState = state;
    }
    return slot.get();
}

void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (state == m_State.blendState && alphaRef == m_State.alphaValue)
        return;
    m_State.blendState = state;
    if (state == NULL)
        return;
    const GfxBlendState& d = state->sourceState;
    const GraphicsCapabilities& caps = GetGraphicsCaps();

    int mask = d.renderTargetWriteMask;
    if (m_Targets.ActiveHasNoColor())
        mask = 0;
    const bool blendingOff = d.srcBlend == 1 && d.dstBlend == 0 && d.srcBlendAlpha == 1 && d.dstBlendAlpha == 0;
    RenderSurfaceGLES20* activeColor = m_Targets.ActiveColor();
    if (mask != 0 && mask != 15 && !blendingOff && caps.gles.forceFullColorMaskOnMSAA && activeColor != NULL && activeColor->samples > 1)
        mask = 15;
    if (mask != m_State.colorWriteMask)
    {
        gGL.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_State.colorWriteMask = mask;
    }

    if (!blendingOff)
    {
        const int src = (int)kBlendFactors[d.srcBlend], dst = (int)kBlendFactors[d.dstBlend];
        const int srcA = (int)kBlendFactors[d.srcBlendAlpha], dstA = (int)kBlendFactors[d.dstBlendAlpha];
        if (src != m_State.srcBlend || dst != m_State.dstBlend || srcA != m_State.srcBlendAlpha || dstA != m_State.dstBlendAlpha)
        {
            gGL.glBlendFuncSeparate(src, dst, srcA, dstA);
            m_State.srcBlend = src;
            m_State.dstBlend = dst;
            m_State.srcBlendAlpha = srcA;
            m_State.dstBlendAlpha = dstA;
        }
        const int op = (int)kBlendEquations[d.blendOp], opA = (int)kBlendEquations[d.blendOpAlpha];
        if (op != m_State.blendOp || opA != m_State.blendOpAlpha)
        {
            const bool minMax = d.blendOp == 3 || d.blendOp == 4 || d.blendOpAlpha == 3 || d.blendOpAlpha == 4;
            if (!minMax || caps.hasBlendMinMax)
            {
                gGL.glBlendEquationSeparate(op, opA);
                m_State.blendOp = op;
                m_State.blendOpAlpha = opA;
            }
        }
        if (m_State.blending != 1)
        {
            gGL.glEnable(GL_BLEND);
            m_State.blending = 1;
        }
    }
    else if (m_State.blending != 0)
    {
        gGL.glDisable(GL_BLEND);
        m_State.blending = 0;
    }

    int alphaFunc = d.alphaTest;
    if (caps.gles.treatGreaterAlphaTestAsOff && alphaFunc == 5 && (double)alphaRef <= 0.01)
        alphaFunc = 0;
    if (caps.gles.hasAlphaTestQCOM && (alphaFunc != m_State.alphaFunc || alphaRef != m_State.alphaValue))
    {
        typedef void (GL_APIENTRY * AlphaFuncQCOM)(GLenum, GLclampf);
        AlphaFuncQCOM alphaFuncQCOM = reinterpret_cast<AlphaFuncQCOM>(GetGLES20EntryPoints().glAlphaFuncQCOM);
        if (alphaFunc != 0)
        {
            alphaFuncQCOM(kCompareFunctions[alphaFunc], alphaRef);
            gGL.glEnable(kAlphaTestQCOM);
        }
        else
            gGL.glDisable(kAlphaTestQCOM);
    }
    m_State.alphaFunc = alphaFunc;
    m_State.alphaValue = alphaRef;
}

void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    if (state == NULL)
    {
        m_State.rasterState = NULL;
        return;
    }
    m_State.rasterState = state;
    const GfxRasterState& d = state->sourceState;
    if (d.cullMode != m_State.culling)
    {
        if (d.cullMode == kCullBack || d.cullMode == kCullFront)
        {
            gGL.glCullFace(d.cullMode == kCullBack ? GL_BACK : GL_FRONT);
            gGL.glEnable(GL_CULL_FACE);
        }
        else if (d.cullMode == kCullOff)
            gGL.glDisable(GL_CULL_FACE);
        m_State.culling = d.cullMode;
    }
    const float factor = d.slopeScaledDepthBias;
    const float units = (float)d.depthBias;
    if (factor == m_State.offsetFactor && units == m_State.offsetUnits)
        return;
    gGL.glPolygonOffset(factor, units);
    if (factor == 0.0f && units == 0.0f)
        gGL.glDisable(GL_POLYGON_OFFSET_FILL);
    else
        gGL.glEnable(GL_POLYGON_OFFSET_FILL);
    m_State.offsetFactor = factor;
    m_State.offsetUnits = units;
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    const DeviceDepthStateGLES20* next = static_cast<const DeviceDepthStateGLES20*>(state);
    if (next == NULL || next == m_State.depthState)
        return;
    const DeviceDepthStateGLES20* previous = m_State.depthState;
    m_State.depthState = next;
    const int previousFunc = previous != NULL ? previous->sourceState.depthFunc : -1;
    if (next->sourceState.depthFunc != previousFunc)
    {
        if (next->sourceState.depthFunc != 0)
        {
            if (previousFunc == 0 || previous == NULL)
                gGL.glEnable(GL_DEPTH_TEST);
            gGL.glDepthFunc(next->glFunc);
        }
        else
            gGL.glDisable(GL_DEPTH_TEST);
    }
    const int previousWrite = previous != NULL ? previous->sourceState.depthWrite : -1;
    if (next->sourceState.depthWrite != previousWrite)
        gGL.glDepthMask(next->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_State.stencilState && stencilRef == m_State.stencilRef)
        return;
    const DeviceStencilStateGLES20* s = static_cast<const DeviceStencilStateGLES20*>(state);
    m_State.stencilState = s;
    if (s == NULL)
        return;
    const GfxStencilState& d = s->sourceState;
    if (d.stencilEnable)
        gGL.glEnable(GL_STENCIL_TEST);
    else
        gGL.glDisable(GL_STENCIL_TEST);
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        gGL.glStencilFuncSeparate(GL_FRONT, s->glFuncFront, stencilRef, d.readMask);
        gGL.glStencilOpSeparate(GL_FRONT, s->glFailFront, s->glZFailFront, s->glPassFront);
        gGL.glStencilFuncSeparate(GL_BACK, s->glFuncBack, stencilRef, d.readMask);
        gGL.glStencilOpSeparate(GL_BACK, s->glFailBack, s->glZFailBack, s->glPassBack);
    }
    else
    {
        gGL.glStencilFunc(s->glFuncFront, stencilRef, d.readMask);
        gGL.glStencilOp(s->glFailFront, s->glZFailFront, s->glPassFront);
    }
    gGL.glStencilMask(d.writeMask);
    m_State.stencilRef = stencilRef;
}

void GfxDeviceGLES20::ApplyFrontFace()
{
    gGL.glFrontFace(m_State.appBackfaceMode == m_State.userBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable)
{
    if (m_State.userBackfaceMode == enable)
        return;
    m_State.userBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    m_State.normalization = mode;
    if (m_State.appBackfaceMode == backface)
        return;
    m_State.appBackfaceMode = backface;
    ApplyFrontFace();
}

void GfxDeviceGLES20::ApplyDepthStateForClear(bool write)
{
    m_State.depthState = static_cast<const DeviceDepthStateGLES20*>(CreateDepthState(GfxDepthState(write, 0)));
    gGL.glDepthFunc(GL_NEVER);
    gGL.glDisable(GL_DEPTH_TEST);
    gGL.glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    m_Targets.ApplyPending();
    if (m_Targets.ActiveHasNoColor())
        clearFlags &= ~kGfxClearColor;
    GLbitfield bits = 0;
    if (clearFlags & kGfxClearColor)
    {
        if (m_State.colorWriteMask != 15)
        {
            gGL.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            m_State.blendState = NULL;
        }
        gGL.glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        ApplyDepthStateForClear(true);
        gGL.glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        gGL.glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    gGL.glClear(bits);
}

void GfxDeviceGLES20::InvalidateState()
{
    GfxFogParams fog;
    fog.mode = -1;
    fog.color[0] = fog.color[1] = fog.color[2] = fog.color[3] = -1.0f;
    fog.start = fog.end = fog.density = -1.0f;
    SetFogParams(fog);

    m_State.Invalidate();
    gGL.glFrontFace(GL_CW);

    if (IsGfxDevicePresent() && &GetGfxDevice() == this)
        m_Targets.ApplyPending();

    ApplyDepthStateForClear(false);

    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    for (int i = kShaderVecFFMatEmission; i <= kShaderVecFFMatShininess; ++i)
        values.SetVectorParam(i, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    values.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f());
    values.SetVectorParam(kShaderVecFFFogColor, Vector4f());
    values.SetVectorParam(kShaderVecFFFogParams, Vector4f());
    values.SetVectorParam(kShaderVecFFColor, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    for (int i = 0; i < 8; ++i)
        values.SetVectorParam(kShaderVecFFTextureEnvColor0 + i, Vector4f());
}

void GfxDeviceGLES20::BeforePluginEvent()
{
    m_Targets.ApplyPending();
}

void GfxDeviceGLES20::AfterPluginEvent()
{
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int, CubemapFace)
{
    m_Targets.SetPending(count > 0 && colorHandles != NULL ? colorHandles[0] : RenderSurfaceHandle(), depthHandle);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index)
{
    return RenderSurfaceHandle(index == 0 ? m_Targets.ActiveColor() : NULL);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return RenderSurfaceHandle(m_Targets.ActiveDepth());
}

void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    m_Targets.ApplyPending();
}

void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_World = Matrix4x4f::identity;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    gGL.glViewport(x, y, width, height);
}

void GfxDeviceGLES20::GetViewport(int values[4]) const
{
    for (int i = 0; i < 4; ++i)
        values[i] = m_Viewport[i];
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light >= 0 && light < 4)
        SetupVertexLight(*this, light, data);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    const GLuint name = TextureIdMapLookup(texture);
    if (name != 0)
        gGL.glDeleteTextures(1, &name);
    TextureIdMapRemove(texture);
}
