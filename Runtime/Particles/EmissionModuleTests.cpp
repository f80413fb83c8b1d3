/*
 * Drives the emission count through series of time steps and checks the total, the part that came
 * from the rate and the fraction carried on. RunSteps moves a loop time along, hands each step to
 * the module with one accumulator and keeps a Step per call; the accumulator holds the carry, so
 * the order of steps matters and a fresh start needs a new accumulator. Two tests turn each Step
 * into text with Line and compare it with what particle_reference.py gives for the same input; the
 * others check against fixed numbers.
 */
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>
#include "Runtime/Particles/EmissionModule.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    // What one call returned, with the carry as it stood after that call.
    struct Step
    {
        int total;
        int rateCount;
        float fraction;
    };

    // The loop time advanced by each step as the system advances it.
    std::vector<Step> RunSteps(const EmissionModule& module, float length, bool looping, const std::vector<float>& steps, EmissionAccumulator& accumulator)
    {
        std::vector<Step> out;
        float t = 0.0f;
        for (float dt : steps)
        {
            const float t0 = t;
            t += dt;
            // The comparison is strict, so a step landing exactly on the length stays there and
            // the next one wraps. After a wrap t is below t0, which is how the module sees it:
            // 0.95 + 0.2 in a loop of 1 gives t0 = 0.95 and t = 0.15. One subtraction is enough
            // while no step is longer than the loop.
            if (looping && t > length)
                t -= length;
            if (!looping)
                t = std::min(t, length);
            // dt goes in whole even where the end of a one-shot run cuts t short, so it can be
            // larger than t - t0.
            const EmissionCount count = module.CalculateEmissionCount(accumulator, Vector3f(0.0f, 0.0f, 0.0f), t0, t, dt, length);
            out.push_back(Step{ count.total, count.rateCount, accumulator.fraction });
        }
        return out;
    }

    // The fraction is written as the hex of its bits, so a match with the model is exact, without
    // a tolerance.
    std::string Line(const Step& step)
    {
        return std::to_string(step.total) + " " + std::to_string(step.rateCount) + " " + FloatBitsHex(step.fraction);
    }
}

TEST(EmissionModule, RateAccumulatesFractionsAcrossSteps)
{
    EmissionModule module;
    module.GetRate().SetScalar(10.0f);
    // Each step is worth 0.3 of a particle: the carry goes 0.3, 0.6, 0.9, then 1.2 emits one and
    // leaves 0.2, and 0.5, 0.8, 1.1 emits the next on the seventh step. All 14 steps take 0.42 s,
    // so the 5 s loop never wraps.
    const std::vector<float> steps(14, 0.03f);
    EmissionAccumulator accumulator;
    const std::vector<Step> ours = RunSteps(module, 5.0f, true, steps, accumulator);
    std::vector<int> totals;
    for (size_t i = 0; i < 7; i++)
        totals.push_back(ours[i].total);
    EXPECT_EQ((std::vector<int>{ 0, 0, 0, 1, 0, 0, 1 }), totals);
    EXPECT_FLOAT_EQ(1.0f / 0.3f, accumulator.spacing);

    std::string spec = "{\"rate\": 10, \"steps\": [";
    for (size_t i = 0; i < steps.size(); i++)
        spec += (i ? ", " : "") + std::string("0.03");
    spec += "]}";
    const std::vector<std::string> model = RunReferenceModel("particle_reference.py", { "emission", spec });
    // Fatal on a mismatch, because the loop below indexes the model's lines by our step count.
    ASSERT_EQ(ours.size(), model.size());
    for (size_t i = 0; i < ours.size(); i++)
        EXPECT_EQ(model[i], Line(ours[i])) << "step " << i;
}

