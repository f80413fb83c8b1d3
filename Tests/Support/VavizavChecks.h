// Test helper: comparisons of the animation runtime's vectors and transforms, and the stored
// avatar and muscle clip fixtures.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Tests/Support/FixtureFolders.h"

namespace VavizavChecks
{
    // Checks each lane on its own without stopping, so one run shows all the lanes that differ.
    inline void ExpectNear(const vavizav::math::float4& expected, const vavizav::math::float4& actual, float tolerance, const char* what)
    {
        for (int lane = 0; lane < 4; lane++)
            EXPECT_NEAR(expected[lane], actual[lane], tolerance) << what << " lane " << lane;
    }

    // q is compared with its sign, so a value and its negation differ here; ExpectSameRotation
    // accepts both.
    inline void ExpectNear(const vavizav::math::xform& expected, const vavizav::math::xform& actual, float tolerance, const char* what)
    {
        ExpectNear(expected.t, actual.t, tolerance, what);
        ExpectNear(expected.q, actual.q, tolerance, what);
        ExpectNear(expected.s, actual.s, tolerance, what);
    }

    // The same rotation, of either sign.
    inline void ExpectSameRotation(const vavizav::math::float4& expected, const vavizav::math::float4& actual, float tolerance, const char* what)
    {
        // A quaternion and its negation are the same rotation. A negative dot product shows the
        // opposite sign, so (0, 0, 0, -1) against an expected (0, 0, 0, 1) is negated first and
        // passes.
        ExpectNear(expected, vavizav::math::dot(expected, actual) < 0.0f ? -actual : actual, tolerance, what);
    }

    // Bit for bit.
    inline bool Identical(const vavizav::math::xform& a, const vavizav::math::xform& b) { return memcmp(&a, &b, sizeof(a)) == 0; }

    // A file that can't be opened fails the test but still returns, with an empty array, so
    // callers must cope with no bytes.
    inline dynamic_array<uint8_t> ReadFixtureFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in.good()) << path;
        // The extra parentheses keep this from being read as a function declaration.
        std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        dynamic_array<uint8_t> out(kMemTempAlloc);
        out.assign(reinterpret_cast<uint8_t*>(data.data()), reinterpret_cast<uint8_t*>(data.data()) + data.size());
        return out;
    }

    inline dynamic_array<uint8_t> ReadAvatarFixture(const std::string& file) { return ReadFixtureFile(AvatarConstantFixtureFolder() + "/" + file); }

    // A stored two-clip controller ("asset", "asset_walk") with its clip references pointing at
    // the given instance IDs (0: none).
    inline dynamic_array<uint8_t> ControllerWithClips(const std::string& name, int32_t first, int32_t second)
    {
        dynamic_array<uint8_t> bytes = ReadFixtureFile(ControllerConstantFixtureFolder() + "/" + name + ".bytes");
        const int32_t ids[2] = { first, second };
        // The references are the last two 8-byte slots, and the ID goes into the first four bytes
        // of each, the other four staying as stored. In a 100-byte file the IDs land at 84 and 92.
        // Data shorter than 16 bytes is returned unchanged.
        for (int i = 0; i < 2 && bytes.size() >= 16; i++)
            std::memcpy(bytes.data() + bytes.size() - 16 + 8 * i, &ids[i], 4);
        return bytes;
    }

    // Stored muscle clips (Tests/Fixtures/clip_muscle_gen.py).
    inline dynamic_array<uint8_t> ReadClipFixture(const std::string& file) { return ReadFixtureFile(ClipMuscleFixtureFolder() + "/" + file); }
}
