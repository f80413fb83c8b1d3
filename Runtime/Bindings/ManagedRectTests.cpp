/*
 * Checks the managed Rect struct from native code: each test hands a Rectf to a managed method
 * picked by a signature string and compares the answer with a value worked out by hand. CallOn
 * runs an instance method on a receiver, which the method can modify in place, and Call runs a
 * static one. The fixture's helpers wrap the calls used most and turn managed booleans into C++
 * ones. Several checks walk the four floats from x onwards, so they depend on x, y, width and
 * height lying next to each other in that order.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Runtime/Bindings/ManagedMathTestFixture.h"
#include "Runtime/Core/Math/Rectf.h"

namespace
{
    // The helpers take rectangles by value, so a managed method that writes to its receiver
    // changes only the helper's copy and never the caller's constant.
    class ManagedRectTest : public ManagedMathTest
    {
    protected:
        static bool Contains(Rectf r, Vector2f p) { return CallOn<ManagedBool>(r, "Rect:Contains(Vector2)", p) != 0; }
        static bool ContainsInverse(Rectf r, Vector3f p, bool allowInverse)
        {
            // The cast gives the argument the managed boolean type that the signature names,
            // instead of a C++ bool.
            return CallOn<ManagedBool>(r, "Rect:Contains(Vector3,bool)", p, (ManagedBool)allowInverse) != 0;
        }
        static bool Overlaps(Rectf a, Rectf b) { return CallOn<ManagedBool>(a, "Rect:Overlaps(Rect)", b) != 0; }
        static bool OverlapsInverse(Rectf a, Rectf b) { return CallOn<ManagedBool>(a, "Rect:Overlaps(Rect,bool)", b, (ManagedBool)1) != 0; }
        static bool Equal(Rectf a, Rectf b) { return Call<ManagedBool>("Rect:op_Equality(Rect,Rect)", a, b) != 0; }
        static bool Unequal(Rectf a, Rectf b) { return Call<ManagedBool>("Rect:op_Inequality(Rect,Rect)", a, b) != 0; }
        // The managed setter writes into the local copy r, which is then returned as the result.
        // The setter text carries its parameter list, so "set_xMin(single)" becomes
        // "Rect:set_xMin(single)", and V has to be the type named in the brackets.
        template<class V>
        static Rectf Set(Rectf r, const char* setter, V value)
        {
            CallOn<void>(r, std::string("Rect:") + setter, value);
            return r;
        }
    };

    ::testing::AssertionResult SameRect(const Rectf& expected, const Rectf& actual)
    {
        // Reads four floats starting at x on each side. The tolerance is zero, so expected values
        // must be exactly representable results.
        return NearComponents("expected", "actual", &expected.x, &actual.x, 4, 0.0);
    }
}

TEST_F(ManagedRectTest, TheMinimumEdgesBelongToTheRectangleAndTheMaximumOnesDoNot)
{
    // Both cover the same area, but flipped starts at x = 10 and runs back to 0, so its xMin is 10
    // and its xMax is 0.
    const Rectf square(0.0f, 0.0f, 10.0f, 10.0f), flipped(10.0f, 0.0f, -10.0f, 10.0f);
    const struct
    {
        Rectf rect;
        Vector2f point;
        bool inside;
        // With inversion allowed the edge at x stays the inclusive one and the edge at x + width
        // the exclusive one. For flipped that puts 10 inside and 0 outside, the reverse of square.
        // A zero or NaN width holds nothing either way.
        bool insideAllowingInverse;
    } rows[] = {
        { square, { 0.0f, 0.0f }, true, true },
        { square, { 9.99f, 5.0f }, true, true },
        { square, { 10.0f, 5.0f }, false, false },
        { square, { 5.0f, 10.0f }, false, false },
        { square, { -0.001f, 5.0f }, false, false },
        { square, { NAN, 5.0f }, false, false },
        { flipped, { 10.0f, 5.0f }, false, true },
        { flipped, { 5.0f, 5.0f }, false, true },
        { flipped, { 0.0f, 5.0f }, false, false },
        { flipped, { 5.0f, 10.0f }, false, false },
        { Rectf(0.0f, 10.0f, 10.0f, -10.0f), { 5.0f, 10.0f }, false, true },
        { Rectf(0.0f, 10.0f, 10.0f, -10.0f), { 5.0f, 0.0f }, false, false },
        { Rectf(0.0f, 0.0f, 0.0f, 10.0f), { 0.0f, 5.0f }, false, false },
        { Rectf(0.0f, 0.0f, NAN, 10.0f), { 0.0f, 5.0f }, false, false },
    };
    for (const auto& row : rows)
    {
        // The expectations below are shared by all rows, so the trace is what tells which
        // rectangle and point failed.
        SCOPED_TRACE(::testing::Message() << "(" << row.rect.x << ", " << row.rect.y << ", " << row.rect.width << ", " << row.rect.height << ") at ("
                                          << row.point.x << ", " << row.point.y << ")");
        EXPECT_EQ(row.inside, Contains(row.rect, row.point));
        const Vector3f point(row.point.x, row.point.y, -50.0f);
        EXPECT_EQ(row.inside, CallOn<ManagedBool>(row.rect, "Rect:Contains(Vector3)", point) != 0) << "z is ignored";
        // Passing false must give the same answer as the overloads without the flag.
        EXPECT_EQ(row.inside, ContainsInverse(row.rect, point, false));
        EXPECT_EQ(row.insideAllowingInverse, ContainsInverse(row.rect, point, true));
    }
}

TEST_F(ManagedRectTest, OverlapsIsStrictAndOrdersInvertedEdgesOnlyWhenAllowed)
{
    const Rectf square(0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_FALSE(Overlaps(square, Rectf(10.0f, 0.0f, 5.0f, 5.0f))) << "touching";
    // This one spans y from -5 to 0 and so only touches the square's lower edge.
    EXPECT_FALSE(Overlaps(square, Rectf(0.0f, -5.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(Overlaps(square, Rectf(9.0f, 9.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(Overlaps(square, Rectf(2.0f, 2.0f, 1.0f, 1.0f))) << "inside";
    // Comparisons with NaN are false, so a rectangle with a NaN edge overlaps nothing here.
    EXPECT_FALSE(Overlaps(square, Rectf(NAN, 2.0f, 1.0f, 1.0f)));

    // Unordered, flipped has xMin 0 and xMax -10. The right edge of small is -3, which is not
    // beyond 0, so the plain test fails; ordered to -10..0, the span contains -5..-3.
    const Rectf flipped(0.0f, 0.0f, -10.0f, 10.0f), small(-5.0f, 0.0f, 2.0f, 2.0f);
    EXPECT_FALSE(Overlaps(flipped, small));
    EXPECT_FALSE(CallOn<ManagedBool>(flipped, "Rect:Overlaps(Rect,bool)", small, (ManagedBool)0));
    EXPECT_TRUE(OverlapsInverse(flipped, small));
    EXPECT_TRUE(OverlapsInverse(small, flipped)) << "either side is ordered";
    // Both sides are inverted: ordered, the first spans 0..10 on each axis and the second 4..8.
    EXPECT_TRUE(OverlapsInverse(Rectf(0.0f, 10.0f, 10.0f, -10.0f), Rectf(8.0f, 8.0f, -4.0f, -4.0f)));
    // OverlapsInverse works on its own copy and would hide a write to the receiver, so this call
    // is made directly on a local that can be inspected afterwards.
    Rectf receiver = flipped;
    EXPECT_TRUE(CallOn<ManagedBool>(receiver, "Rect:Overlaps(Rect,bool)", small, (ManagedBool)1));
    EXPECT_EQ(flipped, receiver) << "the receiver is not reordered";
}

TEST_F(ManagedRectTest, CornerSettersKeepTheOppositeEdge)
{
    const Rectf square(0.0f, 0.0f, 10.0f, 10.0f);
    // Moving xMin to 4 holds xMax at 10, so the width becomes 10 - 4 = 6. Setting xMax instead
    // leaves x alone and changes only the width.
    EXPECT_TRUE(SameRect(Rectf(4.0f, 0.0f, 6.0f, 10.0f), Set(square, "set_xMin(single)", 4.0f)));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 4.0f, 10.0f), Set(square, "set_xMax(single)", 4.0f)));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 4.0f, 10.0f, 6.0f), Set(square, "set_yMin(single)", 4.0f)));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 10.0f, 4.0f), Set(square, "set_yMax(single)", 4.0f)));
    EXPECT_TRUE(SameRect(Rectf(12.0f, 0.0f, -2.0f, 10.0f), Set(square, "set_xMin(single)", 12.0f))) << "past the other edge: a negative width";
    // The centre moves and the size stays: x = 0 - 10 / 2 = -5.
    EXPECT_TRUE(SameRect(Rectf(-5.0f, -5.0f, 10.0f, 10.0f), Set(square, "set_center(Vector2)", Vector2f(0.0f, 0.0f))));
    // set_min holds the far corner at (10, 10) and shrinks the size to (8, 7), while set_position
    // below moves the same corner and keeps the size.
    EXPECT_TRUE(SameRect(Rectf(2.0f, 3.0f, 8.0f, 7.0f), Set(square, "set_min(Vector2)", Vector2f(2.0f, 3.0f))));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 2.0f, 3.0f), Set(square, "set_max(Vector2)", Vector2f(2.0f, 3.0f))));
    EXPECT_TRUE(SameRect(Rectf(2.0f, 3.0f, 10.0f, 10.0f), Set(square, "set_position(Vector2)", Vector2f(2.0f, 3.0f))));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 2.0f, 3.0f), Set(square, "set_size(Vector2)", Vector2f(2.0f, 3.0f))));
    EXPECT_TRUE(SameRect(Rectf(7.0f, 0.0f, 10.0f, 10.0f), Set(square, "set_x(single)", 7.0f)));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 7.0f, 10.0f, 10.0f), Set(square, "set_y(single)", 7.0f)));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 7.0f, 10.0f), Set(square, "set_width(single)", 7.0f)));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 10.0f, 7.0f), Set(square, "set_height(single)", 7.0f)));

    const Rectf r(1.0f, 2.0f, 3.0f, 4.0f);
    // Centre is 1 + 3 / 2 = 2.5 and 2 + 4 / 2 = 4; the maximum corner is 1 + 3 and 2 + 4.
    EXPECT_EQ(Vector2f(2.5f, 4.0f), CallOn<Vector2f>(r, "Rect:get_center()"));
    EXPECT_EQ(Vector2f(1.0f, 2.0f), CallOn<Vector2f>(r, "Rect:get_min()"));
    EXPECT_EQ(Vector2f(4.0f, 6.0f), CallOn<Vector2f>(r, "Rect:get_max()"));
    EXPECT_EQ(Vector2f(1.0f, 2.0f), CallOn<Vector2f>(r, "Rect:get_position()"));
    EXPECT_EQ(Vector2f(3.0f, 4.0f), CallOn<Vector2f>(r, "Rect:get_size()"));
    // left, top, right and bottom read the same edges as xMin, yMin, xMax and yMax.
    const struct
    {
        const char* getter;
        float value;
    } getters[] = { { "get_x()", 1.0f }, { "get_y()", 2.0f }, { "get_width()", 3.0f }, { "get_height()", 4.0f }, { "get_xMin()", 1.0f },
                    { "get_yMin()", 2.0f }, { "get_xMax()", 4.0f }, { "get_yMax()", 6.0f }, { "get_left()", 1.0f }, { "get_top()", 2.0f },
                    { "get_right()", 4.0f }, { "get_bottom()", 6.0f } };
    for (const auto& getter : getters)
        EXPECT_EQ(getter.value, CallOn<float>(r, std::string("Rect:") + getter.getter)) << getter.getter;

    // Filled with 9 so that a field the constructor failed to write would show.
    Rectf made(9.0f, 9.0f, 9.0f, 9.0f);
    CallOn<void>(made, "Rect:.ctor(single,single,single,single)", 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(r, made);
    Rectf copied;
    CallOn<void>(copied, "Rect:.ctor(Rect)", r);
    EXPECT_EQ(r, copied);
    CallOn<void>(copied, "Rect:Set(single,single,single,single)", 5.0f, 6.0f, 7.0f, 8.0f);
    EXPECT_EQ(Rectf(5.0f, 6.0f, 7.0f, 8.0f), copied);
    // The last two arguments are maximum edges, not sizes: width 4 - 1 = 3, height 8 - 2 = 6.
    EXPECT_EQ(Rectf(1.0f, 2.0f, 3.0f, 6.0f), Call<Rectf>("Rect:MinMaxRect(single,single,single,single)", 1.0f, 2.0f, 4.0f, 8.0f));
}

TEST_F(ManagedRectTest, NormalisedCoordinatesAreClamped)
{
    const Rectf r(0.0f, 0.0f, 10.0f, 20.0f);
    // 0.5 of width 10 is 5; 2.0 is clamped to 1 and gives the full height of 20.
    EXPECT_EQ(Vector2f(5.0f, 20.0f), Call<Vector2f>("Rect:NormalizedToPoint(Rect,Vector2)", r, Vector2f(0.5f, 2.0f)));
    EXPECT_EQ(Vector2f(0.0f, 5.0f), Call<Vector2f>("Rect:NormalizedToPoint(Rect,Vector2)", r, Vector2f(-1.0f, 0.25f)));
    EXPECT_EQ(Vector2f(0.5f, 0.0f), Call<Vector2f>("Rect:PointToNormalized(Rect,Vector2)", r, Vector2f(5.0f, -3.0f)));
    EXPECT_EQ(Vector2f(1.0f, 0.75f), Call<Vector2f>("Rect:PointToNormalized(Rect,Vector2)", r, Vector2f(50.0f, 15.0f)));
    // On x the result is (8 - 10) / -8 = 0.25. The height is zero, so y must come back as 0
    // instead of a division by zero.
    EXPECT_EQ(Vector2f(0.25f, 0.0f), Call<Vector2f>("Rect:PointToNormalized(Rect,Vector2)", Rectf(10.0f, 0.0f, -8.0f, 0.0f), Vector2f(8.0f, 3.0f)))
        << "an inverted axis counts from x; an empty one gives 0";
}

TEST_F(ManagedRectTest, EqualityIsExactAndTheHashTakesWidthBeforeY)
{
    const Rectf r(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(Equal(r, r));
    EXPECT_FALSE(Unequal(r, r));
    for (int field = 0; field < 4; field++)
    {
        // Floats near 4 are about 4.8e-7 apart, so adding 1e-6 still changes every one of the four
        // fields, and equality without a tolerance must notice it.
        Rectf near = r;
        (&near.x)[field] += 1e-6f;
        EXPECT_FALSE(Equal(r, near)) << field;
        EXPECT_TRUE(Unequal(r, near)) << field;
        Rectf nan = r;
        (&nan.x)[field] = NAN;
        // The operators follow float rules, where NaN differs from itself. Equals(object) below
        // treats NaN as equal to NaN.
        EXPECT_FALSE(Equal(nan, nan)) << field;
        EXPECT_TRUE(Unequal(nan, nan)) << field;
        EXPECT_TRUE(CallOn<ManagedBool>(nan, "Rect:Equals(object)", Boxed("Rect", nan))) << field;
        EXPECT_FALSE(CallOn<ManagedBool>(r, "Rect:Equals(object)", Boxed("Rect", near))) << field;
    }
    const Rectf positiveZero(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(CallOn<ManagedBool>(positiveZero, "Rect:Equals(object)", Boxed("Rect", Rectf(-0.0f, 0.0f, 1.0f, 1.0f))));
    // The boxed Vector4 holds the same four numbers, so only a check of the type can refuse it.
    EXPECT_FALSE(CallOn<ManagedBool>(r, "Rect:Equals(object)", Boxed("Vector4", Vector4f(1.0f, 2.0f, 3.0f, 4.0f))));
    EXPECT_FALSE(CallOn<ManagedBool>(r, "Rect:Equals(object)", (MonoObject*)nullptr));

    // The expected order is x, width, y, height. The swapped rectangle below exchanges y and width
    // and must hash differently.
    EXPECT_EQ(HashOfFloats(1.0f, 3.0f, 2.0f, 4.0f), CallOn<int32_t>(r, "Rect:GetHashCode()"));
    const Rectf swapped(1.0f, 3.0f, 2.0f, 4.0f);
    EXPECT_NE(CallOn<int32_t>(r, "Rect:GetHashCode()"), CallOn<int32_t>(swapped, "Rect:GetHashCode()"));
    const Rectf negativeZero(-0.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(HashOfFloats(-0.0f, 3.0f, 2.0f, 4.0f), CallOn<int32_t>(negativeZero, "Rect:GetHashCode()"));
}

TEST_F(ManagedRectTest, TextFormsGiveTheFieldsInOrder)
{
    const Rectf r(1.25f, -2.0f, 3.5f, 40.0f);
    EXPECT_EQ("(x:1.25, y:-2.00, width:3.50, height:40.00)", ToText(CallOn<MonoObject*>(r, "Rect:ToString()")));
    // The format applies to all four fields; at one decimal 1.25 rounds away from zero to 1.3.
    EXPECT_EQ("(x:1.3, y:-2.0, width:3.5, height:40.0)", ToText(CallOn<MonoObject*>(r, "Rect:ToString(string)", CreateScriptingStringFromCString("F1"))));
}
