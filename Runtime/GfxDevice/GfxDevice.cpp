/*
 * Supplies the device-independent half of a graphics device: default behaviour that a concrete
 * device can build on, plus process-wide state that outlives any single device. That shared state
 * is the published device pointer, the ID counters, the map from texture IDs to native names, and
 * the reload and plugin callbacks. InitializeGfxDevice runs the registered creator and publishes
 * the result, so the creator has to be set first. Each device also owns the head of a circular
 * list in which its vertex buffers are linked.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/DenseHashMap.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

GfxDevice* g_PublishedGfxDevice = nullptr;

namespace
{
    GfxDeviceCreator g_DeviceCreator = nullptr;
    RenderEventCallbackSource g_RenderEventSource = nullptr;
    std::atomic<int> g_TextureIdCounter(0);
    std::atomic<int> g_ComputeBufferIdCounter(0);

    using TextureIdMap = DenseHashMap<int, uint32_t>;
    TextureIdMap* g_TextureIdMap = nullptr;

    // Set up once by the first device; it outlives every device.
    void SetUpTextureIdMap()
    {
        if (g_TextureIdMap != nullptr)
            return;
        g_TextureIdMap = DUROZ_NEW(TextureIdMap, kMemGfxDevice)(0, kMemGfxDevice);
        // -1 and -2 become the map's own markers for empty and deleted slots, so they can't be
        // stored as keys; lookup, insert and remove turn these two IDs away before touching the
        // map.
        g_TextureIdMap->SetEmptyKey(-1);
        g_TextureIdMap->SetDeletedKey(-2);
    }

    void LogNoRecording(int line)
    {
        // The file name is passed as empty, so the line number, taken where the Record method
        // calls this, is what tells the entries apart.
        LogMessage("GfxDevice does not support recording", 0, "", line, kLogModeAssert, 0, 0);
    }
}

void VBOListNode::Unlink()
{
    prev->next = next;
    next->prev = prev;
    // Pointing the node at itself marks it as unlinked and makes a second Unlink harmless.
    prev = next = this;
}

void VBOListNode::InsertBefore(VBOListNode& position)
{
    // A node sits in one list at a time, so inserting a linked node moves it.
    if (IsLinked())
        Unlink();
    prev = position.prev;
    next = &position;
    // The old predecessor is reached through position.prev, so this must come before that pointer
    // is overwritten on the next line.
    position.prev->next = this;
    position.prev = this;
}

uint32_t TextureIdMapLookup(TextureID texture)
{
    // 0 stands for "no native texture": it is returned for the reserved IDs, for an unknown ID and
    // before the map exists.
    if (g_TextureIdMap == nullptr || texture == -1 || texture == -2)
        return 0;
    TextureIdMap::iterator it = g_TextureIdMap->find(texture);
    return it == g_TextureIdMap->end() ? 0 : it->second;
}

void TextureIdMapInsert(TextureID texture, uint32_t native)
{
    SetUpTextureIdMap();
    if (texture == -1 || texture == -2)
        return;
    std::pair<TextureIdMap::iterator, bool> result = g_TextureIdMap->insert(TextureIdMap::value_type(texture, native));
    // insert leaves an existing entry alone, so the new name is written over it: after (5, 10) and
    // then (5, 12), ID 5 gives 12.
    if (!result.second)
        result.first->second = native;
}

void TextureIdMapRemove(TextureID texture)
{
    if (g_TextureIdMap != nullptr && texture != -1 && texture != -2)
        g_TextureIdMap->erase(texture);
}

GfxDevice::GfxDevice()
    : m_PendingProperties(kMemDynamicArray)
    , m_Renderer(kGfxRendererNone)
    , m_UsesOpenGLConventions(false)
    , m_UsesHalfTexelOffset(false)
    , m_MaxBufferedFrames(0)
    , m_VBOList(nullptr)
{
    std::memset(&m_FogParams, 0, sizeof(m_FogParams));
    OnCreate();
}

// The base reset: the device constructors run it once more after their own set-up.
void GfxDevice::OnCreate()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_ActiveRenderTexture = nullptr;
    // Every shader stage points at the shared empty bindings, so the pointers are valid before any
    // program is set.
    for (int i = 0; i < kShaderTypeCount; ++i)
        m_BuiltinBindings[i] = &m_NoBuiltinBindings;
    m_InsideFrame = false;
    m_IsRecording = false;
    m_IsThreadable = false;
    m_FlipProjectionY = false;
    m_GrabCount = 0;
    m_BackBufferDepthFormat = kDepthFormatNone;
    // The head is made on the first run only; a repeated reset keeps it, and the buffers already
    // linked to it stay in the list.
    if (m_VBOList == nullptr)
        m_VBOList = DUROZ_NEW(VBOListNode, kMemGfxDevice)();
    SetUpTextureIdMap();
}

GfxDevice::~GfxDevice()
{
    ReleaseStaticBatchIndexBuffer();
    // Buffers may outlive the device. Detaching each one leaves it pointing at itself, so a later
    // unlink doesn't reach into the head freed below.
    while (m_VBOList->IsLinked())
        m_VBOList->next->Unlink();
    DUROZ_DELETE(m_VBOList, kMemGfxDevice);
    // Clears the published pointer only if it is this device; destroying another one leaves the
    // current device in place.
    if (g_PublishedGfxDevice == this)
        SetGfxDevice(nullptr);
}

void GfxDevice::SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, int, const ShaderLab::PropertySheet*) { LogNoRecording(__LINE__); }
void GfxDevice::RecordSetMaterial(const int[5], const ShaderLab::PropertySheet*) { LogNoRecording(__LINE__); }
void GfxDevice::RecordSetColor(int, const ShaderLab::PropertySheet*) { LogNoRecording(__LINE__); }
void GfxDevice::RecordEnableFog(FogMode, int, int, int, int, const ShaderLab::PropertySheet*) { LogNoRecording(__LINE__); }

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // Bits 0 and 1 hold the normalization mode and bit 2 the backface flag: 6 (binary 110) gives
    // mode 2 with backface true.
    SetNormalizationBackface((NormalizationMode)(transformType & 3), ((transformType >> 2) & 1) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    m_BuiltinParamValues.SetInstanceVectorParam(kShaderInstanceVecScale, Vector4f(0.0f, 0.0f, 0.0f, invScale));
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    m_PendingProperties.CopyFrom(block);
}

GpuProgram* GfxDevice::CreateGpuProgram(const core::string& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramFromText(m_Renderer, source, output);
}

void GfxDevice::DestroyProgramParameters(GpuProgramParameters* parameters)
{
    if (parameters != nullptr)
        DUROZ_DELETE(parameters, kMemGfxDevice);
}

void GfxDevice::SetConstantBufferInfo(int, int) {}


void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle, int mipLevel,
                                          CubemapFace face, uint32_t)
{
    SetRenderTargets(count, colorHandles, depthHandle, mipLevel, face);
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat, DepthBufferFormat)
{
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    // The limit is inclusive and applies to each side separately: with a maximum of 4096, 4096 x
    // 4096 passes and 4097 x 1 fails. The formats play no part.
    return width <= maxSize && height <= maxSize;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the value before the addition, so the first ID is 1 and 0 is not the first
    // one handed out. The atomic step gives concurrent callers different IDs.
    return g_TextureIdCounter.fetch_add(1) + 1;
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    TextureIdMapInsert(texture, (uint32_t)nativeTexture);
}

void GfxDevice::UpdateExternalTexture(TextureID texture, intptr_t nativeTexture)
{
    TextureIdMapInsert(texture, (uint32_t)nativeTexture);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int, int, TextureFormat, int, TextureColorSpace)
{
    SparseTextureInfo info = { 1, 1 };
    return info;
}

void GfxDevice::PresentFrameForPlayer(int)
{
    PresentFrame();
}

void GfxDevice::ResetFrameStats() { m_Stats.ResetFrame(); }
void GfxDevice::BeginFrameStats() { m_Stats.BeginFrameStats(); }
void GfxDevice::EndFrameStats() { m_Stats.EndFrameStats(); }
void GfxDevice::SaveFrameStats() { m_SavedStats.CopyFrameStats(m_Stats); }
void GfxDevice::RestoreFrameStats() { m_Stats.CopyFrameStats(m_SavedStats); }

uint32_t GfxDevice::GetNativeTextureID(TextureID texture)
{
    return TextureIdMapLookup(texture);
}

void GfxDevice::IssuePluginEvent(int eventID)
{
    if (g_RenderEventSource == nullptr)
        return;
    enum
    {
        kMaxCallbacks = 64
    };
    RenderEventCallback callbacks[kMaxCallbacks];
    int count = g_RenderEventSource(callbacks, kMaxCallbacks);
    // The source may report more callbacks than the array holds; without the clamp the loop would
    // read past its end.
    if (count > kMaxCallbacks)
        count = kMaxCallbacks;
    for (int i = 0; i < count; ++i)
    {
        if (callbacks[i] == nullptr)
            continue;
        // The device hooks bracket each callback separately, so AfterPluginEvent has run before
        // the next plugin is called.
        BeforePluginEvent();
        callbacks[i](eventID);
        AfterPluginEvent();
    }
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return g_ComputeBufferIdCounter.fetch_add(1) + 1;
}

Matrix4x4f GfxDevice::GetGPUProjectionMatrix(const Matrix4x4f& projection, bool) const
{
    // Only OpenGL conventions exist on these devices: the matrix needs no change.
    return projection;
}

void GfxDevice::ApplyTextureBinding(int unit, int samplerUnit, const ShaderLab::TextureBinding& binding)
{
    const TextureDimension dim = (TextureDimension)binding.Dimension();
    SetTexture(kShaderFragment, unit, samplerUnit, binding.textureID, dim, binding.mipBias);
    // The texture is bound for any unit, but a transform is set only for units below the texture
    // coordinate limit.
    if (unit < kMaxSupportedTextureCoords)
        SetTextureTransform(unit, dim, (TexGenMode)binding.TexGen(), binding.IsIdentityMatrix(), binding.matrix.GetPtr());
}

void GfxDevice::LinkVBO(VBOListNode& node)
{
    // The list is circular, so inserting before the head appends at the tail.
    node.InsertBefore(*m_VBOList);
}

void GfxDevice::UnlinkVBO(VBOListNode& node)
{
    if (node.IsLinked())
        node.Unlink();
}

size_t GfxDevice::GetVBOCount() const
{
    size_t count = 0;
    // Walks the whole list, so the cost grows with the number of buffers. The head itself isn't
    // counted, and an empty list gives 0.
    for (const VBOListNode* node = m_VBOList->next; node != m_VBOList; node = node->next)
        ++count;
    return count;
}

void GfxThreadableDevice::SetShadersMainThread(ShaderLab::SubProgram* [kShaderTypeCount], const ShaderLab::PropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

GfxDevice& GetUnpublishedGfxDevice()
{
    return GetNullGfxDevice();
}

void SetGfxDevice(GfxDevice* device)
{
    // Stores the pointer and nothing more: the device published before is not destroyed, so its
    // owner still has to delete it.
    g_PublishedGfxDevice = device;
}

void SetGfxDeviceCreator(GfxDeviceCreator creator)
{
    g_DeviceCreator = creator;
}

bool InitializeGfxDevice()
{
    GfxDevice* device = g_DeviceCreator != nullptr ? g_DeviceCreator() : nullptr;
    // A missing creator or a failed creation publishes null, replacing whatever was there, and the
    // function then returns false.
    SetGfxDevice(device);
    ComputeDeferredLightingCapability(GetGraphicsCaps());
    return device != nullptr;
}

namespace
{
    enum
    {
        kMaxReloadHooks = 16
    };
    GraphicsResourceReloadHook g_ReloadHooks[kMaxReloadHooks];
    int g_ReloadHookCount = 0;
}

void AddGraphicsResourceReloadHook(GraphicsResourceReloadHook hook)
{
    for (int i = 0; i < g_ReloadHookCount; ++i)
    {
        // A hook is kept once, however often it is added, so a single removal is enough to drop
        // it.
        if (g_ReloadHooks[i] == hook)
            return;
    }
    if (g_ReloadHookCount < kMaxReloadHooks)
        g_ReloadHooks[g_ReloadHookCount++] = hook;
    else
        ErrorString("Too many graphics resource reload hooks");
}

void RemoveGraphicsResourceReloadHook(GraphicsResourceReloadHook hook)
{
    for (int i = 0; i < g_ReloadHookCount; ++i)
    {
        if (g_ReloadHooks[i] == hook)
        {
            // The last hook fills the gap, so removal changes the call order: taking A out of A,
            // B, C leaves C, B.
            g_ReloadHooks[i] = g_ReloadHooks[--g_ReloadHookCount];
            return;
        }
    }
}

void ReloadGraphicsResources(int flags)
{
    // The count is read again on each pass, so a hook that is added by another hook during the
    // walk is called in the same round.
    for (int i = 0; i < g_ReloadHookCount; ++i)
        g_ReloadHooks[i](flags);
}

void SetRenderEventCallbackSource(RenderEventCallbackSource source)
{
    g_RenderEventSource = source;
}
