/*
 * Places views in a tree, resizes and lays them out, and converts points between their coordinate
 * spaces. Centre, bounds and transform are stored; the frame is computed from them on each call
 * and split back into centre and bounds size when set. A size change passes through SetBounds,
 * which marks layout, adjusts the subviews by their masks and then calls the size hook, so it can
 * run down the whole tree. The layout itself waits for LayoutIfNeeded. A superview pointer and its
 * entry in the subview list must change together.
 */
#include "Platform/Views/View.h"
#include <algorithm>
#include <cmath>

namespace
{
    bool gAnimationsEnabled = true;

    // The smallest upright rectangle holding the four corners.
    ViewRect BoundsOf(const ViewPoint (&corners)[4])
    {
        // Starting from a corner, not from 0, keeps the result tight when the origin lies outside:
        // x values 10 and 30 give a width of 20, not 30.
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const ViewPoint& p : corners)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        return ViewRect{ minX, minY, maxX - minX, maxY - minY };
    }

    // With a = 0, b = 1, c = -1, d = 0 the point (10, 0) becomes (0, 10).
    ViewPoint Apply(const AffineTransform& t, float x, float y)
    {
        return ViewPoint{ t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty };
    }
}

// A frame of { 10, 20, 100, 50 } gives bounds of 100 by 50 at origin 0 and the centre (60, 45).
// The view starts marked, so its first LayoutIfNeeded runs LayoutSubviews.
View::View(const ViewRect& frame)
    : m_Bounds{ 0.0f, 0.0f, frame.width, frame.height }
    , m_Center{ frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f }
    , m_Transform(AffineTransform::Identity())
    , m_ContentScaleFactor(1.0f)
    , m_AutoresizingMask(kAutoresizingNone)
    , m_AutoresizesSubviews(true)
    , m_Hidden(false)
    , m_UserInteractionEnabled(true)
    , m_MultipleTouchEnabled(false)
    , m_ExclusiveTouch(false)
    , m_AccessibilityElement(false)
    , m_AccessibilityTraits(0)
    , m_NeedsLayout(true)
    , m_Superview(nullptr)
    , m_Subviews(kMemDefault)
{
}

View::View(float width, float height)
    : View(ViewRect{ 0.0f, 0.0f, width, height })
{
}

View::~View()
{
    // Both directions are unlinked: the old superview drops its pointer to this view, and the
    // subviews live on as roots of their own trees.
    RemoveFromSuperview();
    for (View* subview : m_Subviews)
        subview->m_Superview = nullptr;
}

ViewRect View::GetFrame() const
{
    // The corners are taken about the centre, so the bounds origin plays no part. Bounds of 320 by
    // 480 centred at (160, 240) under a quarter turn give the frame { -80, 80, 480, 320 }.
    const float hw = m_Bounds.width * 0.5f, hh = m_Bounds.height * 0.5f;
    const ViewPoint corners[4] = { Apply(m_Transform, -hw, -hh), Apply(m_Transform, hw, -hh), Apply(m_Transform, -hw, hh), Apply(m_Transform, hw, hh) };
    const ViewRect bounds = BoundsOf(corners);
    return ViewRect{ m_Center.x + bounds.x, m_Center.y + bounds.y, bounds.width, bounds.height };
}

void View::SetFrame(const ViewRect& frame)
{
    // The centre is set before SetBounds, so the size hook already sees the new position; a pure
    // move still takes effect although SetBounds then returns early.
    m_Center = ViewPoint{ frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f };
    SetBounds(ViewRect{ m_Bounds.x, m_Bounds.y, frame.width, frame.height });
}

void View::SetBounds(const ViewRect& bounds)
{
    // The differences need the old size, so they are taken before m_Bounds is overwritten.
    const float deltaWidth = bounds.width - m_Bounds.width, deltaHeight = bounds.height - m_Bounds.height;
    m_Bounds = bounds;
    // A change of the origin alone neither marks layout nor touches the subviews.
    if (deltaWidth == 0.0f && deltaHeight == 0.0f)
        return;
    m_NeedsLayout = true;
    if (m_AutoresizesSubviews)
        ResizeSubviews(deltaWidth, deltaHeight);
    DidChangeBoundsSize();
}

