/*
 * Runs the managed Vector3 and Vector2 methods from native code and compares their results with
 * hand-worked values or with the same formula in double precision. The cases name a method by its
 * managed signature and go through the fixture's Call, CallOn or RaisedOn, the last giving the
 * name of the exception raised. CallOn works on the native variable itself, so constructors,
 * setters and in-place methods show their effect there. Exact comparison is used where a method
 * must return a given value unchanged, and a tolerance where rounding may differ.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include "Runtime/Bindings/ManagedMathTestFixture.h"

namespace
{
    // Wraps the managed calls that several cases repeat, so that the signature strings stand in
    // one place.
    class Vector3Test : public ManagedMathTest
    {
    protected:
        static Vector3f Normalized(Vector3f v) { return CallOn<Vector3f>(v, "Vector3:get_normalized()"); }
        static bool Equal(Vector3f a, Vector3f b) { return Call<ManagedBool>("Vector3:op_Equality(Vector3,Vector3)", a, b) != 0; }
        static bool Unequal(Vector3f a, Vector3f b) { return Call<ManagedBool>("Vector3:op_Inequality(Vector3,Vector3)", a, b) != 0; }
        // Boxing gives the managed Equals(object) a real Vector3 object, so its type check passes
        // and the components decide.
        static bool EqualsBoxed(Vector3f a, Vector3f b)
        {
            MonoObject* boxed = mono_value_box(mono_domain_get(), EngineClass("Vector3"), &b);
            return CallOn<ManagedBool>(a, "Vector3:Equals(object)", boxed) != 0;
        }
        // The maximum speed is infinite, so that limit never shapes a result and only smoothTime
        // and deltaTime matter. The velocity goes in by reference and is updated for the next
        // step.
        static Vector3f SmoothDamp(Vector3f current, Vector3f target, Vector3f& velocity, float smoothTime, float deltaTime)
        {
            return Call<Vector3f>("Vector3:SmoothDamp(Vector3,Vector3,Vector3&,single,single,single)", current, target, &velocity, smoothTime,
                                  std::numeric_limits<float>::infinity(), deltaTime);
        }
    };

    // Adds nothing to the base; it only groups the Vector2 cases under their own name.
    class Vector2Test : public ManagedMathTest
    {
    };

    // Widens each component before multiplying, so the squares and their sum don't pick up float
    // rounding and can serve as the reference.
    double LengthOf(const Vector3f& v) { return std::sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z); }
}

TEST_F(Vector3Test, ConstructionAndTheIndexerWithItsRangeChecks)
{
    float x = 1.0f, y = 2.0f;
    // Starts at 9 in each component, so a z of 0 afterwards proves that the constructor wrote it.
    Vector3f made(9.0f, 9.0f, 9.0f);
    CallOn<void>(made, "Vector3:.ctor(single,single)", x, y);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 0.0f), made) << "the two-argument constructor leaves z 0";

    Vector3f v(4.0f, 5.0f, 6.0f);
    for (int index = 0; index < 3; index++)
        EXPECT_EQ(v[index], CallOn<float>(v, "Vector3:get_Item(int)", index));
    int two = 2;
    float five = 5.0f;
    CallOn<void>(v, "Vector3:set_Item(int,single)", two, five);
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 5.0f), v);
    // One past the last index and one before the first, the nearest values on either side of the
    // valid 0 to 2.
    for (int index : { 3, -1 })
    {
        EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(v, "Vector3:get_Item(int)", index)) << index;
        EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(v, "Vector3:set_Item(int,single)", index, five)) << index;
    }
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 5.0f), v) << "a refused index changes nothing";
}

// The cut-off lies between the two small lengths tried here: 1e-6 gives the zero vector, 2e-5 a
// full unit vector.
TEST_F(Vector3Test, NormalizingBelowTheThresholdGivesZeroAndAboveItTheDoubleDirection)
{
    EXPECT_EQ(Vector3f(), Normalized(Vector3f()));
    EXPECT_EQ(Vector3f(), Normalized(Vector3f(1e-6f, 0.0f, 0.0f)));
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), Normalized(Vector3f(2e-5f, 0.0f, 0.0f)));
    // Every ordered comparison with NaN is false, so the length has to pass a "greater than" test
    // to be divided by; a "less than" test for the small case would let NaN through.
    EXPECT_EQ(Vector3f(), Normalized(Vector3f(NAN, 1.0f, 0.0f))) << "a NaN length gives zero";
    const Vector3f vectors[] = { { 3.0f, -4.0f, 12.0f }, { 1e-4f, 2e-4f, -3e-4f }, { 12345.0f, 0.5f, -77.0f }, { -0.3f, 0.3f, 0.9f } };
    for (Vector3f v : vectors)
    {
        // The reference divides in double and rounds once at the end; the property, the static
        // method and the in-place method must all agree with it.
        const double length = LengthOf(v);
        const Vector3f expected((float)(v.x / length), (float)(v.y / length), (float)(v.z / length));
        EXPECT_VECTOR_NEAR(expected, Normalized(v), 1e-6);
        EXPECT_VECTOR_NEAR(expected, Call<Vector3f>("Vector3:Normalize(Vector3)", v), 1e-6);
        Vector3f inPlace = v;
        CallOn<void>(inPlace, "Vector3:Normalize()");
        EXPECT_VECTOR_NEAR(expected, inPlace, 1e-6);
        // The tolerance grows with the length, as float spacing does: about 1.2e-3 for the vector
        // near 12345, but only about 4e-11 for the one near 3.7e-4.
        EXPECT_NEAR(length, CallOn<float>(v, "Vector3:get_magnitude()"), length * 1e-7);
    }
}

TEST_F(Vector3Test, EqualityIsApproximateEqualsIsExactAndNaNIsNeither)
{
    Vector3f one(1.0f, 0.0f, 0.0f);
    // The gap is about 1e-6, or 1e-12 squared, and counts as equal; the gap of 1e-4 below, 1e-8
    // squared, does not. Equals on the same close pair must say no.
    EXPECT_TRUE(Equal(one, Vector3f(1.000001f, 0.0f, 0.0f)));
    EXPECT_FALSE(Unequal(one, Vector3f(1.000001f, 0.0f, 0.0f)));
    EXPECT_FALSE(Equal(one, Vector3f(1.0001f, 0.0f, 0.0f)));
    EXPECT_TRUE(Unequal(one, Vector3f(1.0001f, 0.0f, 0.0f)));
    EXPECT_FALSE(EqualsBoxed(one, Vector3f(1.000001f, 0.0f, 0.0f)));
    EXPECT_TRUE(EqualsBoxed(one, one));

    // With a NaN component both operators answer false, so != is not the negation of == here.
    // Writing one operator as the opposite of the other would break this case.
    const Vector3f nan(NAN, 0.0f, 0.0f);
    for (Vector3f other : { nan, one })
    {
        EXPECT_FALSE(Equal(nan, other));
        EXPECT_FALSE(Unequal(nan, other));
    }
    EXPECT_TRUE(EqualsBoxed(nan, nan)) << "Equals takes NaN as equal to itself";
    // Boxes the first two floats of "one" as a Vector2. The x and y agree, so only the type can
    // make Equals answer false.
    MonoObject* other = mono_value_box(mono_domain_get(), EngineClass("Vector2"), &one);
    EXPECT_FALSE(CallOn<ManagedBool>(one, "Vector3:Equals(object)", other)) << "another type";
    EXPECT_FALSE(CallOn<ManagedBool>(one, "Vector3:Equals(object)", (MonoObject*)nullptr));
}

TEST_F(Vector3Test, HashCombinesTheComponentHashesWithArithmeticShifts)
{
    // The first and second vectors have a negative z, whose sign bit is set. An arithmetic shift
    // right by 2 fills with ones there, where a logical shift would fill with zeros and give
    // another hash.
    const Vector3f vectors[] = { { 1.5f, -2.25f, -1e-20f }, { -3.0f, 7.0f, -0.5f }, { 0.0f, 0.0f, 0.0f } };
    for (Vector3f v : vectors)
        EXPECT_EQ(HashBitsOf(v.x) ^ (HashBitsOf(v.y) << 2) ^ (HashBitsOf(v.z) >> 2), CallOn<int32_t>(v, "Vector3:GetHashCode()"));
    // The two zeros differ in their sign bit, so hashing the raw bits alone would tell them apart.
    // Equal values need equal hashes to be found again in a hash table.
    Vector3f negativeZero(-0.0f, 1.0f, 2.0f), positiveZero(0.0f, 1.0f, 2.0f);
    EXPECT_EQ(CallOn<int32_t>(positiveZero, "Vector3:GetHashCode()"), CallOn<int32_t>(negativeZero, "Vector3:GetHashCode()"))
        << "-0 and 0 are Equals, so they hash alike";
}

TEST_F(Vector3Test, ProjectionsReflectionAndClampedLengths)
{
    // The dot product 2 over the squared length 4 gives 0.5, and 0.5 * (0, 2, 0) is (0, 1, 0). The
    // axis need not be a unit vector.
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), Call<Vector3f>("Vector3:Project(Vector3,Vector3)", Vector3f(1.0f, 1.0f, 0.0f), Vector3f(0.0f, 2.0f, 0.0f)));
    // A zero axis would divide by zero; the result is the zero vector instead.
    EXPECT_EQ(Vector3f(), Call<Vector3f>("Vector3:Project(Vector3,Vector3)", Vector3f(1.0f, 1.0f, 0.0f), Vector3f()));
    // The direction to remove comes first and the vector it is removed from second: (1, 1, 0) less
    // its part along y leaves (1, 0, 0).
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), Call<Vector3f>("Vector3:Exclude(Vector3,Vector3)", Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f)));
    // The dot product is -1, so twice the normal is added: (1, -1 + 2, 0).
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 0.0f), Call<Vector3f>("Vector3:Reflect(Vector3,Vector3)", Vector3f(1.0f, -1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), Call<Vector3f>("Vector3:Cross(Vector3,Vector3)", Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)));
    // Length 5 cut to 2 is a scale of 0.4. A limit equal to the length leaves the vector as it is,
    // and so does NaN, since no length compares greater than it.
    EXPECT_VECTOR_NEAR(Vector3f(1.2f, 1.6f, 0.0f), Call<Vector3f>("Vector3:ClampMagnitude(Vector3,single)", Vector3f(3.0f, 4.0f, 0.0f), 2.0f), 1e-6);
    EXPECT_EQ(Vector3f(3.0f, 4.0f, 0.0f), Call<Vector3f>("Vector3:ClampMagnitude(Vector3,single)", Vector3f(3.0f, 4.0f, 0.0f), 5.0f));
    EXPECT_EQ(Vector3f(3.0f, 4.0f, 0.0f), Call<Vector3f>("Vector3:ClampMagnitude(Vector3,single)", Vector3f(3.0f, 4.0f, 0.0f), NAN));
}

TEST_F(Vector3Test, AnglesInDegreesAndRadiansStayDefinedWhenTheDotRoundsAboveOne)
{
    EXPECT_NEAR(90.0, Call<float>("Vector3:Angle(Vector3,Vector3)", Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), 1e-4);
    EXPECT_FLOAT_EQ(1.5707964f, Call<float>("Vector3:AngleBetween(Vector3,Vector3)", Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)));
    // Normalised, (0.3, 0.3, 0.3) has a float dot product with itself of 1.00000024; the others 1.
    const Vector3f vectors[] = { { 0.3f, 0.3f, 0.3f }, { 0.1f, 0.7f, -0.3f }, { 2.0f, 3.0f, 6.0f }, { -5.5f, 2.25f, 0.125f } };
    // The arc cosine of anything above 1 is NaN, so the dot product has to be limited first. The
    // angle of a vector with itself must then be exactly 0.
    for (Vector3f v : vectors)
        EXPECT_EQ(0.0f, Call<float>("Vector3:Angle(Vector3,Vector3)", v, v)) << v.x << ", " << v.y << ", " << v.z;
    // Against the angle of the double-precision directions.
    const Vector3f a(0.3f, -0.4f, 2.0f), b(-1.0f, 0.25f, 0.5f);
    const double cosine = ((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z) / (LengthOf(a) * LengthOf(b));
    EXPECT_NEAR(std::acos(cosine) * 180.0 / M_PI, Call<float>("Vector3:Angle(Vector3,Vector3)", a, b), 1e-3);
}

TEST_F(Vector3Test, InterpolationClampsAndMoveTowardsReachesTheTargetExactly)
{
    const Vector3f from(1.0f, 2.0f, 3.0f), to(-4.0f, 0.5f, 9.0f);
    EXPECT_EQ(to, Call<Vector3f>("Vector3:Lerp(Vector3,Vector3,single)", from, to, 2.0f));
    EXPECT_EQ(from, Call<Vector3f>("Vector3:Lerp(Vector3,Vector3,single)", from, to, -1.0f));
    const char* move = "Vector3:MoveTowards(Vector3,Vector3,single)";
    // No distance and no step: the direction would be 0 / 0, so the target has to be returned
    // before any division.
    EXPECT_EQ(from, Call<Vector3f>(move, from, from, 0.0f));
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 0.0f), Call<Vector3f>(move, Vector3f(), Vector3f(10.0f, 0.0f, 0.0f), 3.0f));
    // The target lies about 0.00374 away, and its components aren't round floats. Stepping there
    // by arithmetic could miss the last bit, so the comparison by bytes shows that the target
    // itself is returned.
    const Vector3f near(0.1f, 0.2f, 0.3f), far(0.1f + 1e-3f, 0.2f - 2e-3f, 0.3f + 3e-3f);
    const double distance = std::sqrt(1e-6 + 4e-6 + 9e-6);
    // A step equal to the distance, one just beyond it and one far beyond it.
    for (float delta : { (float)distance, (float)distance * 1.01f, 100.0f })
    {
        const Vector3f reached = Call<Vector3f>(move, near, far, delta);
        EXPECT_EQ(0, std::memcmp(&far, &reached, sizeof(Vector3f))) << "the target itself at delta " << delta;
    }
}

TEST_F(Vector3Test, SmoothDampNeverPassesTheTargetAndAPausedStepKeepsTheVelocity)
{
    const Vector3f current(0.0f, 0.0f, 0.0f), target(10.0f, -5.0f, 2.0f);
    // Each call changes the velocity it is given, so the two calls compared need separate copies
    // with the same start.
    Vector3f velocityA(1.0f, 2.0f, 3.0f), velocityB = velocityA;
    EXPECT_EQ(SmoothDamp(current, target, velocityA, 0.0f, 0.02f), SmoothDamp(current, target, velocityB, 0.0001f, 0.02f)) << "smoothTime 0 is 0.0001";
    EXPECT_EQ(velocityA, velocityB);

    Vector3f velocity(1.0f, 2.0f, 3.0f);
    // A step of no time must neither move the position nor change the velocity, as when the game
    // is paused.
    EXPECT_VECTOR_NEAR(current, SmoothDamp(current, target, velocity, 0.3f, 0.0f), 1e-6) << "deltaTime 0";
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), velocity);
    // Standing on the target is the edge of the overshoot test. Taking it for an overshoot would
    // derive the velocity from a division by deltaTime, here 0.
    EXPECT_EQ(target, SmoothDamp(target, target, velocity, 0.3f, 0.0f)) << "at the target while paused";
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), velocity) << "no overshoot, so no division by the zero step";

    // A velocity that carries past the target: the step ends on it, at rest.
    velocity = Vector3f(1000.0f, -500.0f, 200.0f);
    // The start is 1% short of the target and the speed is far more than the rest of the way
    // needs, so the step would overshoot. It must end exactly on the target with velocity zero.
    EXPECT_EQ(target, SmoothDamp(Vector3f(9.9f, -4.95f, 1.98f), target, velocity, 0.1f, 0.1f));
    EXPECT_EQ(Vector3f(), velocity);

    Vector3f position = current;
    velocity = Vector3f();
    // The direction of the whole journey. While the rest of the way has a dot product of 0 or more
    // with it, the position hasn't gone past the target.
    const Vector3f way = target - current;
    for (int step = 0; step < 100; step++)
    {
        position = SmoothDamp(position, target, velocity, 0.25f, 0.05f);
        ASSERT_GE(Dot(way, target - position), 0.0f) << "passed the target at step " << step;
    }
    // 100 steps of 0.05 make 5 seconds, twenty times the smoothTime of 0.25, so the position has
    // settled by then.
    EXPECT_VECTOR_NEAR(target, position, 1e-3);
}

TEST_F(Vector3Test, SlerpAndRotateTowardsTurnAsTheDoubleFormulasSay)
{
    const char* slerp = "Vector3:Slerp(Vector3,Vector3,single)";
    // A right angle apart and of lengths 1 and 2, so one case checks the turning and the change of
    // length together.
    const Vector3f x(1.0f, 0.0f, 0.0f), y2(0.0f, 2.0f, 0.0f);
    EXPECT_VECTOR_NEAR(y2, Call<Vector3f>(slerp, x, y2, 1.5f), 1e-6) << "t clamped to 1";
    EXPECT_VECTOR_NEAR(x, Call<Vector3f>(slerp, x, y2, -1.0f), 1e-6) << "t clamped to 0";
    for (float t : { 0.25f, 0.5f, 0.8f })
    {
        // Angle and length both go linearly with t: at 0.5 the result is turned 45 degrees and is
        // 1.5 long, about (1.06, 1.06, 0).
        const double angle = t * M_PI / 2, length = 1.0 + t;
        EXPECT_VECTOR_NEAR(Vector3f((float)(std::cos(angle) * length), (float)(std::sin(angle) * length), 0.0f), Call<Vector3f>(slerp, x, y2, t), 1e-5) << t;
    }
    // Opposite directions turn about a perpendicular axis and keep the interpolated length.
    const Vector3f half = Call<Vector3f>(slerp, x, Vector3f(-3.0f, 0.0f, 0.0f), 0.5f);
    // Halfway through 180 degrees nothing is left along x, and the length is (1 + 3) / 2 = 2. The
    // axis isn't prescribed, so y and z are checked only through the length.
    EXPECT_NEAR(0.0, half.x, 1e-5);
    EXPECT_NEAR(2.0, LengthOf(half), 1e-5);

    const char* rotate = "Vector3:RotateTowards(Vector3,Vector3,single,single)";
    // Turns 45 of the 90 degrees and grows from 1 to 1.25, still short of 2, so x and y are both
    // 1.25 * 0.7071, about 0.884.
    const Vector3f turned = Call<Vector3f>(rotate, x, y2, (float)(M_PI / 4), 0.25f);
    EXPECT_VECTOR_NEAR(Vector3f((float)(1.25 * M_SQRT1_2), (float)(1.25 * M_SQRT1_2), 0.0f), turned, 1e-5);
    EXPECT_VECTOR_NEAR(y2, Call<Vector3f>(rotate, x, y2, 10.0f, 10.0f), 1e-5) << "both steps beyond what is left";
}

TEST_F(Vector3Test, OrthoNormalizeRewritesItsArgumentsIntoAnOrthonormalFrame)
{
    // Worked in order: the normal is only scaled to y, the tangent loses its y part and becomes x,
    // and the binormal loses its y part and becomes z.
    Vector3f normal(0.0f, 3.0f, 0.0f), tangent(1.0f, 1.0f, 0.0f), binormal(0.0f, 5.0f, 5.0f);
    Call<void>("Vector3:OrthoNormalize(Vector3&,Vector3&,Vector3&)", &normal, &tangent, &binormal);
    EXPECT_VECTOR_NEAR(Vector3f(0.0f, 1.0f, 0.0f), normal, 1e-6);
    EXPECT_VECTOR_NEAR(Vector3f(1.0f, 0.0f, 0.0f), tangent, 1e-6);
    EXPECT_VECTOR_NEAR(Vector3f(0.0f, 0.0f, 1.0f), binormal, 1e-6);

    // Both inputs are degenerate: the normal has no direction, and once it has become x the
    // tangent lies along it. Only the tangent's length and right angle are checked, as many
    // perpendiculars would do.
    Vector3f zero, parallel(2.0f, 0.0f, 0.0f);
    Call<void>("Vector3:OrthoNormalize(Vector3&,Vector3&)", &zero, &parallel);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), zero) << "a zero normal becomes x";
    EXPECT_NEAR(1.0, LengthOf(parallel), 1e-6);
    EXPECT_NEAR(0.0, Dot(zero, parallel), 1e-6) << "a tangent along the normal is replaced by a perpendicular one";
}

TEST_F(Vector3Test, TextFormsShowTheComponentsInOrder)
{
    // 3.25 tells the forms apart: the default keeps one decimal and rounds it up to 3.3, while
    // "F2" shows it in full.
    Vector3f v(1.0f, -2.5f, 3.25f);
    EXPECT_EQ("(1.0, -2.5, 3.3)", ToText(CallOn<MonoObject*>(v, "Vector3:ToString()")));
    MonoString* format = CreateScriptingStringFromCString("F2");
    EXPECT_EQ("(1.00, -2.50, 3.25)", ToText(CallOn<MonoObject*>(v, "Vector3:ToString(string)", format)));
}

TEST_F(Vector2Test, LengthsDirectionsAndTheConversionsWithVector3)
{
    // Vector2 has a cut-off for small lengths too: 5e-6 gives zero.
    Vector2f tiny(5e-6f, 0.0f);
    EXPECT_EQ(Vector2f(), CallOn<Vector2f>(tiny, "Vector2:get_normalized()"));
    Vector2f up(0.0f, 3.0f);
    EXPECT_EQ(Vector2f(0.0f, 1.0f), CallOn<Vector2f>(up, "Vector2:get_normalized()"));
    // Length 10 limited to 5 halves both components.
    EXPECT_EQ(Vector2f(3.0f, 4.0f), Call<Vector2f>("Vector2:ClampMagnitude(Vector2,single)", Vector2f(6.0f, 8.0f), 5.0f));
    const char* move = "Vector2:MoveTowards(Vector2,Vector2,single)";
    EXPECT_EQ(Vector2f(0.0f, 4.0f), Call<Vector2f>(move, Vector2f(), Vector2f(0.0f, 10.0f), 4.0f));
    EXPECT_EQ(Vector2f(0.0f, 10.0f), Call<Vector2f>(move, Vector2f(), Vector2f(0.0f, 10.0f), 20.0f));
    EXPECT_EQ(180.0f, Call<float>("Vector2:Angle(Vector2,Vector2)", Vector2f(1.0f, 0.0f), Vector2f(-1.0f, 0.0f)));
    // A zero vector has no direction; its dot product with anything is 0, which reads as 90
    // degrees.
    EXPECT_EQ(90.0f, Call<float>("Vector2:Angle(Vector2,Vector2)", Vector2f(1.0f, 0.0f), Vector2f()));
    // The factor 1.5 is clamped to 1, so the result is the end point.
    EXPECT_EQ(Vector2f(-1.0f, 3.0f), Call<Vector2f>("Vector2:Lerp(Vector2,Vector2,single)", Vector2f(2.0f, 2.0f), Vector2f(-1.0f, 3.0f), 1.5f));
    // Going to Vector3 sets z to 0 and coming back drops it, so a trip through Vector2 loses z.
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 0.0f), Call<Vector3f>("Vector2:op_Implicit(Vector2)", Vector2f(1.0f, 2.0f)));
    EXPECT_EQ(Vector2f(1.0f, 2.0f), Call<Vector2f>("Vector2:op_Implicit(Vector3)", Vector3f(1.0f, 2.0f, 3.0f)));
}

TEST_F(Vector2Test, IndexerEqualityAndHash)
{
    Vector2f v(1.0f, 1.0f);
    // Index 2 is valid for Vector3 but the first one out of range here.
    int two = 2, minusOne = -1;
    float value = 1.0f;
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(v, "Vector2:get_Item(int)", two));
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(v, "Vector2:set_Item(int,single)", minusOne, value));
    const Vector2f close(1.000001f, 1.0f);
    EXPECT_TRUE(Call<ManagedBool>("Vector2:op_Equality(Vector2,Vector2)", v, close));
    // mono_value_box takes a pointer to non-const but only copies the value out, so the cast does
    // not lead to a write to "close".
    MonoObject* boxed = mono_value_box(mono_domain_get(), EngineClass("Vector2"), const_cast<Vector2f*>(&close));
    EXPECT_FALSE(CallOn<ManagedBool>(v, "Vector2:Equals(object)", boxed));
    // As with Vector3, a NaN component makes both operators answer false.
    const Vector2f nan(1.0f, NAN);
    EXPECT_FALSE(Call<ManagedBool>("Vector2:op_Equality(Vector2,Vector2)", v, nan));
    EXPECT_FALSE(Call<ManagedBool>("Vector2:op_Inequality(Vector2,Vector2)", v, nan));
    Vector2f hashed(-1.5f, 2.75f);
    EXPECT_EQ(HashBitsOf(-1.5f) ^ (HashBitsOf(2.75f) << 2), CallOn<int32_t>(hashed, "Vector2:GetHashCode()"));
}
