/*
 * Implements the OpenGL ES 2.0 graphics device by turning render states, transforms, textures and
 * frame events into GL calls. State descriptions become device objects held in maps, and the Set
 * methods compare them with a cached picture of GL and send the differences. Matrices, lights and
 * fixed-function values are stored as shader parameters, with dirty bits for what has to be
 * derived again. Viewport and scissor rectangles wait while a render target bind is pending. All
 * of this holds only while the cache agrees with GL, so foreign GL work must be followed by
 * InvalidateState, and a new context by HandleContextLoss.
 */
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES2VBO.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

namespace
{
    // Indexed by the engine's compare value, so the order is fixed. Entries 0 and 8 both pass
    // everything, but the depth and alpha code treats 0 as the test being switched off.
    const GLenum kCompareFunctions[] = { GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    const GLenum kStencilOps[] = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP };
    // SetBlendState relies on entry 0 being GL_ZERO and entry 1 being GL_ONE when it decides
    // whether blending is needed at all.
    const GLenum kBlendFactors[] = { GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                     GL_ONE_MINUS_SRC_ALPHA };
    // Entries 3 and 4 need the min/max capability, and SetBlendState tests for them by number.
    const GLenum kBlendEquations[] = { GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT };
    const GLenum kAlphaTestQCOM = 0x0BC0;

    enum
    {
        // Each count must equal the length of its table above, because the range checks use these
        // numbers before a value becomes an index.
        kCompareCount = 9,
        kStencilOpCount = 8,
        kBlendFactorCount = 11,
        kBlendEquationCount = 5
    };

    // Descriptions come from shader data of downloaded bundles: a value outside its table is
    // reported and replaced, never used as an index.
    void CheckRange(int32_t& value, int count, int replacement, const char* what)
    {
        // Valid values run from 0 to count - 1. With 11 blend factors, 10 passes while 11 and -1
        // are replaced.
        if (value >= 0 && value < count)
            return;
        char message[128];
        std::snprintf(message, sizeof(message), "Invalid %s %d in render state; using %d", what, (int)value, replacement);
        ErrorString(message);
        value = replacement;
    }
}

// Fills most of the record with values no real state has, so that the next Set call finds a
// difference and sends everything. It makes no GL calls itself.
void GLStateGLES20::Invalidate()
{
    blendState = nullptr;
    depthState = nullptr;
    stencilState = nullptr;
    rasterState = nullptr;
    alphaFunc = 255;
    alphaValue = -1.0f;
    blending = -1;
    srcBlend = dstBlend = srcBlendAlpha = dstBlendAlpha = -1;
    blendOp = blendOpAlpha = -1;
    culling = -1;
    offsetFactor = offsetUnits = -1000.0f;
    // Real masks run from 0 to 15, so -1 makes the next blend state send its mask.
    colorWriteMask = -1;
    stencilRef = -1;
    // The two winding flags are given real values. They are right only because InvalidateState
    // also sets GL_CW, which is what two equal flags stand for.
    appBackfaceMode = false;
    userBackfaceMode = false;
    normalization = 0;
}

GfxDevice* CreateGfxDeviceGLES20()
{
    // Programs and capabilities are set up before the device exists, since its methods consult the
    // capabilities. A GL context must be current, because the constructor queries it.
    InstallGlslGpuPrograms();
    InitGfxCapsGLES20(GetGraphicsCaps());
    return DUROZ_NEW(GfxDeviceGLES20, kMemGfxDevice)();
}

// Only gives the fields their starting values; the public constructor delegates here and then does
// the GL work. The transform mask starts at 7, with the world, view and projection bits all set.
GfxDeviceGLES20::GfxDeviceGLES20(DerivedDeviceTag)
    : m_World(Matrix4x4f::identity)
    , m_Projection(Matrix4x4f::identity)
    , m_WorldView(Matrix4x4f::identity)
    , m_TransformDirty(7)
    , m_Viewport{ 0, 0, 0, 0 }
    , m_Scissor{ 0, 0, 0, 0 }
    , m_ScissorEnabled(false)
    , m_ViewportPending(false)
    , m_ScissorPending(false)
    , m_UsedTextureUnits(0)
    , m_TexGenPositionMask(0)
    , m_TexGenNormalMask(0)
    , m_ActiveTextureUnit(-1)
    , m_LightingOn(false)
    , m_SeparateSpecular(false)
    , m_ColorMaterial(255)
    , m_EnabledLights(0)
    , m_BoundProgram(nullptr)
    , m_BoundParams(nullptr)
    , m_ParameterBuffer(kMemDynamicArray)
    , m_DynamicVBO(nullptr)
    , m_ImmediateCurrent()
    , m_ImmediateVertices(kMemGfxDevice)
    , m_ImmediateMode(0)
    , m_QuadIndexBuffer(0)
    , m_ImmediateArrayBuffer(0)
    , m_ColorFromMesh(true)
    , m_Topology(0)
    , m_FixedFunctionProgram(nullptr)
{
    m_State.Invalidate();
}

