/*
 * Calls the script types Color and Color32 by method signature and compares the results with
 * expected native values. Call runs static methods, while CallOn runs a method on a value passed
 * as the receiver, which lets constructors and setters change it in place; RaisedOn gives the name
 * of the exception. Native structs are handed straight to script code, so their field order and
 * size have to match those of the script types.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include "Runtime/Bindings/ManagedMathTestFixture.h"

namespace
{
    class ManagedColorTest : public ManagedMathTest
    {
    protected:
        static bool Equal(ColorRGBAf a, ColorRGBAf b) { return Call<ManagedBool>("Color:op_Equality(Color,Color)", a, b) != 0; }
        static bool Unequal(ColorRGBAf a, ColorRGBAf b) { return Call<ManagedBool>("Color:op_Inequality(Color,Color)", a, b) != 0; }
        static ColorRGBA32 ToBytes(ColorRGBAf c) { return Call<ColorRGBA32>("Color32:op_Implicit(Color)", c); }
    };

    ::testing::AssertionResult ColorNear(const ColorRGBAf& expected, const ColorRGBAf& actual, double tolerance)
    {
        const float e[] = { expected.r, expected.g, expected.b, expected.a }, a[] = { actual.r, actual.g, actual.b, actual.a };
        for (int i = 0; i < 4; i++)
        {
            // Negated so that NaN fails: a comparison with NaN is false, and a plain > test would
            // let it through. A tolerance of 0.0 asks for exact equality.
            if (!(std::fabs((double)e[i] - a[i]) <= tolerance))
                return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << "), expected (" << e[0] << ", " << e[1]
                                                     << ", " << e[2] << ", " << e[3] << ")";
        }
        return ::testing::AssertionSuccess();
    }

    bool SameBytes(const ColorRGBA32& a, const ColorRGBA32& b) { return a.GetPacked() == b.GetPacked(); }

    // memcpy reads the bits without breaking the aliasing rules. The result is signed because the
    // expected hash shifts negative values right, and a C# int shifts in copies of its sign bit.
    int32_t ChannelBits(float f)
    {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits;
    }
}

TEST_F(ManagedColorTest, NamedColoursAndArithmeticThatClampsNothing)
{
    // Starts with 9 in each channel, so the check shows that the constructor writes all four,
    // including the alpha of 1 that it is not given.
    ColorRGBAf made(9.0f, 9.0f, 9.0f, 9.0f);
    float r = 1.0f, g = 0.0f, b = 0.0f;
    CallOn<void>(made, "Color:.ctor(single,single,single)", r, g, b);
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), made);
    EXPECT_EQ(ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), Call<ColorRGBAf>("Color:get_clear()"));
    EXPECT_EQ(ColorRGBAf(1.0f, 0.921568632f, 0.0156862754f, 1.0f), Call<ColorRGBAf>("Color:get_yellow()"));
    EXPECT_EQ(Call<ColorRGBAf>("Color:get_gray()"), Call<ColorRGBAf>("Color:get_grey()"));
    const ColorRGBAf red = Call<ColorRGBAf>("Color:get_red()"), green = Call<ColorRGBAf>("Color:get_green()");
    const ColorRGBAf white = Call<ColorRGBAf>("Color:get_white()"), black = Call<ColorRGBAf>("Color:get_black()");
    // The alphas add up to 2 because sums are not clamped. Lerp does clamp its factor, so 3 below
    // gives white and not (3, 3, 3, 1).
    EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 0.0f, 2.0f), Call<ColorRGBAf>("Color:op_Addition(Color,Color)", red, green));
    EXPECT_EQ(ColorRGBAf(2.0f, 2.0f, 2.0f, 2.0f), Call<ColorRGBAf>("Color:op_Multiply(Color,single)", white, 2.0f));
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), Call<ColorRGBAf>("Color:Lerp(Color,Color,single)", black, white, 0.5f));
    EXPECT_EQ(white, Call<ColorRGBAf>("Color:Lerp(Color,Color,single)", black, white, 3.0f));
    EXPECT_NEAR(1.0, CallOn<float>(white, "Color:get_grayscale()"), 1e-6);
    ColorRGBAf c(0.2f, 0.4f, 0.6f, 0.8f);
    float half = 0.5f;
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.8f), CallOn<ColorRGBAf>(c, "Color:RGBMultiplied(single)", half));
    EXPECT_EQ(ColorRGBAf(0.2f, 0.4f, 0.6f, 0.4f), CallOn<ColorRGBAf>(c, "Color:AlphaMultiplied(single)", half));
    // The alpha of 0 in the factor must not count, so the result keeps 0.8.
    EXPECT_TRUE(ColorNear(ColorRGBAf(0.2f, 0.0f, 0.6f, 0.8f), CallOn<ColorRGBAf>(c, "Color:RGBMultiplied(Color)", ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f)), 0.0));
}

TEST_F(ManagedColorTest, LinearAndGammaConvertTheColourChannelsOnly)
{
    ColorRGBAf grey(0.5f, 0.5f, 0.5f, 0.5f);
    // 0.214 is the sRGB curve at 0.5: ((0.5 + 0.055) / 1.055) ^ 2.4.
    EXPECT_TRUE(ColorNear(ColorRGBAf(0.214f, 0.214f, 0.214f, 0.5f), CallOn<ColorRGBAf>(grey, "Color:get_linear()"), 1e-3));
    EXPECT_EQ(0.5f, CallOn<ColorRGBAf>(grey, "Color:get_linear()").a);
    // The negative blue has to come out as 0, while the alpha of 2 passes through unclamped.
    ColorRGBAf linear(0.5f, 0.0f, -1.0f, 2.0f);
    EXPECT_TRUE(ColorNear(ColorRGBAf(0.735361f, 0.0f, 0.0f, 2.0f), CallOn<ColorRGBAf>(linear, "Color:get_gamma()"), 1e-6));
}

TEST_F(ManagedColorTest, EqualityGoesThroughTheVectorFormAndEqualsIsExact)
{
    // The channels differ by about 0.000001, which the operators treat as equal and Equals does
    // not. A difference of 0.0001 in alpha alone already makes two colours unequal.
    const ColorRGBAf a(0.1f, 0.2f, 0.3f, 0.4f), b(0.100001f, 0.200001f, 0.300001f, 0.400001f);
    EXPECT_TRUE(Equal(a, b));
    EXPECT_FALSE(Unequal(a, b));
    MonoObject* boxed = mono_value_box(mono_domain_get(), EngineClass("Color"), const_cast<ColorRGBAf*>(&b));
    EXPECT_FALSE(CallOn<ManagedBool>(a, "Color:Equals(object)", boxed));
    EXPECT_FALSE(Equal(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.9999f)));
    const ColorRGBAf nan(NAN, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(Equal(nan, nan));
    // Inequality is false for NaN as well, so op_Inequality is not simply the negation of
    // op_Equality.
    EXPECT_FALSE(Unequal(nan, a));

    // The negative blue and alpha set the sign bit, which tells an arithmetic right shift from one
    // that fills with zeros.
    ColorRGBAf hashed(-0.5f, 1.5f, -2.0f, -3.0f);
    EXPECT_EQ(ChannelBits(-0.5f) ^ (ChannelBits(1.5f) << 2) ^ (ChannelBits(-2.0f) >> 2) ^ (ChannelBits(-3.0f) >> 1), CallOn<int32_t>(hashed, "Color:GetHashCode()"));
    EXPECT_EQ(CallOn<int32_t>(hashed, "Color:GetHashCode()"), CallOn<int32_t>(hashed, "Vector4:GetHashCode()")) << "the hash of the same values as a Vector4";

    int four = 4, minusOne = -1;
    float value = 0.0f;
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(hashed, "Color:get_Item(int)", four));
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedOn(hashed, "Color:set_Item(int,single)", minusOne, value));
    int three = 3;
    CallOn<void>(hashed, "Color:set_Item(int,single)", three, value);
    EXPECT_EQ(0.0f, hashed.a);
}

TEST_F(ManagedColorTest, BytesAreClampedAndTruncatedAndNaNGivesZero)
{
    EXPECT_TRUE(SameBytes(ColorRGBA32(255, 127, 0, 255), ToBytes(ColorRGBAf(1.0f, 0.5f, -1.0f, 2.0f))));
    EXPECT_TRUE(SameBytes(ColorRGBA32(0, 0, 0, 0), ToBytes(ColorRGBAf(NAN, NAN, NAN, NAN))));
    // 0.999 * 255 = 254.745 gives 254, 0.005 * 255 = 1.275 gives 1, and 0.0039 * 255 = 0.9945
    // gives 0.
    EXPECT_TRUE(SameBytes(ColorRGBA32(254, 1, 0, 0), ToBytes(ColorRGBAf(0.999f, 0.005f, 0.0039f, -0.0f)))) << "truncated, not rounded";
    EXPECT_TRUE(ColorNear(ColorRGBAf(1.0f, 0.0f, 0.2f, 0.50196f), Call<ColorRGBAf>("Color32:op_Implicit(Color32)", ColorRGBA32(255, 0, 51, 128)), 1e-5));

    const char* lerp = "Color32:Lerp(Color32,Color32,single)";
    EXPECT_TRUE(SameBytes(ColorRGBA32(127, 127, 127, 127), Call<ColorRGBA32>(lerp, ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 0.5f)));
    // Red goes down, so the difference is negative and must not wrap as a byte: 200 + (-100) * 0.5
    // = 150.
    EXPECT_TRUE(SameBytes(ColorRGBA32(150, 0, 0, 0), Call<ColorRGBA32>(lerp, ColorRGBA32(200, 0, 0, 0), ColorRGBA32(100, 0, 0, 0), 0.5f)));
    // 1.5 is clamped to 1 and gives the second colour; unclamped, red would be 50.
    EXPECT_TRUE(SameBytes(ColorRGBA32(100, 20, 0, 255), Call<ColorRGBA32>(lerp, ColorRGBA32(200, 0, 0, 0), ColorRGBA32(100, 20, 0, 255), 1.5f)));
}

TEST_F(ManagedColorTest, TextFormsShareOneTextBetweenTheFormattedAndTheByteForms)
{
    ColorRGBAf c(1.0f, 0.5f, 0.25f, 0.0f);
    EXPECT_EQ("RGBA(1.000, 0.500, 0.250, 0.000)", ToText(CallOn<MonoObject*>(c, "Color:ToString()")));
    MonoString* format = CreateScriptingStringFromCString("F1");
    // 0.25 is an exact tie, and F1 rounds it away from zero to 0.3.
    EXPECT_EQ("RGBA(1.0, 0.5, 0.3, 0.0)", ToText(CallOn<MonoObject*>(c, "Color:ToString(string)", format)));
    ColorRGBA32 bytes(255, 0, 51, 128);
    EXPECT_EQ("RGBA(255, 0, 51, 128)", ToText(CallOn<MonoObject*>(bytes, "Color32:ToString()")));
    MonoString* hex = CreateScriptingStringFromCString("X2");
    // The format is applied to each byte as an integer: 51 is 33 and 128 is 80 in hexadecimal, and
    // 0 is padded to 00.
    EXPECT_EQ("RGBA(FF, 00, 33, 80)", ToText(CallOn<MonoObject*>(bytes, "Color32:ToString(string)", hex)));
}
