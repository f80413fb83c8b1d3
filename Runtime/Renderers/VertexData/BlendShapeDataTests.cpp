/*
 * Checks hash lookup and channel names on a small list with one duplicated hash, including misses,
 * an empty list and out-of-range indices.
 */
#include <gtest/gtest.h>
#include "Tests/Support/BlendShapeChannels.h"

namespace
{
    BlendShapeData ThreeChannels()
    {
        BlendShapeData data;
        data.channels.push_back(MakeBlendShapeChannel("Smile", 11));
        data.channels.push_back(MakeBlendShapeChannel("Blink", 22));
        // Shares hash 11 with Smile, so looking up 11 tells the first match from the last.
        data.channels.push_back(MakeBlendShapeChannel("Frown", 11));
        return data;
    }
}

TEST(BlendShapeData, FindGivesTheFirstChannelWithTheHash)
{
    const BlendShapeData data = ThreeChannels();
    EXPECT_EQ(0, GetBlendShapeIndexByHash(data, 11));
    EXPECT_EQ(1, GetBlendShapeIndexByHash(data, 22));
    EXPECT_EQ(-1, GetBlendShapeIndexByHash(data, 33));
    // With no channels even hash 0 finds nothing.
    EXPECT_EQ(-1, GetBlendShapeIndexByHash(BlendShapeData(), 0));
}

TEST(BlendShapeData, ChannelNamesOutsideTheListAreEmpty)
{
    const BlendShapeData data = ThreeChannels();
    struct Case
    {
        int index;
        const char* name;
    };
    const Case cases[] = { { 0, "Smile" }, { 2, "Frown" }, { 3, "" }, { -1, "" }, { 1000, "" } };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetBlendShapeName(data, c.index)) << c.index;
}
