// The component every game object carries: position, rotation and scale relative to the parent,
// the children in sibling order, and the cached local-to-world matrix. Together the Transforms
// form the scene hierarchy.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/CoreStringFwd.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"

// Bits of a scale classification, for one Transform's local scale or a whole chain.
enum TransformScaleKind
{
    kNoScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
    // An odd number of mirroring scales.
    kOddNegativeScale = 4
};

// What changed; the integer argument of "OnTransformChanged".
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentingChanged = 0x20,
    kPositionAndRotationChanged = kPositionChanged | kRotationChanged,
    kPositionRotationAndScaleChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    kEverythingChanged = kPositionRotationAndScaleChanged | kParentingChanged
};

enum SetParentFlags
{
    kWorldPositionStays = 1,
    kSetParentWithoutNotification = 8
};

// The canvas classes keep a RectTransform's placement across a parent change: record runs
// before the move, restore after the world pose was put back.
struct RectTransformParentingHooks
{
    void (*recordLayout)(Duroz::Component& rectTransform);
    void (*restoreLayout)(Duroz::Component& rectTransform);
};
void SetRectTransformParentingHooks(const RectTransformParentingHooks& hooks);

class Transform : public Duroz::Component
{
    DUROZ_DECLARE_OBJECT_CLASS(Transform, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Children = dynamic_array<PPtr<Transform>>;

    Transform(MemoryLabel label, CreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // 8 when the game object handles "OnTransformChanged".
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Local values; each setter notifies.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    // The same, notifying with the caller's mask.
    void SetLocalPositionNotifying(const Vector3f& position, int changeMask);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    int GetLocalTransformType() const { return m_LocalTransformType; }

    // World values, composed up the parent chain without the matrix cache.
    Vector3f GetPosition() const;
    // The same without resolving references, for callers that may not load anything: false
    // when a parent reference is not resolved yet.
    bool GetPositionIfResolved(Vector3f& position) const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    // The scale kind of the chain, as the renderer matrices classify it.
    int GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationRaw(const Quaternionf& rotation);
    // Without notification the matrix cache keeps its old value; the caller knows why.
    void SetRotationSilently(const Quaternionf& rotation);
    void SetPositionSilently(const Vector3f& position);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationNormalized(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScaleMatrix() const;
    Vector3f GetWorldScaleLossy() const;
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    // Where this Transform must be for its local point to land on the world target.
    Vector3f CalculatePositionForLocalPoint(const Vector3f& worldTarget, const Vector3f& localPoint) const;
    void SetPositionForLocalPoint(const Vector3f& worldTarget, const Vector3f& localPoint);

    // Angles in radians.
    void RotateAround(const Vector3f& worldAxis, float angle);
    void RotateAroundLocal(const Vector3f& axis, float angle);
    void RotateLocal(const Vector3f& unitAxis, float angle);

    // Hierarchy. References resolve on use and keep the pointer.
    Transform* GetParent() const { return m_Father.Resolve(); }
    // No range check.
    Transform* GetChild(int index) const { return m_Children[index].Resolve(); }
    int GetChildCount() const { return (int)m_Children.size(); }
    // False for cycles, destroyed game objects and changes during activation.
    bool SetParent(Transform* parent, int flags = kWorldPositionStays);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;
    // Out of the father's list, nothing else; for the destroy rules.
    void RemoveFromParent();
    Transform& GetRoot();
    // True for this Transform and for its ancestors.
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;

    void SendTransformChanged(int mask);
    // To this game object, then depth-first to every descendant's.
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    // No messages.
    void InvalidateCacheRecursively();
    // Set on every change; only behaviour code clears it.
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }

    // Matrices. The local-to-world matrix is cached per Transform until a notification.
    int GetLocalToWorldMatrix(Matrix4x4f& out) const;
    // For renderers: under non-uniform scale the matrix is rotation-translation only and the
    // scale goes into scaleMatrix. Uses no cache.
    int GetLocalToWorldMatrixAndScaleType(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int GetLocalMatrix(Matrix4x4f& out) const;

    // Lookups by the names of the game objects, "/" between levels, ".." for the parent.
    Transform* Find(const char* path);
    // From the active game objects; a leading "/" accepts only roots.
    static Transform* FindGameObjectByPath(const char* path);
    Transform* FindTransformWithName(const char* name);
    // Up to, not including, root (the top when null); topmost name first.
    void CalculateTransformPath(core::string& path, const Transform* root) const;
    static void AppendTransformPath(core::string& path, const char* name);

    // After a direct write of the local scale (animation writes values in place).
    void RecalculateTransformType();

private:
    // A point of this transform's space in its parent's.
    Vector3f LocalPointToParent(const Vector3f& point) const;
    int CombineTransformTypes(int bits) const;
    void CalculateTransformMatrixRecursive() const;
    int IndexOfChild(const Transform* child) const;
    Transform* FindInternal(const char* path);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    mutable Matrix4x4f m_CachedLocalToWorld;
    mutable uint8_t m_CachedWorldType;
    mutable bool m_CacheValid;
    bool m_HasChanged;
    uint8_t m_LocalTransformType;
    bool m_SendTransformChanged;
    Children m_Children;
    PPtr<Transform> m_Father;
};
