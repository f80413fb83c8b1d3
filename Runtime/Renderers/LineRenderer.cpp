/*
 * Stores a line as a list of points with widths and colours at both ends, and draws it as a strip
 * facing the current camera. The setters change the points or parameters and flag the renderer for
 * an update. UpdateTransformInfo then derives the bounds from the points, and Render builds the
 * vertices afresh on each call. A line needs at least two points to be renderable, a rule that
 * loading, resetting and resizing each apply. Points are taken as world or local coordinates
 * depending on m_UseWorldSpace, which both the bounds and the drawing have to respect.
 */
#include "Runtime/Renderers/LineRenderer.h"
#include <cstring>
#include <type_traits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/ColorTransfer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TypeTree.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(LineRenderer)

namespace LineRendererDetail
{
    const int kLineMetaFlags = 0x800;

    // The count and the 12-byte points, or their place in the reader's resource image.
    void ReadPositions(BinaryReadTransfer& transfer, dynamic_array<Vector3f>& points)
    {
        static_assert(sizeof(Vector3f) == 12, "points are stored as laid out in memory");
        CachedReader& reader = transfer.GetCachedReader();
        int32_t count = 0;
        points.clear();
        // With a resource image active, the stream holds just a count and an offset, and the
        // points themselves are copied out of the image.
        if (reader.GetActiveResourceImage() != nullptr)
        {
            int32_t offset = 0;
            reader.Read(count);
            reader.Read(offset);
            // A negative count or offset turns into SIZE_MAX, a request no image can satisfy,
            // instead of wrapping into a plausible size.
            const size_t byteSize = count >= 0 ? (size_t)count * sizeof(Vector3f) : SIZE_MAX;
            const uint8_t* source = reader.FetchResourceImageData(offset >= 0 ? (size_t)offset : SIZE_MAX, byteSize);
            // Cleared before the early return, so the fields that follow are read from the stream
            // even when the points could not be fetched.
            reader.ClearActiveResourceImage();
            if (source == nullptr || count <= 0)
                return;
            points.resize_uninitialized((uint32_t)count);
            memcpy(points.data(), source, byteSize);
            return;
        }
        transfer.ReadArraySize(count);
        // The count comes from the file, so it is checked before memory is reserved for it. A
        // refused or zero count leaves the list empty.
        if (!transfer.ValidateArraySize(count, sizeof(Vector3f)) || count == 0)
            return;
        points.resize_uninitialized((uint32_t)count);
        transfer.ReadDirect(points.data(), (size_t)count * sizeof(Vector3f));
    }

    // The box is kept as centre and half size. The default points (0, 0, 0) and (0, 0, 1) give
    // centre (0, 0, 0.5) and extent (0, 0, 0.5).
    AABB BoxOfPoints(const dynamic_array<Vector3f>& points)
    {
        // Without a point the minimum and maximum would never be set, so the box is zero instead.
        if (points.empty())
            return AABB::zero;
        MinMaxBox box;
        for (const Vector3f& point : points)
            box.Encapsulate(point);
        return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
}

LineRenderer::LineRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererLine, label, mode)
    , m_Positions(kMemRenderer)
    , m_UseWorldSpace(true)
{
    // A new line has no points yet. AwakeFromLoad or Reset turns rendering on.
    SetRenderable(false);
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    using namespace LineRendererDetail;
    Super::Transfer(transfer);
    // The line's own fields hold no references.
    if constexpr (!std::is_same<TransferFunction, PPtrRemapTransfer>::value)
    {
        // The group m_Parameters is announced only when the type tree is built. The other
        // transfers handle its fields one after another, so the order here is the stored layout
        // and must not change.
        constexpr bool kTypeTree = std::is_same<TransferFunction, TypeTreeBuildTransfer>::value;
        if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
            ReadPositions(transfer, m_Positions);
        else
            transfer.Transfer(m_Positions, "m_Positions", kLineMetaFlags);
        if constexpr (kTypeTree)
            transfer.BeginTransfer("m_Parameters", "LineParameters", &m_Parameters, kLineMetaFlags);
        transfer.Transfer(m_Parameters.startWidth, "startWidth", kLineMetaFlags);
        transfer.Transfer(m_Parameters.endWidth, "endWidth", kLineMetaFlags);
        TransferColorRGBA32(transfer, m_Parameters.startColor, "m_StartColor", kLineMetaFlags);
        TransferColorRGBA32(transfer, m_Parameters.endColor, "m_EndColor", kLineMetaFlags);
        if constexpr (kTypeTree)
            transfer.EndTransfer();
        // The stream is not aligned after the flag.
        TRANSFER(m_UseWorldSpace);
    }
}
DUROZ_IMPLEMENT_SERIALIZE(LineRenderer)