void View::ResizeSubviews(float deltaWidth, float deltaHeight)
{
    // Flexible margins share the change with the flexible sides, as the platform divides it.
    for (View* subview : m_Subviews)
    {
        const int mask = subview->m_AutoresizingMask;
        if (mask == kAutoresizingNone)
            continue;
        ViewRect frame = subview->GetFrame();
        const auto share = [](float delta, int count) { return count > 0 ? delta / float(count) : 0.0f; };
        // The right and bottom margins count in the division although no field stores them. With
        // both margins and the width flexible, 30 more points move x by 10, widen the view by 10
        // and leave 10 for the right margin.
        const int horizontal = ((mask & kAutoresizingFlexibleLeftMargin) != 0) + ((mask & kAutoresizingFlexibleWidth) != 0) + ((mask & kAutoresizingFlexibleRightMargin) != 0);
        const int vertical = ((mask & kAutoresizingFlexibleTopMargin) != 0) + ((mask & kAutoresizingFlexibleHeight) != 0) + ((mask & kAutoresizingFlexibleBottomMargin) != 0);
        const float dx = share(deltaWidth, horizontal), dy = share(deltaHeight, vertical);
        if (mask & kAutoresizingFlexibleLeftMargin)
            frame.x += dx;
        if (mask & kAutoresizingFlexibleWidth)
            frame.width += dx;
        if (mask & kAutoresizingFlexibleTopMargin)
            frame.y += dy;
        if (mask & kAutoresizingFlexibleHeight)
            frame.height += dy;
        // SetFrame leads back to SetBounds, which carries the change on to the subview's own
        // subviews.
        subview->SetFrame(frame);
    }
}

void View::SetContentScaleFactor(float scale)
{
    if (scale == m_ContentScaleFactor)
        return;
    m_ContentScaleFactor = scale;
    DidChangeContentScaleFactor();
}

void View::AddSubview(View* view)
{
    if (view == nullptr || view == this)
        return;
    // Leaving first keeps a view in one list at a time; adding it again to the same superview just
    // brings it to the front.
    view->RemoveFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void View::RemoveFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    dynamic_array<View*>& siblings = m_Superview->m_Subviews;
    // A view with a superview is in that view's list, so the search finds it.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_Superview = nullptr;
}

void View::BringSubviewToFront(View* view)
{
    if (view == nullptr || view->m_Superview != this)
        return;
    m_Subviews.erase(std::find(m_Subviews.begin(), m_Subviews.end(), view));
    m_Subviews.push_back(view);
}

void View::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a SetNeedsLayout made during LayoutSubviews survives for the
        // next pass.
        m_NeedsLayout = false;
        LayoutSubviews();
    }
    // A copy: layout may add or remove subviews.
    dynamic_array<View*> subviews(m_Subviews);
    // Subviews are visited even when this view was not marked, so a marked view deeper down is
    // still reached.
    for (View* subview : subviews)
        subview->LayoutIfNeeded();
}

ViewPoint View::ToSuperview(const ViewPoint& point) const
{
    // The transform turns about the middle of the bounds, so the point is first measured from
    // there and then placed around the centre.
    const ViewPoint offset = Apply(m_Transform, point.x - (m_Bounds.x + m_Bounds.width * 0.5f), point.y - (m_Bounds.y + m_Bounds.height * 0.5f));
    return ViewPoint{ m_Center.x + offset.x, m_Center.y + offset.y };
}

ViewPoint View::FromSuperview(const ViewPoint& point) const
{
    // Undoes ToSuperview in reverse order: centre, transform, then the middle of the bounds.
    const ViewPoint local = Apply(m_Transform.Inverted(), point.x - m_Center.x, point.y - m_Center.y);
    return ViewPoint{ local.x + m_Bounds.x + m_Bounds.width * 0.5f, local.y + m_Bounds.y + m_Bounds.height * 0.5f };
}

ViewPoint View::ConvertPoint(const ViewPoint& point, const View* toView) const
{
    // Up to the root, then down to toView along its own chain.
    ViewPoint p = point;
    // Stops at the root without applying the root's own centre and transform, so p ends in the
    // root's bounds.
    for (const View* v = this; v->m_Superview != nullptr; v = v->m_Superview)
        p = v->ToSuperview(p);
    if (toView == nullptr)
        return p;
    dynamic_array<const View*> chain(kMemDefault);
    for (const View* v = toView; v->m_Superview != nullptr; v = v->m_Superview)
        chain.push_back(v);
    // The chain was gathered from toView upwards and must be undone from the top down. For the
    // root it is empty and p is already right.
    for (size_t i = chain.size(); i > 0; --i)
        p = chain[i - 1]->FromSuperview(p);
    return p;
}

ViewRect View::ConvertRect(const ViewRect& rect, const View* toView) const
{
    // A turned view can move any corner to an extreme, so all four are converted; the result
    // encloses the turned rectangle and may be larger than it.
    const ViewPoint corners[4] = { ConvertPoint(ViewPoint{ rect.x, rect.y }, toView), ConvertPoint(ViewPoint{ rect.x + rect.width, rect.y }, toView),
                                   ConvertPoint(ViewPoint{ rect.x, rect.y + rect.height }, toView),
                                   ConvertPoint(ViewPoint{ rect.x + rect.width, rect.y + rect.height }, toView) };
    return BoundsOf(corners);
}

void View::SetAnimationsEnabled(bool enabled)
{
    gAnimationsEnabled = enabled;
}

bool View::AreAnimationsEnabled()
{
    return gAnimationsEnabled;
}
