/*
 * Checks the generator's seeded state, its first draws against an external reference model, and
 * the ends of its float range. Words and floats are compared as text made from their bits, so
 * rounding differences count as failures.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Math/XorShiftRandom.h"
#include "Tests/Support/ReferenceModel.h"

TEST(XorShiftRandom, SeedZeroGivesTheDocumentedState)
{
    const XorShiftRandom generator(0);
    EXPECT_EQ(0u, generator.x);
    EXPECT_EQ(1u, generator.y);
    EXPECT_EQ(0x6C078966u, generator.z);
    EXPECT_EQ(0x714ACB3Fu, generator.w);
}

TEST(XorShiftRandom, SequencesMatchTheReferenceModel)
{
    for (uint32_t seed : { 0u, 1u, 12345u, 0xFFFFFFFFu })
    {
        const std::vector<std::string> words = RunReferenceModel("particle_reference.py", { "next", std::to_string(seed), "8" });
        const std::vector<std::string> units = RunReferenceModel("particle_reference.py", { "float01", std::to_string(seed), "8" });
        // Stops the test on a short reply, before the loop indexes eight entries.
        ASSERT_EQ(8u, words.size());
        ASSERT_EQ(8u, units.size());
        // Two generators with one seed, because both kinds of draw advance the state; sharing one
        // would interleave the sequences.
        XorShiftRandom a(seed), b(seed);
        for (int i = 0; i < 8; i++)
        {
            EXPECT_EQ(words[i], WordHex(a.Next())) << "seed " << seed << " draw " << i;
            EXPECT_EQ(units[i], FloatBitsHex(b.NextFloat01())) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(XorShiftRandom, UnitValueCoversZeroToOneInclusive)
{
    uint32_t scaleBits;
    memcpy(&scaleBits, &kXorShiftUnitScale, sizeof(scaleBits));
    EXPECT_EQ(0x34000001u, scaleBits);
    // The low 23 bits all set: exactly the top of the range.
    EXPECT_EQ(1.0f, float(0x7FFFFFu) * kXorShiftUnitScale);
    // The scale is rounded up, so this checks that the second-highest value still stays below 1.
    EXPECT_LT(float(0x7FFFFEu) * kXorShiftUnitScale, 1.0f);
    XorShiftRandom generator(0);
    generator.w = 0;
    generator.x = 0;
    // With x = 0 the next word is w ^ (w >> 19) of the old w, here 0.
    EXPECT_EQ(0.0f, generator.NextFloat01());
}
