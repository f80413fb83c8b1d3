/*
 * Tests the cursor record through its public functions: the zeroed start, the hotspot tolerance,
 * separate entries for textures and the return to the default. The record is shared by the whole
 * process, so the fixture clears it around each test.
 */
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Cursor.h"

namespace
{
    class CursorTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // Cleared before the test as well as after it, since earlier code in the process may
            // have left a cursor set.
            Cursor::Cleanup();
        }
        void TearDown() override
        {
            Cursor::Cleanup();
            ObjectModelTest::TearDown();
        }
    };
}

TEST_F(CursorTest, NullBeforeAnyDefaultGivesAZeroCursor)
{
    // The hotspot 5, 6 must be dropped, because a null texture selects the default, which is still
    // zeroed.
    Cursor::SetCursor(nullptr, 5, 6);
    const CursorEntry current = Cursor::GetCurrentCursor();
    EXPECT_EQ(0u, current.platformWord);
    EXPECT_EQ(0, current.textureInstanceID);
    EXPECT_EQ(0.0f, current.hotspotX);
    EXPECT_EQ(0.0f, current.hotspotY);
    EXPECT_FALSE(Cursor::IsDefaultCursorSet());
}

TEST_F(CursorTest, AHotspotWithinTheToleranceKeepsTheStoredEntry)
{
    Texture2D* texture = Create<Texture2D>();
    Cursor::SetCursor(texture, 1.0f, 2.0f);
    // Both coordinates differ from the stored ones by about 5e-7, which is under the tolerance of
    // 1e-6.
    Cursor::SetCursor(texture, 1.0f + 5e-7f, 2.0f - 5e-7f);
    CursorEntry stored;
    ASSERT_TRUE(Cursor::GetStoredEntry(*texture, stored));
    EXPECT_EQ(1.0f, stored.hotspotX);
    // The current cursor takes the stored 1.0 and not the slightly larger value that was just
    // passed.
    EXPECT_EQ(1.0f, Cursor::GetCurrentCursor().hotspotX);
    EXPECT_EQ(2.0f, Cursor::GetCurrentCursor().hotspotY);

    // 2e-6 in either coordinate replaces it.
    Cursor::SetCursor(texture, 1.0f, 2.0f + 2e-6f);
    ASSERT_TRUE(Cursor::GetStoredEntry(*texture, stored));
    EXPECT_EQ(2.0f + 2e-6f, stored.hotspotY);
    // The second coordinate now equals the stored one, so the shift in the first alone causes the
    // replacement.
    Cursor::SetCursor(texture, 1.0f + 2e-6f, 2.0f + 2e-6f);
    ASSERT_TRUE(Cursor::GetStoredEntry(*texture, stored));
    EXPECT_EQ(1.0f + 2e-6f, stored.hotspotX);
    EXPECT_EQ(texture->GetInstanceID(), Cursor::GetCurrentCursor().textureInstanceID);
}

TEST_F(CursorTest, TexturesHaveTheirOwnEntriesAndNullReturnsToTheDefault)
{
    Texture2D* first = Create<Texture2D>();
    Texture2D* second = Create<Texture2D>();
    Texture2D* fallback = Create<Texture2D>();
    Cursor::SetDefaultCursor(nullptr, 1, 1);
    EXPECT_FALSE(Cursor::IsDefaultCursorSet());
    Cursor::SetDefaultCursor(fallback, 7, 8);
    EXPECT_TRUE(Cursor::IsDefaultCursorSet());
    // Setting the default also makes it current, without a call to SetCursor.
    EXPECT_EQ(fallback->GetInstanceID(), Cursor::GetCurrentCursor().textureInstanceID);
    CursorEntry stored;
    // The default is kept apart from the entries that SetCursor stores.
    EXPECT_FALSE(Cursor::GetStoredEntry(*fallback, stored));

    Cursor::SetCursor(first, 1, 1);
    Cursor::SetCursor(second, 2, 2);
    ASSERT_TRUE(Cursor::GetStoredEntry(*first, stored));
    EXPECT_EQ(1.0f, stored.hotspotX);
    ASSERT_TRUE(Cursor::GetStoredEntry(*second, stored));
    EXPECT_EQ(2.0f, stored.hotspotX);
    EXPECT_EQ(second->GetInstanceID(), Cursor::GetCurrentCursor().textureInstanceID);

    Cursor::SetCursor(nullptr, 0, 0);
    EXPECT_EQ(fallback->GetInstanceID(), Cursor::GetCurrentCursor().textureInstanceID);
    // The hotspot comes back from the default's 7, 8 and not from the zeroes passed with the null
    // texture.
    EXPECT_EQ(8.0f, Cursor::GetCurrentCursor().hotspotY);

    Cursor::Cleanup();
    // Reading after Cleanup creates a new record, so the earlier default is gone.
    EXPECT_FALSE(Cursor::IsDefaultCursorSet());
    EXPECT_EQ(0, Cursor::GetCurrentCursor().textureInstanceID);
}
