// Transform: the object itself (serialization, consistency, change messages) and its local and
// world position, rotation and scale. The hierarchy, the matrix cache and path look-up are in
// TransformHierarchy.cpp, TransformMatrix.cpp and TransformPath.cpp.
#include "Runtime/Objects/Transform.h"
#include <cmath>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/TransformInternal.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Transform)

namespace
{
    using GameObject = Duroz::GameObject;
    using TransformInternal::InverseScale;
    using TransformInternal::LogTransformError;

    // An absolute tolerance, for comparing the axes with each other and for comparing the scale
    // with 1.
    const float kScaleKindEpsilon = 1e-4f;
    // Shorter quaternions become identity.
    const float kNormalizeEpsilon = 1e-5f;
    const float kDegreesToRadians = 0.017453294f;
    const float kRadiansToDegrees = 57.295776f;

    // The supported-message bit that says the game object handles "OnTransformChanged".
    const uint32_t kSupportsTransformChanged = 8;

    // Type-tree meta flags of the local values, and of the father: a weak link, not followed by
    // the reference collector.
    const int kLocalValueMetaFlags = 0x800;
    const int kFatherMetaFlags = 0x10001;

    // The negated comparison also sends a NaN length to identity, because every ordered comparison
    // with NaN is false.
    Quaternionf NormalizeSafe(const Quaternionf& q)
    {
        const float length = Magnitude(q);
        if (!(length >= kNormalizeEpsilon))
            return Quaternionf::identity;
        return q / length;
    }

    // The angle is in radians and the axis must have length 1; otherwise the result is not a unit
    // quaternion and stands for another angle.
    Quaternionf AxisAngle(const Vector3f& axis, float angle)
    {
        const float half = angle * 0.5f;
        const float s = std::sin(half);
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    }

    // Multiplying column by column gives rotation * scale: the scale acts along the object's own
    // axes, before the rotation. Scaling the rows instead would stretch along the parent's axes.
    Matrix3x3f RotationTimesScale(const Quaternionf& rotation, const Vector3f& scale)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(rotation, m);
        for (int column = 0; column < 3; column++)
        {
            for (int row = 0; row < 3; row++)
                m.Get(row, column) *= scale[column];
        }
        return m;
    }

    void ZeroNonFinite(float* values, int count)
    {
        for (int i = 0; i < count; i++)
        {
            if (!std::isfinite(values[i]))
                values[i] = 0.0f;
        }
    }
}

// The zero scale is just a starting value. Reset sets it to one and a read brings the stored
// scale, and both then classify it.
Transform::Transform(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_LocalRotation(Quaternionf::identity)
    , m_LocalPosition(Vector3f::zero)
    , m_LocalScale(Vector3f::zero)
    , m_CachedLocalToWorld()
    , m_CachedWorldType(kNoScale)
    , m_CacheValid(false)
    , m_HasChanged(false)
    , m_LocalTransformType(kNoScale)
    , m_SendTransformChanged(false)
    , m_Children(kMemDynamicArray)
    , m_Father()
{
}

// The order of the fields is the order of the serialized data. The scale kind is not transferred
// but derived from the scale after a read, so it can't disagree with the stored values.
template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_META(m_LocalRotation, kLocalValueMetaFlags);
    TRANSFER_WITH_META(m_LocalPosition, kLocalValueMetaFlags);
    TRANSFER_WITH_META(m_LocalScale, kLocalValueMetaFlags);
    // Cloning and in-memory copies rebuild the hierarchy links themselves.
    if (!transfer.IsSerializingForInMemoryCopy())
    {
        TRANSFER_WITH_META(m_Children, kComponentListMetaFlags);
        TRANSFER_WITH_META(m_Father, kFatherMetaFlags);
    }
    if (transfer.IsReading())
        RecalculateTransformType();
}

DUROZ_IMPLEMENT_SERIALIZE(Transform)

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateTransformType();
    m_CacheValid = false;
    m_HasChanged = true;
    if (GetGameObject() != nullptr)
        SendTransformChanged(kEverythingChanged);
}

