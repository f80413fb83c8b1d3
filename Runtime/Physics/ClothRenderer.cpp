/*
 * Uploads a simulated cloth to a dynamic vertex buffer and draws it. Each draw finds the cloth on
 * the game object; if a step has left new vertices, Draw pulls them, clears the cloth's kit vertex
 * count, recomputes the bounds and refills the buffer, and otherwise it reuses what was uploaded.
 * UpdateTransformInfo does the same pull while no bounds exist yet, so culling has a box before
 * the first draw. Visibility changes add or remove one pause on the cloth, with a flag that keeps
 * the two balanced.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ClothRenderer)

namespace
{
    // These three need no size check: RefillBuffer extends the colours itself before the copy, and
    // the copy loop tests the length of the normals.
    const uint32_t kAlwaysAvailable = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);

    // Copies bytes because the target is a raw interleaved buffer; memcpy asks for no alignment
    // there.
    void CopyInto(uint8_t* destination, const void* source, size_t size) { std::memcpy(destination, source, size); }
}

ClothRenderer::ClothRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererCloth, label, mode)
    , m_VBO(nullptr)
    , m_UploadedChannels(0)
    , m_MissingChannels(0)
    , m_BoundsCenter(0.0f, 0.0f, 0.0f)
    , m_BoundsExtents(0.0f, 0.0f, 0.0f)
    , m_PauseWhenNotVisible(true)
    , m_PausedForInvisibility(false)
    , m_ClothBoundsDirty(true)
{
}

ClothRenderer::~ClothRenderer()
{
    // The buffer belongs to this renderer and goes back to the device that is current at this
    // moment, so that device must outlive the renderer.
    if (m_VBO != nullptr)
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

template<class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    // The base fields come first, which leaves m_PauseWhenNotVisible as the last field of the
    // stored form.
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}
DUROZ_IMPLEMENT_SERIALIZE(ClothRenderer)

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Can run more than once in the renderer's life, so a buffer that exists is kept.
    if (m_VBO == nullptr)
    {
        m_VBO = GetGfxDevice().CreateVBO();
        if (m_VBO != nullptr)
        {
            // Vertices change with the simulation steps and indices can change with a tear, hence
            // dynamic storage for both.
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(true);
        }
    }
    // With nothing marked as uploaded, the next Draw that asks for a channel refills the buffer.
    m_UploadedChannels = 0;
    m_MissingChannels = 0;
}

// Looked up at each call and not cached, so the result follows components being added or removed.
// Null without a game object or without a cloth.
InteractiveCloth* ClothRenderer::GetCloth() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<InteractiveCloth>() : nullptr;
}

void ClothRenderer::BecameVisible()
{
    Super::BecameVisible();
    // Tests the pause this renderer made and not the setting. If m_PauseWhenNotVisible is switched
    // off while the cloth is unseen, the pause is still taken back here.
    if (!m_PausedForInvisibility)
        return;
    m_PausedForInvisibility = false;
    if (InteractiveCloth* cloth = GetCloth())
        cloth->ChangePauseCount(false);
}

void ClothRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    // A second call without a BecameVisible in between must not add a second pause, because only
    // one would be removed later.
    if (!m_PauseWhenNotVisible || m_PausedForInvisibility)
        return;
    m_PausedForInvisibility = true;
    if (InteractiveCloth* cloth = GetCloth())
        cloth->ChangePauseCount(true);
}

void ClothRenderer::UpdateClothBounds(InteractiveCloth& cloth)
{
    const dynamic_array<Vector3f>& positions = cloth.GetDrawingPositions();
    const uint32_t count = std::min<uint32_t>(cloth.GetSimulationVertexCount(), (uint32_t)positions.size());
    // Starting at the first vertex keeps the world origin out of the box when the cloth lies far
    // from it.
    m_BoundsCenter = count > 0 ? positions[0] : Vector3f(0.0f, 0.0f, 0.0f);
    m_BoundsExtents = Vector3f(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < count; i++)
    {
        const Vector3f& p = positions[i];
        // The box is kept as centre and half size, so it is turned into corners, widened and
        // turned back for each vertex. With x from 0 to 0 and a vertex at 1, the corners become 0
        // and 1, giving centre 0.5 and extent 0.5.
        const Vector3f low = m_BoundsCenter - m_BoundsExtents;
        const Vector3f high = m_BoundsCenter + m_BoundsExtents;
        const Vector3f minimum(std::min(p.x, low.x), std::min(p.y, low.y), std::min(p.z, low.z));
        const Vector3f maximum(std::max(p.x, high.x), std::max(p.y, high.y), std::max(p.z, high.z));
        m_BoundsCenter = (minimum + maximum) * 0.5f;
        m_BoundsExtents = (maximum - minimum) * 0.5f;
    }
    SetDirty();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::UpdateTransformInfo()
{
    // The vertices are already in world space, so the game object's own transform must not be
    // applied again.
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.transformType = 0;
    InteractiveCloth* cloth = GetCloth();
    if (m_ClothBoundsDirty && cloth != nullptr)
    {
        cloth->ProcessSimulatedMesh();
        // Marks the step as taken, the same order as in Draw: pull, clear, then bounds from the
        // fresh positions.
        cloth->ClearKitVertexCount();
        UpdateClothBounds(*cloth);
    }
    const AABB bounds(m_BoundsCenter, m_BoundsExtents);
    m_TransformInfo.worldAABB = bounds;
    const Duroz::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // The local box is derived from the world one, the reverse of the usual direction. Without a
    // transform the two are equal.
    m_TransformInfo.localAABB = transform != nullptr ? TransformAABB(bounds, transform->GetWorldToLocalMatrixNoScale()) : bounds;
}

void ClothRenderer::RefillBuffer(InteractiveCloth& cloth, uint32_t requestedChannels)
{
    const dynamic_array<Vector3f>& positions = cloth.GetDrawingPositions();
    const dynamic_array<Vector3f>& normals = cloth.GetDrawingNormals();
    dynamic_array<ColorRGBA32>& colors = cloth.GetColors();
    // Colours set earlier survive and new entries turn white. When a tear takes 25 vertices to 26,
    // one entry is added.
    if (colors.size() != positions.size())
    {
        const size_t before = std::min(colors.size(), positions.size());
        colors.resize_uninitialized(positions.size());
        for (size_t i = before; i < colors.size(); i++)
            colors[i] = ColorRGBA32(255, 255, 255, 255);
    }
    // An optional array counts only if it has one entry per drawn vertex; a shorter one is treated
    // as missing, so the copy loop can index it without a check.
    uint32_t available = kAlwaysAvailable;
    if (cloth.GetUV0().size() == positions.size())
        available |= 1u << kShaderChannelTexCoord0;
    if (cloth.GetUV1().size() == positions.size())
        available |= 1u << kShaderChannelTexCoord1;
    if (cloth.GetTangents().size() == positions.size())
        available |= 1u << kShaderChannelTangent;
    m_MissingChannels = requestedChannels & ~available;
    const uint32_t used = requestedChannels & available;
    const uint32_t vertexCount = std::min<uint32_t>(cloth.GetRenderVertexCount(), (uint32_t)positions.size());

    VertexData data;
    // All channels share stream 0 and are interleaved, so the stride depends on which channels are
    // used.
    const uint32_t streams[kMaxVertexStreams] = { used, 0, 0, 0 };
    data.Allocate(used, vertexCount, streams, VertexData::kDefaultFormats);
    uint8_t* out = data.GetDataPtr();
    // No memory is normal for zero vertices; with vertices it means that the allocation gave
    // nothing to write to.
    if (out == nullptr && vertexCount > 0)
        return;
    for (uint32_t v = 0; v < vertexCount; v++)
    {
        if ((used & (1u << kShaderChannelVertex)) != 0)
            CopyInto(data.GetChannelBegin(kShaderChannelVertex) + (size_t)v * data.GetChannelStride(kShaderChannelVertex), &positions[v], sizeof(Vector3f));
        if ((used & (1u << kShaderChannelNormal)) != 0 && v < normals.size())
            CopyInto(data.GetChannelBegin(kShaderChannelNormal) + (size_t)v * data.GetChannelStride(kShaderChannelNormal), &normals[v], sizeof(Vector3f));
        if ((used & (1u << kShaderChannelColor)) != 0)
            CopyInto(data.GetChannelBegin(kShaderChannelColor) + (size_t)v * data.GetChannelStride(kShaderChannelColor), &colors[v], sizeof(ColorRGBA32));
        if ((used & (1u << kShaderChannelTexCoord0)) != 0)
            CopyInto(data.GetChannelBegin(kShaderChannelTexCoord0) + (size_t)v * data.GetChannelStride(kShaderChannelTexCoord0), &cloth.GetUV0()[v], sizeof(Vector2f));
        if ((used & (1u << kShaderChannelTexCoord1)) != 0)
            CopyInto(data.GetChannelBegin(kShaderChannelTexCoord1) + (size_t)v * data.GetChannelStride(kShaderChannelTexCoord1), &cloth.GetUV1()[v], sizeof(Vector2f));
        if ((used & (1u << kShaderChannelTangent)) != 0)
            CopyInto(data.GetChannelBegin(kShaderChannelTangent) + (size_t)v * data.GetChannelStride(kShaderChannelTangent), &cloth.GetTangents()[v], sizeof(Vector4f));
    }
    m_VBO->SetVertexData(data);
    // Recorded after the upload, so Draw compares later requests with what the buffer really
    // holds.
    m_UploadedChannels = used;
    m_VBO->SetIndexData(IndexBufferData{ cloth.GetDrawingIndices().data(), cloth.GetRenderIndexCount() });
}

void ClothRenderer::Draw(uint32_t requestedChannels, const VertexChannelBindings& channels)
{
    InteractiveCloth* cloth = GetCloth();
    // A cloth with no simulated vertices may still have a first step waiting, so both counts must
    // be zero to skip the draw.
    if (cloth == nullptr || m_VBO == nullptr || (cloth->GetSimulationVertexCount() == 0 && cloth->GetKitVertexCount() == 0))
        return;
    const bool newData = cloth->GetKitVertexCount() != 0;
    // Refills for a channel not yet uploaded, for a new step, or for contents lost by the device.
    // In the latter two cases the channel mask alone would not show it.
    if ((requestedChannels & ~m_UploadedChannels) != 0 || newData || m_VBO->IsVertexBufferLost())
    {
        if (newData)
        {
            cloth->ProcessSimulatedMesh();
            cloth->ClearKitVertexCount();
            UpdateClothBounds(*cloth);
        }
        RefillBuffer(*cloth, requestedChannels);
    }
    // Set before the draw call, which is what uses them.
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    m_VBO->DrawIndexed(channels, 0, cloth->GetSimulationIndexCount(), kPrimitiveTriangles, 0, cloth->GetRenderVertexCount());
}

void ClothRenderer::Render(int, const VertexChannelBindings& channels)
{
    Draw(channels.GetSourceMap(), channels);
}
