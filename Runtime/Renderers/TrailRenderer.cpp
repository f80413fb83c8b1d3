/*
 * Records where an object has been and draws those positions as a camera-facing strip that
 * shortens as points age. A transform message sets a flag, UpdateRenderer then drops old points
 * and adds a new one, and Render expands the list into vertices for the current camera. The list
 * runs from newest to oldest, and both the expiry and the drawing rely on that order. Update and
 * draw also share world-space bounds: the update can only grow them, while drawing replaces them
 * with the strip's exact box.
 */
#include "Runtime/Renderers/TrailRenderer.h"
#include <algorithm>
#include <type_traits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/ColorTransfer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TrailRenderer)

namespace TrailRendererDetail
{
    const int kTrailMetaFlags = 0x800;
    // Due before anything else in the next delayed-call pass.
    const float kAutodestructDelay = -100.0f;
    // Indexed in step with m_Colors. If the table size grows, names must be added too, or the new
    // entries are null.
    const char* const kColorNames[kLineStripColorTableSize] = { "m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]" };

    void OnTransformChanged(Object* receiver, int, MessageData*)
    {
        static_cast<TrailRenderer*>(receiver)->TransformChanged();
    }

    // Without a time manager each point gets time 0, and with a lifetime of zero or more none
    // expires.
    float CurrentTime()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? (float)time->GetCurTime() : 0.0f;
    }

    bool operator!=(const MinMaxBox& a, const MinMaxBox& b)
    {
        return a.m_Min != b.m_Min || a.m_Max != b.m_Max;
    }
}

TrailRenderer::TrailRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererTrail, label, mode)
    , m_Time(5.0f)
    , m_MinVertexDistance(0.1f)
    , m_Autodestruct(false)
    , m_TransformChanged(true)
    , m_TrailSeen(false)
    , m_Bounds(Vector3f::zero, Vector3f::zero)
{
    ResetColors();
    m_Parameters.colorTable = m_Colors;
}

// Opaque white except for the last entry, whose alpha is 0, so the default colours end in full
// transparency.
void TrailRenderer::ResetColors()
{
    for (int i = 0; i < kLineStripColorTableSize - 1; i++)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[kLineStripColorTableSize - 1] = ColorRGBA32(255, 255, 255, 0);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    ResetColors();
    // With the points cleared as well, the next update starts a new trail at the current position.
    m_TransformChanged = true;
    m_Points.clear();
}

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    using namespace TrailRendererDetail;
    Super::Transfer(transfer);
    // The trail's own fields hold no references.
    if constexpr (!std::is_same<TransferFunction, PPtrRemapTransfer>::value)
    {
        constexpr bool kTypeTree = std::is_same<TransferFunction, TypeTreeBuildTransfer>::value;
        TRANSFER_WITH_META(m_Time, kTrailMetaFlags);
        transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", kTrailMetaFlags);
        transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", kTrailMetaFlags);
        // The enclosing node exists only in the type tree. Data streams hold the colours one after
        // another with nothing around them.
        if constexpr (kTypeTree)
            transfer.BeginTransfer("m_Colors", "Gradient", m_Colors, kTrailMetaFlags);
        for (int i = 0; i < kLineStripColorTableSize; i++)
            TransferColorRGBA32(transfer, m_Colors[i], kColorNames[i], 0);
        if constexpr (kTypeTree)
            transfer.EndTransfer();
        TRANSFER(m_MinVertexDistance);
        // The stream is not aligned after the flag.
        TRANSFER(m_Autodestruct);
        // After a load with the flag off, a trail has to be seen again before autodestruct can
        // act.
        if (transfer.IsReading() && !m_Autodestruct)
            m_TrailSeen = false;
    }
}
DUROZ_IMPLEMENT_SERIALIZE(TrailRenderer)

void TrailRenderer::InitializeClass()
{
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnTransformChanged, &TrailRendererDetail::OnTransformChanged, kMessageParameterInt);
}

void TrailRenderer::TransformChanged()
{
    SetTransformDirty();
    m_TransformChanged = true;
}