GfxDeviceGLES20::GfxDeviceGLES20()
    : GfxDeviceGLES20(DerivedDeviceTag())
{
    PrintToConsole("Creating OpenGLES2.0 graphics device\n");
    OnCreate();
    // Brings GL and the record into step before anything is drawn, whatever the context was used
    // for earlier.
    InvalidateState();
    SetRenderer(kGfxRendererOpenGLES20Mobile);
    m_IsThreadable = true;
    m_UsesOpenGLConventions = true;
    m_UsesHalfTexelOffset = false;
    // The depth state is left out here because InvalidateState has just applied one, which must
    // stay on record.
    m_State.blendState = nullptr;
    m_State.stencilState = nullptr;
    m_State.rasterState = nullptr;

    GLint depthBits = 0;
    gGL.glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    GLint viewport[4] = { 0, 0, 0, 0 };
    // The viewport found at creation is taken as the size of the back buffer.
    gGL.glGetIntegerv(GL_VIEWPORT, viewport);
    m_Targets.InitBackBuffer(viewport[2], viewport[3], depthBits);
    // No bits mean no depth buffer and 16 bits the 16-bit format; any other number is treated as
    // 24-bit.
    SetBackBufferDepthFormat(depthBits == 0 ? kDepthFormatNone : (depthBits == 16 ? kDepthFormat16 : kDepthFormat24));
    // These handles point at members of m_Targets and are therefore valid for as long as the
    // device is.
    SetBackBufferColorSurface(RenderSurfaceHandle(&m_Targets.BackBufferColor()));
    SetBackBufferDepthSurface(RenderSurfaceHandle(&m_Targets.BackBufferDepth()));
    // The device is made with the display's framebuffer bound.
    m_Targets.CaptureDefaultFramebuffer();
    RegisterSurfaceDevice(this);
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // Another device may have registered itself meanwhile, and its registration must be left
    // alone.
    if (GetSurfaceDevice() == this)
        RegisterSurfaceDevice(nullptr);
    // Null when no dynamic buffer was ever asked for.
    if (m_DynamicVBO != nullptr)
        DUROZ_DELETE(m_DynamicVBO, kMemGfxDevice);
    ReleaseImmediateBuffers();
    ClearFixedFunctionPrograms(true);
}

namespace
{
    // Shared by every device in the process, not kept per device.
    GLES20VBOFactory g_VBOFactory = nullptr;
    GLES20DynamicVBOFactory g_DynamicVBOFactory = nullptr;
}

// Takes effect for buffers created from now on. Null selects the built-in classes again, but a
// dynamic buffer that already exists is kept.
void SetGLES20VBOFactories(GLES20VBOFactory vbo, GLES20DynamicVBOFactory dynamicVBO)
{
    g_VBOFactory = vbo;
    g_DynamicVBOFactory = dynamicVBO;
}

// Creates the shared dynamic buffer on first use; the destructor deletes it.
DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
    {
        m_DynamicVBO = g_DynamicVBOFactory != nullptr ? g_DynamicVBOFactory() : nullptr;
        // Covers both a missing factory and one that returned null, so the reference returned
        // below is always bound to an object.
        if (m_DynamicVBO == nullptr)
            m_DynamicVBO = CreateDynamicGLES2VBO();
    }
    return *m_DynamicVBO;
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    // Unlike the dynamic case there is no second attempt: null from a factory is passed on to the
    // caller.
    VBO* vbo = g_VBOFactory != nullptr ? g_VBOFactory() : CreateGLES2VBO();
    // The list is how HandleContextLoss reaches every buffer, so one that is not linked would keep
    // its dead names.
    if (vbo != nullptr)
        LinkVBO(vbo->GetListNode());
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Unlinking comes first, since the list node is part of the object about to be deleted.
    UnlinkVBO(vbo->GetListNode());
    DUROZ_DELETE(vbo, kMemGfxDevice);
}

DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendState& state)
{
    // The key is the description as given, not the corrected copy. An invalid description
    // therefore finds its slot again and is reported only when first seen.
    auto& slot = m_BlendStates[state];
    if (slot == nullptr)
    {
        slot.reset(DUROZ_NEW(DeviceBlendState, kMemGfxDevice)());
        GfxBlendState& d = slot->sourceState;
        d = state;
        // The replacements are one for sources and zero for destinations, which together mean
        // writing the colour unblended.
        CheckRange(d.srcBlend, kBlendFactorCount, 1, "blend factor");
        CheckRange(d.srcBlendAlpha, kBlendFactorCount, 1, "blend factor");
        CheckRange(d.dstBlend, kBlendFactorCount, 0, "blend factor");
        CheckRange(d.dstBlendAlpha, kBlendFactorCount, 0, "blend factor");
        CheckRange(d.blendOp, kBlendEquationCount, 0, "blend equation");
        CheckRange(d.blendOpAlpha, kBlendEquationCount, 0, "blend equation");
        CheckRange(d.alphaTest, kCompareCount, 0, "compare function");
    }
    // The map keeps ownership, so equal descriptions give the same pointer and the Set methods can
    // compare addresses.
    return slot.get();
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthState& state)
{
    auto& slot = m_DepthStates[state];
    if (slot == nullptr)
    {
        slot.reset(DUROZ_NEW(DeviceDepthStateGLES20, kMemGfxDevice)());
        slot->sourceState = state;
        CheckRange(slot->sourceState.depthFunc, kCompareCount, 0, "compare function");
        // Indexes with the corrected copy, never with the caller's value, and must therefore
        // follow the range check.
        slot->glFunc = kCompareFunctions[slot->sourceState.depthFunc];
    }
    return slot.get();
}

DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilState& state)
{
    auto& slot = m_StencilStates[state];
    if (slot == nullptr)
    {
        slot.reset(DUROZ_NEW(DeviceStencilStateGLES20, kMemGfxDevice)());
        GfxStencilState& d = slot->sourceState;
        d = state;
        CheckRange(d.stencilFuncFront, kCompareCount, 0, "compare function");
        CheckRange(d.stencilFuncBack, kCompareCount, 0, "compare function");
        // All six operations have the same range and the same replacement, 0, which is GL_KEEP.
        int32_t* ops[] = { &d.stencilPassOpFront, &d.stencilFailOpFront, &d.stencilZFailOpFront,
                           &d.stencilPassOpBack, &d.stencilFailOpBack, &d.stencilZFailOpBack };
        for (int32_t* op : ops)
            CheckRange(*op, kStencilOpCount, 0, "stencil operation");
        // Translated once here, so that SetStencilState can pass the stored GL values straight on.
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
    auto& slot = m_RasterStates[state];
    if (slot == nullptr)
    {
        slot.reset(DUROZ_NEW(DeviceRasterState, kMemGfxDevice)());
        // Stored unchecked, as nothing in it is used as a table index.
        slot->sourceState = state;
    }
    return slot.get();
}

void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // The reference value counts as part of the state, so the same object with another reference
    // goes through. Clear resets the recorded pointer to get past this test.
    if (state == m_State.blendState && alphaRef == m_State.alphaValue)
        return;
    // Null is recorded but changes nothing in GL; the next real state then differs from it.
    m_State.blendState = state;
    if (state == nullptr)
        return;
    const GfxBlendState& d = state->sourceState;
    const GraphicsCapabilities& caps = GetGraphicsCaps();

    int mask = d.renderTargetWriteMask;
    // The mask depends on the bound target as well as on the state: without a colour surface
    // nothing may be written.
    if (m_Targets.ActiveHasNoColor())
        mask = 0;
    // One times the source plus zero times the destination is the source itself, so blending can
    // be switched off. Both colour and alpha have to match.
    const bool blendingOff = d.srcBlend == 1 && d.dstBlend == 0 && d.srcBlendAlpha == 1 && d.dstBlendAlpha == 0;
    RenderSurfaceGLES20* activeColor = m_Targets.ActiveColor();
    // Where the capability asks for it, a partial mask is widened on multisampled targets while
    // blending. A mask of 14 becomes 15 and alpha is written too; 0 stays 0.
    if (mask != 0 && mask != 15 && !blendingOff && caps.gles.forceFullColorMaskOnMSAA && activeColor != nullptr && activeColor->samples > 1)
        mask = 15;
    if (mask != m_State.colorWriteMask)
    {
        // Bit 8 is red, 4 green, 2 blue and 1 alpha, so 14 writes the colours and leaves alpha
        // alone.
        gGL.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_State.colorWriteMask = mask;
    }

    // With blending off the factors and equation are neither sent nor recorded, so the record
    // still describes what GL holds.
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
            // An unsupported min or max leaves the old equation in place. It is not recorded
            // either, so the cache does not claim something GL never received.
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
    // Value 5 is GL_GREATER. A reference of 0.01f is slightly below 0.01 once widened to double,
    // so it still counts as off, while 0.02f does not.
    if (caps.gles.treatGreaterAlphaTestAsOff && alphaFunc == 5 && (double)alphaRef <= 0.01)
        alphaFunc = 0;
    // The entry point is used only when the extension is present; without it the values are just
    // recorded below.
    if (caps.gles.hasAlphaTestQCOM && (alphaFunc != m_State.alphaFunc || alphaRef != m_State.alphaValue))
    {
        typedef void(GL_APIENTRY * AlphaFuncQCOM)(GLenum, GLclampf);
        AlphaFuncQCOM alphaFuncQCOM = reinterpret_cast<AlphaFuncQCOM>(GetGLES20EntryPoints().glAlphaFuncQCOM);
        if (alphaFunc != 0)
        {
            alphaFuncQCOM(kCompareFunctions[alphaFunc], alphaRef);
            gGL.glEnable(kAlphaTestQCOM);
        }
        else
            gGL.glDisable(kAlphaTestQCOM);
    }
    // Keeps the function after the replacement above, so the next comparison is between values
    // that were really applied.
    m_State.alphaFunc = alphaFunc;
    m_State.alphaValue = alphaRef;
}

void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    // Forgets the object but leaves the culling and offset values on record, as they still
    // describe GL.
    if (state == nullptr)
    {
        m_State.rasterState = nullptr;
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
        // The mode is recorded even if it was none of the three known ones, in which case GL keeps
        // its previous culling.
        m_State.culling = d.cullMode;
    }
    const float factor = d.slopeScaledDepthBias;
    const float units = (float)d.depthBias;
    if (factor == m_State.offsetFactor && units == m_State.offsetUnits)
        return;
    gGL.glPolygonOffset(factor, units);
    // Polygon offset is enabled only if at least one term is not zero. The values themselves are
    // sent in either case.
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
    // Null keeps the current state, unlike the blend and raster setters, which record it.
    if (next == nullptr || next == m_State.depthState)
        return;
    const DeviceDepthStateGLES20* previous = m_State.depthState;
    m_State.depthState = next;
    // Without a known previous state, -1 differs from every real value, so both the function and
    // the write flag are sent.
    const int previousFunc = previous != nullptr ? previous->sourceState.depthFunc : -1;
    if (next->sourceState.depthFunc != previousFunc)
    {
        // Function 0 turns the test off. GL then writes no depth either, whatever the depth mask
        // says.
        if (next->sourceState.depthFunc != 0)
        {
            // The test has to be enabled only when coming from off or from an unknown state;
            // between two active functions changing the function is enough.
            if (previousFunc == 0 || previous == nullptr)
                gGL.glEnable(GL_DEPTH_TEST);
            gGL.glDepthFunc(next->glFunc);
        }
        else
            gGL.glDisable(GL_DEPTH_TEST);
    }
    const int previousWrite = previous != nullptr ? previous->sourceState.depthWrite : -1;
    if (next->sourceState.depthWrite != previousWrite)
        gGL.glDepthMask(next->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // A new reference with the same object must go through, because GL takes the reference
    // together with the function.
    if (state == m_State.stencilState && stencilRef == m_State.stencilRef)
        return;
    const DeviceStencilStateGLES20* s = static_cast<const DeviceStencilStateGLES20*>(state);
    m_State.stencilState = s;
    if (s == nullptr)
        return;
    const GfxStencilState& d = s->sourceState;
    if (d.stencilEnable)
        gGL.glEnable(GL_STENCIL_TEST);
    else
        gGL.glDisable(GL_STENCIL_TEST);
    // Front and back get their own settings where GL supports it. Otherwise the front settings
    // apply to both faces and the back ones are unused.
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
    // The write mask also limits which stencil bits a later glClear can change.
    gGL.glStencilMask(d.writeMask);
    m_State.stencilRef = stencilRef;
}

