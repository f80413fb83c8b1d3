/*
 * Checks the light-probe lookup on a set of four probes and five cells small enough to work out by
 * hand. SetUp creates the object and fills the fixture's arrays without handing them over, so a
 * test can first damage or shorten them and then call Load, which runs the object's own check. A
 * lookup walks from a start cell to the one holding the point, and the weights found there blend
 * the 27 values. The root solvers are tested on their own, with polynomials whose roots are known.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    Matrix3x4f Rows(const float r0[4], const float r1[4], const float r2[4])
    {
        Matrix3x4f m;
        for (int c = 0; c < 4; c++)
        {
            m.Get(0, c) = r0[c];
            m.Get(1, c) = r1[c];
            m.Get(2, c) = r2[c];
        }
        return m;
    }

    // The two lists run in parallel: neighbour n3 lies across the face that lacks vertex i3, so
    // reordering the vertices means reordering the neighbours too.
    Tetrahedron Cell(int i0, int i1, int i2, int i3, int n0, int n1, int n2, int n3, const Matrix3x4f& m)
    {
        Tetrahedron cell;
        const int indices[4] = { i0, i1, i2, i3 };
        const int neighbors[4] = { n0, n1, n2, n3 };
        for (int i = 0; i < 4; i++)
        {
            cell.indices[i] = indices[i];
            cell.neighbors[i] = neighbors[i];
        }
        cell.matrix = m;
        return cell;
    }

    // Four probes on the unit corners: one inner cell and four outer cells. The outer cell under
    // the face z = 0 is a quadratic one whose probes extend along -z, so the triangle at t lies
    // at z = -t.
    class LightProbesTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            probes = Create<LightProbes>();
            Fill();
        }
        void Fill()
        {
            positions.clear();
            coefficients.clear();
            cells.clear();
            rays.clear();
            positions.push_back(Vector3f(0, 0, 0));
            positions.push_back(Vector3f(1, 0, 0));
            positions.push_back(Vector3f(0, 1, 0));
            positions.push_back(Vector3f(0, 0, 1));
            // The values name their owner: slot 5 is 205 for probe 1 and 305 for probe 2, so a
            // blend from the wrong probe or slot shows.
            for (int i = 0; i < 4; i++)
            {
                LightProbeCoefficients set;
                for (int k = 0; k < 27; k++)
                    set.sh[k] = (float)((i + 1) * 100 + k);
                coefficients.push_back(set);
            }
            // Probes 0 to 2 share one ray, so the face z = 0 moves outward without changing shape
            // and the weights below it depend on x and y alone.
            rays.push_back(Vector3f(0, 0, -1));
            rays.push_back(Vector3f(0, 0, -1));
            rays.push_back(Vector3f(0, 0, -1));
            rays.push_back(Vector3f(0, 0, 1));
            // The inner rows apply to the offset from the fourth probe, (x, y, z - 1): they give 1
            // - x - y - z, x and y, and the remainder up to 1, which is z, is probe 3's weight.
            // The outer rows give the polynomial's a, b and c at the point: 0, 1 and z, so t + z =
            // 0 and t = -z.
            const float w0[4] = { -1, -1, -1, 0 }, w1[4] = { 1, 0, 0, 0 }, w2[4] = { 0, 1, 0, 0 };
            const float qa[4] = { 0, 0, 0, 0 }, qb[4] = { 0, 0, 0, 1 }, qc[4] = { 0, 0, 1, 0 };
            // Cell 1 lies opposite probe 3, below z = 0. The outer cells name cell 0 in fourth
            // place, which is the way back into the hull.
            cells.push_back(Cell(0, 1, 2, 3, 2, 3, 4, 1, Rows(w0, w1, w2)));
            cells.push_back(Cell(0, 1, 2, -2, 2, 3, 4, 0, Rows(qa, qb, qc)));
            cells.push_back(Cell(1, 3, 2, -2, 1, 3, 4, 0, Rows(qa, qb, qc)));
            cells.push_back(Cell(0, 2, 3, -2, 1, 2, 4, 0, Rows(qa, qb, qc)));
            cells.push_back(Cell(0, 3, 1, -2, 1, 2, 3, 0, Rows(qa, qb, qc)));
        }
        void Load() { probes->SetBakedData(positions, coefficients, cells, rays); }
        float Expected(const float weights[3], int k) const
        {
            return weights[0] * coefficients[0].sh[k] + weights[1] * coefficients[1].sh[k] + weights[2] * coefficients[2].sh[k];
        }

        LightProbes* probes = nullptr;
        dynamic_array<Vector3f> positions{ kMemTempAlloc };
        dynamic_array<LightProbeCoefficients> coefficients{ kMemTempAlloc };
        dynamic_array<Tetrahedron> cells{ kMemTempAlloc };
        dynamic_array<Vector3f> rays{ kMemTempAlloc };
    };
}

TEST_F(LightProbesTest, AtAProbeTheResultIsItsCoefficients)
{
    Load();
    float sh[27], weights[4], t = 0;
    int cell = -1;
    // The point is a corner of the hull with the weights 0, 1, 0, 0, so a weight of exactly 0 has
    // to count as inside for the walk to end in cell 0.
    GetInterpolatedLightProbe(probes, Vector3f(1, 0, 0), nullptr, sh, cell, weights, t);
    EXPECT_EQ(0, cell);
    EXPECT_NEAR(1.0f, weights[1], 1e-6f);
    EXPECT_NEAR(0.0f, weights[0], 1e-6f);
    for (int k = 0; k < 27; k++)
        EXPECT_NEAR(coefficients[1].sh[k], sh[k], 1e-3f) << k;
}

TEST_F(LightProbesTest, OutsideTheHullThreeHullProbesBlendWithNoFourthWeight)
{
    Load();
    float sh[27], weights[4], t = 0;
    int cell = 0;
    // In cell 0 the fourth weight is z = -2, which sends the walk to neighbour 1. There t = 2
    // moves the triangle to the point's height, and the weights are 1 - 0.25 - 0.25 = 0.5, 0.25
    // and 0.25.
    GetInterpolatedLightProbe(probes, Vector3f(0.25f, 0.25f, -2.0f), nullptr, sh, cell, weights, t);
    EXPECT_EQ(1, cell);
    EXPECT_NEAR(2.0f, t, 1e-5f);
    EXPECT_EQ(0.0f, weights[3]);
    EXPECT_NEAR(0.5f, weights[0], 1e-5f);
    EXPECT_NEAR(0.25f, weights[1], 1e-5f);
    EXPECT_NEAR(0.25f, weights[2], 1e-5f);
    for (int k = 0; k < 27; k++)
        EXPECT_NEAR(Expected(weights, k), sh[k], 1e-2f) << k;
}

TEST_F(LightProbesTest, JustInsideAHullFaceTheOuterCellSendsTheWalkIntoTheHull)
{
    Load();
    float weights[4], t = 0;
    // z = 0.1 gives t = -0.1, the inner side of the face. The weights are then a signal and no
    // blend: the -1 in fourth place points to neighbors[3], the inner cell.
    probes->GetCellWeights(1, Vector3f(0.2f, 0.2f, 0.1f), weights, t);
    EXPECT_EQ(0.0f, weights[0]);
    EXPECT_EQ(-1.0f, weights[3]);
    EXPECT_LT(t, 0.0f);
    int cell = 1, steps = 0;
    probes->FindCell(Vector3f(0.2f, 0.2f, 0.1f), cell, weights, t, steps);
    EXPECT_EQ(0, cell);
    EXPECT_EQ(1, steps);
}

TEST_F(LightProbesTest, ACellIndexOutOfRangeStartsAtTheFirstCellAndTheRendererlessWalkKeepsNothing)
{
    Load();
    float weights[4], t = 0;
    int cell = 1000, steps = -1;
    probes->FindCell(Vector3f(0.1f, 0.1f, 0.1f), cell, weights, t, steps);
    EXPECT_EQ(0, cell);
    EXPECT_EQ(0, steps);
}

TEST_F(LightProbesTest, WithoutProbesOrCellsTheResultIsZeroAndCellMinusOne)
{
    float sh[27], weights[4] = { 1, 1, 1, 1 }, t = 0;
    std::fill(sh, sh + 27, 5.0f);
    int cell = 3;
    GetInterpolatedLightProbe(nullptr, Vector3f(0, 0, 0), nullptr, sh, cell, weights, t);
    EXPECT_EQ(-1, cell);
    EXPECT_EQ(0.0f, sh[0]);
    EXPECT_EQ(0.0f, weights[2]);
    cell = 3;
    GetInterpolatedLightProbe(probes, Vector3f(0, 0, 0), nullptr, sh, cell, weights, t);
    EXPECT_EQ(-1, cell) << "a set without cells";
}

TEST_F(LightProbesTest, CellsReferringOutOfRangeLeaveTheSetWithoutCellsAndGiveZeros)
{
    // A probe index, a neighbour index, and one coefficient set short.
    for (int fault = 0; fault < 3; fault++)
    {
        // Refilled in each round, since an earlier fault left in the arrays would hide the one
        // under test.
        Fill();
        if (fault == 0)
            cells[0].indices[2] = 4;
        else if (fault == 1)
            cells[3].neighbors[1] = 5;
        else
            coefficients.pop_back();
        // Must exist before Load, whose check writes the expected entry. Probes run from 0 to 3
        // and cells from 0 to 4, so 4 and 5 are the first indices out of range.
        LogEntryCapture log;
        Load();
        EXPECT_EQ(1u, log.Entries().size()) << fault;
        EXPECT_EQ(0, probes->GetCellCount()) << fault;
        float sh[27], weights[4], t = 0;
        int cell = 0;
        GetInterpolatedLightProbe(probes, Vector3f(0.1f, 0.1f, 0.1f), nullptr, sh, cell, weights, t);
        EXPECT_EQ(-1, cell) << fault;
        EXPECT_EQ(0.0f, sh[5]) << fault;
    }
}

TEST_F(LightProbesTest, CoefficientsFromScriptMustBe27PerProbe)
{
    positions.resize_uninitialized(1);
    coefficients.resize_uninitialized(1);
    rays.resize_uninitialized(1);
    cells.clear();
    Load();
    float values[27] = {};
    values[26] = 7.0f;
    LogEntryCapture log;
    // 26 values make 26 / 27 = 0 whole sets, the 0 in the message, and the stored value 126 has to
    // survive.
    probes->SetCoefficients(values, 26);
    EXPECT_EQ(1, log.Count("Number of coefficient sets (0) has to be equal to current light probe count (1)."));
    EXPECT_EQ(coefficients[0].sh[26], probes->GetCoefficients()[0].sh[26]) << "unchanged";
    probes->SetCoefficients(values, 27);
    EXPECT_EQ(7.0f, probes->GetCoefficients()[0].sh[26]);
}

TEST(LightProbeRoots, TheCubicAndQuadraticPickTheRootsTheOuterCellsUse)
{
    // t^3 - 12t + 16 = (t - 2)^2 (t + 4): u = -8 and the real cube root s = -2.
    EXPECT_NEAR(-4.0, SolveLightProbeCubic(0, -12, 16), 1e-9);
    // Three real roots 1, 2, -3: the largest.
    EXPECT_NEAR(2.0, SolveLightProbeCubic(0, -7, 6), 1e-9);
    // (t + 1)^3: u = 0, the triple root -a/3.
    EXPECT_NEAR(-1.0, SolveLightProbeCubic(3, 3, 1), 1e-9);
    // With a = 0 the equation is linear: -4 / 2 = -2. With b = 0 too, or with a negative
    // discriminant as in t^2 + 4, the answer is 0 instead of a division by zero or a NaN. Of the
    // roots 2 and -2 the last case takes the positive one.
    EXPECT_NEAR(-2.0, SolveLightProbeQuadratic(0, 2, 4), 1e-12);
    EXPECT_EQ(0.0, SolveLightProbeQuadratic(0, 0, 4));
    EXPECT_EQ(0.0, SolveLightProbeQuadratic(1, 0, 4)) << "no real root";
    EXPECT_NEAR(2.0, SolveLightProbeQuadratic(1, 0, -4), 1e-12);
}

TEST_F(LightProbesTest, TheLightmapSettingsHoldTheScenesProbes)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    settings->SetLightProbes(probes);
    EXPECT_EQ(probes, settings->GetLightProbes());
    settings->SetLightProbes(nullptr);
    EXPECT_EQ(nullptr, settings->GetLightProbes());
}
