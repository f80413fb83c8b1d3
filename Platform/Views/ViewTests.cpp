/*
 * Exercises view geometry, the view tree, layout, drawing records and button titles through their
 * public calls. Views are made on the stack and linked by address, so scopes decide which end of a
 * link dies first, and several cases depend on that. Layout passes are observed through a subclass
 * that writes its name into a shared list, which must be emptied before it is read. Expected
 * rectangles are worked out by hand from the centre, the bounds and the transform.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Views/Button.h"
#include "Platform/Views/DrawingContext.h"
#include "Platform/Views/View.h"

namespace
{
    // Names in the order their views were laid out. It outlives a single test, so a test clears it
    // before counting.
    std::vector<std::string> gLayouts;

    class NamedView : public View
    {
    public:
        NamedView(const char* name, const ViewRect& frame)
            : View(frame)
            , m_Name(name) {}
        // Records the call instead of placing subviews, so the list shows parent before child and
        // shows repeated passes.
        void LayoutSubviews() override { gLayouts.push_back(m_Name); }

    private:
        std::string m_Name;
    };

    // Turned rectangles pass through float arithmetic, hence the tolerance. The checks do not stop
    // at the first miss, so a wrong rectangle shows each wrong side.
    void ExpectRect(const ViewRect& expected, const ViewRect& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-4f);
        EXPECT_NEAR(expected.y, actual.y, 1e-4f);
        EXPECT_NEAR(expected.width, actual.width, 1e-4f);
        EXPECT_NEAR(expected.height, actual.height, 1e-4f);
    }

    // Maps (x, y) to (-y, x), so (1, 0) goes to (0, 1) and (0, 1) to (-1, 0). It has no
    // translation of its own.
    const AffineTransform kQuarterTurn{ 0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f };
}

TEST(View, FrameBoundsCentreAndTransformAgree)
{
    View view(ViewRect{ 10.0f, 20.0f, 320.0f, 480.0f });
    ExpectRect(ViewRect{ 0.0f, 0.0f, 320.0f, 480.0f }, view.GetBounds());
    // The centre lies in the superview's coordinates: 10 + 320 / 2 = 170 and 20 + 480 / 2 = 260.
    EXPECT_EQ(170.0f, view.GetCenter().x);
    EXPECT_EQ(260.0f, view.GetCenter().y);
    ExpectRect(ViewRect{ 10.0f, 20.0f, 320.0f, 480.0f }, view.GetFrame());

    // A quarter turn about the centre: the frame is the turned rectangle's box.
    view.SetTransform(kQuarterTurn);
    // The centre (170, 260) stays while width and height swap, so the box starts at (-70, 100) and
    // measures 480 x 320.
    ExpectRect(ViewRect{ 170.0f - 240.0f, 260.0f - 160.0f, 480.0f, 320.0f }, view.GetFrame());
    // The bounds stay the view's own.
    ExpectRect(ViewRect{ 0.0f, 0.0f, 320.0f, 480.0f }, view.GetBounds());

    // With the identity back, the frame's size is the bounds' size again, which the next checks
    // rely on.
    view.SetTransform(AffineTransform::Identity());
    view.SetFrame(ViewRect{ 0.0f, 0.0f, 100.0f, 50.0f });
    ExpectRect(ViewRect{ 0.0f, 0.0f, 100.0f, 50.0f }, view.GetBounds());
    EXPECT_EQ(50.0f, view.GetCenter().x);
}

TEST(View, SubviewsKeepTheirOrderAndMoveBetweenParents)
{
    View a(100.0f, 100.0f), b(100.0f, 100.0f);
    View one(10.0f, 10.0f), two(10.0f, 10.0f), three(10.0f, 10.0f);
    a.AddSubview(&one);
    a.AddSubview(&two);
    a.AddSubview(&three);
    // The last subview is the one in front, so one, two, three becomes two, three, one.
    a.BringSubviewToFront(&one);
    ASSERT_EQ(3u, a.GetSubviews().size());
    EXPECT_EQ(&two, a.GetSubviews()[0]);
    EXPECT_EQ(&one, a.GetSubviews()[2]) << "in front";
    // Adding to b takes the view out of a without a separate removal; a keeps three and one.
    b.AddSubview(&two);
    EXPECT_EQ(2u, a.GetSubviews().size()) << "a view has one superview";
    EXPECT_EQ(&b, two.GetSuperview());
    three.RemoveFromSuperview();
    EXPECT_EQ(nullptr, three.GetSuperview());
    EXPECT_EQ(1u, a.GetSubviews().size());
    // two belongs to b by now, so this call must neither move it nor add it to a.
    a.BringSubviewToFront(&two);
    EXPECT_EQ(1u, a.GetSubviews().size()) << "only its own subviews come to the front";
    // A view added to itself would make the tree a loop, so the call has to leave it without a
    // superview.
    a.AddSubview(&a);
    EXPECT_EQ(nullptr, a.GetSuperview());
    {
        // Dies at the end of this scope while b still lists it; only two may remain there.
        View child(1.0f, 1.0f);
        b.AddSubview(&child);
    }
    EXPECT_EQ(1u, b.GetSubviews().size()) << "a deleted view leaves its superview";
}

TEST(View, ADeletedSuperviewLeavesItsSubviewsWithout)
{
    View child(1.0f, 1.0f);
    {
        // The reverse order of destruction: the superview goes first, and the child must not keep
        // a pointer to it.
        View parent(10.0f, 10.0f);
        parent.AddSubview(&child);
    }
    EXPECT_EQ(nullptr, child.GetSuperview());
}

TEST(View, OnlyASizeChangeAsksForLayoutAndLayoutRunsDownTheTree)
{
    gLayouts.clear();
    NamedView parent("parent", ViewRect{ 0.0f, 0.0f, 320.0f, 480.0f });
    NamedView child("child", ViewRect{ 0.0f, 0.0f, 10.0f, 10.0f });
    parent.AddSubview(&child);
    parent.LayoutIfNeeded();
    EXPECT_EQ(std::vector<std::string>({ "parent", "child" }), gLayouts) << "new views lay out once";
    gLayouts.clear();
    // Nothing has changed since the first pass, so this call and the one after the origin moves
    // must both add no name.
    parent.LayoutIfNeeded();
    parent.SetBounds(ViewRect{ 5.0f, 5.0f, 320.0f, 480.0f });
    parent.LayoutIfNeeded();
    EXPECT_TRUE(gLayouts.empty()) << "a moved origin keeps the layout";
    // 320 x 480 becomes 480 x 320. Only the parent is laid out again, because the child keeps its
    // own size.
    parent.SetBounds(480.0f, 320.0f);
    EXPECT_TRUE(parent.NeedsLayout());
    parent.LayoutIfNeeded();
    EXPECT_EQ(std::vector<std::string>({ "parent" }), gLayouts);
}

// The superview grows by 160 in width and shrinks by 160 in height. What is flexible along an axis
// takes up that change in equal shares; what is not flexible keeps its value.
TEST(View, FlexibleSubviewsFollowTheirSuperviewsSize)
{
    const struct
    {
        // Flags that may be combined. With both sizes flexible, 100 + 160 = 260 and 200 - 160 =
        // 40. With the left margin and width sharing, each takes 80: x is 90 and the width 180.
        // The top margin and height lose 80 each, giving -60 and 120.
        int mask;
        ViewRect expected;
    } cases[] = {
        { kAutoresizingNone, ViewRect{ 10.0f, 20.0f, 100.0f, 200.0f } },
        { kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, ViewRect{ 10.0f, 20.0f, 260.0f, 40.0f } },
        { kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleBottomMargin, ViewRect{ 170.0f, 20.0f, 100.0f, 200.0f } },
        { kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleHeight,
          ViewRect{ 90.0f, -60.0f, 180.0f, 120.0f } },
    };
    for (const auto& c : cases)
    {
        // New views for each case, so one case's resizing does not carry into the next.
        View parent(320.0f, 480.0f);
        View child(ViewRect{ 10.0f, 20.0f, 100.0f, 200.0f });
        child.SetAutoresizingMask(c.mask);
        parent.AddSubview(&child);
        parent.SetBounds(480.0f, 320.0f);
        ExpectRect(c.expected, child.GetFrame());
    }

    View parent(320.0f, 480.0f);
    View child(ViewRect{ 0.0f, 0.0f, 320.0f, 480.0f });
    child.SetAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    parent.AddSubview(&child);
    // The child's flexible mask would otherwise stretch it to 480 x 320.
    parent.SetAutoresizesSubviews(false);
    parent.SetBounds(480.0f, 320.0f);
    // The superview may keep its subviews as they are.
    ExpectRect(ViewRect{ 0.0f, 0.0f, 320.0f, 480.0f }, child.GetFrame());
}

TEST(View, ConvertRectGoesThroughTheSuperviewsAndTheirTransforms)
{
    View window(320.0f, 480.0f);
    View left(ViewRect{ 10.0f, 20.0f, 100.0f, 100.0f });
    View right(ViewRect{ 200.0f, 300.0f, 100.0f, 100.0f });
    View inner(ViewRect{ 5.0f, 5.0f, 20.0f, 20.0f });
    window.AddSubview(&left);
    window.AddSubview(&right);
    left.AddSubview(&inner);

    // The origins add up on the way to the top: 5 + 10 = 15 and 5 + 20 = 25. A null target gives
    // the same answer as the topmost view.
    ExpectRect(ViewRect{ 15.0f, 25.0f, 20.0f, 20.0f }, inner.ConvertRect(inner.GetBounds(), nullptr));
    ExpectRect(ViewRect{ 15.0f, 25.0f, 20.0f, 20.0f }, inner.ConvertRect(inner.GetBounds(), &window));
    // Siblings meet in the shared superview: up to (15, 25), then down by right's origin (200,
    // 300).
    ExpectRect(ViewRect{ 15.0f - 200.0f, 25.0f - 300.0f, 20.0f, 20.0f }, inner.ConvertRect(inner.GetBounds(), &right));
    // The same path backwards, so the rectangle from the line before returns to inner's own
    // origin.
    ExpectRect(ViewRect{ 0.0f, 0.0f, 20.0f, 20.0f }, right.ConvertRect(ViewRect{ -185.0f, -275.0f, 20.0f, 20.0f }, &inner));

    // A turned view: its bounds' top left corner lands at the frame's top right.
    left.SetTransform(kQuarterTurn);
    // The corner lies (-50, -50) from the centre (60, 70). The turn makes that (50, -50), which
    // lands at (110, 20).
    const ViewPoint corner = left.ConvertPoint(ViewPoint{ 0.0f, 0.0f }, &window);
    EXPECT_NEAR(110.0f, corner.x, 1e-4f);
    EXPECT_NEAR(20.0f, corner.y, 1e-4f);
    // Going down into a turned view needs the inverse transform; the round trip must end at the
    // starting corner.
    const ViewPoint back = window.ConvertPoint(corner, &left);
    EXPECT_NEAR(0.0f, back.x, 1e-4f);
    EXPECT_NEAR(0.0f, back.y, 1e-4f);
    ExpectRect(left.GetFrame(), left.ConvertRect(left.GetBounds(), &window));
}

TEST(View, FlagsAndTheAnimationSwitch)
{
    View view(10.0f, 10.0f);
    EXPECT_FALSE(view.IsHidden());
    EXPECT_EQ(1.0f, view.GetContentScaleFactor());
    EXPECT_EQ(nullptr, view.GetLayer()) << "a plain view has no GL layer";
    view.SetHidden(true);
    view.SetContentScaleFactor(2.0f);
    // The mask may arrive as a plain number, so the flags' values are fixed: 18 has to equal
    // flexible width and height together.
    view.SetAutoresizingMask(18);
    EXPECT_TRUE(view.IsHidden());
    EXPECT_EQ(2.0f, view.GetContentScaleFactor());
    EXPECT_EQ(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, view.GetAutoresizingMask());
    EXPECT_TRUE(View::AreAnimationsEnabled());
    View::SetAnimationsEnabled(false);
    EXPECT_FALSE(View::AreAnimationsEnabled());
    // The switch is static and shared by all views, so it is turned on again for the tests that
    // follow.
    View::SetAnimationsEnabled(true);
}

TEST(DrawingContext, RecordsResolveTheCurrentColoursAndRestoreGoesBackToTheSavedOnes)
{
    DrawingContext context;
    context.SetFillColor(DrawingContext::Color{ 1, 0, 0, 1 });
    context.SaveState();
    context.SetFillColor(DrawingContext::Color{ 0, 1, 0, 0.5f });
    context.SetStrokeColor(DrawingContext::Color{ 0, 0, 1, 1 });
    context.SetLineWidth(3.0f);
    context.FillEllipseInRect(ViewRect{ 1, 2, 3, 4 });
    context.MoveToPoint(0, 0);
    context.AddLineToPoint(5, 0);
    context.AddLineToPoint(5, 5);
    context.StrokePath();
    context.StrokePath();
    context.RestoreState();
    // One save was made, so this second restore finds nothing to go back to.
    context.RestoreState();
    context.FillEllipseInRect(ViewRect{ 0, 0, 1, 1 });
    const dynamic_array<DrawingContext::Record>& records = context.GetRecords();
    // Setters and path building record nothing by themselves. The six are the save, an ellipse,
    // two lines, the restore and the last ellipse; the indices below need that count.
    ASSERT_EQ(6u, records.size()) << "a stroke empties the path; a restore without a save records nothing";
    EXPECT_EQ(DrawingContext::Record::kSaveState, records[0].kind);
    EXPECT_EQ(DrawingContext::Record::kFillEllipse, records[1].kind);
    ExpectRect(ViewRect{ 1, 2, 3, 4 }, records[1].rect);
    EXPECT_EQ(1.0f, records[1].color.g);
    EXPECT_EQ(0.5f, records[1].color.a);
    EXPECT_EQ(DrawingContext::Record::kStrokeLine, records[2].kind);
    EXPECT_EQ(0.0f, records[2].from.x);
    EXPECT_EQ(5.0f, records[2].to.x);
    // Each added line starts where the one before ended, so the second runs from (5, 0) to (5, 5).
    EXPECT_EQ(5.0f, records[3].from.x);
    EXPECT_EQ(0.0f, records[3].from.y);
    EXPECT_EQ(5.0f, records[3].to.y);
    EXPECT_EQ(3.0f, records[3].lineWidth);
    // Lines carry the stroke colour, blue, and not the green used for filling.
    EXPECT_EQ(1.0f, records[3].color.b);
    EXPECT_EQ(DrawingContext::Record::kRestoreState, records[4].kind);
    EXPECT_EQ(1.0f, records[5].color.r) << "the fill colour saved before";
    EXPECT_EQ(0.0f, records[5].color.g);
}

TEST(Button, TitleColoursFontAndSizeToFit)
{
    Button button(Button::kTypeCustom, ViewRect{ 10, 20, 100, 40 });
    EXPECT_TRUE(button.IsUserInteractionEnabled());
    EXPECT_FALSE(button.GetShowsTouchWhenHighlighted());
    EXPECT_EQ(1.0f, button.GetTitleColor(Button::kStateHighlighted)[0]);
    button.SetTitleColor(0.25f, 0.5f, 0.75f, 1.0f, Button::kStateNormal);
    // Set for the normal state only, yet the highlighted state reads it too. Once a state has its
    // own colour, the two are independent.
    EXPECT_EQ(0.25f, button.GetTitleColor(Button::kStateHighlighted)[0]) << "without its own colour a state shows the normal one";
    button.SetTitleColor(1.0f, 0.0f, 0.0f, 0.5f, Button::kStateHighlighted);
    EXPECT_EQ(0.25f, button.GetTitleColor(Button::kStateNormal)[0]);
    EXPECT_EQ(0.5f, button.GetTitleColor(Button::kStateHighlighted)[3]);
    button.SetTitleFont(ViewFont::BoldSystemFontOfSize(10.0f));
    button.SizeToFit();
    // Without a title the size shrinks to nothing, while the origin stays at (10, 20).
    ExpectRect(ViewRect{ 10, 20, 0, 0 }, button.GetFrame());
    // Two characters but three bytes in UTF-8. The expected width of 10 is 5 a character on
    // average, so the measure must not count bytes.
    button.SetTitle("Aé", Button::kStateNormal);
    button.SizeToFit();
    ExpectRect(ViewRect{ 10, 20, 10, 12 }, button.GetFrame());
}
