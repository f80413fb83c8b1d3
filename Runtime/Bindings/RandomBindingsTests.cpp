// Behaviour code's random generator: its seeding, its sequences against the model of
// Tests/Fixtures/random_reference.py, how many draws each call takes, and the ends of its ranges.
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include "Runtime/Bindings/RandomBindings.h"
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    // The inverses of the two shifts a step applies to the word that leaves the state.
    uint32_t UndoRightShift8(uint32_t t)
    {
        // A step's t ^ (t >> 8) is undone by folding in the shifts by 8, 16 and 24: the terms
        // cancel in pairs and what remains is t >> 32, which is nothing. For 0x01000000 the step
        // gives 0x01010000, and this expression brings 0x01000000 back.
        return t ^ (t >> 8) ^ (t >> 16) ^ (t >> 24);
    }

    uint32_t UndoLeftShift11(uint32_t t)
    {
        // Two terms are enough here because the next one would shift by 33, past the word. For t =
        // 1 the step gives 0x801, and 0x801 ^ 0x400800 ^ 0x400000 is 1 again.
        return t ^ (t << 11) ^ (t << 22);
    }

    // The leaving word x that, with newest word w, makes the step give output.
    uint32_t LeavingWordFor(uint32_t output, uint32_t w)
    {
        // The step adds w ^ (w >> 19) to the mixed leaving word, so XOR with the same term strips
        // it first. The shifts are then undone in the reverse of the order in which the step
        // applied them, right shift before left.
        return UndoLeftShift11(UndoRightShift8(output ^ w ^ (w >> 19)));
    }

    // A state whose next four steps give exactly these outputs: the fourth step's leaving word is
    // the state's own w.
    void PlaceOutputs(XorShiftRandom& random, uint32_t o1, uint32_t o2, uint32_t o3, uint32_t o4)
    {
        // w has to be found first, because it is the newest word during the first step and so
        // enters the calculation of x. It depends only on o3 and o4: by the fourth step it has
        // become the leaving word, with o3 as the newest. The second and third steps likewise see
        // o1 and o2 as their newest words.
        random.w = LeavingWordFor(o4, o3);
        random.x = LeavingWordFor(o1, random.w);
        random.y = LeavingWordFor(o2, o1);
        random.z = LeavingWordFor(o3, o2);
    }

    uint32_t FloatBits(float value)
    {
        // Copying the bytes reads the exact bit pattern without breaking the aliasing rules, so a
        // test can tell neighbouring floats apart.
        uint32_t word;
        memcpy(&word, &value, sizeof(word));
        return word;
    }

    std::vector<std::string> SplitRecord(const std::string& record)
    {
        std::vector<std::string> lines;
        std::stringstream in(record);
        std::string line;
        // A semicolon at the very end adds no empty entry: "a;b;" gives two lines, just as "a;b"
        // does.
        while (std::getline(in, line, ';'))
            lines.push_back(line);
        return lines;
    }

    class RandomBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // Runs one operation written as text, such as "range 2 3", in managed code and returns its
        // report as text. It advances the same state that GetScriptingRandom returns, so a test
        // can place or inspect that state around the call.
        static std::string Run(const char* operation)
        {
            void* arguments[] = { mono_string_new(mono_domain_get(), operation) };
            return ToText(CallTestStatic("RandomCalls", "Run", arguments, 1));
        }
        static float Value()
        {
            return *static_cast<float*>(mono_object_unbox(CallTestStatic("RandomCalls", "Value", nullptr, 0)));
        }
        static float Range(float min, float max)
        {
            // Value arguments are passed as the addresses of the locals, while the string in Run
            // is passed as the object itself.
            void* arguments[] = { &min, &max };
            return *static_cast<float*>(mono_object_unbox(CallTestStatic("RandomCalls", "Range", arguments, 2)));
        }
        static Quaternionf Rotation()
        {
            return *static_cast<Quaternionf*>(mono_object_unbox(CallTestStatic("RandomCalls", "Rotation", nullptr, 0)));
        }
        // Gives the smallest and largest of the drawn integers as text, "0 9" for instance.
        static std::string IntRangeSpan(int min, int max, int draws)
        {
            void* arguments[] = { &min, &max, &draws };
            return ToText(CallTestStatic("RandomCalls", "IntRangeSpan", arguments, 3));
        }
        // Gives four numbers as text: the largest radius in the sphere, the largest deviation from
        // the surface, the largest radius in the circle and the count of rotations with a negative
        // w.
        static std::string ShapeBounds(int draws)
        {
            void* arguments[] = { &draws };
            return ToText(CallTestStatic("RandomCalls", "ShapeBounds", arguments, 1));
        }
        static bool SameState(const XorShiftRandom& a, const XorShiftRandom& b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
        }
    };
}

