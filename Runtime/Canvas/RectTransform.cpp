/*
 * Turns two anchors, a position, a size delta and a pivot into a rectangle and writes its pivot
 * point to the Transform's local x and y. CalculateRect does the arithmetic, ApplyRect stores the
 * outcome and reports what changed, and UpdateRectTransform adds the child refresh and the
 * broadcast. The parent's rect is fetched through GetRect, which computes it on demand. Around a
 * reparenting, BeginReparent must run before the parent changes and EndReparent after it, since
 * they share values saved in the component.
 */
#include "Runtime/Canvas/RectTransform.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Sprite.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(RectTransform)

namespace UI
{
    namespace
    {
        // The Vector2f nodes of the type tree carry this flag.
        const int kVectorNodeFlag = 0x200000;

        // Registered for kOnTransformChanged; being empty, it makes a move notification, including
        // one caused by ApplyRect, start no new layout.
        void IgnoreTransformChanged(Object*, int, MessageData*)
        {
        }

        RectTransform* RectTransformOf(Duroz::Component& component)
        {
            return component.GetClassID() == kClassID_RectTransform ? static_cast<RectTransform*>(&component) : nullptr;
        }

        void RecordLayout(Duroz::Component& component)
        {
            if (RectTransform* rect = RectTransformOf(component))
                rect->BeginReparent();
        }

        void RestoreLayout(Duroz::Component& component)
        {
            if (RectTransform* rect = RectTransformOf(component))
                rect->EndReparent();
        }

        bool SameRect(const Rectf& a, const Rectf& b)
        {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        }
    }

    // m_Rect starts at all zeros, which GetRect takes as not yet computed. With both anchors at
    // 0.5 the size delta alone gives the size.
    RectTransform::RectTransform(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_Rect()
        , m_AnchorMin(0.5f, 0.5f)
        , m_AnchorMax(0.5f, 0.5f)
        , m_Position(0.0f, 0.0f)
        , m_SizeDelta(100.0f, 100.0f)
        , m_Pivot(0.5f, 0.5f)
        , m_SavedWorldPosition(0.0f, 0.0f, 0.0f)
        , m_SavedRect()
    {
    }

    RectTransform::~RectTransform() = default;

    // The order of the calls is the order of the ten floats in the stored data. m_Rect is not
    // stored; AwakeFromLoad recomputes it from these fields.
    template<class TransferFunction>
    void RectTransform::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin", kVectorNodeFlag);
        transfer.Transfer(m_AnchorMax, "m_AnchorMax", kVectorNodeFlag);
        transfer.Transfer(m_Position, "m_Position", kVectorNodeFlag);
        transfer.Transfer(m_SizeDelta, "m_SizeDelta", kVectorNodeFlag);
        transfer.Transfer(m_Pivot, "m_Pivot", kVectorNodeFlag);
    }
    DUROZ_IMPLEMENT_SERIALIZE(RectTransform)

    void RectTransform::InitializeClass()
    {
        if (MessageHandler* handler = GetMessageHandlerPtr())
            handler->RegisterMessageCallback(kClassID_RectTransform, kOnTransformChanged, &IgnoreTransformChanged, kMessageParameterInt);
        SetRectTransformParentingHooks(RectTransformParentingHooks{ &RecordLayout, &RestoreLayout });
    }

    // Null for a component without a game object or one without a Transform beside it, so callers
    // check the result.
    Transform* RectTransform::GetTransformPtr() const
    {
        Duroz::GameObject* gameObject = GetGameObject();
        return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
    }