void GfxDeviceGLES20::ApplyFrontFace()
{
    // Each flag reverses the winding, so two reversals cancel out: equal flags give GL_CW and
    // different ones GL_CCW.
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
    // Stored before the early return, since the mode may change while the winding stays the same.
    m_State.normalization = mode;
    if (m_State.appBackfaceMode == backface)
        return;
    m_State.appBackfaceMode = backface;
    ApplyFrontFace();
}

// Turns the depth test off and sets depth writes directly, and records the matching state object
// so that the next SetDepthState compares against what GL really has.
void GfxDeviceGLES20::ApplyDepthStateForClear(bool write)
{
    m_State.depthState = static_cast<const DeviceDepthStateGLES20*>(CreateDepthState(GfxDepthState(write, 0)));
    // The function left here does not matter, because SetDepthState sends one whenever it turns
    // the test on.
    gGL.glDepthFunc(GL_NEVER);
    gGL.glDisable(GL_DEPTH_TEST);
    gGL.glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // A pending target must be bound first, or the clear would hit the one bound before it.
    ApplyPendingTargets();
    if (m_Targets.ActiveHasNoColor())
        clearFlags &= ~kGfxClearColor;
    GLbitfield bits = 0;
    if (clearFlags & kGfxClearColor)
    {
        if (m_State.colorWriteMask != 15)
        {
            // glClear obeys the colour mask, so it is opened fully for the clear.
            gGL.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            // Makes the next SetBlendState run in full and bring back its own mask, even if it is
            // given the same object as before.
            m_State.blendState = nullptr;
        }
        gGL.glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        // A depth clear has no effect while depth writes are off, so they are switched on first.
        ApplyDepthStateForClear(true);
        gGL.glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        gGL.glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // With no bits left, for example a colour clear on a target without colour, the call does
    // nothing.
    gGL.glClear(bits);
}

// Puts GL and every record of it into a known common state. Values that can be unknown get
// impossible entries, and the rest are set in GL here or read back from it.
void GfxDeviceGLES20::InvalidateState()
{
    GfxFogParams fog;
    // Impossible fog values make any real fog setting count as a change.
    fog.mode = -1;
    fog.color[0] = fog.color[1] = fog.color[2] = fog.color[3] = -1.0f;
    fog.start = fog.end = fog.density = -1.0f;
    SetFogParams(fog);

    m_State.Invalidate();
    m_ColorFromMesh = true;
    m_FixedFunctionProgram = nullptr;
    m_LightingOn = m_SeparateSpecular = false;
    m_ColorMaterial = 255;
    float* materialColors[] = { m_Material.ambient, m_Material.diffuse, m_Material.specular, m_Material.emissive, m_ConstantColor };
    for (float* c : materialColors)
        c[0] = c[1] = c[2] = c[3] = -1.0f;
    m_Material.shininess = -1.0f;
    m_ActiveTextureUnit = -1;
    ResetTextureUnits();
    m_EnabledLights = 0;
    for (int& type : m_LightTypes)
        type = 1;
    // Matches the two winding flags, which m_State.Invalidate has just set to false.
    gGL.glFrontFace(GL_CW);
    InvalidateCurrentProgram();
    if (m_QuadIndexBuffer != 0)
        gGL.glDeleteBuffers(1, &m_QuadIndexBuffer);
    m_QuadIndexBuffer = 0;
    m_BoundProgram = nullptr;
    m_BoundParams = nullptr;
    // The rectangles are what GL holds now: zeros would reach GL with the next target bind.
    gGL.glGetIntegerv(GL_VIEWPORT, m_Viewport);
    gGL.glGetIntegerv(GL_SCISSOR_BOX, m_Scissor);
    m_ViewportPending = m_ScissorPending = false;
    // Sent directly, because DisableScissor trusts the record and would skip the call if foreign
    // code had enabled the test.
    gGL.glDisable(GL_SCISSOR_TEST);
    m_ScissorEnabled = false;
    DisableVertexAttributes();

    // All three transform bits are set, so the derived matrices are computed again.
    m_TransformDirty = 7;
    // Only the current global device may bind its targets; another one would disturb the device in
    // use.
    if (&GetGfxDevice() == this)
        ApplyPendingTargets();

    // Leaves the depth test and depth writes off, with a matching record for the next
    // SetDepthState.
    ApplyDepthStateForClear(false);

    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    // Relies on the fixed-function material parameters being numbered without gaps from emission
    // to shininess. The texture colours below need the same for eight units.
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
    // Foreign code draws into whatever GL has bound, so a postponed target bind has to be carried
    // out first.
    ApplyPendingTargets();
}

void GfxDeviceGLES20::AfterPluginEvent()
{
    // Foreign code may have changed any GL state, so nothing recorded before it can be relied on.
    InvalidateState();
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t)
{
    // Reports the request and uploads nothing.
    ErrorString("3D textures are not supported by OpenGLES!");
}


void GfxDeviceGLES20::ResetTextureUnitRecord(TextureUnit& unit)
{
    unit.matrix = Matrix4x4f::identity;
    unit.color[0] = unit.color[1] = unit.color[2] = unit.color[3] = -1.0f;
    // No recorded texture matches -1, so the next SetTexture on this unit does bind. A texGen of
    // -1 means never set, and SetTexture turns it into disabled.
    unit.textureName = -1;
    unit.colorCombiner = unit.alphaCombiner = -1;
    unit.dimension = kTexDimNone;
    unit.texGen = -1;
    unit.identityMatrix = true;
    unit.projective = unit.needsPosition = unit.needsNormal = false;
}

// Derives which vertex data the mode needs. The device-wide masks do not change until
// UpdateTexGenMasks is called for the unit.
void GfxDeviceGLES20::TextureUnit::SetTexGen(int mode)
{
    texGen = mode;
    needsPosition = mode == kTexGenObject || mode == kTexGenEyeLinear;
    needsNormal = mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

void GfxDeviceGLES20::ResetTextureUnits()
{
    for (TextureUnit& unit : m_TextureUnits)
        ResetTextureUnitRecord(unit);
    m_UsedTextureUnits = 0;
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
}

void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    // One bit per unit, so unit 2 is bit 4. It is set or cleared from the unit's flags, and the
    // other units keep theirs.
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = m_TextureUnits[unit].needsPosition ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = m_TextureUnits[unit].needsNormal ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

void GfxDeviceGLES20::SetActiveUnit(int unit)
{
    // Assumes the unit is in range, which SetTexture has checked before it calls this.
    if (unit == m_ActiveTextureUnit)
        return;
    gGL.glActiveTexture(GL_TEXTURE0 + unit);
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES20::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Bit 1 stands for the world matrix, 2 for the view and 4 for the projection.
    m_TransformDirty |= 1;
}

void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    // Marks view and world together, since the world matrix is reset below.
    m_TransformDirty |= 3;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    // Uses the projection stored at this moment, and SetProjectionMatrix does not renew the
    // product. The projection therefore has to be set before the view.
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) * matrix);
    // Setting the view discards the world matrix, so an object's matrix must be set after it.
    m_World = Matrix4x4f::identity;
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
    m_TransformDirty |= 4;
}

