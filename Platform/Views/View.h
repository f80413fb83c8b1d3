// A view: a rectangle of the screen with its own coordinate space (bounds), placed in its
// superview by its centre and transform, with subviews in back-to-front order. Sizes are in
// points. Layout is deterministic: a change of the bounds size marks the view for layout, and
// LayoutIfNeeded runs LayoutSubviews down the tree. Views do not own each other. Main thread only.
#pragma once

#include "Platform/Views/AffineTransform.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class DrawingContext;
class GLLayer;

struct ViewPoint
{
    float x, y;
};

struct ViewSize
{
    float width, height;
};

struct ViewRect
{
    float x, y, width, height;
};
inline bool operator==(const ViewRect& l, const ViewRect& r) { return l.x == r.x && l.y == r.y && l.width == r.width && l.height == r.height; }

enum ViewAutoresizing
{
    kAutoresizingNone = 0,
    kAutoresizingFlexibleLeftMargin = 1,
    kAutoresizingFlexibleWidth = 2,
    kAutoresizingFlexibleRightMargin = 4,
    kAutoresizingFlexibleTopMargin = 8,
    kAutoresizingFlexibleHeight = 16,
    kAutoresizingFlexibleBottomMargin = 32
};

class View
{
public:
    explicit View(const ViewRect& frame);
    View(float width, float height);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The frame is the bounds' rectangle as the superview sees it (the transform applied about
    // the centre). Setting it keeps the transform and sets the centre and the bounds size.
    ViewRect GetFrame() const;
    void SetFrame(const ViewRect& frame);
    ViewRect GetBounds() const { return m_Bounds; }
    void SetBounds(const ViewRect& bounds);
    void SetBounds(float width, float height) { SetBounds(ViewRect{ m_Bounds.x, m_Bounds.y, width, height }); }
    float GetBoundsWidth() const { return m_Bounds.width; }
    float GetBoundsHeight() const { return m_Bounds.height; }
    ViewPoint GetCenter() const { return m_Center; }
    void SetCenter(const ViewPoint& center) { m_Center = center; }
    const AffineTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const AffineTransform& transform) { m_Transform = transform; }

    float GetContentScaleFactor() const { return m_ContentScaleFactor; }
    void SetContentScaleFactor(float scale);
    int GetAutoresizingMask() const { return m_AutoresizingMask; }
    void SetAutoresizingMask(int mask) { m_AutoresizingMask = mask; }
    bool GetAutoresizesSubviews() const { return m_AutoresizesSubviews; }
    void SetAutoresizesSubviews(bool value) { m_AutoresizesSubviews = value; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    // A view that does not take touches lets them through to what is behind it.
    bool IsUserInteractionEnabled() const { return m_UserInteractionEnabled; }
    void SetUserInteractionEnabled(bool value) { m_UserInteractionEnabled = value; }
    bool IsMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void SetMultipleTouchEnabled(bool value) { m_MultipleTouchEnabled = value; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }
    void SetExclusiveTouch(bool value) { m_ExclusiveTouch = value; }
    bool IsAccessibilityElement() const { return m_AccessibilityElement; }
    void SetIsAccessibilityElement(bool value) { m_AccessibilityElement = value; }
    enum
    {
        kAccessibilityTraitAllowsDirectInteraction = 1 << 13
    };
    unsigned GetAccessibilityTraits() const { return m_AccessibilityTraits; }
    void SetAccessibilityTraits(unsigned traits) { m_AccessibilityTraits = traits; }

    // A view added elsewhere leaves its old superview first; the new one is in front.
    void AddSubview(View* view);
    void RemoveFromSuperview();
    void BringSubviewToFront(View* view);
    View* GetSuperview() const { return m_Superview; }
    const dynamic_array<View*>& GetSubviews() const { return m_Subviews; }

    virtual void LayoutSubviews() {}
    void SetNeedsLayout() { m_NeedsLayout = true; }
    bool NeedsLayout() const { return m_NeedsLayout; }
    // LayoutSubviews of this view when marked, then of its subviews.
    void LayoutIfNeeded();

    // From this view's bounds to another view's bounds in the same tree (null: the root's).
    ViewPoint ConvertPoint(const ViewPoint& point, const View* toView) const;
    ViewRect ConvertRect(const ViewRect& rect, const View* toView) const;

    // The view's drawing of the rectangle (of its bounds) into the context; a plain view draws
    // nothing. Nothing calls it on its own here: tests draw a view into a recording context.
    virtual void DrawRect(const ViewRect& /*rect*/, DrawingContext& /*context*/) {}

    // The GL layer of a GL view; a plain view has none.
    virtual GLLayer* GetLayer() const { return nullptr; }

    // UIView's animation switch; nothing animates here, callers and tests read it.
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();

protected:
    // For views whose layer follows their size and scale.
    virtual void DidChangeBoundsSize() {}
    virtual void DidChangeContentScaleFactor() {}

private:
    ViewPoint ToSuperview(const ViewPoint& point) const;
    ViewPoint FromSuperview(const ViewPoint& point) const;
    void ResizeSubviews(float deltaWidth, float deltaHeight);

    ViewRect m_Bounds;
    ViewPoint m_Center;
    AffineTransform m_Transform;
    float m_ContentScaleFactor;
    int m_AutoresizingMask;
    bool m_AutoresizesSubviews;
    bool m_Hidden;
    bool m_UserInteractionEnabled;
    bool m_MultipleTouchEnabled;
    bool m_ExclusiveTouch;
    bool m_AccessibilityElement;
    unsigned m_AccessibilityTraits;
    bool m_NeedsLayout;
    View* m_Superview;
    dynamic_array<View*> m_Subviews;
};
