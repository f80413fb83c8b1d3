/*
 * Ties a game object's renderers to levels of detail and keeps the group's record in the LOD group
 * manager up to date. Register obtains a record, then binds each resolvable renderer to the levels
 * that list it; Unregister undoes both. m_LODGroupIndex holds the registration state, and the
 * manager writes it back through SetLODGroupIndex whenever a record is added, moved or removed.
 * Setters that change the point, size or levels go through Refresh, which registers again from
 * scratch, while transform changes only update the existing record.
 */
#include "Runtime/Camera/LODGroup.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(LODGroup)

namespace LODGroupDetail
{
    // The reference point's node carries this meta flag in the stored type tree.
    const int kReferencePointMetaFlag = 0x200000;
    // The bit of the change mask that OnTransformChanged tests to choose between a full update and
    // a position update.
    const int kTransformScaleChanged = 8;

    // Adapts the message callback to the member function. The cast relies on InitializeClass
    // registering this callback for the LODGroup class ID; a message without data counts as mask
    // 0, which updates the position only.
    void OnTransformChangedMessage(Object* receiver, int, MessageData* data)
    {
        static_cast<LODGroup*>(receiver)->OnTransformChanged(data != nullptr ? (int)data->value : 0);
    }

    Transform* TransformOfGroup(const LODGroup& group)
    {
        Duroz::GameObject* gameObject = group.GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    }
}

// The index starts at -1, so Refresh and Unregister do nothing until the group has been
// registered.
LODGroup::LODGroup(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_LocalReferencePoint(0.0f, 0.0f, 0.0f)
    , m_Size(1.0f)
    , m_LODGroupIndex(-1)
    , m_Enabled(true)
    , m_ScreenRelativeTransitionHeight(0.0f)
    , m_CachedRenderers(kMemDynamicArray)
{
}

// Releases the renderers and the manager's record, both of which hold a raw pointer to this group.
LODGroup::~LODGroup()
{
    Unregister();
}

// The order of these lines is the stored order. The enabled flag comes last and is one byte with
// no alignment after it, so moving or aligning a field changes the stored form.
template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_LocalReferencePoint, LODGroupDetail::kReferencePointMetaFlag);
    TRANSFER(m_Size);
    TRANSFER(m_ScreenRelativeTransitionHeight);
    TRANSFER(m_LODs);
    TRANSFER_WITH_META(m_Enabled, kHideInEditorMask);
}
DUROZ_IMPLEMENT_SERIALIZE(LODGroup)

void LODGroup::Reset()
{
    Super::Reset();
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.clear();
}

// Appends its levels to m_LODs and so expects the list to be empty, as Reset leaves it.
void LODGroup::PostReset()
{
    Super::PostReset();
    for (float height : { 0.6f, 0.3f, 0.1f })
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

// Stored data may hold more levels than the limit; the surplus is cut from the end, so the first
// eight survive.
void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

// Unregisters in either case, so a group whose object is missing or inactive ends at index -1.
// Unlike Refresh, it can also register a group that was not registered before.
void LODGroup::ReRegister()
{
    Duroz::GameObject* gameObject = GetGameObject();
    Unregister();
    if (gameObject != nullptr && gameObject->IsActive())
        Register();
}

void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ReRegister();
    Refresh();
}

void LODGroup::Deactivate(int operation)
{
    Super::Deactivate(operation);
    Unregister();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Refresh();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Refresh();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    ReRegister();
}

// A null pointer with count 0 empties the list, and a negative count is treated as 0. The old
// renderers are still released afterwards, because Unregister walks the cached renderers and not
// the replaced levels.
void LODGroup::SetLODs(const LOD* lods, int count)
{
    m_LODs.assign(lods, lods + std::max(0, count));
    Refresh();
}

// Registering again gives the group a new record, which drops a forced level and can change the
// index. With groups at 1, 2 and 3, refreshing the first moves the third to 1 and puts the
// refreshed one at 3.
void LODGroup::Refresh()
{
    if (m_LODGroupIndex == -1)
        return;
    Unregister();
    Register();
}