void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& outMatrix)
{
    // The product is computed only when asked for after a change. Only the world and view bits are
    // cleared; the projection bit stays for whoever handles that matrix.
    if (m_TransformDirty & 3)
    {
        m_WorldView = m_BuiltinParamValues.GetMatrixParam(kShaderMatView) * m_World;
        m_TransformDirty &= ~3;
    }
    outMatrix = m_WorldView;
}

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    // Records the choice and makes no GL call.
    m_LightingOn = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4], float shininess)
{
    for (int i = 0; i < 3; ++i)
    {
        m_Material.ambient[i] = ambient[i];
        m_Material.specular[i] = specular[i];
        m_Material.emissive[i] = emissive[i];
    }
    // Only diffuse keeps the alpha it was given; the other three always get 1.
    m_Material.ambient[3] = m_Material.specular[3] = m_Material.emissive[3] = 1.0f;
    for (int i = 0; i < 4; ++i)
        m_Material.diffuse[i] = diffuse[i];
    // The input is limited to 0..1 and scaled to an exponent of at most 128: 0.5 gives 64, 2 gives
    // 128 and negative values give 0.
    m_Material.shininess = shininess < 0.0f ? 0.0f : (shininess > 1.0f ? 1.0f : shininess) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    for (int i = 0; i < 4; ++i)
        m_ConstantColor[i] = color[i];
    // Immediate-mode vertices take their colour from a separate current value, so it has to follow
    // the constant colour.
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    for (int i = 0; i < 4; ++i)
        m_Ambient[i] = ambient[i];
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
}