void TrailRenderer::UpdateRenderer()
{
    using namespace TrailRendererDetail;
    Super::UpdateRenderer();
    const float now = CurrentTime();
    // The oldest point is at the back, so the loop can stop at the first one still alive. With a
    // lifetime of 5, a point from time 2 is still there at 7 and goes just after it.
    while (!m_Points.empty() && now > m_Time + m_Points.back().time)
        m_Points.pop_back();

    if (m_TransformChanged)
    {
        const Vector3f position = GetTransform().GetPosition();
        // Comparing squares saves a root. With the default 0.1, a move of 0.05 adds no point; the
        // empty test must come first because front() needs an element.
        if (m_Points.empty() || SqrMagnitude(position - m_Points.front().position) > m_MinVertexDistance * m_MinVertexDistance)
            m_Points.push_front(TrailPoint{ position, now });
        // Half the larger width, as the strip reaches that far to each side of its points: widths
        // 1 and 0.5 give 0.5.
        const float w = 0.5f * std::max(m_Parameters.startWidth, m_Parameters.endWidth);
        // The list can't be empty here, since an empty one has just received a point.
        const Vector3f& newest = m_Points.front().position;
        m_Bounds.Encapsulate(newest - Vector3f(w, w, w));
        m_Bounds.Encapsulate(newest + Vector3f(w, w, w));
        SetDirty();
    }

    // Remembering that a trail once existed keeps autodestruct from removing an object that has
    // not moved yet.
    if (m_Points.size() > 1)
        m_TrailSeen = true;
    else if (m_Autodestruct && m_TrailSeen && IsWorldPlaying())
    {
        // Delayed, so the object is not destroyed in the middle of its own update.
        if (Duroz::GameObject* gameObject = GetGameObject())
            DestroyObjectDelayed(gameObject, kAutodestructDelay);
    }
    // Points age even while the object stands still, so another update is requested each time.
    SetPendingUpdate(true);
    m_TransformChanged = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.transformType = transform.GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
    // The bounds are already in world space and only change form: -1 to 3 becomes centre 1 and
    // extent 2.
    m_TransformInfo.worldAABB = AABB((m_Bounds.m_Min + m_Bounds.m_Max) * 0.5f, (m_Bounds.m_Max - m_Bounds.m_Min) * 0.5f);
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // Works backwards from the world box, undoing position and rotation but not scale, which
    // matches the invScale of 1 above.
    m_TransformInfo.localAABB = InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation);
}

void TrailRenderer::Render(int, const VertexChannelBindings& channels)
{
    using namespace TrailRendererDetail;
    const int count = (int)m_Points.size();
    CameraRegistry* cameras = GetCameraRegistryPtr();
    Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    // A strip needs two points, and its vertices depend on the camera that is drawing.
    if (count < 2 || camera == nullptr)
        return;
    // A copy, so moving the first position to the object leaves the recorded points alone. Without
    // that move the strip would trail behind by up to the minimum vertex distance.
    LineStripPoints points(count);
    Vector3f* world = points.Get();
    int i = 0;
    for (const TrailPoint& point : m_Points)
        world[i++] = point.position;
    // The strip always starts where the object is now.
    world[0] = GetTransform().GetPosition();

    MinMaxBox box;
    if (!WriteLineStripChunk(m_Parameters, world, count, m_Colors, camera->GetWorldToCameraMatrix(), box))
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();

    const float w = 0.5f * std::max(m_Parameters.startWidth, m_Parameters.endWidth);
    // The box covers only the centre line, so it gets the same margin as in UpdateRenderer;
    // otherwise the two would disagree on every frame.
    box.m_Min -= Vector3f(w, w, w);
    box.m_Max += Vector3f(w, w, w);
    // Expired points make the box shrink, which the update never does. The renderer is marked
    // dirty only on a real change.
    if (box != m_Bounds)
    {
        m_Bounds = box;
        SetDirty();
    }

    // The vertices are in camera space.
    device.SetWorldMatrix(camera->GetCameraToWorldMatrix());
    if (m_CustomProperties != nullptr)
        device.SetMaterialProperties(*m_CustomProperties);
    // Draws the chunk written above, so the matrix and the custom properties have to be set before
    // this call.
    vbo.DrawChunk(channels);
}
