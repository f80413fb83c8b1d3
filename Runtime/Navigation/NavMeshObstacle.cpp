/*
 * Represents an obstacle in one of two ways: as a cylinder record in the crowd, or as an entry
 * with the carving manager that cuts the mesh. UpdateCarving switches between the two when the
 * carve flag changes, and an index of -1 means that the matching registration is absent. Transform
 * messages update the crowd record at once but only mark the carve shape dirty. CarveShapeChanged
 * later weighs the dirty bits against the shape that WriteCarveShape last recorded. The manager,
 * crowd and carving manager may each be missing, so every use looks them up again.
 */
#include "Runtime/Navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Navigation/CarvingManager.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NavMeshObstacle)

namespace
{
    // Keeps radius and height above zero.
    const float kObstacleMinimumSize = 1e-5f;

    dtAgentCrowd* ObstacleCrowd()
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        return manager != nullptr ? manager->GetCrowd() : nullptr;
    }

    CarvingManager* ObstacleCarvingManager()
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        return manager != nullptr ? manager->GetCarvingManager() : nullptr;
    }

}

// Only the authored settings are stored; indices, velocity and the last carved shape belong to the
// running session.
template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Height);
    TRANSFER(m_MoveThreshold);
    TRANSFER(m_Carve);
}

DUROZ_IMPLEMENT_SERIALIZE(NavMeshObstacle)