void GfxDeviceGLES20::DisableLights(int startLight)
{
    const int maxLights = GetGraphicsCaps().maxLights;
    // Switching off from startLight onwards leaves that many lights enabled, limited by the
    // capability.
    m_EnabledLights = startLight < maxLights ? startLight : maxLights;
    // The parameters of the unused lights are reset as well. With startLight 1, lights 1 to 3 get
    // a black colour and the direction (0, 0, 1).
    for (int i = m_EnabledLights < 0 ? 0 : m_EnabledLights; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Diffuse + i, Vector4f());
        m_BuiltinParamValues.SetVectorParam(kShaderVecLight0Position + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    // There are parameters for four lights; any further index is ignored.
    if (light < 0 || light > 3)
        return;
    m_LightTypes[light] = data.type;
    SetupVertexLight(*this, light, data);
}

void GfxDeviceGLES20::DisableFog()
{
    if (m_FogParams.mode != kFogDisabled)
        ClearFogModeAndDensity();
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    // While a target bind is pending the rectangle is only stored, since it belongs to the target
    // that is yet to be bound.
    if (m_Targets.HasPending())
        m_ViewportPending = true;
    else
    {
        gGL.glViewport(x, y, width, height);
        m_ViewportPending = false;
    }
}

void GfxDeviceGLES20::GetViewport(int values[4]) const
{
    // Returns the stored rectangle, which GL may not have received yet.
    for (int i = 0; i < 4; ++i)
        values[i] = m_Viewport[i];
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    if (!m_ScissorEnabled)
    {
        // The test is enabled at once even if the rectangle has to wait for a pending target.
        gGL.glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = true;
    }
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    if (m_Targets.HasPending())
        m_ScissorPending = true;
    else
    {
        gGL.glScissor(x, y, width, height);
        m_ScissorPending = false;
    }
}

void GfxDeviceGLES20::DisableScissor()
{
    // Goes by the record, which is why InvalidateState has to bring that record into line with GL.
    if (!m_ScissorEnabled)
        return;
    gGL.glDisable(GL_SCISSOR_TEST);
    m_ScissorEnabled = false;
}

void GfxDeviceGLES20::GetScissorRect(int values[4]) const
{
    for (int i = 0; i < 4; ++i)
        values[i] = m_Scissor[i];
}

GLuint GfxDeviceGLES20::GetOrCreateGLTextureName(TextureID texture)
{
    GLuint name = TextureIdMapLookup(texture);
    if (name == 0)
    {
        gGL.glGenTextures(1, &name);
        // Registered at once, so later lookups find the name. GL creates the texture object itself
        // only when the name is first bound.
        TextureIdMapInsert(texture, name);
    }
    return name;
}

void GfxDeviceGLES20::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float)
{
    // Units outside the table are ignored, which also protects the record access and the bit shift
    // further down.
    if (unit < 0 || unit >= kMaxSupportedTextureUnitsGLES)
        return;
    const GLuint name = TextureIdMapLookup(texture);
    // Done before the early return, because callers such as SetTextureParams go on to change the
    // texture of the active unit.
    SetActiveUnit(unit);
    TextureUnit& record = m_TextureUnits[unit];
    // The record is believed only for units in use. The same name on an unused unit is bound
    // again.
    if (unit < m_UsedTextureUnits && record.textureName == (int)name)
        return;
    if (dim == kTexDimCUBE)
        gGL.glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dim == kTexDim2D)
        gGL.glBindTexture(GL_TEXTURE_2D, name);
    if (unit >= m_UsedTextureUnits)
        m_UsedTextureUnits = unit + 1;
    record.textureName = (int)name;
    record.dimension = dim;
    if (record.texGen == -1)
        record.texGen = kTexGenDisabled;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                                       int anisoLevel, bool hasMipMap, TextureColorSpace)
{
    // SetTexture only looks names up, so the name must exist before the texture can be bound.
    GetOrCreateGLTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, texDim, 0.0f);
    ApplyTextureParams(texDim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, filter, wrap, anisoLevel, hasMipMap);
    // Unit 0 does not get its earlier texture back, so a draw that needs it must set it again.
    SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, 0.0f);
}

// Works on whatever texture is bound to the target on the active unit, so the caller has to bind
// it first.
void GfxDeviceGLES20::ApplyTextureParams(GLenum target, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    if (caps.hasAnisoFilter)
    {
        // Limited to what the hardware allows: with a maximum of 8, a request for 16 gives 8.
        int level = anisoLevel < caps.maxAnisoLevel ? anisoLevel : caps.maxAnisoLevel;
        // GL refuses a maximum anisotropy below 1.
        if (level < 1)
            level = 1;
        gGL.glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, (float)level);
    }
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gGL.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gGL.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[3] = { GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR };
    // In GL a texture without mip levels is incomplete under a mipmap filter, so it is minified
    // with the plain filter.
    const GLint min = hasMipMap && filter >= 0 && filter <= 2 ? kMipFilters[filter] : mag;
    gGL.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    gGL.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= kMaxSupportedTextureUnitsGLES)
        return;
    TextureUnit& record = m_TextureUnits[unit];
    record.SetTexGen(texGen);
    // A null matrix counts as identity too, so the stored matrix always has defined contents.
    record.matrix = identity || matrix == nullptr ? Matrix4x4f::identity : Matrix4x4f(matrix);
    record.identityMatrix = identity;
    // Elements 3, 7, 11 and 15 are the bottom row of the column-major matrix. If they are 0, 0, 0,
    // 1 the last coordinate stays as it is and no projective division is needed.
    record.projective = dim == kTexDim2D && !identity &&
        (record.matrix[3] != 0.0f || record.matrix[7] != 0.0f || record.matrix[11] != 0.0f || record.matrix[15] != 1.0f);
    UpdateTexGenMasks(unit);
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit) const
{
    // Generated coordinates matter only to fixed-function drawing, so a bound shader program makes
    // the answer false.
    return unit >= 0 && unit < m_UsedTextureUnits && m_BoundProgram == nullptr && m_TextureUnits[unit].needsPosition;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < m_UsedTextureUnits && m_BoundProgram == nullptr && m_TextureUnits[unit].needsNormal;
}