// Caches of the whole subtree are dropped in every mode, as a descendant's world matrix depends on
// this object's local values. The change message goes out only when the mode lacks the
// loaded-from-file bit.
void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    InvalidateCacheRecursively();
    // After a read the transfer already classified the scale.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
    {
        RecalculateTransformType();
        SendTransformChanged(kPositionRotationAndScaleChanged);
    }
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    // Bad components are zeroed before normalizing, so the finite ones survive: (NaN, 0, 0, 1)
    // becomes (0, 0, 0, 1). If nothing usable is left, NormalizeSafe gives identity.
    ZeroNonFinite(m_LocalRotation.GetPtr(), 4);
    ZeroNonFinite(m_LocalPosition.GetPtr(), 3);
    ZeroNonFinite(m_LocalScale.GetPtr(), 3);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RecalculateTransformType();

    Transform* father = GetParent();
    // Repairs the link from the other side: the father this object names must list it as a child.
    // The loop below then checks this object's own list.
    if (father != nullptr && father->IndexOfChild(this) < 0)
        father->m_Children.push_back(PPtr<Transform>(this));

    int index = 0;
    while (index < GetChildCount())
    {
        Transform* child = GetChild(index);
        if (child == nullptr)
        {
            LogTransformError("CheckConsistency: Transform child can't be loaded", this);
            // The next child moves into this slot, so the index stays where it is.
            m_Children.erase(m_Children.begin() + index);
            continue;
        }
        // A child must name this Transform as its father, or the two lists disagree.
        if (child->GetParent() != this)
        {
            LogTransformError("CheckConsistency: Transform child has another parent", child);
            m_Children.erase(m_Children.begin() + index);
            continue;
        }
        bool removedDuplicates = false;
        // Scanning from the end means an erase shifts only entries already looked at. The first
        // link stays, which preserves the child's earliest sibling position.
        for (int later = GetChildCount() - 1; later > index; later--)
        {
            if (m_Children[later].GetInstanceID() == child->GetInstanceID())
            {
                m_Children.erase(m_Children.begin() + later);
                removedDuplicates = true;
            }
        }
        if (removedDuplicates)
            LogTransformError("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", child);
        index++;
    }
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged) ? kSupportsTransformChanged : 0;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    // Remembers the answer, so that SendTransformChanged need not ask the game object on every
    // change.
    m_SendTransformChanged = (mask & kSupportsTransformChanged) != 0;
}

// Must run after each change of m_LocalScale, because InverseTransformPoint and the chain's kind
// rely on the result. Scale (2, 2, 2) gives kUniformScale, (-1, -1, -1) gives kNonUniformScale |
// kOddNegativeScale, and (-1, -1, 1) gives plain kNonUniformScale, as two mirrorings cancel out.
void Transform::RecalculateTransformType()
{
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) < kScaleKindEpsilon && std::fabs(s.y - s.z) < kScaleKindEpsilon)
    {
        if (std::fabs(s.x - 1.0f) < kScaleKindEpsilon)
            m_LocalTransformType = kNoScale;
        else if (s.x >= 0.0f)
            m_LocalTransformType = kUniformScale;
        else
            // A uniform mirroring is handled as non-uniform.
            m_LocalTransformType = kNonUniformScale | kOddNegativeScale;
        return;
    }
    m_LocalTransformType = s.x * s.y * s.z < 0.0f ? (kNonUniformScale | kOddNegativeScale) : kNonUniformScale;
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    SetLocalPositionNotifying(position, kPositionChanged);
}

void Transform::SetLocalPositionNotifying(const Vector3f& position, int changeMask)
{
    m_LocalPosition = position;
    SendTransformChanged(changeMask);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(kPositionRotationAndScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(kPositionRotationAndScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDegreesToRadians));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    // The stored rotation can have another length than 1, for instance after SetRotationRaw, so it
    // is normalized before the conversion.
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadiansToDegrees;
}