NavMeshObstacle::NavMeshObstacle(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_ManagerIndex(-1)
    , m_CrowdIndex(-1)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_CarvePosition(0.0f, 0.0f, 0.0f)
    , m_CarveRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_CarveScale(1.0f, 1.0f, 1.0f)
    , m_CarveExtentsSquared(0.0f)
    , m_CarveDirty(kCarveForced)
    , m_CarvingIndex(-1)
{
    // Radius, height, threshold and the carve flag are missing from the initializer list and get
    // their first values here.
    Reset();
}

NavMeshObstacle::~NavMeshObstacle()
{
    // Carving may have been switched while disabled: nothing else takes back the carving entry
    // and the crowd record then.
    RemoveFromCrowd();
    if (m_CarvingIndex != -1)
        if (CarvingManager* carving = ObstacleCarvingManager())
            carving->Remove(m_CarvingIndex);
    if (m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterObstacle(m_ManagerIndex);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_MoveThreshold = 0.0f;
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_Carve = false;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN takes the floor.
    if (!(m_Radius >= kObstacleMinimumSize))
        m_Radius = kObstacleMinimumSize;
    if (!(m_Height >= kObstacleMinimumSize))
        m_Height = kObstacleMinimumSize;
    if (!(m_MoveThreshold >= 0.0f))
        m_MoveThreshold = 0.0f;
}

void NavMeshObstacle::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(kClassID_NavMeshObstacle, kOnTransformChanged, &NavMeshObstacle::OnTransformChangedMessage, kMessageParameterInt);
    handler.RegisterMessageCallback(kClassID_NavMeshObstacle, kOnDidVelocityChange, &NavMeshObstacle::OnDidVelocityChangeMessage, kMessageParameterVelocityChange);
}

void NavMeshObstacle::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
{
    // A message without data counts as mask 0, which changes nothing.
    static_cast<NavMeshObstacle*>(receiver)->TransformChanged(data != nullptr ? data->GetInt() : 0);
}

void NavMeshObstacle::OnDidVelocityChangeMessage(Object* receiver, int, MessageData* data)
{
    if (data != nullptr && data->GetObject<Vector3f>() != nullptr)
        static_cast<NavMeshObstacle*>(receiver)->SetVelocity(*data->GetObject<Vector3f>());
}

Transform* NavMeshObstacle::GetTransformPtr() const
{
    Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The crowd knows only upright cylinders, so the larger horizontal scale wins and mirrored axes
// count by magnitude. With radius 0.5, height 2 and scale (2, 3, -4), the result is radius 2 and
// height 6.
void NavMeshObstacle::ScaledSize(float& radius, float& height) const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (Transform* transform = GetTransformPtr())
        scale = transform->GetWorldScaleLossy();
    radius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    height = std::fabs(scale.y) * m_Height;
}

// Does nothing outside the crowd, so the setters may be called at any time; AddToCrowd writes the
// current values when a record is made.
void NavMeshObstacle::WriteCrowdRecord()
{
    dtAgentCrowd* crowd = ObstacleCrowd();
    if (crowd == nullptr || m_CrowdIndex == -1)
        return;
    float radius, height;
    ScaledSize(radius, height);
    crowd->setObstacleSize(m_CrowdIndex, radius, height);
    if (Transform* transform = GetTransformPtr())
    {
        const Vector3f position = transform->GetPosition();
        crowd->setObstaclePosition(m_CrowdIndex, position.GetPtr());
    }
}

void NavMeshObstacle::ResetFromBounds()
{
    AABB bounds;
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // Measures how far the bounds reach from the object's origin, not their half-width:
        // center.x 0.2 with extent.x 0.5 reaches 0.7. World scale is left out here because
        // ScaledSize applies it later.
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

// Values from scripts that are not finite are ignored, as the crowd would spread them.
void NavMeshObstacle::SetRadius(float radius)
{
    if (!std::isfinite(radius))
        return;
    m_Radius = std::max(radius, kObstacleMinimumSize);
    WriteCrowdRecord();
}

void NavMeshObstacle::SetHeight(float height)
{
    if (!std::isfinite(height))
        return;
    m_Height = std::max(height, kObstacleMinimumSize);
    WriteCrowdRecord();
}

void NavMeshObstacle::SetVelocity(const Vector3f& velocity)
{
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
        return;
    // Kept even without a crowd record, so GetVelocity reports the last finite value.
    m_Velocity = velocity;
    dtAgentCrowd* crowd = ObstacleCrowd();
    if (crowd != nullptr && m_CrowdIndex != -1)
        crowd->setObstacleVelocity(m_CrowdIndex, velocity.GetPtr());
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    UpdateCarving();
}

// Leaves the obstacle out, with index -1, when the world is not playing, no crowd exists or the
// crowd refuses another record. OnNavMeshSet tries again at the next mesh.
void NavMeshObstacle::AddToCrowd()
{
    if (!IsWorldPlaying() || m_CrowdIndex != -1)
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = ObstacleCrowd();
    if (manager == nullptr || manager->GetCrowdQuery() == nullptr || crowd == nullptr)
        return;
    int index = -1;
    if (!crowd->addObstacle(&index))
        return;
    // Has to be set before WriteCrowdRecord, which returns early while the index is -1.
    m_CrowdIndex = index;
    WriteCrowdRecord();
    // A new record starts at rest whatever m_Velocity holds; the next SetVelocity replaces this.
    const Vector3f still(0.0f, 0.0f, 0.0f);
    crowd->setObstacleVelocity(m_CrowdIndex, still.GetPtr());
}

void NavMeshObstacle::RemoveFromCrowd()
{
    if (m_CrowdIndex == -1)
        return;
    if (dtAgentCrowd* crowd = ObstacleCrowd())
        crowd->removeObstacle(&m_CrowdIndex);
    // Cleared even when the crowd is already gone, so that a later AddToCrowd is not blocked by a
    // stale index.
    m_CrowdIndex = -1;
}

// Brings the registration in line with m_Carve. Before the first mesh there is no carving manager
// and nothing happens; OnNavMeshSet makes up for it.
void NavMeshObstacle::UpdateCarving()
{
    CarvingManager* carving = ObstacleCarvingManager();
    if (carving == nullptr)
        return;
    if (m_Carve && m_CarvingIndex == -1)
    {
        m_CarvingIndex = carving->Add(*this);
        // A carving obstacle is a hole in the mesh, so its cylinder is withdrawn from the crowd.
        RemoveFromCrowd();
    }
    else if (!m_Carve && m_CarvingIndex != -1)
    {
        carving->Remove(m_CarvingIndex);
        AddToCrowd();
    }
    m_CarveDirty |= kCarveForced;
}

void NavMeshObstacle::OnNavMeshSet()
{
    if (m_CrowdIndex == -1)
        AddToCrowd();
    // Listed before the first mesh made the carving manager: the entry comes now.
    if (m_Carve && m_CarvingIndex == -1)
        UpdateCarving();
    m_CarveDirty |= kCarveForced;
}

void NavMeshObstacle::AddToManager()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterObstacle(*this, m_ManagerIndex);
    // The crowd comes first; if UpdateCarving then makes a carving entry, it takes the crowd
    // record out again.
    AddToCrowd();
    UpdateCarving();
}

void NavMeshObstacle::RemoveFromManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterObstacle(m_ManagerIndex);
    if (m_CarvingIndex != -1)
        if (CarvingManager* carving = ObstacleCarvingManager())
            carving->Remove(m_CarvingIndex);
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading can change m_Carve without going through SetCarving, so a listed obstacle is
    // reconciled here. One that is not listed yet gets this from AddToManager.
    if (m_ManagerIndex != -1)
        UpdateCarving();
    WriteCrowdRecord();
}