    void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        Transform* transform = GetTransformPtr();
        if (transform == nullptr)
            return;
        // Only creation by code copies the transform's x and y into m_Position; otherwise the
        // loaded m_Position stands and the transform is moved to suit it.
        if (mode & kAwakeCreatedByCode)
            m_Position = Vector2f(transform->GetLocalPosition().x, transform->GetLocalPosition().y);
        UpdateRectTransform();
    }

    void RectTransform::Reset()
    {
        Super::Reset();
        m_AnchorMin = Vector2f(0.5f, 0.5f);
        m_AnchorMax = Vector2f(0.5f, 0.5f);
        m_Position = Vector2f(0.0f, 0.0f);
        m_SizeDelta = Vector2f(100.0f, 100.0f);
        m_Pivot = Vector2f(0.5f, 0.5f);
    }

    void RectTransform::PostReset()
    {
        Super::PostReset();
        FitToSprite();
    }

    void RectTransform::Deactivate(int operation)
    {
        Super::Deactivate(operation);
        if (operation == 2)
            BroadcastToHierarchy(kOnRectTransformRemoved);
    }

    void RectTransform::BroadcastToHierarchy(const MessageIdentifier& message)
    {
        if (Transform* transform = GetTransformPtr())
        {
            MessageData data;
            transform->BroadcastMessageAny(message, data);
        }
    }

    // Each side is the size delta plus the distance between the anchors. In a parent 200 wide
    // starting at 0, anchors 0 and 1 with a size delta of -20 give a width of 180; with pivot 0.5
    // and position 5, x is 0 + 5 + 10 = 15.
    Rectf RectTransform::CalculateRect() const
    {
        Rectf parent;
        Transform* transform = GetTransformPtr();
        Transform* parentTransform = transform != nullptr ? transform->GetParent() : nullptr;
        Duroz::GameObject* parentObject = parentTransform != nullptr ? parentTransform->GetGameObject() : nullptr;
        if (RectTransform* parentRect = parentObject != nullptr ? parentObject->QueryComponent<RectTransform>() : nullptr)
            parent = parentRect->GetRect();
        const float ax = parent.x + parent.width * m_AnchorMin.x;
        const float ay = parent.y + parent.height * m_AnchorMin.y;
        Rectf rect;
        rect.x = ax + m_Position.x - m_SizeDelta.x * m_Pivot.x;
        rect.y = ay + m_Position.y - m_SizeDelta.y * m_Pivot.y;
        rect.width = m_SizeDelta.x + (parent.x + parent.width * m_AnchorMax.x - ax);
        rect.height = m_SizeDelta.y + (parent.y + parent.height * m_AnchorMax.y - ay);
        return rect;
    }

    int RectTransform::ApplyRect()
    {
        Transform* transform = GetTransformPtr();
        if (transform == nullptr)
            return 0;
        const Rectf rect = CalculateRect();
        // The pivot point in the parent's space: a width of 180, pivot 0.5 and x of 15 give 105.
        const float px = rect.width * m_Pivot.x + rect.x;
        const float py = rect.height * m_Pivot.y + rect.y;
        int result = 0;
        const Vector3f local = transform->GetLocalPosition();
        // A NaN z differs from itself and so counts as a move.
        if (local.x != px || local.y != py || local.z != local.z)
        {
            transform->SetLocalPositionNotifying(Vector3f(px, py, local.z), kRectTransformMoveMask);
            result |= kTransformMoved;
        }
        // Stored relative to the pivot point, so a mere move leaves it equal, and children, which
        // lay out against it, need no update.
        const Rectf cached(rect.x - px, rect.y - py, rect.width, rect.height);
        if (!SameRect(cached, m_Rect))
        {
            m_Rect = cached;
            result |= kRectChanged;
        }
        return result;
    }

    Rectf RectTransform::GetRect()
    {
        // A rect that really is empty at its pivot looks like one never computed, so every read
        // applies it again. The change flags are dropped here, so no broadcast follows.
        if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
            ApplyRect();
        return m_Rect;
    }

    void RectTransform::UpdateRectTransform()
    {
        // Children are laid out before the broadcast, so receivers find their rects up to date. A
        // pure move is broadcast too but skips the children.
        const int result = ApplyRect();
        if (result & kRectChanged)
        {
            if (Transform* transform = GetTransformPtr())
                UpdateChildRects(*transform);
        }
        if (result != 0)
            BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }

    void RectTransform::UpdateChildRects(Transform& transform)
    {
        for (int i = 0; i < transform.GetChildCount(); i++)
        {
            Transform* child = transform.GetChild(i);
            Duroz::GameObject* gameObject = child != nullptr ? child->GetGameObject() : nullptr;
            RectTransform* rect = gameObject != nullptr ? gameObject->QueryComponent<RectTransform>() : nullptr;
            // The descent stops at a child whose rect stayed the same or that has no
            // RectTransform, because CalculateRect looks no further than the direct parent.
            // Nothing is sent here; the broadcast in UpdateRectTransform covers the descendants.
            if (rect != nullptr && (rect->ApplyRect() & kRectChanged))
                UpdateChildRects(*child);
        }
    }

    void RectTransform::FitToSprite()
    {
        Duroz::GameObject* gameObject = GetGameObject();
        SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
        if (renderer == nullptr)
            return;
        Sprite* sprite = renderer->GetSprite();
        if (sprite == nullptr)
        {
            if (m_SizeDelta != Vector2f(1.0f, 1.0f))
            {
                m_SizeDelta = Vector2f(1.0f, 1.0f);
                UpdateRectTransform();
            }
            return;
        }
        const float pixelsPerUnit = sprite->GetPixelsToUnits();
        // Pixels to units: 64 pixels at 100 per unit give 0.64.
        const float width = sprite->GetRect().width / pixelsPerUnit;
        const float height = sprite->GetRect().height / pixelsPerUnit;
        if (m_SizeDelta != Vector2f(width, height))
        {
            m_SizeDelta = Vector2f(width, height);
            UpdateRectTransform();
        }
        // The pivot is a fraction of the size, so an empty side would divide by zero below.
        if (width == 0.0f || height == 0.0f)
            return;
        const AABB bounds = sprite->GetBounds();
        // The distance from the lower bounds corner to the sprite's origin, as a share of the
        // size: a minimum x of -0.16 over a width of 0.64 gives 0.25.
        const Vector2f pivot(-(bounds.m_Center.x - bounds.m_Extent.x) / width, -(bounds.m_Center.y - bounds.m_Extent.y) / height);
        if (pivot != m_Pivot)
        {
            m_Pivot = pivot;
            UpdateRectTransform();
        }
    }

    void RectTransform::SaveForReparent(Vector3f& worldPosition, Rectf& rect)
    {
        // GetRect may move the transform, so the world position is read after it.
        rect = GetRect();
        Transform* transform = GetTransformPtr();
        worldPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    void RectTransform::BeginReparent()
    {
        SaveForReparent(m_SavedWorldPosition, m_SavedRect);
    }

    void RectTransform::EndReparent()
    {
        RestoreAfterReparent(m_SavedWorldPosition, m_SavedRect);
    }

    void RectTransform::RestoreAfterReparent(const Vector3f& worldPosition, const Rectf& rect)
    {
        Transform* transform = GetTransformPtr();
        if (transform == nullptr)
            return;
        // Measures the size under the new parent, and the difference goes into the size delta: 180
        // before and 30 now adds 150. The second ApplyRect then places the transform with the
        // restored size, which the offset below is measured from.
        ApplyRect();
        m_SizeDelta.x += rect.width - m_Rect.width;
        m_SizeDelta.y += rect.height - m_Rect.height;
        ApplyRect();
        const Vector3f d = worldPosition - transform->GetPosition();
        Transform* parent = transform->GetParent();
        const Matrix4x4f m = (parent != nullptr ? parent : transform)->GetWorldToLocalMatrix();
        // d is an offset between two points, so the matrix's translation is left out. Adding to
        // m_Position shifts the pivot point by the same amount in the parent's space.
        m_Position.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
        m_Position.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
        UpdateRectTransform();
    }
}