Vector3f Transform::LocalPointToParent(const Vector3f& point) const
{
    // Scale, then rotation, then translation; InverseTransformPoint undoes them in the opposite
    // order.
    return RotateVectorByQuat(m_LocalRotation, Scale(m_LocalScale, point)) + m_LocalPosition;
}

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        position = ancestor->LocalPointToParent(position);
    return position;
}

// Leaves the output untouched on failure, since the sum is built in a local and copied at the end.
bool Transform::GetPositionIfResolved(Vector3f& position) const
{
    Vector3f world = m_LocalPosition;
    // Nothing is destroyed during the walk: the count is read once.
    const uint32_t count = PPtrBase::GetDestructionCount();
    // The word may be read as a pointer only once IsResolvedAt has accepted it. The body checks
    // that before the step expression follows the pointer to the next father.
    for (const PPtr<Transform>* father = &m_Father; father->GetWord() != 0; father = &reinterpret_cast<const Transform*>(father->GetWord())->m_Father)
    {
        // A reference not looked up yet, or not since an object was destroyed.
        if (!father->IsResolvedAt(count))
            return false;
        world = reinterpret_cast<const Transform*>(father->GetWord())->LocalPointToParent(world);
    }
    position = world;
    return true;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    // Each ancestor multiplies from the left, as its rotation applies after those below it. Scale
    // plays no part, so a mirroring ancestor does not show in the result.
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = GetPosition();
    rotation = GetRotation();
}

// The odd-negative bit is toggled while the other bits accumulate. A mirrored child under a
// mirrored parent starts with 6, stays 6 after the OR and ends as 2 after the XOR. Non-uniform
// wins over uniform: 2 | 1 = 3 becomes 2.
int Transform::GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const
{
    int kind = m_LocalTransformType;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        kind |= ancestor->m_LocalTransformType & ~kOddNegativeScale;
        if (ancestor->m_LocalTransformType & kOddNegativeScale)
            kind ^= kOddNegativeScale;
    }
    if (kind & kNonUniformScale)
        kind &= ~kUniformScale;
    GetPositionAndRotation(position, rotation);
    return kind;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionSilently(position);
    SendTransformChanged(kPositionChanged);
}

