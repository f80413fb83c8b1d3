/*
 * Reads stored textures from a fixture set, checks whether each ends up with an image and logs
 * what its entry expects, then writes those with an image back and compares the bytes.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    using nlohmann::json;

    class Texture2DFixtureTest : public TexturesTest
    {
    };
}

// The generator lays the textures out field by field; the engine reads each and writes it back.
TEST_F(Texture2DFixtureTest, StoredTexturesRoundTripOrLoadWithoutImage)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_textures", objects, error)) << error;
    int checked = 0;
    for (const SerializedFixtureObject& fixture : objects)
    {
        const std::string& what = fixture.note;
        const json object = json::parse(fixture.entry);
        const dynamic_array<uint8_t>& bytes = fixture.bytes;

        // Made before the read, and anew for each fixture, so the count below is this texture's
        // own.
        LogEntryCapture log;
        Texture2D* texture = Create<Texture2D>();
        ReadObjectFromBuffer(*texture, bytes);
        const json& expected = object["texture"];
        EXPECT_EQ(expected["image"].get<bool>(), texture->GetRawImageData() != nullptr) << what;
        EXPECT_EQ(expected.value("message", false) ? 1u : 0u, log.Size()) << what << "\n" << log.Describe();
        if (expected["image"].get<bool>())
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(*texture, written);
            // Fatal on a mismatch, because the memcmp below reads bytes.size() bytes from both
            // buffers.
            ASSERT_EQ(bytes.size(), written.size()) << what;
            EXPECT_EQ(0, memcmp(bytes.data(), written.data(), bytes.size())) << what;
        }
        checked++;
    }
    // Fails if the fixture set shrinks; with no entries the loop would pass without testing
    // anything.
    EXPECT_EQ(8, checked);
}