TEST(PlacedRandomOutputs, TheGeneratorGivesThePlacedWords)
{
    XorShiftRandom random;
    // The tests below lean on PlaceOutputs to force chosen draws, so it is proved here on a
    // private generator, including the words with no bit and with every bit set.
    PlaceOutputs(random, 0x12345678u, 0u, 0xFFFFFFFFu, 0x400000u);
    EXPECT_EQ(0x12345678u, random.Next());
    EXPECT_EQ(0u, random.Next());
    EXPECT_EQ(0xFFFFFFFFu, random.Next());
    EXPECT_EQ(0x400000u, random.Next());
}

TEST_F(RandomBindingsTest, SeedZeroSpreadsOverTheStateAndTheSeedReadsTheFirstWord)
{
    // The expected words follow next = previous * 1812433253 + 1 modulo 2^32: 0 gives 1, 1 gives
    // 1812433254, and that gives 1900727103.
    EXPECT_EQ("x=00000000", Run("setseed 0"));
    const XorShiftRandom& random = GetScriptingRandom();
    EXPECT_EQ(0u, random.x);
    EXPECT_EQ(1u, random.y);
    EXPECT_EQ(1812433254u, random.z);
    EXPECT_EQ(1900727103u, random.w);
    EXPECT_EQ("0 x=00000000", Run("seed"));
    EXPECT_EQ("0 x=00000000", Run("seed")) << "reading the seed draws nothing";
    Run("value");
    // A step moves y into x, and the seed property reads x, so the seed changes with a draw
    // although nobody set it.
    EXPECT_EQ("1 x=00000001", Run("seed")) << "after a draw the seed is the former y";

    // Setting back the seed read after a draw starts another sequence: only the last word of the
    // state differs, and the next draw with it.
    const std::string next = Run("value");
    Run("setseed 1");
    EXPECT_NE(next, Run("value"));
    // A seed set again repeats its own sequence.
    Run("setseed 1");
    const std::string first = Run("value");
    Run("setseed 1");
    EXPECT_EQ(first, Run("value"));
    Run("setseed -1");
    EXPECT_EQ("-1 x=ffffffff", Run("seed"));
}

TEST_F(RandomBindingsTest, SequencesOfEveryOperationEqualTheModelForEachSeed)
{
    // The script covers reversed, equal and full-width integer bounds and sets a new seed halfway.
    // It holds 30 operations, and the count asserted on the model's output must change with it.
    const char* const script =
        "value;seed;range -3.5 7.25;int 0 10;sphere;onsphere;circle;rotation;uniform;seed;"
        "int -2147483648 2147483647;int 2147483647 -2147483648;int 5 5;int 10 0;int 0 1;"
        "randomrange -7 3;randomrangef 0 1;range 1 1;value;seed;setseed 1;value;value;"
        "rotation;sphere;circle;onsphere;uniform;int -2147483648 2147483647;value";
    for (int seed : { 0, 1, -1, 12345 })
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<std::string> expected = RunReferenceModel("random_reference.py", { std::to_string(seed), script });
        ASSERT_EQ(30u, expected.size()) << "the model did not run";

        // The seed and script are handed over before the behaviour exists, so they are in place
        // when its frame runs.
        void* arguments[] = { &seed, mono_string_new(mono_domain_get(), script) };
        CallTestStatic("RandomCalls", "Prepare", arguments, 2);
        GameObject* holder = MakeGameObject();
        AddBehaviour(holder, MakeScript("RandomScript"));
        RunFrame();
        const std::vector<std::string> recorded = SplitRecord(TakeRecorded());
        // The loop indexes both lists by the expected size, so a shorter record has to stop the
        // test here.
        ASSERT_EQ(expected.size(), recorded.size());
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_EQ(expected[i], recorded[i]) << "operation " << i;
        // Removing the holder leaves the next seed's frame with only its own behaviour to record.
        DestroyObjectImmediate(holder);
    }
}

TEST_F(RandomBindingsTest, EachCallTakesExactlyItsDraws)
{
    const struct
    {
        // Equal integer bounds take no draw, while reversed bounds take one like ordinary ones.
        // The shapes take a fixed number, so none of them may reject a point and draw again.
        const char* operation;
        int draws;
    } cases[] = {
        { "value", 1 }, { "range 2 3", 1 }, { "randomrangef 2 3", 1 }, { "int 0 7", 1 }, { "int 9 -9", 1 },
        { "randomrange 0 7", 1 }, { "int 5 5", 0 }, { "seed", 0 }, { "sphere", 3 }, { "uniform", 3 },
        { "onsphere", 2 }, { "circle", 2 }, { "rotation", 4 },
    };
    Run("setseed 4242");
    for (const auto& c : cases)
    {
        // This is a copy, advanced by hand by the stated number of draws. Comparing all four words
        // then catches both a missing and an extra draw.
        XorShiftRandom expected = GetScriptingRandom();
        for (int i = 0; i < c.draws; i++)
            expected.Next();
        Run(c.operation);
        EXPECT_TRUE(SameState(expected, GetScriptingRandom())) << c.operation;
    }
}