// The message bits and the carve bits differ: scale arrives as 8 but is kept as kCarveScaled,
// which is 4, while 8 among the carve bits means forced. The mask therefore must not be copied
// across; a mask of 9 becomes 5. The bits pile up until WriteCarveShape clears them.
void NavMeshObstacle::TransformChanged(int mask)
{
    if ((mask & 1) != 0)
        m_CarveDirty |= kCarveMoved;
    if ((mask & 2) != 0)
        m_CarveDirty |= kCarveRotated;
    if ((mask & 8) != 0)
        m_CarveDirty |= kCarveScaled;
    dtAgentCrowd* crowd = ObstacleCrowd();
    if (crowd == nullptr || m_CrowdIndex == -1)
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    // Rotation needs no crowd update because the cylinder is upright.
    if ((mask & 1) != 0)
    {
        const Vector3f position = transform->GetPosition();
        crowd->setObstaclePosition(m_CrowdIndex, position.GetPtr());
    }
    if ((mask & 8) != 0)
    {
        float radius, height;
        ScaledSize(radius, height);
        crowd->setObstacleSize(m_CrowdIndex, radius, height);
    }
}

// Compares with the last written shape, not with the previous frame, so slow drift adds up: with a
// threshold of 1, two steps of 0.6 in one direction give 1.44 > 1 and trigger a cut. The
// comparisons are strict, so a threshold of 0 still ignores a message that left the transform as
// it was. The dirty bits are not cleared here.
bool NavMeshObstacle::CarveShapeChanged() const
{
    if (m_CarveDirty == 0)
        return false;
    if ((m_CarveDirty & kCarveForced) != 0)
        return true;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    const float t2 = m_MoveThreshold * m_MoveThreshold;
    if ((m_CarveDirty & kCarveMoved) != 0 && SqrMagnitude(transform->GetPosition() - m_CarvePosition) > t2)
        return true;
    if ((m_CarveDirty & kCarveRotated) != 0)
    {
        const Quaternionf q = transform->GetRotation();
        // A quaternion and its negative describe the same rotation, hence the absolute value.
        // Rounding can push the product just above 1, where acos would return NaN and the
        // comparison below would fail, hence the clamp.
        const float dot = std::fabs(q.x * m_CarveRotation.x + q.y * m_CarveRotation.y + q.z * m_CarveRotation.z + q.w * m_CarveRotation.w);
        const float angle = 2.0f * std::acos(std::min(dot, 1.0f));
        // Angle times size approximates how far the box's corners travel. With extents (1, 1, 1)
        // and scale (1, 1, 1) the size factor is 3 * 3 = 9, so at a threshold of 0.5 a turn beyond
        // about 0.167 radians counts.
        if (angle * angle * (m_CarveExtentsSquared * SqrMagnitude(m_CarveScale)) > t2)
            return true;
    }
    // Extents (0.5, 1, 0.5) square to 1.5; growing x from 1 to 1.5 gives 1.5 * 0.25 = 0.375, which
    // passes a threshold of 0.5, squared 0.25.
    if ((m_CarveDirty & kCarveScaled) != 0 && m_CarveExtentsSquared * SqrMagnitude(m_CarveScale - transform->GetWorldScaleLossy()) > t2)
        return true;
    return false;
}

// Fills the entry and records the same pose as the baseline for CarveShapeChanged; the two must
// stay together, or later moves are measured from the wrong place. Without a transform the
// identity pose is used.
void NavMeshObstacle::WriteCarveShape(CarvingEntry& entry)
{
    Transform* transform = GetTransformPtr();
    Vector3f position(0.0f, 0.0f, 0.0f), scale(1.0f, 1.0f, 1.0f);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    if (transform != nullptr)
    {
        position = transform->GetPosition();
        rotation = transform->GetRotation();
        scale = transform->GetWorldScaleLossy();
        transform->GetLocalToWorldMatrix(matrix);
    }
    entry.transform = matrix;
    AABB bounds;
    Duroz::GameObject* gameObject = GetGameObject();
    // Renderer or mesh bounds take precedence; radius and height shape the cut only when there are
    // none.
    if (gameObject != nullptr && GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
        entry.extents = bounds.m_Extent;
    else
        entry.extents = Vector3f(m_Radius, m_Height, m_Radius);
    m_CarvePosition = position;
    m_CarveRotation = rotation;
    m_CarveScale = scale;
    // Extents are kept unscaled; the checks multiply the scale in themselves.
    m_CarveExtentsSquared = SqrMagnitude(entry.extents);
    m_CarveDirty = 0;
}