float LODGroup::GetWorldSpaceScale() const
{
    const Transform* transform = LODGroupDetail::TransformOfGroup(*this);
    if (transform == nullptr)
        return 1.0f;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The largest axis by absolute value, so mirroring does not make the size negative: a scale of
    // (-3, 1, 2) gives 3.
    return std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::GetWorldReferencePointAndSize(Vector3f& point, float& size) const
{
    const Transform* transform = LODGroupDetail::TransformOfGroup(*this);
    point = transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
    size = GetWorldSpaceScale() * m_Size;
}

// Expects an unregistered group with an empty renderer cache. The index must be settled before the
// loop below, since it is written into the renderers' scene nodes; AddLODGroup sets it through
// SetLODGroupIndex, while a disabled group takes 0.
void LODGroup::Register()
{
    if (m_Enabled && GetLODGroupManagerPtr() != nullptr)
    {
        Vector3f point;
        float size;
        GetWorldReferencePointAndSize(point, size);
        GetLODGroupManagerPtr()->AddLODGroup(*this, point, size);
    }
    else
        m_LODGroupIndex = 0;

    RendererScene& scene = GetRendererScene();
    for (size_t i = 0; i < m_LODs.size(); i++)
    {
        const uint32_t bit = i < 32 ? 1u << i : 0u;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer.Resolve();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                // The first level that lists the renderer claims it and caches it once. Later
                // levels find this group as owner and only add their bit, so a renderer in levels
                // 0 and 2 ends with mask 1 | 4 = 5.
                renderer->SetLODGroup(this);
                if (renderer->IsInScene())
                    scene.SetNodeLOD(renderer->GetSceneHandle(), (uint32_t)m_LODGroupIndex, bit);
                m_CachedRenderers.push_back(renderer);
            }
            else if (owner != this)
            {
                // The first group keeps the renderer. It is not cached here, so unregistering this
                // group leaves the other group's binding alone.
                core::string message;
                FormatString(message, "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').", renderer->GetName(), GetName(), owner->GetName());
                WarningStringObject(message, renderer->GetInstanceID());
            }
            else if (renderer->IsInScene())
            {
                const int handle = renderer->GetSceneHandle();
                scene.SetNodeLOD(handle, (uint32_t)m_LODGroupIndex, scene.GetNodeLODIndexMask(handle) | bit);
            }
        }
    }
}

// The renderers are released first and the record is removed after that, while m_LODGroupIndex
// still names it, because RemoveLODGroup looks the record up by that index. Index 0 has renderers
// to release but no record.
void LODGroup::Unregister()
{
    if (m_LODGroupIndex == -1)
        return;
    RendererScene& scene = GetRendererScene();
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (renderer->IsInScene())
            scene.SetNodeLOD(renderer->GetSceneHandle(), 0, 0);
    }
    m_CachedRenderers.clear();
    if (m_LODGroupIndex != 0 && GetLODGroupManagerPtr() != nullptr)
        GetLODGroupManagerPtr()->RemoveLODGroup(*this);
    m_LODGroupIndex = -1;
}

// When the manager adds a group the cache is still empty, so only the index is stored. When it
// moves a record, the cached renderers' nodes take the new index and keep their level masks.
void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    if (index < 0)
        return;
    RendererScene& scene = GetRendererScene();
    for (Renderer* renderer : m_CachedRenderers)
    {
        if (renderer->IsInScene())
        {
            const int handle = renderer->GetSceneHandle();
            scene.SetNodeLOD(handle, (uint32_t)index, scene.GetNodeLODIndexMask(handle));
        }
    }
}

void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    for (size_t i = 0; i < m_CachedRenderers.size(); i++)
    {
        if (m_CachedRenderers[i] == renderer)
        {
            // Fills the gap with the last entry, so the order of the cache is not kept. A renderer
            // that is not cached changes nothing.
            m_CachedRenderers[i] = m_CachedRenderers.back();
            m_CachedRenderers.pop_back();
            return;
        }
    }
}

