// Transform: parents, children and sibling order.
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformInternal.h"

namespace
{
    typedef Duroz::GameObject GameObject;
    using TransformInternal::LogTransformError;

    // Both hooks start null, and SetParent tests each pointer before it calls through it, so
    // reparenting works with none or only one of them set.
    RectTransformParentingHooks gRectTransformHooks = { nullptr, nullptr };
}

void SetRectTransformParentingHooks(const RectTransformParentingHooks& hooks)
{
    // The whole struct is replaced, so a caller that sets one hook and leaves the other null also
    // clears the earlier one.
    gRectTransformHooks = hooks;
}

// Compares pointers, not names, and gives -1 when the child is not listed. Callers must test for
// that before they erase at the index.
int Transform::IndexOfChild(const Transform* child) const
{
    for (int i = 0; i < GetChildCount(); i++)
    {
        if (GetChild(i) == child)
            return i;
    }
    return -1;
}

// Moves this transform below another parent, or makes it a root when parent is null. The checks
// come before the first write, so a false result leaves both child lists and m_Father as they
// were.
bool Transform::SetParent(Transform* parent, int flags)
{
    GameObject* gameObject = GetGameObject();
    GameObject* parentGameObject = parent != nullptr ? parent->GetGameObject() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) || (parentGameObject != nullptr && parentGameObject->IsDestroying()))
        return false;

    Transform* father = GetParent();
    GameObject* fatherGameObject = father != nullptr ? father->GetGameObject() : nullptr;
    if ((fatherGameObject != nullptr && fatherGameObject->IsActivating()) || (parentGameObject != nullptr && parentGameObject->IsActivating()))
    {
        LogTransformError("Cannot change GameObject hierarchy while activating or deactivating the parent.", this);
        return false;
    }

    // IsChildOf starts at the parent itself, so this refuses the transform as its own parent as
    // well as any of its descendants. A cycle would make the loops that climb through GetParent
    // endless.
    if (parent != nullptr && parent->IsChildOf(*this))
        return false;

    // The world pose has to be read while the old parent is still linked. After m_Father changes,
    // the same local values stand for another place in the world.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();
    Duroz::Component* rectTransform = gameObject != nullptr ? gameObject->QueryComponentExactType(kClassID_RectTransform) : nullptr;
    if (rectTransform != nullptr && gRectTransformHooks.recordLayout != nullptr)
        gRectTransformHooks.recordLayout(*rectTransform);

    if (father != nullptr)
    {
        // Erasing before the append below means that setting the current parent again moves this
        // transform to the last place instead of listing it twice.
        const int index = father->IndexOfChild(this);
        if (index >= 0)
            father->m_Children.erase(father->m_Children.begin() + index);
    }
    if (parent != nullptr)
        parent->m_Children.push_back(PPtr<Transform>(this));
    m_Father = parent;

    // Without notification the local values stay as they are, even if kWorldPositionStays is also
    // set.
    if ((flags & kSetParentWithoutNotification) == 0)
    {
        if (flags & kWorldPositionStays)
        {
            // These setters must run after m_Father is changed, so that the saved world pose is
            // turned into local values under the new parent.
            SetRotation(worldRotation);
            SetPosition(worldPosition);
            SetWorldRotationAndScale(worldRotationAndScale);
            if (rectTransform != nullptr && gRectTransformHooks.restoreLayout != nullptr)
                gRectTransformHooks.restoreLayout(*rectTransform);
            SendTransformChanged(kParentingChanged);
        }
        else
        {
            // The local values were kept, so under another parent the world position, rotation and
            // scale may all differ.
            SendTransformChanged(kEverythingChanged);
        }
    }
    // Needed on the silent path too: the cached matrices of this subtree were built on the old
    // parent's matrix.
    InvalidateCacheRecursively();
    return true;
}

void Transform::SetAsLastSibling()
{
    Transform* father = GetParent();
    if (father == nullptr || father->GetChildCount() < 2)
        return;
    const int index = father->IndexOfChild(this);
    // A transform that is already last returns here, so no change is sent for an order that stays
    // the same.
    if (index < 0 || index == father->GetChildCount() - 1)
        return;
    father->m_Children.erase(father->m_Children.begin() + index);
    father->m_Children.push_back(PPtr<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

void Transform::SetAsFirstSibling()
{
    Transform* father = GetParent();
    if (father == nullptr || father->GetChildCount() < 2)
        return;
    const int index = father->IndexOfChild(this);
    // Covers two cases at once: -1 for a transform its parent does not list, and 0 for one that is
    // already first.
    if (index <= 0)
        return;
    father->m_Children.erase(father->m_Children.begin() + index);
    father->m_Children.insert(father->m_Children.begin(), PPtr<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

// Out-of-range positions are clamped: 0 and below go to the front, the last index and above to the
// back. With 4 children, 3 and 10 both mean last.
void Transform::SetSiblingIndex(int siblingIndex)
{
    if (siblingIndex <= 0)
    {
        SetAsFirstSibling();
        return;
    }
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    const int count = father->GetChildCount();
    if (siblingIndex >= count - 1)
    {
        SetAsLastSibling();
        return;
    }
    if (count < 2)
        return;
    const int index = father->IndexOfChild(this);
    if (index < 0)
        return;
    father->m_Children.erase(father->m_Children.begin() + index);
    // The index counts places after the removal. Moving A to 2 in A B C D leaves B C D, then
    // inserts to give B C A D, so A ends at exactly 2.
    father->m_Children.insert(father->m_Children.begin() + siblingIndex, PPtr<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

// A root answers 0, the same as a first child. The result is -1 if the parent does not list this
// transform.
int Transform::GetSiblingIndex() const
{
    const Transform* father = GetParent();
    return father != nullptr ? father->IndexOfChild(this) : 0;
}

// Changes the parent's child list only. m_Father keeps its value, no notification is sent and the
// caches stay as they are.
void Transform::RemoveFromParent()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    const int index = father->IndexOfChild(this);
    if (index >= 0)
        father->m_Children.erase(father->m_Children.begin() + index);
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    for (Transform* parent = root->GetParent(); parent != nullptr; parent = parent->GetParent())
        root = parent;
    return *root;
}

// Counts a transform as a child of itself, which SetParent relies on for its cycle check.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* level = this; level != nullptr; level = level->GetParent())
    {
        if (level == &other)
            return true;
    }
    return false;
}

// Counts the ancestors, so a root has depth 0 and its grandchild depth 2.
int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        depth++;
    return depth;
}
