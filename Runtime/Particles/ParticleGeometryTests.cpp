/*
 * Checks the billboard writer bit for bit against a slow reference. Each case becomes draw
 * constants through MakeConstants, the test fills positions, rotations, colours, sizes and sheet
 * indices, and WriteParticleQuads and ReferenceBillboards write the same range into two buffers
 * filled alike. FirstDifferentLane then compares the buffers, guard vertices included. Because the
 * match is exact, the order of float operations in the reference matters: regrouping a sum there
 * can change the last bit and fail a case. A second test covers a sheet flag without an index
 * array.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace ParticleGeometryTestsDetail
{
    // One billboard draw: the camera, the per-particle values and the range written.
    struct BillboardCase
    {
        // The case tables fill these fields by position, so a field added or moved here shifts the
        // values after it.
        const char* name;
        bool turnedCamera;
        bool sizeLimit;
        int tilesX, tilesY;
        size_t count, first, end;
    };

    // Fills the constants directly rather than through PrepareParticleDrawConstants, so the camera
    // and renderer code plays no part in the result. Fields left at zero, such as axisA and
    // velocityScale, are not read by ReferenceBillboards.
    ParticleDrawConstants MakeConstants(const BillboardCase& test)
    {
        ParticleDrawConstants c = {};
        // The limit is slope x z + offset. With it, a depth of -10 gives 0.5; without it, 1e30
        // exceeds the sizes used and min keeps the size.
        c.sizeSlope = test.sizeLimit ? -0.05f : 0.0f;
        c.sizeOffset = test.sizeLimit ? 0.0f : 1e30f;
        c.tilesX = test.tilesX;
        c.tilesY = test.tilesY;
        c.frameCount = float(test.tilesX * test.tilesY);
        c.du = 1.0f / float(test.tilesX);
        c.dv = 1.0f / float(test.tilesY);
        // A 1 x 1 sheet leaves the flag off although the comparison test passes an index array, so
        // those cases also cover indices that must be ignored.
        c.hasSheetIndex = test.tilesX * test.tilesY > 1;
        c.normalK = 0.6f;
        c.normalN0 = Vector3f(0.1f, -0.3f, -0.45f);
        c.cameraToWorld = Matrix4x4f::identity;
        c.cameraSpace = Matrix4x4f::identity;
        if (test.turnedCamera)
        {
            c.cameraToWorld.SetTR(Vector3f(3.0f, -2.0f, 7.0f), Normalize(Quaternionf(0.2f, -0.5f, 0.1f, 0.8f)));
            c.cameraSpace.SetTR(Vector3f(-1.5f, 0.25f, 9.0f), Normalize(Quaternionf(-0.3f, 0.4f, 0.6f, 0.5f)));
            // Scales the first 12 of the 16 elements and leaves the last four as SetTR wrote them.
            for (int k = 0; k < 12; k++)
                c.cameraSpace[k] *= 1.7f;
        }
        return c;
    }

    // The quads as simply as they can be written: one corner at a time.
    void ReferenceBillboards(const ParticleDrawConstants& c, const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                             ParticleQuadVertex* out, size_t first, size_t end)
    {
        const Vector3f kx = c.cameraToWorld.GetAxisX() * c.normalK;
        const Vector3f ky = c.cameraToWorld.GetAxisY() * c.normalK;
        for (size_t i = first; i < end; i++)
        {
            const Vector3f p = c.cameraSpace.MultiplyPoint3(particles.position[i]);
            // h is half the limited size. At rotation 0 the offsets below are (-1, 1), (1, 1), (1,
            // -1) and (-1, -1), so a size of 2 puts each corner 1 from the centre on both axes. At
            // pi / 2 the first becomes (1, 1): a clockwise turn with y up.
            const float h = std::min(arrays.sizes[i], c.sizeSlope * p.z + c.sizeOffset) * 0.5f;
            const float cr = std::cos(particles.rotation[i]);
            const float sr = std::sin(particles.rotation[i]);
            const float dx[4] = { sr - cr, sr + cr, cr - sr, -sr - cr };
            const float dy[4] = { sr + cr, cr - sr, -sr - cr, sr - cr };
            float u[2] = { 0.0f, 1.0f }, v[2] = { 0.0f, 1.0f }, nu[2] = { 0.0f, 1.0f }, nv[2] = { 0.0f, 1.0f }, blend = 0.0f;
            if (c.hasSheetIndex && arrays.sheetIndex != nullptr)
            {
                // On a 4 x 2 sheet an index of 0.3 gives 2.4: frame 2, blended 0.4 toward frame 3.
                // An index of 1 gives frame 8, whose column is 0 and row 2; nothing here wraps or
                // clamps it.
                const float t = arrays.sheetIndex[i] * c.frameCount;
                const int64_t frame = int64_t(t);
                blend = t - float(frame);
                for (int next = 0; next < 2; next++)
                {
                    const int64_t f = frame + next;
                    float* cu = next ? nu : u;
                    float* cv = next ? nv : v;
                    cu[0] = float(f % c.tilesX) * c.du;
                    cu[1] = cu[0] + c.du;
                    // Row 0 is the top of the texture, where v is highest. Frame 5 of a 4 x 2
                    // sheet is column 1, row 1: u from 0.25 to 0.5, v from 0 to 0.5.
                    cv[0] = (1.0f - c.dv) - float(f / c.tilesX) * c.dv;
                    cv[1] = cv[0] + c.dv;
                }
            }
            // Corners run top left, top right, bottom right, bottom left; the entries pick the low
            // or high end of the cell's u and v.
            const int left[4] = { 0, 1, 1, 0 };
            const int top[4] = { 1, 1, 0, 0 };
            for (int k = 0; k < 4; k++)
            {
                ParticleQuadVertex& vertex = out[(i - first) * 4 + size_t(k)];
                vertex.position = Vector3f(p.x + h * dx[k], p.y + h * dy[k], p.z);
                // Takes dx and dy without h, so the particle's size does not tilt the normal. The
                // sum is not normalised.
                vertex.normal = c.normalN0 + kx * dx[k] + ky * dy[k];
                vertex.color = arrays.colors[i];
                vertex.u = u[left[k]];
                vertex.v = v[top[k]];
                vertex.nextU = nu[left[k]];
                vertex.nextV = nv[top[k]];
                vertex.blend = blend;
                vertex.zero = 0.0f;
            }
        }
    }

    // The first of the 13 lanes that differ bit for bit (any NaN equals any NaN), or -1.
    int FirstDifferentLane(const ParticleQuadVertex& a, const ParticleQuadVertex& b)
    {
        for (int lane = 0; lane < 13; lane++)
        {
            float x, y;
            memcpy(&x, reinterpret_cast<const char*>(&a) + lane * 4, 4);
            memcpy(&y, reinterpret_cast<const char*>(&b) + lane * 4, 4);
            if (std::isnan(x) && std::isnan(y))
                continue;
            // Bytes rather than ==, because 0.0f == -0.0f holds while their sign bits differ.
            if (memcmp(&x, &y, 4) != 0)
                return lane;
        }
        return -1;
    }
}

// Rotations near and far from zero (the library's argument reductions differ), signed zeros,
// a NaN, runs that end before, at and after a multiple of the engine's batch of sines, ranges
// that start inside the particles, a turned and scaled camera, the size limit and a sheet.
TEST(ParticleGeometry, BillboardQuadsMatchACornerByCornerReference)
{
    using namespace ParticleGeometryTestsDetail;
    // The range lengths 64, 65, 134 and 130 lie at or just past multiples of 64. The ranges that
    // start at 5 and 63 also show that output is indexed from first, not from particle 0.
    const BillboardCase cases[] = {
        { "one particle", false, false, 1, 1, 1, 0, 1 },
        { "three, turned camera", true, false, 1, 1, 3, 0, 3 },
        { "one full run", true, true, 1, 1, 64, 0, 64 },
        { "a run and one", false, true, 1, 1, 65, 0, 65 },
        { "inside the range", true, false, 1, 1, 200, 5, 139 },
        { "empty range", true, false, 1, 1, 10, 4, 4 },
        { "sheet 4 x 2", true, true, 4, 2, 130, 0, 130 },
        { "sheet, inside the range", false, false, 3, 5, 100, 63, 97 },
    };
    const float rotations[] = { 0.0f, -0.0f, 0.4f, 1.5707964f, -3.0f, 3.1415927f, 7.5f, 1000.5f, -123456.0f, 1e9f, 1e-20f, 2.3561945f };
    for (const BillboardCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const ParticleDrawConstants constants = MakeConstants(test);
        ParticleSystemParticles particles;
        particles.SetParticleCount(test.count);
        std::vector<ColorRGBA32> colors(test.count);
        std::vector<float> sizes(test.count), sheet(test.count);
        for (size_t i = 0; i < test.count; i++)
        {
            const float f = float(i);
            particles.position[i] = Vector3f(std::sin(f) * 20.0f, (i % 7 == 3) ? -0.0f : std::cos(f * 1.3f) * 15.0f, 5.0f + f * 0.37f);
            if (i % 11 == 5)
                particles.position[i] = Vector3f(-0.0f, -0.0f, -0.0f);
            particles.velocity[i] = particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            // Every fifth particle takes the next table entry, so a range from 0 needs 56
            // particles to reach the twelfth. The others get ordinary angles in steps of 0.731.
            particles.rotation[i] = (i % 5 == 0) ? rotations[(i / 5) % 12] : f * 0.731f - 20.0f;
            // The NaN spreads to x and y of the four positions and to the whole normal; z, colour
            // and uv must still match exactly.
            if (i == 17)
                particles.rotation[i] = std::numeric_limits<float>::quiet_NaN();
            colors[i] = ColorRGBA32(uint8_t(i * 37), uint8_t(i * 11 + 3), uint8_t(255 - i), uint8_t(i * 5));
            sizes[i] = (i % 9 == 4) ? 0.0f : 0.2f + float(i % 13) * 0.3f;
            sheet[i] = std::fmod(f * 0.1373f, 1.0f);
        }
        // fmod stays below 1, so the end of the sheet is set by hand. The count is tested first
        // because a case may have no particle 3.
        if (test.count > 3)
            sheet[3] = 1.0f;
        const ParticleRenderArrays arrays = { colors.data(), sizes.data(), sheet.data() };

        const size_t written = (test.end - test.first) * 4;
        // Two vertices past the range show a write beyond it.
        std::vector<ParticleQuadVertex> ours(written + 2), expected(written + 2);
        // Both buffers start with the same bytes, so untouched guard vertices compare equal even
        // for an empty range. The pattern is no NaN as a float, so a stray NaN would show too.
        memset(static_cast<void*>(ours.data()), 0xA5, ours.size() * sizeof(ParticleQuadVertex));
        memset(static_cast<void*>(expected.data()), 0xA5, expected.size() * sizeof(ParticleQuadVertex));
        WriteParticleQuads(constants, particles, arrays, ours.data(), test.first, test.end, kParticleRenderBillboard);
        ReferenceBillboards(constants, particles, arrays, expected.data(), test.first, test.end);
        for (size_t k = 0; k < ours.size(); k++)
        {
            ASSERT_EQ(-1, FirstDifferentLane(ours[k], expected[k])) << "vertex " << k << " (particle " << test.first + k / 4 << ", corner " << k % 4 << ")";
        }
    }
}

// Without a sheet array the flag alone does not select cells: the whole texture, no blend.
TEST(ParticleGeometry, ASheetFlagWithoutIndicesWritesTheWholeTexture)
{
    using namespace ParticleGeometryTestsDetail;
    // 4 x 4 tiles make MakeConstants set the flag. If cells were chosen anyway, u would end at
    // 0.25 instead of 1.
    const BillboardCase test = { "flag only", true, false, 4, 4, 2, 0, 2 };
    const ParticleDrawConstants constants = MakeConstants(test);
    ParticleSystemParticles particles;
    particles.SetParticleCount(2);
    const ColorRGBA32 colors[2] = { ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8) };
    const float sizes[2] = { 1.0f, 2.0f };
    for (size_t i = 0; i < 2; i++)
    {
        particles.position[i] = Vector3f(float(i), 1.0f, 6.0f);
        particles.rotation[i] = 0.5f * float(i);
    }
    const ParticleRenderArrays arrays = { colors, sizes, nullptr };
    std::vector<ParticleQuadVertex> v(8);
    WriteParticleQuads(constants, particles, arrays, v.data(), 0, 2, kParticleRenderBillboard);
    const float u[4] = { 0.0f, 1.0f, 1.0f, 0.0f };
    const float vv[4] = { 1.0f, 1.0f, 0.0f, 0.0f };
    for (size_t k = 0; k < 8; k++)
    {
        EXPECT_EQ(u[k % 4], v[k].u) << k;
        EXPECT_EQ(vv[k % 4], v[k].v) << k;
        EXPECT_EQ(u[k % 4], v[k].nextU) << k;
        EXPECT_EQ(vv[k % 4], v[k].nextV) << k;
        EXPECT_EQ(0.0f, v[k].blend) << k;
        EXPECT_EQ(0.0f, v[k].zero) << k;
        EXPECT_EQ(0, memcmp(&colors[k / 4], &v[k].color, 4)) << k;
    }
}