TEST(EmissionModule, BurstsAndWrapsMatchTheModel)
{
    // Bursts at 0, inside the loop, exactly at its end, and one entry beyond the count in use.
    EmissionModule module;
    module.GetRate().SetScalar(3.0f);
    module.SetBurst(0, 0.0f, 5);
    module.SetBurst(1, 0.5f, 7);
    module.SetBurst(2, 1.0f, 11);
    module.SetBurst(3, 0.25f, 13);
    module.SetBurstEntryCount(3);
    // The loop time goes to about 0.1, 0.4, 0.65, 0.95, 0.15, 0.55 and 1.0: the fifth step wraps
    // and the last ends at the loop's end, where burst 2 sits.
    const std::vector<float> steps = { 0.1f, 0.3f, 0.25f, 0.3f, 0.2f, 0.4f, 0.45f };
    EmissionAccumulator accumulator;
    const std::vector<Step> ours = RunSteps(module, 1.0f, true, steps, accumulator);
    // This text repeats the setup above by hand, so a change to one needs the same change in the
    // other.
    const std::string spec =
        "{\"rate\": 3, \"length\": 1, \"bursts\": [[0, 5], [0.5, 7], [1, 11], [0.25, 13]], \"burstCount\": 3, \"steps\": [0.1, 0.3, 0.25, 0.3, 0.2, 0.4, 0.45]}";
    const std::vector<std::string> model = RunReferenceModel("particle_reference.py", { "emission", spec });
    ASSERT_EQ(ours.size(), model.size());
    for (size_t i = 0; i < ours.size(); i++)
        EXPECT_EQ(model[i], Line(ours[i])) << "step " << i;
    // The first step fires the burst at 0; entry 3 (at 0.25) never fires.
    EXPECT_EQ(5, ours[0].total - ours[0].rateCount);
    // The second step runs from 0.1 to 0.4 and so passes 0.25, the time of the entry not in use.
    EXPECT_EQ(0, ours[1].total - ours[1].rateCount);
}

TEST(EmissionModule, OnlyTheEntriesInUseFireAndAStoredCountIsHeldAtFour)
{
    EmissionModule module;
    module.GetRate().SetScalar(0.0f);
    // The counts are 1, 2, 4 and 8, so a total tells which entries fired: 3 means the first two,
    // 15 all four.
    for (int i = 0; i < 4; i++)
        module.SetBurst(i, 0.1f * float(i), uint16_t(1 << i));
    module.SetBurstEntryCount(2);
    EmissionAccumulator accumulator;
    EXPECT_EQ(3, module.CalculateEmissionCount(accumulator, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f).total);

    module.SetBurstEntryCount(7);
    EXPECT_EQ(4, module.GetBurstEntryCount());
    EXPECT_EQ(15, module.CalculateEmissionCount(accumulator, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f).total);

    // A stored 7 reads as four entries.
    dynamic_array<uint8_t> bytes = WriteFields(module);
    // The entry count is the last field written and takes one byte, which Align pads to four, so
    // it lies four bytes from the end.
    bytes[bytes.size() - 4] = 7;
    EmissionModule read;
    EXPECT_EQ(bytes.size(), ReadFields(read, bytes));
    EXPECT_EQ(4, read.GetBurstEntryCount());
}

TEST(EmissionModule, ABurstAtTheEndOfAOneShotRunNeverFires)
{
    EmissionModule module;
    module.GetRate().SetScalar(0.0f);
    module.SetBurst(0, 2.0f, 9);
    module.SetBurstEntryCount(1);
    // 25 steps of 0.1 s go about half a second beyond the 2 s run, so the later ones start and end
    // at 2.
    EmissionAccumulator accumulator;
    // The run's time is held at its end: [1.9, 2) and then [2, 2).
    const std::vector<Step> steps = RunSteps(module, 2.0f, false, std::vector<float>(25, 0.1f), accumulator);
    for (const Step& step : steps)
        EXPECT_EQ(0, step.total);
}

TEST(EmissionModule, AWrapCountsTheOldLoopsEndAtTheEndRate)
{
    // The rate rises from 0 at the loop's start to 100 at its end.
    AnimationCurve line;
    Keyframe a(0.0f, 0.0f), b(1.0f, 100.0f);
    // Both slopes equal the rise over the run, 100 / 1, which makes the curve between the keys a
    // straight line.
    a.outSlope = b.inSlope = 100.0f;
    line.GetKeys().push_back(a);
    line.GetKeys().push_back(b);
    line.InvalidateCache();
    EmissionModule module;
    module.GetRate().SetMinMaxState(kMMCCurve);
    module.GetRate().SetMaxCurve(line);
    EmissionAccumulator accumulator;
    // 0.95 to 0.05 of a one-second loop: 0.05 x rate(0.05) + 0.05 x rate(1) = 0.25 + 5.
    const EmissionCount count = module.CalculateEmissionCount(accumulator, Vector3f(), 0.95f, 0.05f, 0.1f, 1.0f);
    // Of the 5.25 particles 5 are emitted and 0.25 is carried; the spacing is the reciprocal of
    // the full 5.25, not of the whole count.
    EXPECT_EQ(5, count.total);
    EXPECT_NEAR(0.25f, accumulator.fraction, 1e-4f);
    EXPECT_NEAR(1.0f / 5.25f, accumulator.spacing, 1e-6f);
}

