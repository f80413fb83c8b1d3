/*
 * Calls managed members by signature strings and checks the results against values worked out by
 * hand. Constructed builds a value through a managed constructor, and CallOn runs a member
 * directly on a native value, so a setter's effect is read from that value's own fields. This
 * needs the native and managed layouts to agree. The expected numbers are simple enough to follow
 * on paper; tolerances appear where rounding can enter. The tests of text forms do not fix the
 * wording: they cut out the vectors' own texts and compare what remains.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Runtime/Bindings/ManagedMathTestFixture.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"

namespace
{
    // Bounds, Ray, Ray2D and Plane through their managed members; AABB, Ray and Plane are their
    // native forms.
    class ManagedBoxTest : public ManagedMathTest
    {
    protected:
        // Takes the full size, while the native AABB constructor takes half of it: a size of (2,
        // 4, 6) is stored as extents (1, 2, 3). Mixing up the two doubles or halves a box.
        static AABB Sized(Vector3f center, Vector3f size) { return Constructed<AABB>("Bounds:.ctor(Vector3,Vector3)", center, size); }
        // The box comes in by value, so the member changes a copy and the caller's box can be used
        // for the next case. The member is given without "Bounds:", and the value's type has to
        // match the parameter in the signature.
        template<class V>
        static AABB Changed(AABB box, const char* member, V value)
        {
            CallOn<void>(box, std::string("Bounds:") + member, value);
            return box;
        }
        static bool Equal(AABB a, AABB b) { return Call<ManagedBool>("Bounds:op_Equality(Bounds,Bounds)", a, b) != 0; }
        // Calls the inequality operator itself rather than negating Equal, so that the two
        // operators are tested separately.
        static bool Unequal(AABB a, AABB b) { return Call<ManagedBool>("Bounds:op_Inequality(Bounds,Bounds)", a, b) != 0; }
        static bool Intersects(AABB a, AABB b) { return CallOn<ManagedBool>(a, "Bounds:Intersects(Bounds)", b) != 0; }
    };

    class ManagedRayAndPlaneTest : public ManagedMathTest
    {
    protected:
        // Goes through the managed constructor, which normalises the direction. A native Ray built
        // directly keeps the direction it is given, which the raycast test uses for a direction of
        // length 0.5.
        static Ray MakeRay(Vector3f origin, Vector3f direction) { return Constructed<Ray>("Ray:.ctor(Vector3,Vector3)", origin, direction); }
        // The normal is normalised and the distance is minus its dot product with the point: a
        // normal (0, 2, 0) through (0, 1, 0) stores (0, 1, 0) and -1.
        static Plane Through(Vector3f normal, Vector3f point) { return Constructed<Plane>("Plane:.ctor(Vector3,Vector3)", normal, point); }
        // The address of enter is the argument for the managed reference, so the caller's variable
        // is written directly. It is written on a miss as well.
        static bool Raycast(Plane plane, Ray ray, float& enter)
        {
            return CallOn<ManagedBool>(plane, "Plane:Raycast(Ray,single&)", ray, &enter) != 0;
        }
    };

    // The managed two-dimensional ray's layout.
    struct Ray2DValue
    {
        // Origin before direction, because the managed members work on this memory as it stands;
        // swapping the fields would swap their meaning without any error.
        Vector2f origin;
        Vector2f direction;
    };

    ::testing::AssertionResult SameBox(const Vector3f& center, const Vector3f& extents, const AABB& actual)
    {
        const float expected[] = { center.x, center.y, center.z, extents.x, extents.y, extents.z };
        // Reads six floats starting at the centre's x, which relies on the extents following the
        // centre without a gap.
        return NearComponents("(centre, extents)", "box", expected, &actual.m_Center.x, 6, 1e-6);
    }

    // text with each given piece replaced by a marker: what a text form adds around its arguments.
    std::string Around(std::string text, const std::string& first, const std::string& second)
    {
        const size_t at = text.find(first);
        if (at != std::string::npos)
            text.replace(at, first.size(), "{0}");
        // The search goes on from where the first piece stood, so equal texts for both pieces
        // still get different markers. If the first piece was missing, it starts at the beginning.
        // As an example, "A to B" with the pieces "A" and "B" becomes "{0} to {1}"; a piece that
        // is not found leaves no marker.
        const size_t then = text.find(second, at == std::string::npos ? 0 : at);
        if (then != std::string::npos)
            text.replace(then, second.size(), "{1}");
        return text;
    }
}

TEST_F(ManagedBoxTest, CornersSizesAndTheSetters)
{
    const AABB box = Sized(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 4.0f, 6.0f));
    EXPECT_TRUE(SameBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f), box));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), CallOn<Vector3f>(box, "Bounds:get_extents()"));
    EXPECT_EQ(Vector3f(-1.0f, -2.0f, -3.0f), CallOn<Vector3f>(box, "Bounds:get_min()"));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), CallOn<Vector3f>(box, "Bounds:get_max()"));
    EXPECT_EQ(Vector3f(2.0f, 4.0f, 6.0f), CallOn<Vector3f>(box, "Bounds:get_size()"));
    const AABB moved = Sized(Vector3f(5.0f, -1.0f, 2.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Vector3f(5.0f, -1.0f, 2.0f), CallOn<Vector3f>(moved, "Bounds:get_center()"));

    EXPECT_TRUE(SameBox(Vector3f(7.0f, 8.0f, 9.0f), Vector3f(1.0f, 2.0f, 3.0f), Changed(box, "set_center(Vector3)", Vector3f(7.0f, 8.0f, 9.0f))));
    // A negative extent is stored as given, neither refused nor made positive.
    EXPECT_TRUE(SameBox(Vector3f(), Vector3f(-1.0f, 0.5f, 4.0f), Changed(box, "set_extents(Vector3)", Vector3f(-1.0f, 0.5f, 4.0f))));
    // The size (6, 1, 2) is halved into extents (3, 0.5, 1).
    EXPECT_TRUE(SameBox(Vector3f(5.0f, -1.0f, 2.0f), Vector3f(3.0f, 0.5f, 1.0f), Changed(moved, "set_size(Vector3)", Vector3f(6.0f, 1.0f, 2.0f))))
        << "the centre stays";

    const AABB unit = Sized(Vector3f(), Vector3f(2.0f, 2.0f, 2.0f));
    // The maximum (1, 1, 1) is kept and the box is rebuilt from both corners: on x, the centre is
    // (-3 + 1) / 2 = -1 and the extent (1 + 3) / 2 = 2.
    const AABB newMin = Changed(unit, "set_min(Vector3)", Vector3f(-3.0f, -1.0f, -1.0f));
    EXPECT_TRUE(SameBox(Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(2.0f, 1.0f, 1.0f), newMin));
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), CallOn<Vector3f>(newMin, "Bounds:get_max()")) << "the maximum stays";
    // The minimum (-1, -1, -1) is kept. The new maximum meets it on z, which gives an extent of 0
    // there.
    const AABB newMax = Changed(unit, "set_max(Vector3)", Vector3f(2.0f, 3.0f, -1.0f));
    EXPECT_TRUE(SameBox(Vector3f(0.5f, 1.0f, -1.0f), Vector3f(1.5f, 2.0f, 0.0f), newMax));

    // A copy of its own, since Changed passes a single value and SetMinMax takes two. The corners
    // are not put in order: the extent is (0 - 1) / 2 = -0.5, and the minimum reads back as 0.5 +
    // 0.5 = 1.
    AABB inverted = unit;
    CallOn<void>(inverted, "Bounds:SetMinMax(Vector3,Vector3)", Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(SameBox(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-0.5f, -0.5f, -0.5f), inverted));
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), CallOn<Vector3f>(inverted, "Bounds:get_min()")) << "min lies above max";
}

TEST_F(ManagedBoxTest, GrowingAndIntersecting)
{
    const AABB box = Sized(Vector3f(), Vector3f(2.0f, 4.0f, 6.0f));
    // On x the box grows from -1..1 to -1..5, so its centre moves to 2 and its extent becomes 3;
    // the other axes stay.
    EXPECT_TRUE(SameBox(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(3.0f, 2.0f, 3.0f), Changed(box, "Encapsulate(Vector3)", Vector3f(5.0f, 0.0f, 0.0f))));
    EXPECT_TRUE(SameBox(Vector3f(), Vector3f(1.0f, 2.0f, 3.0f), Changed(box, "Encapsulate(Vector3)", Vector3f(0.5f, -1.0f, 2.9f)))) << "a point inside";
    // The added box covers 2..3 on y. Joined with -2..2 that gives -2..3, with the centre at 0.5
    // and an extent of 2.5.
    EXPECT_TRUE(SameBox(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(1.0f, 2.5f, 3.0f),
                        Changed(box, "Encapsulate(Bounds)", AABB(Vector3f(0.0f, 2.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)))));
    // The amount is added to the size, so an extent grows by half of it: 2 turns (1, 2, 3) into
    // (2, 3, 4).
    EXPECT_TRUE(SameBox(Vector3f(), Vector3f(2.0f, 3.0f, 4.0f), Changed(box, "Expand(single)", 2.0f)));
    // The same halving for separate axes, where a negative amount shrinks the box: 3 - 1 = 2 on z.
    EXPECT_TRUE(SameBox(Vector3f(), Vector3f(2.0f, 2.0f, 2.0f), Changed(box, "Expand(Vector3)", Vector3f(2.0f, 0.0f, -2.0f))));

    const AABB unit = Sized(Vector3f(), Vector3f(2.0f, 2.0f, 2.0f));
    for (int axis = 0; axis < 3; axis++)
    {
        Vector3f touching, apart;
        // Both boxes reach 1 from their centres, so centres 2 apart share exactly one face, which
        // counts as intersecting. The second box lies on the negative side, 0.01 beyond contact,
        // so both ends of the axis are tested.
        touching[axis] = 2.0f;
        apart[axis] = -2.01f;
        EXPECT_TRUE(Intersects(unit, Sized(touching, Vector3f(2.0f, 2.0f, 2.0f)))) << axis << ": touching boxes intersect";
        EXPECT_FALSE(Intersects(unit, Sized(apart, Vector3f(2.0f, 2.0f, 2.0f)))) << axis;
    }
    EXPECT_TRUE(Intersects(unit, Sized(Vector3f(0.5f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f)))) << "inside";
    // Comparisons with NaN are false, so a box with a NaN centre intersects nothing. It is built
    // natively to put the NaN straight into the field.
    EXPECT_FALSE(Intersects(unit, AABB(Vector3f(NAN, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f))));
}

TEST_F(ManagedBoxTest, PointDistanceAndRayQueriesThroughTheEngine)
{
    // The native constructor takes extents, so the box spans 0..2 on x, 1.5..2.5 on y and 1..5 on
    // z.
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 0.5f, 2.0f));
    EXPECT_TRUE(CallOn<ManagedBool>(box, "Bounds:Contains(Vector3)", Vector3f(2.0f, 2.5f, 1.0f))) << "on a corner of the faces";
    EXPECT_TRUE(CallOn<ManagedBool>(box, "Bounds:Contains(Vector3)", Vector3f(1.5f, 1.5f, 4.0f)));
    EXPECT_FALSE(CallOn<ManagedBool>(box, "Bounds:Contains(Vector3)", Vector3f(2.01f, 2.0f, 3.0f)));
    EXPECT_EQ(0.0f, CallOn<float>(box, "Bounds:SqrDistance(Vector3)", Vector3f(1.5f, 2.0f, 4.0f)));
    // The point is 4 - 2 = 2 beyond the box on x, 1.5 - 0.5 = 1 below it on y and within it on z,
    // so the squared distance is 4 + 1 = 5.
    EXPECT_FLOAT_EQ(2.0f * 2.0f + 1.0f * 1.0f, CallOn<float>(box, "Bounds:SqrDistance(Vector3)", Vector3f(4.0f, 0.5f, 3.0f)));

    const char* withDistance = "Bounds:IntersectRay(Ray,single&)";
    const Ray fromInside(Vector3f(1.5f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 1.0f));
    float distance = 0.0f;
    EXPECT_TRUE(CallOn<ManagedBool>(box, withDistance, fromInside, &distance));
    // The origin is at z 3 and the box begins at z 1, so the entry is two units back along the
    // ray; the call still reports a hit.
    EXPECT_FLOAT_EQ(-2.0f, distance) << "the entry lies behind an origin inside";
    const Ray towards(Vector3f(-4.0f, 2.0f, 3.0f), Vector3f(1.0f, 0.0f, 0.0f)), away(Vector3f(-4.0f, 2.0f, 3.0f), Vector3f(-1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(CallOn<ManagedBool>(box, withDistance, towards, &distance));
    // From x -4 to the near face at x 0.
    EXPECT_FLOAT_EQ(4.0f, distance);
    // The overload without a distance has to give the same answer for an origin inside, a hit from
    // outside and a miss.
    for (const Ray& ray : { fromInside, towards, away })
    {
        float scratch = 0.0f;
        EXPECT_EQ(CallOn<ManagedBool>(box, withDistance, ray, &scratch), CallOn<ManagedBool>(box, "Bounds:IntersectRay(Ray)", ray));
    }
    EXPECT_FALSE(CallOn<ManagedBool>(box, "Bounds:IntersectRay(Ray)", away));
}

TEST_F(ManagedBoxTest, EqualityHashAndText)
{
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.5f));
    AABB shifted = box;
    // At 1.0 a float can tell values about 1.2e-7 apart, so this centre really differs. The
    // operators accept it as equal, while Equals(object) compares exactly and refuses it.
    shifted.m_Center.x += 1e-6f;
    EXPECT_TRUE(Equal(box, shifted)) << "centres 1e-6 apart";
    EXPECT_FALSE(Unequal(box, shifted));
    EXPECT_FALSE(CallOn<ManagedBool>(box, "Bounds:Equals(object)", Boxed("Bounds", shifted)));
    AABB moved = box;
    moved.m_Center.y += 0.1f;
    EXPECT_FALSE(Equal(box, moved));
    EXPECT_TRUE(Unequal(box, moved));
    AABB wider = box;
    wider.m_Extent.z += 0.1f;
    EXPECT_FALSE(Equal(box, wider)) << "same centre, other extents";
    EXPECT_TRUE(Unequal(box, wider));

    const AABB nan(Vector3f(NAN, 0.0f, 0.0f), Vector3f(1.0f, NAN, 1.0f));
    // Equals treats NaN as equal to NaN, as the class library does for its float type, while the
    // operator follows the floating-point rule and says no. The two forms cannot replace each
    // other.
    EXPECT_TRUE(CallOn<ManagedBool>(nan, "Bounds:Equals(object)", Boxed("Bounds", nan)));
    EXPECT_FALSE(Equal(nan, nan));
    // A box compared with its own centre: an object of another type is unequal and does not raise.
    EXPECT_FALSE(CallOn<ManagedBool>(box, "Bounds:Equals(object)", Boxed("Vector3", box.m_Center)));
    EXPECT_FALSE(CallOn<ManagedBool>(box, "Bounds:Equals(object)", (MonoObject*)nullptr));

    AABB hashed(Vector3f(-0.0f, 1.5f, -2.0f), Vector3f(3.0f, -0.25f, 0.0f));
    // The expected hash is made from the managed hashes of the two vectors, with zeros for the two
    // parts a box does not have, so it does not repeat the vector's own formula.
    const int32_t center = CallOn<int32_t>(hashed.m_Center, "Vector3:GetHashCode()"), extents = CallOn<int32_t>(hashed.m_Extent, "Vector3:GetHashCode()");
    EXPECT_EQ(CombinedHash(center, extents, 0, 0), CallOn<int32_t>(hashed, "Bounds:GetHashCode()"));
    // Only z of the extents changes, from 0 to 1. A hash that ignored the extents would still
    // match the old combination.
    hashed.m_Extent = Vector3f(3.0f, -0.25f, 1.0f);
    EXPECT_NE(CombinedHash(center, extents, 0, 0), CallOn<int32_t>(hashed, "Bounds:GetHashCode()"));

    const std::string text = ToText(CallOn<MonoObject*>(hashed, "Bounds:ToString()"));
    const std::string centerText = ToText(CallOn<MonoObject*>(hashed.m_Center, "Vector3:ToString()"));
    const std::string extentsText = ToText(CallOn<MonoObject*>(hashed.m_Extent, "Vector3:ToString()"));
    MonoString* format = CreateScriptingStringFromCString("F3");
    const std::string formatted = ToText(CallOn<MonoObject*>(hashed, "Bounds:ToString(string)", format));
    // The vectors are formatted with the same string as the box. With another format their texts
    // would not be found in the box's text and no markers would be set.
    const std::string centerFormatted = ToText(CallOn<MonoObject*>(hashed.m_Center, "Vector3:ToString(string)", format));
    const std::string extentsFormatted = ToText(CallOn<MonoObject*>(hashed.m_Extent, "Vector3:ToString(string)", format));
    const std::string frame = Around(text, centerText, extentsText);
    EXPECT_NE(std::string::npos, frame.find("{0}")) << text;
    // A missing {0} is ruled out by the check above, because find would give npos, the largest
    // value, for it.
    EXPECT_LT(frame.find("{0}"), frame.find("{1}")) << text << ": the centre, then the extents";
    EXPECT_EQ(frame, Around(formatted, centerFormatted, extentsFormatted)) << "one text for both forms: " << formatted;
}

TEST_F(ManagedRayAndPlaneTest, RaysNormaliseTheirDirection)
{
    // The direction (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    const Ray ray = MakeRay(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 3.0f, 4.0f));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), CallOn<Vector3f>(ray, "Ray:get_origin()"));
    EXPECT_VECTOR_NEAR(Vector3f(0.0f, 0.6f, 0.8f), CallOn<Vector3f>(ray, "Ray:get_direction()"), 1e-7);
    // A negative distance goes backwards from the origin: 2 - 1.5 = 0.5 on y and 3 - 2 = 1 on z.
    EXPECT_VECTOR_NEAR(Vector3f(1.0f, 2.0f + 0.6f * -2.5f, 3.0f + 0.8f * -2.5f), CallOn<Vector3f>(ray, "Ray:GetPoint(single)", -2.5f), 1e-6);
    // The limit itself counts as too short; twice that length is normalised as usual on the next
    // line.
    EXPECT_EQ(Vector3f(), MakeRay(Vector3f(), Vector3f(0.00001f, 0.0f, 0.0f)).direction) << "a length of 1e-5 gives zero";
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), MakeRay(Vector3f(), Vector3f(0.00002f, 0.0f, 0.0f)).direction);

    Ray changed = ray;
    // The setter follows the constructor's rules: it normalises, and a length of 1e-6 gives zero
    // rather than a division by almost nothing.
    CallOn<void>(changed, "Ray:set_direction(Vector3)", Vector3f(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector3f(-1.0f, 0.0f, 0.0f), changed.direction);
    CallOn<void>(changed, "Ray:set_direction(Vector3)", Vector3f(0.0f, 0.000001f, 0.0f));
    EXPECT_EQ(Vector3f(), changed.direction);
    CallOn<void>(changed, "Ray:set_origin(Vector3)", Vector3f(9.0f, 8.0f, 7.0f));
    EXPECT_EQ(Vector3f(9.0f, 8.0f, 7.0f), changed.origin);

    Ray2DValue flat = Constructed<Ray2DValue>("Ray2D:.ctor(Vector2,Vector2)", Vector2f(1.0f, 2.0f), Vector2f(-3.0f, 4.0f));
    EXPECT_EQ(Vector2f(1.0f, 2.0f), CallOn<Vector2f>(flat, "Ray2D:get_origin()"));
    EXPECT_VECTOR2_NEAR(Vector2f(-0.6f, 0.8f), CallOn<Vector2f>(flat, "Ray2D:get_direction()"), 1e-7);
    // The direction is (-3, 4) / 5, so five units along it end at (1 - 3, 2 + 4) = (-2, 6).
    EXPECT_VECTOR2_NEAR(Vector2f(1.0f - 0.6f * 5.0f, 2.0f + 0.8f * 5.0f), CallOn<Vector2f>(flat, "Ray2D:GetPoint(single)", 5.0f), 1e-6);
    CallOn<void>(flat, "Ray2D:set_direction(Vector2)", Vector2f(0.0f, 0.00001f));
    EXPECT_EQ(Vector2f(), flat.direction);
    CallOn<void>(flat, "Ray2D:set_direction(Vector2)", Vector2f(0.0f, 7.0f));
    EXPECT_EQ(Vector2f(0.0f, 1.0f), flat.direction);
    CallOn<void>(flat, "Ray2D:set_origin(Vector2)", Vector2f(-1.0f, -2.0f));
    EXPECT_EQ(Vector2f(-1.0f, -2.0f), flat.origin);
}

TEST_F(ManagedRayAndPlaneTest, RayAndRay2DShareOneText)
{
    const Ray ray(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 1.0f, 0.0f));
    const Ray2DValue flat = { Vector2f(1.0f, 2.0f), Vector2f(0.0f, 1.0f) };
    const std::string text = ToText(CallOn<MonoObject*>(ray, "Ray:ToString()"));
    const std::string flatText = ToText(CallOn<MonoObject*>(flat, "Ray2D:ToString()"));
    // With the vector texts cut out, a three-dimensional and a two-dimensional ray have to leave
    // the same frame, although one prints three numbers in a vector and the other two.
    const std::string frame = Around(text, ToText(CallOn<MonoObject*>(ray.origin, "Vector3:ToString()")), ToText(CallOn<MonoObject*>(ray.direction, "Vector3:ToString()")));
    EXPECT_NE(std::string::npos, frame.find("{1}")) << text;
    EXPECT_EQ(frame, Around(flatText, ToText(CallOn<MonoObject*>(flat.origin, "Vector2:ToString()")), ToText(CallOn<MonoObject*>(flat.direction, "Vector2:ToString()"))))
        << flatText;

    MonoString* format = CreateScriptingStringFromCString("F2");
    const std::string formatted = ToText(CallOn<MonoObject*>(ray, "Ray:ToString(string)", format));
    EXPECT_EQ(frame, Around(formatted, ToText(CallOn<MonoObject*>(ray.origin, "Vector3:ToString(string)", format)),
                            ToText(CallOn<MonoObject*>(ray.direction, "Vector3:ToString(string)", format))))
        << formatted;
    const std::string flatFormatted = ToText(CallOn<MonoObject*>(flat, "Ray2D:ToString(string)", format));
    EXPECT_EQ(frame, Around(flatFormatted, ToText(CallOn<MonoObject*>(flat.origin, "Vector2:ToString(string)", format)),
                            ToText(CallOn<MonoObject*>(flat.direction, "Vector2:ToString(string)", format))))
        << flatFormatted;
}

TEST_F(ManagedRayAndPlaneTest, PlanesFromANormalAndAPointADistanceOrThreePoints)
{
    const Plane plane = Through(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), CallOn<Vector3f>(plane, "Plane:get_normal()"));
    EXPECT_EQ(-1.0f, CallOn<float>(plane, "Plane:get_distance()"));
    EXPECT_EQ(0.0f, CallOn<float>(plane, "Plane:GetDistanceToPoint(Vector3)", Vector3f(0.0f, 1.0f, 0.0f)));
    // The distance is signed: y -2 lies 3 below the plane at y 1, on the side its normal faces
    // away from. The x and z of the point do not matter.
    EXPECT_EQ(-3.0f, CallOn<float>(plane, "Plane:GetDistanceToPoint(Vector3)", Vector3f(4.0f, -2.0f, 5.0f)));

    // One plane reused for the constructors and setters below. A constructor called on it sets
    // normal and distance anew, so earlier values do not carry over.
    Plane made;
    // The normal is normalised, but the distance is stored as given and not divided by the length
    // 5.
    CallOn<void>(made, "Plane:.ctor(Vector3,single)", Vector3f(0.0f, 0.0f, -5.0f), 2.5f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), made.normal);
    EXPECT_EQ(2.5f, made.distance);
    // b - a = (0, 0, 2) and c - a = (3, 0, 0); their cross product is (0, 6, 0), normalised to (0,
    // 1, 0). The order of the points decides which way the plane faces.
    CallOn<void>(made, "Plane:.ctor(Vector3,Vector3,Vector3)", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 2.0f), Vector3f(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), made.normal) << "(b - a) x (c - a), normalised";
    EXPECT_EQ(-1.0f, made.distance);
    CallOn<void>(made, "Plane:Set3Points(Vector3,Vector3,Vector3)", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(3.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), made.normal) << "the other winding faces the other way";
    EXPECT_EQ(1.0f, made.distance);
    // The normal becomes (0.6, 0, 0.8), and the distance is -(0.6 * 5 + 0.8 * 0) = -3.
    CallOn<void>(made, "Plane:SetNormalAndPosition(Vector3,Vector3)", Vector3f(3.0f, 0.0f, 4.0f), Vector3f(5.0f, 9.0f, 0.0f));
    EXPECT_VECTOR_NEAR(Vector3f(0.6f, 0.0f, 0.8f), made.normal, 1e-7);
    EXPECT_NEAR(-3.0, made.distance, 1e-6);
    // The edges (1, 1, 1) and (2, 2, 2) are parallel, so their cross product is zero and there is
    // no direction to normalise.
    CallOn<void>(made, "Plane:.ctor(Vector3,Vector3,Vector3)", Vector3f(1.0f, 1.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f), Vector3f(3.0f, 3.0f, 3.0f));
    EXPECT_EQ(Vector3f(), made.normal) << "collinear points: a zero normal";

    Plane set = plane;
    CallOn<void>(set, "Plane:set_normal(Vector3)", Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 0.0f), set.normal) << "the setter does not normalise";
    CallOn<void>(set, "Plane:set_distance(single)", 4.0f);
    EXPECT_EQ(4.0f, set.distance);
}

TEST_F(ManagedRayAndPlaneTest, SidesAndRaycasts)
{
    const Plane plane = Through(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f on(3.0f, 1.0f, -2.0f), above(0.0f, 2.0f, 0.0f), below(0.0f, -3.0f, 0.0f);
    EXPECT_FALSE(CallOn<ManagedBool>(plane, "Plane:GetSide(Vector3)", on)) << "on the plane is the negative side";
    EXPECT_TRUE(CallOn<ManagedBool>(plane, "Plane:GetSide(Vector3)", above));
    EXPECT_FALSE(CallOn<ManagedBool>(plane, "Plane:GetSide(Vector3)", below));
    const char* sameSide = "Plane:SameSide(Vector3,Vector3)";
    // A point on the plane counts with the negative side, so it goes together with the point below
    // and not with the one above.
    EXPECT_TRUE(CallOn<ManagedBool>(plane, sameSide, on, below));
    EXPECT_FALSE(CallOn<ManagedBool>(plane, sameSide, on, above));
    EXPECT_TRUE(CallOn<ManagedBool>(plane, sameSide, above, above));
    EXPECT_FALSE(CallOn<ManagedBool>(plane, sameSide, below, above));
    const Plane undefined(Vector3f(0.0f, 1.0f, 0.0f), NAN);
    // With a NaN distance neither comparison with zero holds, so a point is not even on the same
    // side as itself.
    EXPECT_FALSE(CallOn<ManagedBool>(undefined, sameSide, below, below)) << "a NaN distance is on neither side";
    EXPECT_FALSE(CallOn<ManagedBool>(undefined, sameSide, above, above));

    // Starts at a value that no case below expects, so a call that left the variable unwritten
    // would show.
    float enter = 7.0f;
    EXPECT_FALSE(Raycast(plane, Ray(Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), enter));
    EXPECT_EQ(0.0f, enter) << "parallel";
    EXPECT_FALSE(Raycast(plane, Ray(Vector3f(0.0f, 3.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), enter));
    EXPECT_EQ(-2.0f, enter) << "behind the origin: the negative distance stays";
    // The distance counts in lengths of the given direction: the ray has to fall 2 units and falls
    // 0.5 for each step, hence 4.
    EXPECT_TRUE(Raycast(plane, Ray(Vector3f(0.0f, 3.0f, 0.0f), Vector3f(0.0f, -0.5f, 0.0f)), enter));
    EXPECT_EQ(4.0f, enter) << "along a direction that is not normalised";
    // Normalised by the constructor, the ray drops 4 units at 45 degrees, so enter is 4 times the
    // square root of 2, about 5.66. It lands at (2 + 4, 5 - 4) = (6, 1).
    const Ray slanted = MakeRay(Vector3f(2.0f, 5.0f, 0.0f), Vector3f(1.0f, -1.0f, 0.0f));
    EXPECT_TRUE(Raycast(plane, slanted, enter));
    EXPECT_VECTOR_NEAR(Vector3f(6.0f, 1.0f, 0.0f), CallOn<Vector3f>(slanted, "Ray:GetPoint(single)", enter), 1e-5) << "GetPoint(enter) lies on the plane";
}
