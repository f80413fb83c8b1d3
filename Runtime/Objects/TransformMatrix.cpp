// Transform: the cached local-to-world matrices and the matrices made from them.
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/TransformInternal.h"

namespace
{
    using TransformInternal::InverseScale;

    // Longest chain the matrix cache fills from a buffer on the stack.
    const int kMaxCachedChain = 31;
}

// Descends even below levels that are already invalid, since m_HasChanged must be set on the whole
// subtree. The matrix getter relies on this reach: it trusts the first valid ancestor it meets.
void Transform::InvalidateCacheRecursively()
{
    m_CacheValid = false;
    m_HasChanged = true;
    for (int i = 0; i < GetChildCount(); i++)
    {
        Transform* child = GetChild(i);
        if (child != nullptr)
            child->InvalidateCacheRecursively();
    }
}

// Leaves m_LocalScale out when the type is kNoScale, so the type has to be kept in step with the
// scale.
int Transform::GetLocalMatrix(Matrix4x4f& out) const
{
    if (m_LocalTransformType != kNoScale)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
    return m_LocalTransformType;
}

// Turns the joined flags of a level and its ancestors into one valid type. A plain OR cannot tell
// one mirrored level from two, so the chain is walked again, but only if some mirroring flag is
// set.
int Transform::CombineTransformTypes(int bits) const
{
    // The mirroring flag of a chain is the parity of its levels' flags.
    if (bits & kOddNegativeScale)
    {
        bits &= ~kOddNegativeScale;
        int parity = 0;
        for (const Transform* level = this; level != nullptr; level = level->GetParent())
        {
            // XOR flips the parity at each mirrored level: two of them give 1 ^ 1 = 0, three give
            // 1.
            parity ^= level->m_LocalTransformType & kOddNegativeScale;
            bits |= level->m_LocalTransformType & ~kOddNegativeScale;
        }
        bits |= parity;
    }
    // One non-uniform level makes the whole chain non-uniform, so the two scale flags are not
    // reported together.
    if (bits & kNonUniformScale)
        bits &= ~kUniformScale;
    return bits;
}

void Transform::CalculateTransformMatrixRecursive() const
{
    Matrix4x4f local;
    int bits = GetLocalMatrix(local);
    const Transform* parent = GetParent();
    if (parent != nullptr)
    {
        // The parent's matrix and type must be current before they are used below. The recursion
        // ends at a valid ancestor or at the root.
        if (!parent->m_CacheValid)
            parent->CalculateTransformMatrixRecursive();
        m_CachedLocalToWorld = parent->m_CachedLocalToWorld * local;
        bits |= parent->m_CachedWorldType;
    }
    else
    {
        m_CachedLocalToWorld = local;
    }
    m_CachedWorldType = (uint8_t)CombineTransformTypes(bits);
    m_CacheValid = true;
}

// Gives the world matrix and its type, filling the caches on the way. Stale levels are collected
// upwards and then computed from the top down, which avoids recursion for chains that fit the
// buffer.
int Transform::GetLocalToWorldMatrix(Matrix4x4f& out) const
{
    if (!m_CacheValid)
    {
        const Transform* chain[kMaxCachedChain];
        int count = 0;
        const Transform* base = this;
        // chain[0] is this transform and the last entry is the topmost stale level collected. With
        // 40 stale levels the buffer takes the lowest 31 and the upper 9 are left to the
        // recursion.
        while (base != nullptr && !base->m_CacheValid && count < kMaxCachedChain)
        {
            chain[count++] = base;
            base = base->GetParent();
        }
        // Above a full buffer the rest of the chain is brought up to date recursively.
        if (base != nullptr && !base->m_CacheValid)
            base->CalculateTransformMatrixRecursive();

        int bits = 0;
        for (int i = count - 1; i >= 0; i--)
        {
            const Transform* level = chain[i];
            Matrix4x4f local;
            bits |= level->GetLocalMatrix(local);
            if (base != nullptr)
            {
                level->m_CachedLocalToWorld = base->m_CachedLocalToWorld * local;
                bits |= base->m_CachedWorldType;
            }
            else
            {
                level->m_CachedLocalToWorld = local;
            }
            level->m_CachedWorldType = (uint8_t)level->CombineTransformTypes(bits);
            level->m_CacheValid = true;
            // The level just finished is the valid parent matrix for the next one down.
            base = level;
        }
    }
    out = m_CachedLocalToWorld;
    return m_CachedWorldType;
}

// Walks the ancestors itself and does not read the matrix cache. With non-uniform scale the result
// is split in two: matrix holds rotation and translation, scaleMatrix the rest, and their product
// is the full matrix.
int Transform::GetLocalToWorldMatrixAndScaleType(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const
{
    uniformScale = m_LocalScale.x;
    int kind = GetLocalMatrix(matrix);
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        kind |= ancestor->m_LocalTransformType & ~kOddNegativeScale;
        // Toggling instead of setting the flag lets a second mirrored level cancel the first.
        if (ancestor->m_LocalTransformType & kOddNegativeScale)
            kind ^= kOddNegativeScale;
        // The product of the x scales stands for all axes only while the chain is uniform, for
        // example 2 * 3 = 6. The non-uniform branch replaces it.
        uniformScale *= ancestor->m_LocalScale.x;
        Matrix4x4f local;
        ancestor->GetLocalMatrix(local);
        // The ancestor goes on the left because its transform is applied after those of the levels
        // below it.
        matrix = local * matrix;
    }
    if (kind & kNonUniformScale)
        kind &= ~kUniformScale;

    if (kind & kNonUniformScale)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        Matrix4x4f inverseRotationTranslation;
        inverseRotationTranslation.SetTRInverse(position, rotation);
        // Taking the inverse rotation and translation off the left side leaves just the scale,
        // with any shear that rotated levels add.
        scaleMatrix = inverseRotationTranslation * matrix;
        // Both matrices share one origin, so the translation has already cancelled. Writing zeros
        // removes what rounding leaves.
        scaleMatrix[12] = 0.0f;
        scaleMatrix[13] = 0.0f;
        scaleMatrix[14] = 0.0f;
        matrix.SetTR(position, rotation);
        uniformScale = 1.0f;
    }
    else
    {
        scaleMatrix.SetIdentity();
    }
    return kind;
}

// Builds the inverse level by level, without the cache. Undoing a local matrix takes its parts in
// reverse, so the inverse scale stands to the left of the inverse rotation and translation.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f result;
    result.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalTransformType != kNoScale)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(InverseScale(m_LocalScale));
        result = inverseScale * result;
    }
    const Transform* parent = GetParent();
    // A world point passes through the parent's inverse first, so that one goes on the right.
    if (parent != nullptr)
        result = result * parent->GetWorldToLocalMatrix();
    return result;
}

// Only the world position and rotation enter the matrix, so lengths are kept whatever the scales
// are.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f result;
    result.SetTR(position, rotation);
    return result;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f result;
    result.SetTRInverse(position, rotation);
    return result;
}