TEST(EmissionModule, DistanceEmissionNeedsAMovingEmitterAndHasNoBursts)
{
    EmissionModule module;
    module.SetType(kEmissionOverDistance);
    module.GetRate().SetScalar(1e6f);
    module.SetBurst(0, 0.0f, 50);
    module.SetBurstEntryCount(1);
    EmissionAccumulator accumulator;
    // The rate is huge and a burst sits at 0, inside the step, so a zero shows that neither counts
    // while the emitter stands still.
    EXPECT_EQ(0, module.CalculateEmissionCount(accumulator, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.5f, 0.5f, 5.0f).total);
    module.GetRate().SetScalar(2.0f);
    // 3 units per second for half a second at 2 per unit: 3 particles.
    EXPECT_EQ(3, module.CalculateEmissionCount(accumulator, Vector3f(3.0f, 0.0f, 0.0f), 0.0f, 0.5f, 0.5f, 5.0f).total);
}

TEST(EmissionModule, NegativeRatesEmitNothingAndHugeOnesSaturate)
{
    EmissionModule module;
    module.GetRate().SetScalar(-5.0f);
    EmissionAccumulator accumulator;
    // A carry that is not zero shows that a step without emission keeps it, neither clearing it
    // nor lowering it by the negative rate.
    accumulator.fraction = 0.6f;
    EXPECT_EQ(0, module.CalculateEmissionCount(accumulator, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f).total);
    EXPECT_EQ(0.6f, accumulator.fraction);
    EXPECT_EQ(1.0f, accumulator.spacing);

    module.GetRate().SetScalar(3e38f);
    module.SetBurst(0, 0.0f, 60000);
    module.SetBurstEntryCount(1);
    // The rate alone already fills the int, so adding the burst's 60000 must hold at INT_MAX and
    // not overflow.
    const EmissionCount huge = module.CalculateEmissionCount(accumulator, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(INT_MAX, huge.rateCount);
    EXPECT_EQ(INT_MAX, huge.total);

    module.enabled = false;
    accumulator.fraction = 0.5f;
    EXPECT_EQ(0, module.CalculateEmissionCount(accumulator, Vector3f(), 0.0f, 1.0f, 1.0f, 5.0f).total);
    EXPECT_EQ(0.5f, accumulator.fraction);
}

TEST(EmissionModule, ConsistencyKeepsRateAndBurstTimesAtZeroOrAbove)
{
    EmissionModule module;
    module.GetRate().SetScalar(-1.0f);
    module.SetBurst(0, -2.0f, 1);
    module.SetBurst(1, -3.0f, 1);
    module.SetBurstEntryCount(1);
    module.CheckConsistency();
    EXPECT_EQ(0.0f, module.GetRate().GetScalar());
    EXPECT_EQ(0.0f, module.GetRate().Evaluate(0.5f, 1.0f));
    EXPECT_EQ(0.0f, module.GetBurstTime(0));
    EXPECT_EQ(-3.0f, module.GetBurstTime(1)) << "entries not in use are left alone";
}

// Steps whose float sum falls a hair short of a whole count still reach it: ten steps of 0.1 s
// at ten a second emit ten, as one step of a second does.
TEST(EmissionModule, AWholeCountIsReachedDespiteTheFloatSumOfTheSteps)
{
    EmissionModule module;
    module.GetRate().SetScalar(10.0f);
    // The loop length of 100 s keeps even 49 steps clear of a wrap, so only rounding is tested.
    for (int steps : { 10, 20, 49 })
    {
        EmissionAccumulator accumulator;
        int total = 0;
        for (const Step& step : RunSteps(module, 100.0f, true, std::vector<float>(size_t(steps), 0.1f), accumulator))
            total += step.total;
        EXPECT_EQ(steps, total) << steps << " steps";
        EXPECT_GE(accumulator.fraction, 0.0f);
        EXPECT_LT(accumulator.fraction, 1.0f);
    }
    EmissionAccumulator accumulator;
    // The step has no length, so the particle can come only from the carry. The fraction must then
    // be exactly 0: subtracting 1 from 0.9999997 would leave it below zero.
    accumulator.fraction = 0.9999997f;
    EXPECT_EQ(1, module.CalculateEmissionCount(accumulator, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 5.0f).total) << "0.9999997 counts as 1";
    EXPECT_EQ(0.0f, accumulator.fraction);
}