TEST_F(RandomBindingsTest, TheUnitValueReachesBothEndsAndFloatRangesTheirBounds)
{
    XorShiftRandom& random = GetScriptingRandom();
    // The factor: one unit of the low 23 bits.
    PlaceOutputs(random, 0xFF800000u, 0x7FFFFFu, 0xFFFFFFFFu, 1u);
    EXPECT_EQ(0.0f, Value()) << "low 23 bits clear";
    EXPECT_EQ(1.0f, Value()) << "low 23 bits set";
    EXPECT_EQ(1.0f, Value()) << "every bit set";
    // 0x34000001 is the float just above 2^-23, which is 1/8388607 rounded. Dividing by 0x7FFFFF
    // instead of 2^23 is what lets a word with its low 23 bits set reach exactly 1.
    EXPECT_EQ(0x34000001u, FloatBits(Value()));

    // u = 0 gives max, u = 1 gives min, in either order of the bounds.
    PlaceOutputs(random, 0u, 0x7FFFFFu, 0u, 0x7FFFFFu);
    EXPECT_EQ(1.0f, Range(0.0f, 1.0f));
    EXPECT_EQ(0.0f, Range(0.0f, 1.0f));
    EXPECT_EQ(-3.0f, Range(5.0f, -3.0f));
    EXPECT_EQ(5.0f, Range(5.0f, -3.0f));
    // Here u is about 0.33, where weighting two equal bounds could round away from 1. One draw is
    // taken, so the three zero words only fill the state.
    PlaceOutputs(random, 0x2A2A2Au, 0u, 0u, 0u);
    EXPECT_EQ(1.0f, Range(1.0f, 1.0f));
}

TEST_F(RandomBindingsTest, IntegerRangesExcludeTheirUpperEnd)
{
    Run("setseed 1");
    EXPECT_EQ("0 9", IntRangeSpan(0, 10, 2000));
    EXPECT_EQ("0 0", IntRangeSpan(0, 1, 200));
    // With reversed bounds the first argument is still the included one: values run from 10 down
    // to 1, and 0 is never drawn.
    EXPECT_EQ("1 10", IntRangeSpan(10, 0, 2000));
    EXPECT_EQ("-2 -2", IntRangeSpan(-2, -2, 10));
    EXPECT_EQ("-4 2", IntRangeSpan(-4, 3, 2000));
}

TEST_F(RandomBindingsTest, ARotationTooShortToNormaliseIsTheIdentity)
{
    // Four draws of u just above 0.5 give components of -2^-23: a length far below 0.00001.
    PlaceOutputs(GetScriptingRandom(), 0x400000u, 0x400000u, 0x400000u, 0x400000u);
    const Quaternionf q = Rotation();
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(1.0f, q.w);

    // Just long enough: normalised, and turned to a positive w.
    PlaceOutputs(GetScriptingRandom(), 0x400000u, 0x400000u, 0x400000u, 0x400000u + 200u);
    const Quaternionf longer = Rotation();
    EXPECT_GT(longer.w, 0.99f);
    EXPECT_NEAR(1.0f, longer.x * longer.x + longer.y * longer.y + longer.z * longer.z + longer.w * longer.w, 1e-5f);
}

TEST_F(RandomBindingsTest, ShapesStayOnOrInsideTheUnitSphereAndRotationsKeepAPositiveW)
{
    Run("setseed 77");
    std::istringstream bounds(ShapeBounds(10000));
    // The starting values all lie outside what the checks below accept, so a text that ends early
    // fails the test instead of passing on defaults.
    double inside = 2.0, onDeviation = 1.0, circle = 2.0;
    int negativeW = -1;
    bounds >> inside >> onDeviation >> circle >> negativeW;
    EXPECT_LE(inside, 1.0 + 1e-6);
    // The upper bound alone would also pass if each point sat at the centre, so some point of the
    // 10000 has to come close to the surface.
    EXPECT_GT(inside, 0.99) << "the sphere was not filled";
    EXPECT_LE(onDeviation, 1e-6);
    EXPECT_LE(circle, 1.0 + 1e-6);
    EXPECT_EQ(0, negativeW);
}