void LineRenderer::InitializeClass()
{
    // Data stored under the older field name still finds its way into m_UseWorldSpace.
    RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The points come from the stream, so whether there is a line to draw is known only now.
    SetRenderable(m_Positions.size() >= 2);
    // An object just read from a file matches what is stored, so it is not marked as changed.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        SetDirty();
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    // The default line is one unit long along z, which makes it renderable at once.
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 1.0f));
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetRenderable(true);
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_BoundsDirty)
        SetDirty();
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    SetDirty();
}

void LineRenderer::SetColors(const ColorRGBAf& startColor, const ColorRGBAf& endColor)
{
    m_Parameters.startColor = ColorRGBA32(startColor);
    m_Parameters.endColor = ColorRGBA32(endColor);
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", GetInstanceID());
        // After the error the call goes on with 0, which empties the line and stops it from being
        // rendered.
        count = 0;
    }
    SetPendingUpdate(true);
    // Existing points are kept and added ones start at the origin. Going from 2 to 4 leaves points
    // 2 and 3 at (0, 0, 0) until SetPosition moves them.
    m_Positions.resize_initialized((uint32_t)count, Vector3f(0.0f, 0.0f, 0.0f));
    SetRenderable(count >= 2);
    SetDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetPendingUpdate(true);
    // The sign is tested first, since a negative index cast to unsigned would turn into a huge
    // one. A bad index logs an error and changes no point.
    if (index < 0 || (uint32_t)index >= m_Positions.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[index] = position;
    SetDirty();
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    // The same points now mean other places, so the bounds have to be worked out again.
    SetPendingUpdate(true);
    SetDirty();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        m_TransformInfo.transformType = transform.GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
    }
    if (!m_BoundsDirty)
        return;
    const AABB box = LineRendererDetail::BoxOfPoints(m_Positions);
    if (m_UseWorldSpace)
    {
        // World space points do not move with the transform, so their box is the world box as it
        // stands and the local one is derived through the inverse matrix.
        m_TransformInfo.worldAABB = box;
        m_TransformInfo.localAABB = TransformAABB(box, transform.GetWorldToLocalMatrix());
    }
    else
    {
        // Here the points are local, so the derivation runs the other way.
        m_TransformInfo.localAABB = box;
        Matrix4x4f localToWorld;
        transform.GetLocalToWorldMatrix(localToWorld);
        m_TransformInfo.worldAABB = TransformAABB(box, localToWorld);
    }
}

void LineRenderer::Render(int, const VertexChannelBindings& channels)
{
    const int count = (int)m_Positions.size();
    CameraRegistry* cameras = GetCameraRegistryPtr();
    // The strip is turned towards the camera, so without a current one there is nothing to build.
    Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    if (count < 2 || camera == nullptr)
        return;
    // A scratch array for the points in world space. m_Positions itself stays in the space it was
    // set in.
    LineStripPoints points(count);
    Vector3f* world = points.Get();
    if (m_UseWorldSpace)
        memcpy(world, m_Positions.data(), sizeof(Vector3f) * (size_t)count);
    else
    {
        Transform& transform = GetTransform();
        for (int i = 0; i < count; i++)
            world[i] = transform.TransformPoint(m_Positions[i]);
    }

    MinMaxBox scratch;
    // Writes the strip into the dynamic vertex buffer that DrawChunk draws below. If no chunk
    // could be written, there is nothing to draw.
    if (!WriteLineStripChunk(m_Parameters, world, count, nullptr, camera->GetWorldToCameraMatrix(), scratch))
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();

    // The vertices are in camera space.
    device.SetWorldMatrix(camera->GetCameraToWorldMatrix());
    // Has to come before the draw call, which uses the properties set at that moment.
    if (m_CustomProperties != nullptr)
        device.SetMaterialProperties(*m_CustomProperties);
    vbo.DrawChunk(channels);
}