// Compares instance IDs, so no reference has to be resolved. A null renderer gets mask 0, and the
// ID check keeps it from matching entries that are empty. Unregistered and disabled groups both
// report index 0.
void LODGroup::GetLODGroupIndexAndMask(Renderer* renderer, uint32_t* outIndex, uint32_t* outMask) const
{
    const int id = renderer != nullptr ? renderer->GetInstanceID() : 0;
    uint32_t mask = 0;
    for (size_t i = 0; i < m_LODs.size() && i < 32; i++)
    {
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            if (id != 0 && entry.renderer.GetInstanceID() == id)
                mask |= 1u << i;
        }
    }
    *outMask = mask;
    *outIndex = m_LODGroupIndex > 0 ? (uint32_t)m_LODGroupIndex : 0u;
}

void LODGroup::ForceLOD(int index)
{
    // The cast to int keeps the comparison signed; otherwise -1 would turn into a huge unsigned
    // value and fail the test. Index 1 gives mask 2, and a negative index gives mask 0, which ends
    // forcing.
    if (index < (int)m_LODs.size() && m_LODGroupIndex >= 1)
    {
        const uint32_t mask = index >= 0 && index < 32 ? 1u << index : 0u;
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->SetForceLODMask(m_LODGroupIndex, mask);
        return;
    }
    // A disabled group has no record to force, so a valid index is ignored without a warning.
    if (index < (int)m_LODs.size() && m_LODGroupIndex == 0)
        return;
    WarningStringObject("SetLODs: Attempting to force a LOD outside the number available LODs", GetInstanceID());
}

void LODGroup::RecalculateBounds()
{
    const Transform* transform = LODGroupDetail::TransformOfGroup(*this);
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::identity);
    const float inf = std::numeric_limits<float>::infinity();
    // The inverted infinite box lets the first corner replace both ends. If no renderer
    // contributes, minimum stays above maximum, which is how the code below recognises an empty
    // result.
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    for (const LOD& lod : m_LODs)
    {
        for (const LODRenderer& entry : lod.renderers)
        {
            Renderer* renderer = entry.renderer.Resolve();
            if (renderer == nullptr || renderer->GetGameObject() == nullptr)
                continue;
            renderer->UpdateLocalAABB();
            const AABB local = renderer->GetLocalAABB();
            renderer->SetTransformDirty();
            const Matrix4x4f toGroup = worldToLocal * renderer->GetLocalToWorldMatrix();
            for (int corner = 0; corner < 8; corner++)
            {
                // The three low bits of the corner number pick the sign of x, y and z; corner 5 is
                // +x, -y, +z. All eight corners are transformed because a rotation can make any of
                // them the extreme one.
                const Vector3f sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
                const Vector3f p = toGroup.MultiplyPoint3(local.m_Center + Scale(local.m_Extent, sign));
                minimum = Min(minimum, p);
                maximum = Max(maximum, p);
            }
        }
    }
    float size = 1.0f;
    if (minimum.x > maximum.x)
        SetLocalReferencePoint(Vector3f(0.0f, 0.0f, 0.0f));
    else
    {
        SetLocalReferencePoint((minimum + maximum) * 0.5f);
        const Vector3f extent = maximum - minimum;
        size = std::max(extent.x, std::max(extent.y, extent.z));
    }
    const float scale = GetWorldSpaceScale();
    // A world scale near zero skips the division, which would otherwise blow the size up.
    if (scale > 0.0001f)
        size /= scale;
    SetSize(size);
}

void LODGroup::OnTransformChanged(int changeMask)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (m_LODGroupIndex <= 0 || manager == nullptr)
        return;
    Vector3f point;
    float size;
    GetWorldReferencePointAndSize(point, size);
    // Both paths leave a forced level in place, since neither creates a new record. Without the
    // scale bit the distances still hold, so only the point is moved.
    if ((changeMask & LODGroupDetail::kTransformScaleChanged) != 0)
        manager->UpdateLODGroupParameters(m_LODGroupIndex, *this, point, size);
    else
        manager->UpdateLODGroupPosition(m_LODGroupIndex, point);
}

void LODGroup::InitializeClass()
{
    InitializeLODGroupManager();
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->RegisterMessageCallback(kClassID, kOnTransformChanged, &LODGroupDetail::OnTransformChangedMessage, kMessageParameterInt);
}

void LODGroup::CleanupClass()
{
    CleanupLODGroupManager();
}
