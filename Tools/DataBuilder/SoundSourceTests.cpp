// Ogg files as shipped: a last page claiming more frames than the stream holds is built with
// the frames it holds and a warning; a chain of one format builds whole, a chain whose links
// differ is refused saying so.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "Platform/AudioKit/AudioKit.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tools/DataBuilder/DataBuilderTestContent.h"
#include "Tools/DataBuilder/SoundSource.h"

namespace
{
    using nlohmann::json;

    struct ReadSound
    {
        bool read;
        SoundSource::Info info;
        std::string error;
    };

    ReadSound ReadFixture(const char* name)
    {
        const std::string text = DataBuilderContent::ReadText(AudioFixtureFolder() + "/" + name);
        const std::vector<char> bytes(text.begin(), text.end());
        ReadSound sound;
        sound.read = SoundSource::Read(bytes, AudioKit::kSoundTypeOggVorbis, sound.info, sound.error);
        return sound;
    }

    json Facts(const char* name)
    {
        return json::parse(DataBuilderContent::ReadText(AudioFixtureFolder() + "/manifest.json"))["files"][name];
    }
}

TEST(DataBuilderSoundSource, AnOggHoldingFewerFramesThanItsHeaderClaimsIsReadWithAWarning)
{
    const ReadSound sound = ReadFixture("short_stream.ogg");
    const json facts = Facts("short_stream.ogg");
    ASSERT_TRUE(sound.read) << sound.error;
    // The lost page's frames are missing, give or take the blocks that overlap its edges.
    const uint64_t claimed = facts["claimed"].get<uint64_t>(), lost = facts["lost"].get<uint64_t>();
    const uint64_t held = sound.info.frames;
    EXPECT_LE(held, claimed - lost + 2048);
    EXPECT_GE(held, claimed - lost - 2048);
    EXPECT_EQ("holds " + std::to_string(held) + " frames of the " + std::to_string(claimed) + " its header claims; it is built with the " +
                  std::to_string(held) + " it holds",
              sound.info.warning);
    EXPECT_EQ(1, sound.info.channels);
}

TEST(DataBuilderSoundSource, AChainOfOneFormatReadsWholeAndOneOfTwoIsRefusedAsChained)
{
    const ReadSound same = ReadFixture("chained_same.ogg");
    ASSERT_TRUE(same.read) << same.error;
    EXPECT_EQ(Facts("chained_same.ogg")["frames"].get<uint64_t>(), same.info.frames) << "both links";
    EXPECT_TRUE(same.info.warning.empty()) << same.info.warning;

    const ReadSound mixed = ReadFixture("chained_mixed.ogg");
    EXPECT_FALSE(mixed.read);
    EXPECT_EQ("it is a chained Ogg of 2 streams, and stream 2 has 2 channels at 22050 Hz where the first has 1 at 44100 Hz; the player reads a "
              "chain of one format",
              mixed.error);
}
