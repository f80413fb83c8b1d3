#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Textures/TexturesTestFixture.h"
#include "Tests/Support/FixtureFolders.h"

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
    std::ifstream manifestFile(SerializedFixtureFolder() + "/manifest.json");
    ASSERT_TRUE(manifestFile.good()) << SerializedFixtureFolder();
    const json manifest = json::parse(manifestFile);
    const json& entry = manifest["cases"]["v9_le_textures"];
    ASSERT_TRUE(entry.is_object());
    std::ifstream file(SerializedFixtureFolder() + "/" + entry["file"].get<std::string>(), std::ios::binary);
    const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int checked = 0;
    for (const json& object : entry["info"]["objects"])
    {
        const std::string what = object["note"].get<std::string>();
        const size_t offset = object["stream_offset"].get<size_t>(), size = object["byte_size"].get<size_t>();
        ASSERT_LE(offset + size, stream.size()) << what;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(stream.data() + offset, stream.data() + offset + size);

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
            ASSERT_EQ(bytes.size(), written.size()) << what;
            EXPECT_EQ(0, memcmp(bytes.data(), written.data(), bytes.size())) << what;
        }
        checked++;
    }
    EXPECT_EQ(8, checked);
}