void Transform::SetPositionSilently(const Vector3f& position)
{
    const Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationSilently(rotation);
    // Composing with the parent's rotation can carry over length errors, which this removes.
    // SetRotationRaw leaves out this step.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationRaw(const Quaternionf& rotation)
{
    SetRotationSilently(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationSilently(const Quaternionf& rotation)
{
    const Transform* parent = GetParent();
    m_LocalRotation = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

// The two steps don't affect each other, as each converts through the parent alone. Unlike the
// Normalized variant, this stores the rotation as computed.
void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionSilently(position);
    SetRotationSilently(rotation);
    SendTransformChanged(kPositionAndRotationChanged);
}

void Transform::SetPositionAndRotationNormalized(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilently(position, rotation);
    SendTransformChanged(kPositionAndRotationChanged);
}

void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionSilently(position);
    SetRotationSilently(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local = RotationTimesScale(m_LocalRotation, m_LocalScale);
    const Transform* parent = GetParent();
    if (parent == nullptr)
        return local;
    return parent->GetWorldRotationAndScale() * local;
}

// Taking the world rotation out leaves scale plus any shear. Shear arises when a rotated child
// sits under a non-uniformly scaled parent.
Matrix3x3f Transform::GetWorldScaleMatrix() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    return inverseRotation * GetWorldRotationAndScale();
}

Vector3f Transform::GetWorldScaleLossy() const
{
    Matrix3x3f m = GetWorldScaleMatrix();
    // Keeps the diagonal and drops the shear. For an unscaled child turned 45 degrees about z
    // under a parent of scale (2, 1, 1), this gives (1.5, 1.5, 1) and loses off-diagonal terms of
    // size 0.5.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    // With the scale at one, the matrix computed next holds the parent chain and this object's
    // rotation alone. Its inverse then leaves just the wanted local scale: under a parent of scale
    // 2, a world scale of 6 gives 3. The local rotation is not changed here, so it must be set
    // beforehand.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    // A singular parent leaves an all-zero inverse: the local scale becomes 0.
    inverse.Invert();
    Matrix3x3f local = inverse * worldRotationAndScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    RecalculateTransformType();
    SendTransformChanged(kPositionRotationAndScaleChanged);
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* level = this; level != nullptr; level = level->GetParent())
        result = RotateVectorByQuat(level->m_LocalRotation, Scale(level->m_LocalScale, result)) + level->m_LocalPosition;
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* parent = GetParent();
    // The recursion climbs to the root first, then undoes one level at a time on the way back
    // down.
    Vector3f result = parent != nullptr ? parent->InverseTransformPoint(point) : point;
    result = RotateVectorByQuat(Conjugate(m_LocalRotation), result - m_LocalPosition);
    // Relies on the stored classification: a scale within the tolerance of one is treated as
    // exactly one.
    if (m_LocalTransformType != kNoScale)
        result = Scale(result, InverseScale(m_LocalScale));
    return result;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Uses rotation alone, so neither position nor scale affects a direction.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::CalculatePositionForLocalPoint(const Vector3f& worldTarget, const Vector3f& localPoint) const
{
    // Moving the object shifts all its points equally, so the needed move is the target minus
    // where the point is now. On one axis: position 5, point at 7, target 10 gives 8.
    return worldTarget - TransformPoint(localPoint) + GetPosition();
}

void Transform::SetPositionForLocalPoint(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetPosition(CalculatePositionForLocalPoint(worldTarget, localPoint));
}

void Transform::RotateLocal(const Vector3f& unitAxis, float angle)
{
    m_LocalRotation = NormalizeSafe(m_LocalRotation * AxisAngle(unitAxis, angle));
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    const float lengthSquared = SqrMagnitude(axis);
    // This limit applies to the squared length, so axes shorter than about 0.0032 are ignored, as
    // are NaN axes. Nothing changes and no notification is sent.
    if (!(lengthSquared > kNormalizeEpsilon))
        return;
    // The axis is read in the parent's space.
    m_LocalRotation = NormalizeSafe(AxisAngle(axis / std::sqrt(lengthSquared), angle) * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    // The axis is brought into this object's own space because the new rotation is multiplied on
    // the right, where it acts before the existing one.
    const Vector3f axis = InverseTransformDirection(worldAxis);
    const float lengthSquared = SqrMagnitude(axis);
    if (!(lengthSquared > kNormalizeEpsilon))
        return;
    m_LocalRotation = NormalizeSafe(m_LocalRotation * AxisAngle(axis / std::sqrt(lengthSquared), angle));
    SendTransformChanged(kRotationChanged);
}

// The cache is marked stale before the message goes out, so a handler that asks for this object's
// matrix does not get the old one. A parent change gets past the message switch, because
// activation must be refreshed even when nobody handles the message.
void Transform::SendTransformChanged(int mask)
{
    m_CacheValid = false;
    m_HasChanged = true;
    if (m_SendTransformChanged || (mask & kParentingChanged))
    {
        GameObject* gameObject = GetGameObject();
        if (gameObject != nullptr)
        {
            if (m_SendTransformChanged)
            {
                MessageData data(kMessageParameterInt, mask);
                gameObject->SendMessageAny(kOnTransformChanged, data);
            }
            // The new parent may change whether the object is active.
            if (mask & kParentingChanged)
                gameObject->RefreshActivation();
        }
    }
    // A child's world position moves with any change of an ancestor.
    for (int i = 0; i < GetChildCount(); i++)
    {
        Transform* child = GetChild(i);
        // A pure rotation, mask 2, reaches the children as 3. The parenting bit is passed on too,
        // so activation is refreshed throughout the subtree.
        if (child != nullptr)
            child->SendTransformChanged(mask | kPositionChanged);
    }
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr)
        gameObject->SendMessageAny(message, data);
    // The count is read again on each pass, as a message handler may have changed the list of
    // children.
    for (int i = 0; i < GetChildCount(); i++)
    {
        Transform* child = GetChild(i);
        if (child != nullptr)
            child->BroadcastMessageAny(message, data);
    }
}