namespace
{
    struct TextureCombinersGLES20
    {
        int count;
        // Borrowed, not copied: the stage array must live as long as the combiners that refer to
        // it.
        const TextureCombinerStage* stages;
    };
}

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int count, const TextureCombinerStage* stages, const ShaderLab::PropertySheet*,
                                                               bool, bool)
{
    // Three attributes are reserved beside one for each stage. With 8 attributes, 4 stages pass (7
    // is below 8) and 5 are refused with an empty handle.
    if (count < 0 || count + 3 >= GetGraphicsCaps().gles.maxAttributes)
        return TextureCombinersHandle();
    TextureCombinersGLES20* combiners = DUROZ_NEW(TextureCombinersGLES20, kMemGfxDevice)();
    combiners->count = count;
    combiners->stages = stages;
    return TextureCombinersHandle(combiners);
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    if (combiners.object != nullptr)
        DUROZ_DELETE(static_cast<TextureCombinersGLES20*>(combiners.object), kMemGfxDevice);
    // Clearing the handle makes a second delete harmless.
    combiners.object = nullptr;
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLab::PropertySheet* props)
{
    const TextureCombinersGLES20* set = static_cast<const TextureCombinersGLES20*>(combiners.object);
    if (set == nullptr)
        return;
    // Stages beyond the available texture units are dropped.
    const int count = set->count < GetGraphicsCaps().maxTexImageUnits ? set->count : GetGraphicsCaps().maxTexImageUnits;
    ShaderLab::TextureBinding textures[kMaxSupportedTextureUnitsGLES];
    Vector4f colors[kMaxSupportedTextureUnitsGLES];
    // Without a material the values come from the global sheet (or nowhere).
    static const ShaderLab::PropertySheet s_EmptySheet;
    const ShaderLab::PropertySheet* global = ShaderLab::GetGlobalPropertySheet();
    // The material's sheet wins, then the global one, then the empty one, so there is always a
    // sheet to ask.
    const ShaderLab::PropertySheet& sheet = props != nullptr ? *props : global != nullptr ? *global : s_EmptySheet;
    for (int i = 0; i < count && i < kMaxSupportedTextureUnitsGLES; ++i)
    {
        const TextureCombinerStage& stage = set->stages[i];
        ShaderLab::FastPropertyName textureName;
        textureName.index = stage.textureProperty;
        sheet.FindTexEnv(textureName, kTexDimAny)->PrepareBinding(textureName, ShaderLab::FastPropertyName(), sheet, textures[i]);
        // A negative index means that the colour is no property, and the stage's own constant is
        // used.
        if (stage.colorProperty >= 0)
        {
            ShaderLab::FastPropertyName name;
            name.index = stage.colorProperty;
            const float* c = sheet.FindVector(name);
            colors[i] = Vector4f(c[0], c[1], c[2], c[3]);
        }
        else
            colors[i] = Vector4f(stage.constantColor[0], stage.constantColor[1], stage.constantColor[2], stage.constantColor[3]);
    }
    // The local arrays are filled only up to the stage count, and the call reads no further than
    // that.
    SetTextureCombinersThreadable(combiners, textures, colors);
}

// Takes values that are already resolved, so it needs no property sheet. Both arrays must have an
// entry for every stage in use.
void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle combiners, const ShaderLab::TextureBinding* textures, const Vector4f* colors)
{
    const TextureCombinersGLES20* set = static_cast<const TextureCombinersGLES20*>(combiners.object);
    if (set == nullptr)
        return;
    const int maxUnits = GetGraphicsCaps().maxTexImageUnits < kMaxSupportedTextureUnitsGLES ? GetGraphicsCaps().maxTexImageUnits : kMaxSupportedTextureUnitsGLES;
    const int count = set->count < maxUnits ? set->count : maxUnits;
    // Can lower the number of units as well as raise it, whereas SetTexture can only raise it.
    m_UsedTextureUnits = count;
    for (int j = 0; j < count; ++j)
    {
        ApplyTextureBinding(j, j, textures[j]);
        TextureUnit& unit = m_TextureUnits[j];
        for (int c = 0; c < 4; ++c)
            unit.color[c] = colors[j][c];
        unit.colorCombiner = set->stages[j].colorCombiner;
        unit.alphaCombiner = set->stages[j].alphaCombiner;
    }
    // Units this set does not use must not go on asking for positions or normals because of an
    // earlier material.
    for (int j = count; j < maxUnits; ++j)
    {
        m_TexGenPositionMask &= ~(1u << j);
        m_TexGenNormalMask &= ~(1u << j);
    }
    // Combiners mean fixed-function drawing, so a shader left over from the last material must not
    // stay in effect.
    m_BoundProgram = nullptr;
    m_BoundParams = nullptr;
    if (m_ActiveTextureUnit != 0)
    {
        gGL.glActiveTexture(GL_TEXTURE0);
        m_ActiveTextureUnit = 0;
    }
}

void GfxDeviceGLES20::SetShadersThreadable(GpuProgram* programs[kShaderTypeCount], const GpuProgramParameters* params[kShaderTypeCount],
                                           const uint8_t* paramsBuffer[kShaderTypeCount])
{
    // Only the vertex slot is looked at: it carries the linked program for all stages. A program
    // of another type gives null and takes the fallback below.
    GpuProgramGL* program = programs != nullptr ? dynamic_cast<GpuProgramGL*>(programs[kShaderVertex]) : nullptr;
    if (program != nullptr && program->GetProgramKind() == kGpuProgramKindGlslGLES)
    {
        m_BoundProgram = program;
        m_BoundParams = params[kShaderVertex];
        program->ApplyProgram();
        // Without a buffer nothing is uploaded, rather than uninitialised bytes.
        const int size = m_BoundParams != nullptr && paramsBuffer != nullptr && paramsBuffer[kShaderVertex] != nullptr ? m_BoundParams->GetValuesSize() : 0;
        // The values are copied, so the caller may reuse its buffer after this call.
        m_ParameterBuffer.resize_uninitialized(size);
        if (size > 0 && paramsBuffer[kShaderVertex] != nullptr)
            std::memcpy(m_ParameterBuffer.data(), paramsBuffer[kShaderVertex], size);
        SetBuiltinBindings(kShaderVertex, m_BoundParams != nullptr ? &m_BoundParams->GetBuiltinParams() : nullptr);
        return;
    }
    // Without a GLSL program the device is left with no bound program or parameters, the condition
    // under which texture generation is consulted.
    m_BoundProgram = nullptr;
    m_BoundParams = nullptr;
    m_ParameterBuffer.clear();
    SetBuiltinBindings(kShaderVertex, nullptr);
}

