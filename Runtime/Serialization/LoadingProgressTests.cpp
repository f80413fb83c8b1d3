/*
 * Checks the clamping and scaling of LoadProgress against worked fractions, then that the uploader
 * slot is skipped while empty and called while filled.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialization/LoadingProgress.h"

TEST(LoadProgress, AdvancesUpToTheTotalAndPublishesTheScaledFraction)
{
    float progress = -1.0f;
    LoadProgress record(&progress, 0.5f, 4.0f);
    LoadProgress::Advance(&record, 1);
    EXPECT_FLOAT_EQ(1.0f, record.done);
    EXPECT_FLOAT_EQ(0.125f, progress);
    record.Advance(2);
    EXPECT_FLOAT_EQ(0.375f, progress);
    // done is 3 here, so adding 5 stops at the total of 4 and publishes 4 * 0.5 / 4 = 0.5.
    record.Advance(5);
    EXPECT_FLOAT_EQ(4.0f, record.done);
    EXPECT_FLOAT_EQ(0.5f, progress);

    // Nothing to count: done at once.
    LoadProgress empty(&progress, 0.5f, 0.0f);
    empty.Advance(1);
    EXPECT_FLOAT_EQ(0.0f, empty.done);
    EXPECT_FLOAT_EQ(1.0f, progress);

    LoadProgress unpublished;
    unpublished.total = 2;
    unpublished.Advance(1);
    EXPECT_FLOAT_EQ(1.0f, unpublished.done);
    LoadProgress::Advance(nullptr, 1);
}

namespace
{
    int gUploads = 0;
    void CountUpload() { gUploads++; }
}

TEST(LoadProgress, TextureLayerSeamsAreEmptyUntilInstalled)
{
    gUploads = 0;
    UploadPendingTextures();
    EXPECT_EQ(0, gUploads);
    SetPendingTextureUploader(CountUpload);
    UploadPendingTextures();
    // Emptying the process-wide slot also keeps the counter function from being called by later
    // tests.
    SetPendingTextureUploader(nullptr);
    UploadPendingTextures();
    EXPECT_EQ(1, gUploads);
}
