// RectTransform: a rectangle placed relative to the parent's RectTransform by two anchors, an
// offset of the pivot and a size delta. It drives the Transform's local x and y to the pivot
// point and keeps the computed rectangle (relative to that point) as derived state.
#pragma once

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"

class MessageIdentifier;
class Transform;

namespace UI
{
    class RectTransform : public Duroz::Component
    {
        DUROZ_DECLARE_OBJECT_CLASS(RectTransform, Duroz::Component)
        DUROZ_DECLARE_SERIALIZE()
    public:
        // What ApplyRect changed.
        enum
        {
            kTransformMoved = 1,
            kRectChanged = 2
        };
        // The notification mask of a move made here.
        enum
        {
            kRectTransformMoveMask = 0x41
        };

        RectTransform(MemoryLabel label, CreationMode mode);
        ~RectTransform() override;

        static void InitializeClass();

        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void Reset() override;
        // Fitted defaults: the size of the game object's sprite, its pivot at the sprite's origin.
        void PostReset() override;
        void Deactivate(int operation) override;

        // In the parent's local space; the parent's rect is zero without a parent RectTransform.
        Rectf CalculateRect() const;
        int ApplyRect();
        // The cached rect, computed first (which may move the transform) while all of it is 0.
        Rectf GetRect();
        const Rectf& GetCachedRect() const { return m_Rect; }
        void UpdateRectTransform();
        void FitToSprite();

        void SaveForReparent(Vector3f& worldPosition, Rectf& rect);
        void RestoreAfterReparent(const Vector3f& worldPosition, const Rectf& rect);
        // The two halves around Transform::SetParent, keeping the saved values here.
        void BeginReparent();
        void EndReparent();

        const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
        const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
        const Vector2f& GetPosition() const { return m_Position; }
        const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
        const Vector2f& GetPivot() const { return m_Pivot; }
        // Plain stores: UpdateRectTransform applies them.
        void SetAnchorMin(const Vector2f& value) { m_AnchorMin = value; }
        void SetAnchorMax(const Vector2f& value) { m_AnchorMax = value; }
        void SetPosition(const Vector2f& value) { m_Position = value; }
        void SetSizeDelta(const Vector2f& value) { m_SizeDelta = value; }
        void SetPivot(const Vector2f& value) { m_Pivot = value; }

    private:
        Transform* GetTransformPtr() const;
        void BroadcastToHierarchy(const MessageIdentifier& message);
        static void UpdateChildRects(Transform& transform);

        Rectf m_Rect;
        Vector2f m_AnchorMin;
        Vector2f m_AnchorMax;
        Vector2f m_Position;
        Vector2f m_SizeDelta;
        Vector2f m_Pivot;
        // Held between the two halves of a reparenting.
        Vector3f m_SavedWorldPosition;
        Rectf m_SavedRect;
    };
}
