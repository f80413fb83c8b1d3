/*
 * Checks the managed Vector4 struct by calling its methods from native code and comparing the
 * results with hand-worked values or with a reference computed in double precision. Static methods
 * and operators go through Call, instance methods through CallOn, which lets a method change the
 * vector it is given. Exact comparison is used where the float result has no rounding to allow
 * for, and a tolerance where a root or division comes in. The odd cases, such as NaN, signed zero,
 * zero divisors and indices out of range, are pinned down beside the ordinary ones.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Runtime/Bindings/ManagedMathTestFixture.h"

namespace
{
    // Vectors are passed by value, so no helper can alter a test's own vector.
    class ManagedVector4Test : public ManagedMathTest
    {
    protected:
        static bool Equal(Vector4f a, Vector4f b) { return Call<ManagedBool>("Vector4:op_Equality(Vector4,Vector4)", a, b) != 0; }
        static bool Unequal(Vector4f a, Vector4f b) { return Call<ManagedBool>("Vector4:op_Inequality(Vector4,Vector4)", a, b) != 0; }
        // Boxes b as a managed Vector4 first, because Equals(object) takes an object reference and
        // not a struct.
        static bool EqualsBoxed(Vector4f a, Vector4f b) { return CallOn<ManagedBool>(a, "Vector4:Equals(object)", Boxed("Vector4", b)) != 0; }
        static int32_t Hash(Vector4f v) { return CallOn<int32_t>(v, "Vector4:GetHashCode()"); }
        // Wraps the static form, which returns the result. The instance form, which overwrites its
        // receiver, is tested separately.
        static Vector4f Normalized(Vector4f v) { return Call<Vector4f>("Vector4:Normalize(Vector4)", v); }
    };

    // Each component is widened before it is multiplied, so the reference length carries no float
    // rounding from the squares or their sum.
    double LengthOf(const Vector4f& v) { return std::sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z + (double)v.w * v.w); }
}

TEST_F(ManagedVector4Test, ConstructionConversionsAndTheIndexer)
{
    // The 9s reveal a component the constructor leaves unwritten: with three arguments w must
    // become 0. The two-argument call then runs on the same vector and must also clear the 3 left
    // in z.
    Vector4f made(9.0f, 9.0f, 9.0f, 9.0f);
    CallOn<void>(made, "Vector4:.ctor(single,single,single)", 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Vector4f(1.0f, 2.0f, 3.0f, 0.0f), made);
    CallOn<void>(made, "Vector4:.ctor(single,single)", 4.0f, 5.0f);
    EXPECT_EQ(Vector4f(4.0f, 5.0f, 0.0f, 0.0f), made);
    CallOn<void>(made, "Vector4:Set(single,single,single,single)", 6.0f, 7.0f, 8.0f, 9.0f);
    EXPECT_EQ(Vector4f(6.0f, 7.0f, 8.0f, 9.0f), made);

    EXPECT_EQ(Vector4f(1.0f, 2.0f, 0.0f, 0.0f), Call<Vector4f>("Vector4:op_Implicit(Vector2)", Vector2f(1.0f, 2.0f)));
    EXPECT_EQ(Vector4f(1.0f, 2.0f, 3.0f, 0.0f), Call<Vector4f>("Vector4:op_Implicit(Vector3)", Vector3f(1.0f, 2.0f, 3.0f)));
    // The signature text names only the parameter, which the conversions to Vector3 and Vector2
    // share, so the lookup cannot tell them apart.
    EXPECT_EQ(Vector3f(6.0f, 7.0f, 8.0f), Call<Vector3f>("Vector4:op_Implicit(Vector4)", made)) << "the first declared: to Vector3";
    MonoMethod* toVector2 = nullptr;
    // The iterator must start as null; mono_class_get_methods advances it on each call and returns
    // null after the last method.
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(EngineClass("Vector4"), &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        // The return type is the only thing that separates the two conversions from Vector4.
        if (std::string(mono_method_get_name(method)) == "op_Implicit" && mono_class_from_mono_type(mono_signature_get_return_type(signature)) == EngineClass("Vector2"))
            toVector2 = method;
    }
    // An assertion and not an expectation, since invoking a null method below would bring the test
    // run down.
    ASSERT_NE(nullptr, toVector2);
    void* parameters[] = { &made };
    MonoObject* raised = nullptr;
    // The null second argument stands for the missing receiver of a static method. A value type
    // argument is passed as a pointer to its data, and the struct result comes back boxed, hence
    // the unboxing below.
    MonoObject* narrowed = mono_runtime_invoke(toVector2, nullptr, parameters, &raised);
    ASSERT_EQ(nullptr, raised);
    EXPECT_EQ(Vector2f(6.0f, 7.0f), *(Vector2f*)mono_object_unbox(narrowed));

    for (int index = 0; index < 4; index++)
        EXPECT_EQ(made[index], CallOn<float>(made, "Vector4:get_Item(int)", index));
    CallOn<void>(made, "Vector4:set_Item(int,single)", 3, -1.0f);
    EXPECT_EQ(-1.0f, made.w);
    // The nearest invalid index on each side of 0..3.
    for (int index : { 4, -1 })
    {
        EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(made, "Vector4:get_Item(int)", index)) << index;
        EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(made, "Vector4:set_Item(int,single)", index, 0.0f)) << index;
    }
    // The -1 in w comes from the valid set_Item call above, not from the refused ones.
    EXPECT_EQ(Vector4f(6.0f, 7.0f, 8.0f, -1.0f), made) << "a refused index changes nothing";
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Call<Vector4f>("Vector4:get_zero()"));
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 1.0f, 1.0f), Call<Vector4f>("Vector4:get_one()"));
}

TEST_F(ManagedVector4Test, EqualityAtTheThresholdAndWithNaN)
{
    const Vector4f zero;
    // Equality compares the squared distance with a threshold of about 1e-10: 0.000009 squared is
    // 8.1e-11 and passes.
    EXPECT_TRUE(Equal(zero, Vector4f(0.000009f, 0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(Unequal(zero, Vector4f(0.000009f, 0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(Equal(zero, Vector4f(0.00001f, 0.0f, 0.0f, 0.0f))) << "the square rounds to the threshold, which is not below it";
    EXPECT_TRUE(Unequal(zero, Vector4f(0.00001f, 0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(Equal(zero, Vector4f(0.0f, 0.0f, 0.0f, 0.00001f))) << "w counts too";
    for (const Vector4f& nan : { Vector4f(NAN, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, NAN) })
    {
        EXPECT_FALSE(Equal(nan, zero));
        // Both operators give false for NaN, so inequality is a comparison of its own and not the
        // negation of equality.
        EXPECT_FALSE(Unequal(nan, zero));
        EXPECT_FALSE(Equal(nan, nan));
        EXPECT_TRUE(EqualsBoxed(nan, nan)) << "NaN equals NaN";
    }

    const Vector4f positive(0.0f, 1.0f, 2.0f, 3.0f), negative(-0.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(EqualsBoxed(positive, negative));
    EXPECT_NE(Hash(positive), Hash(negative)) << "+0 and -0 hash by their bits";
    const Vector4f v(-0.5f, 1.5f, -2.0f, -0.0f);
    EXPECT_EQ(HashOfFloats(v.x, v.y, v.z, v.w), Hash(v));
    // Equals(object) has no threshold: 1e-30 differs from -0, although the == operator would
    // accept it.
    EXPECT_FALSE(EqualsBoxed(v, Vector4f(-0.5f, 1.5f, -2.0f, 1e-30f)));
    EXPECT_FALSE(CallOn<ManagedBool>(v, "Vector4:Equals(object)", Boxed("Quaternion", Quaternionf(v.x, v.y, v.z, v.w))));
    EXPECT_FALSE(CallOn<ManagedBool>(v, "Vector4:Equals(object)", (MonoObject*)nullptr));
}

TEST_F(ManagedVector4Test, LengthsNormalisingAndProjection)
{
    // A length of 5e-6 counts as too short to normalise, so the answer is zero and not (1, 0, 0,
    // 0).
    EXPECT_EQ(Vector4f(), Normalized(Vector4f(0.000005f, 0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Vector4f(), Normalized(Vector4f(NAN, 1.0f, 0.0f, 0.0f))) << "a NaN length gives zero";
    // The length is 5, from 3 and 4, which gives 0.6 and 0.8.
    EXPECT_VECTOR4_NEAR(Vector4f(0.0f, 0.6f, 0.0f, 0.8f), Normalized(Vector4f(0.0f, 3.0f, 0.0f, 4.0f)), 1e-7);
    const Vector4f v(1e-3f, -2.5f, 7.0f, 0.125f);
    const double length = LengthOf(v);
    // The division is done in double and narrowed last, so each expected component is rounded only
    // once.
    const Vector4f unit((float)(v.x / length), (float)(v.y / length), (float)(v.z / length), (float)(v.w / length));
    EXPECT_VECTOR4_NEAR(unit, CallOn<Vector4f>(v, "Vector4:get_normalized()"), 1e-6);
    Vector4f inPlace = v;
    CallOn<void>(inPlace, "Vector4:Normalize()");
    EXPECT_VECTOR4_NEAR(unit, inPlace, 1e-6);
    // The tolerance grows with the length, about 7.43 here, because float error is relative; the
    // squared length below scales its tolerance by the square.
    EXPECT_NEAR(length, CallOn<float>(v, "Vector4:get_magnitude()"), length * 1e-7);
    EXPECT_NEAR(length, Call<float>("Vector4:Magnitude(Vector4)", v), length * 1e-7);
    EXPECT_NEAR(length * length, CallOn<float>(v, "Vector4:get_sqrMagnitude()"), length * length * 1e-6);
    EXPECT_EQ(CallOn<float>(v, "Vector4:get_sqrMagnitude()"), CallOn<float>(v, "Vector4:SqrMagnitude()"));
    EXPECT_EQ(CallOn<float>(v, "Vector4:get_sqrMagnitude()"), Call<float>("Vector4:SqrMagnitude(Vector4)", v));
    // The differences are 0, 3, 0 and 4, so the distance is 5.
    EXPECT_NEAR(5.0, Call<float>("Vector4:Distance(Vector4,Vector4)", Vector4f(1.0f, 1.0f, 1.0f, 1.0f), Vector4f(1.0f, 4.0f, 1.0f, 5.0f)), 1e-6);
    // -4 + 6 - 6 - 4 = -8, exact in float.
    EXPECT_EQ(-8.0f, Call<float>("Vector4:Dot(Vector4,Vector4)", Vector4f(1.0f, 2.0f, 3.0f, 4.0f), Vector4f(-4.0f, 3.0f, -2.0f, -1.0f)));

    const Vector4f onZero = Call<Vector4f>("Vector4:Project(Vector4,Vector4)", Vector4f(1.0f, 2.0f, 3.0f, 4.0f), Vector4f());
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(std::isnan(onZero[i])) << "no guard for a zero direction: 0 / 0";
    // The dot product is 6 and the direction's squared length 4, so y = 2 * 6 / 4 = 3.
    EXPECT_VECTOR4_NEAR(Vector4f(0.0f, 3.0f, 0.0f, 0.0f),
                        Call<Vector4f>("Vector4:Project(Vector4,Vector4)", Vector4f(1.0f, 3.0f, -2.0f, 5.0f), Vector4f(0.0f, 2.0f, 0.0f, 0.0f)), 1e-6);
}

TEST_F(ManagedVector4Test, ArithmeticInterpolationAndSteps)
{
    // Small binary fractions and whole numbers, so the sums, products and quotients by 4 below are
    // exact.
    const Vector4f a(1.0f, -2.0f, 3.0f, -4.0f), b(0.5f, 4.0f, -1.0f, 2.0f);
    EXPECT_EQ(Vector4f(1.5f, 2.0f, 2.0f, -2.0f), Call<Vector4f>("Vector4:op_Addition(Vector4,Vector4)", a, b));
    EXPECT_EQ(Vector4f(0.5f, -6.0f, 4.0f, -6.0f), Call<Vector4f>("Vector4:op_Subtraction(Vector4,Vector4)", a, b));
    EXPECT_EQ(Vector4f(-1.0f, 2.0f, -3.0f, 4.0f), Call<Vector4f>("Vector4:op_UnaryNegation(Vector4)", a));
    EXPECT_EQ(Vector4f(2.0f, -4.0f, 6.0f, -8.0f), Call<Vector4f>("Vector4:op_Multiply(Vector4,single)", a, 2.0f));
    EXPECT_EQ(Vector4f(2.0f, -4.0f, 6.0f, -8.0f), Call<Vector4f>("Vector4:op_Multiply(single,Vector4)", 2.0f, a));
    EXPECT_EQ(Vector4f(0.25f, -0.5f, 0.75f, -1.0f), Call<Vector4f>("Vector4:op_Division(Vector4,single)", a, 4.0f));
    const Vector4f overZero = Call<Vector4f>("Vector4:op_Division(Vector4,single)", a, 0.0f);
    // x becomes positive and w negative infinity; isinf accepts both signs.
    EXPECT_TRUE(std::isinf(overZero.x) && std::isinf(overZero.w)) << "float rules, no exception";
    EXPECT_EQ(Vector4f(0.5f, -8.0f, -3.0f, -8.0f), Call<Vector4f>("Vector4:Scale(Vector4,Vector4)", a, b));
    Vector4f scaled = a;
    CallOn<void>(scaled, "Vector4:Scale(Vector4)", b);
    EXPECT_EQ(Vector4f(0.5f, -8.0f, -3.0f, -8.0f), scaled);
    EXPECT_EQ(Vector4f(0.5f, -2.0f, -1.0f, -4.0f), Call<Vector4f>("Vector4:Min(Vector4,Vector4)", a, b));
    EXPECT_EQ(Vector4f(1.0f, 4.0f, 3.0f, 2.0f), Call<Vector4f>("Vector4:Max(Vector4,Vector4)", a, b));

    const char* lerp = "Vector4:Lerp(Vector4,Vector4,single)";
    // Halfway, x = 1 + (0.5 - 1) * 0.5 = 0.75.
    EXPECT_EQ(Vector4f(0.75f, 1.0f, 1.0f, -1.0f), Call<Vector4f>(lerp, a, b, 0.5f));
    EXPECT_EQ(b, Call<Vector4f>(lerp, a, b, 3.0f)) << "t is clamped";
    EXPECT_EQ(a, Call<Vector4f>(lerp, a, b, -1.0f));

    const char* move = "Vector4:MoveTowards(Vector4,Vector4,single)";
    const Vector4f from(1.0f, 1.0f, 1.0f, 1.0f), to(1.0f, 4.0f, 1.0f, 5.0f);
    // The distance is 5, so a step of 1 covers a fifth of each difference: y = 1 + 3 / 5 and w = 1
    // + 4 / 5.
    EXPECT_VECTOR4_NEAR(Vector4f(1.0f, 1.6f, 1.0f, 1.8f), Call<Vector4f>(move, from, to, 1.0f), 1e-6);
    EXPECT_EQ(to, Call<Vector4f>(move, from, to, 5.0f)) << "within reach: the target itself";
    // With start and target the same the distance is 0; returning the target early avoids dividing
    // by it.
    EXPECT_EQ(to, Call<Vector4f>(move, to, to, 0.0f));
    // Only x is NaN on input, but the distance becomes NaN, neither early return applies and the
    // division spreads NaN to y as well.
    const Vector4f unreachable = Call<Vector4f>(move, Vector4f(NAN, 0.0f, 0.0f, 0.0f), to, 1.0f);
    EXPECT_TRUE(std::isnan(unreachable.y)) << "a NaN distance fails both tests";
}

TEST_F(ManagedVector4Test, TheTwoTextFormsUseDifferentTexts)
{
    const Vector4f v(1.0f, 2.5f, -3.0f, 0.25f);
    const std::string plain = ToText(CallOn<MonoObject*>(v, "Vector4:ToString()"));
    const std::string formatted = ToText(CallOn<MonoObject*>(v, "Vector4:ToString(string)", CreateScriptingStringFromCString("F3")));
    // The default text has one decimal, where 0.25 rounds away from zero to 0.3; "F3" shows it in
    // full.
    EXPECT_EQ("(1.0, 2.5, -3.0, 0.3)", plain);
    EXPECT_EQ("(1.000, 2.500, -3.000, 0.250)", formatted);
}
