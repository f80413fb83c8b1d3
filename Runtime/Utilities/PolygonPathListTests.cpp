#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Utilities/PolygonPathList.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    const char* const kPolygonPathListOutOfBounds = "Failed setting path. Index is out of bounds.";

    std::vector<Vector2f> PolygonPathListPoints(const PolygonPathList& list, size_t index)
    {
        const PolygonPathList::Path& path = list.GetPath(index);
        return std::vector<Vector2f>(path.begin(), path.end());
    }

    const std::vector<Vector2f> kPolygonPathListSquare = { Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1) };
    const std::vector<Vector2f> kPolygonPathListTriangle = { Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, 3) };
}

TEST(PolygonPathList, StartsAsTheDefaultSquareAndResetsToIt)
{
    PolygonPathList list;
    ASSERT_EQ(1u, list.GetPathCount());
    EXPECT_EQ(kPolygonPathListSquare, PolygonPathListPoints(list, 0));

    list.SetPathCount(3);
    list.SetPath(2, kPolygonPathListTriangle.data(), kPolygonPathListTriangle.size());
    list.ResetToDefault();
    ASSERT_EQ(1u, list.GetPathCount());
    EXPECT_EQ(kPolygonPathListSquare, PolygonPathListPoints(list, 0));
}

TEST(PolygonPathList, SetPointsLeavesExactlyOnePath)
{
    PolygonPathList list;
    list.SetPathCount(4);
    list.SetPoints(kPolygonPathListTriangle.data(), kPolygonPathListTriangle.size());
    ASSERT_EQ(1u, list.GetPathCount());
    EXPECT_EQ(kPolygonPathListTriangle, PolygonPathListPoints(list, 0));
}

TEST(PolygonPathList, SetPathCountKeepsLowerPathsAndAddsEmptyOnes)
{
    PolygonPathList list;
    list.SetPathCount(3);
    ASSERT_EQ(3u, list.GetPathCount());
    EXPECT_EQ(kPolygonPathListSquare, PolygonPathListPoints(list, 0));
    EXPECT_EQ(0u, list.GetPath(1).size());
    EXPECT_EQ(0u, list.GetPath(2).size());

    list.SetPath(1, kPolygonPathListTriangle.data(), kPolygonPathListTriangle.size());
    list.SetPathCount(2);
    ASSERT_EQ(2u, list.GetPathCount());
    EXPECT_EQ(kPolygonPathListTriangle, PolygonPathListPoints(list, 1));

    list.SetPathCount(-1);
    EXPECT_EQ(2u, list.GetPathCount()) << "a negative count changes nothing";
    EXPECT_EQ(kPolygonPathListSquare, PolygonPathListPoints(list, 0));

    list.SetPathCount(0);
    EXPECT_EQ(0u, list.GetPathCount());
    EXPECT_EQ(0u, list.GetTotalPointCount());
}

TEST(PolygonPathList, SetPathReplacesOnlyPathsInBounds)
{
    struct Case
    {
        int pathCount; // -1: the default list
        int index;
        bool accepted;
        size_t pathsAfter;
    };
    const Case cases[] = {
        { 0, 0, true, 1 },   // an empty list grows its first path
        { 0, 1, false, 0 },
        { 0, -1, false, 0 },
        { -1, -1, false, 1 },
        { -1, 0, true, 1 },
        { -1, 1, false, 1 },
        { 3, 2, true, 3 },
        { 3, 3, false, 3 },
    };
    for (const Case& c : cases)
    {
        PolygonPathList list;
        if (c.pathCount >= 0)
            list.SetPathCount(c.pathCount);
        PolygonPathList before = list;
        LogEntryCapture log;
        const bool accepted = list.SetPath(c.index, kPolygonPathListTriangle.data(), kPolygonPathListTriangle.size());
        SCOPED_TRACE(testing::Message() << "paths " << c.pathCount << ", index " << c.index);
        EXPECT_EQ(c.accepted, accepted);
        ASSERT_EQ(c.pathsAfter, list.GetPathCount());
        EXPECT_EQ(c.accepted ? 0 : 1, log.Count(kPolygonPathListOutOfBounds));
        for (size_t i = 0; i < list.GetPathCount(); i++)
        {
            if (c.accepted && int(i) == c.index)
                EXPECT_EQ(kPolygonPathListTriangle, PolygonPathListPoints(list, i));
            else
                EXPECT_EQ(PolygonPathListPoints(before, i), PolygonPathListPoints(list, i));
        }
    }
}

TEST(PolygonPathList, ALongerPathReplacesAShorterOne)
{
    PolygonPathList list;
    std::vector<Vector2f> many;
    for (int i = 0; i < 40; i++)
        many.push_back(Vector2f(float(i), float(-i)));
    list.SetPath(0, many.data(), many.size());
    EXPECT_EQ(many, PolygonPathListPoints(list, 0));
    list.SetPath(0, kPolygonPathListTriangle.data(), kPolygonPathListTriangle.size());
    EXPECT_EQ(kPolygonPathListTriangle, PolygonPathListPoints(list, 0));
}

TEST(PolygonPathList, AnOutlineReplacesEveryPathShiftedByTheOffset)
{
    OutlinePaths outline(2);
    for (int i = 0; i < 3; i++)
        outline[0].points.push_back(OutlinePoint{ float(i), float(2 * i), 0, 0, 1, 0, 0, 0 });
    for (int i = 0; i < 4; i++)
        outline[1].points.push_back(OutlinePoint{ float(-i), 1.0f, 0, 0, -1, 0, 0, 0 });
    PolygonPathList list;
    list.SetPathCount(3);
    list.SetFromOutline(outline, Vector2f(0.5f, -1.0f));
    ASSERT_EQ(2u, list.GetPathCount());
    EXPECT_EQ((std::vector<Vector2f>{ Vector2f(0.5f, -1.0f), Vector2f(1.5f, 1.0f), Vector2f(2.5f, 3.0f) }), PolygonPathListPoints(list, 0));
    EXPECT_EQ((std::vector<Vector2f>{ Vector2f(0.5f, 0.0f), Vector2f(-0.5f, 0.0f), Vector2f(-1.5f, 0.0f), Vector2f(-2.5f, 0.0f) }), PolygonPathListPoints(list, 1));

    list.SetFromOutline(OutlinePaths(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(0u, list.GetPathCount()) << "an outline without paths leaves the list empty";
}
