#include <gtest/gtest.h>
#include "Runtime/Serialization/LoadingProgress.h"

TEST(LoadingProgress, CountsUpToTheTotalAndPublishesTheScaledFraction)
{
    float progress = -1.0f;
    LoadingProgress record(&progress, 0.5f, 4.0f);
    LoadingProgress::Count(&record, 1);
    EXPECT_FLOAT_EQ(1.0f, record.done);
    EXPECT_FLOAT_EQ(0.125f, progress);
    record.Count(2);
    EXPECT_FLOAT_EQ(0.375f, progress);
    record.Count(5);
    EXPECT_FLOAT_EQ(4.0f, record.done);
    EXPECT_FLOAT_EQ(0.5f, progress);

    // Nothing to count: done at once.
    LoadingProgress empty(&progress, 0.5f, 0.0f);
    empty.Count(1);
    EXPECT_FLOAT_EQ(0.0f, empty.done);
    EXPECT_FLOAT_EQ(1.0f, progress);

    LoadingProgress unpublished;
    unpublished.total = 2;
    unpublished.Count(1);
    EXPECT_FLOAT_EQ(1.0f, unpublished.done);
    LoadingProgress::Count(nullptr, 1);
}

namespace
{
    int gUploads = 0;
    void CountUpload() { gUploads++; }
}

TEST(LoadingProgress, TextureLayerSeamsAreEmptyUntilInstalled)
{
    gUploads = 0;
    EXPECT_EQ(nullptr, GetSubstanceSystem());
    UploadPendingTextures();
    EXPECT_EQ(0, gUploads);
    SetPendingTextureUploader(CountUpload);
    UploadPendingTextures();
    SetPendingTextureUploader(nullptr);
    UploadPendingTextures();
    EXPECT_EQ(1, gUploads);
}