void GfxDeviceGLES20::CreateShaderParameters(ShaderLab::SubProgram* program, FogMode fogMode)
{
    if (program == nullptr)
        return;
    GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(program->GetGpuProgram());
    if (glsl == nullptr)
        return;
    // A negative mode, meaning none was chosen, uses variant 0.
    const int f = fogMode < 0 ? 0 : fogMode;
    CreateFogVariant(*glsl, f, program->GetParams(f), program->GetChannels());
}

void GfxDeviceGLES20::DestroySubProgram(ShaderLab::SubProgram* subProgram)
{
    ShaderLab::DestroySubProgramObject(subProgram);
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    const GLuint name = TextureIdMapLookup(texture);
    if (name == 0)
        return;
    // The memory is recorded under the engine's texture id, not under the GL name.
    UnregisterExternalAllocation(reinterpret_cast<void*>((intptr_t)texture));
    gGL.glDeleteTextures(1, &name);
    for (TextureUnit& unit : m_TextureUnits)
    {
        // GL may give the same number to a new texture. A record that still held it would make
        // SetTexture skip the bind.
        if (unit.textureName == (int)name)
            ResetTextureUnitRecord(unit);
    }
    // Comes last, because the steps above still need the name behind this id.
    TextureIdMapRemove(texture);
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    RenderSurfaceHandle back(&m_Targets.BackBufferColor());
    // Makes the back buffer the active target before its flags are set below.
    SetRenderTargets(1, &back, RenderSurfaceHandle(&m_Targets.BackBufferDepth()), 0, kCubeFaceUnknown);
    // Every frame enters the back buffer afresh: cleared on bind, discarded when left.
    m_Targets.BackBufferColor().shouldDiscard = m_Targets.BackBufferDepth().shouldDiscard = true;
    m_Targets.BackBufferColor().shouldClear = m_Targets.BackBufferDepth().shouldClear = true;
    // Asks for the bind again, so that it happens after the flags are set and acts on them.
    m_Targets.MakeBackBufferPending();
}

void GfxDeviceGLES20::EndFrame()
{
    RenderSurfaceGLES20* color = m_Targets.ActiveColor();
    // Discarding makes sense only if the back buffer is really bound. With a bind still pending,
    // GL would discard the contents of another target.
    if (color != nullptr && color->backBuffer && !m_Targets.HasPending() && GetGraphicsCaps().gles.hasDiscardFramebuffer &&
        m_Targets.BackBufferDepth().shouldDiscard)
    {
        // A non-default framebuffer names its attachments; the default one the buffers.
        const bool defaultFramebuffer = m_Targets.DefaultFramebuffer() == 0;
        const GLenum attachments[2] = { defaultFramebuffer ? (GLenum)GL_DEPTH_EXT : (GLenum)GL_DEPTH_ATTACHMENT,
                                        defaultFramebuffer ? (GLenum)GL_STENCIL_EXT : (GLenum)GL_STENCIL_ATTACHMENT };
        // Tells the driver that depth and stencil need not be kept. Colour is left out because it
        // is about to be shown.
        gGL.glDiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
        // Prevents a second discard for the same contents; BeginFrame sets the flag again.
        m_Targets.BackBufferDepth().shouldDiscard = false;
    }
    m_InsideFrame = false;
}

// Nothing to flush: the player loop hands the frame to the shell next (ShellFrameCalls).
void GfxDeviceGLES20::PresentFrame() {}

RenderTextureFormat GfxDeviceGLES20::GetDefaultRTFormat() const
{
    GLint r = 0, g = 0, b = 0, a = 0;
    gGL.glGetIntegerv(GL_RED_BITS, &r);
    gGL.glGetIntegerv(GL_GREEN_BITS, &g);
    gGL.glGetIntegerv(GL_BLUE_BITS, &b);
    gGL.glGetIntegerv(GL_ALPHA_BITS, &a);
    RenderTextureFormat format = 0;
    // Maps the bit depths of the bound framebuffer to a format: 4444 gives 5, 565 gives 4, 5551
    // gives 6, and anything else, such as 8888, stays 0.
    if (r == 4 && g == 4 && b == 4 && a == 4)
        format = 5;
    else if (r == 5 && g == 6 && b == 5 && a == 0)
        format = 4;
    else if (r == 5 && g == 5 && b == 5 && a == 1)
        format = 6;
    // A match the device cannot render to falls back to format 0.
    return GetGraphicsCaps().supportsRenderTextureFormat[format] ? format : 0;
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    // Uses format 2 when it can be rendered to, and the ordinary default otherwise.
    return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : GetDefaultRTFormat();
}

// Expects the new context to be current already. Object names are forgotten first and cached state
// last, so that nothing refers to the old context once drawing resumes.
void GfxDeviceGLES20::HandleContextLoss()
{
    // The buffers only drop their names. Deleting them would hit objects of the new context that
    // happen to have the same numbers.
    ForEachVBO([](VBO& vbo) { vbo.ForgetBuffers(); });
    GetDynamicVBO().OnContextLost();
    // The texture names died with the context; their owners register new ones.
    ReloadGraphicsResources(kReloadAll);
    m_Targets.ForgetFramebuffers();
    // Passes false where the destructor passes true, because here the context that owned the
    // programs is gone.
    ClearFixedFunctionPrograms(false);
    // The new context has no attribute arrays enabled; the cache must not say otherwise.
    DisableVertexAttributes();
    // Comes at the end, since it reads the viewport and scissor of the new context and rebuilds
    // the record from them.
    InvalidateState();
}
