#include <gtest/gtest.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/VavizavChecks.h"

namespace
{
    class AnimationClipMuscleLoadTest : public ObjectModelTest
    {
    };
}

// A muscle clip that would be sampled past its data is dropped at load with one error naming
// the clip; the clip keeps its legacy curves. A sound one is kept.
TEST_F(AnimationClipMuscleLoadTest, ABrokenMuscleClipIsDroppedAndTheLegacyCurvesStay)
{
    std::ifstream in(ClipMuscleFixtureFolder() + "/manifest.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json manifest = nlohmann::json::parse(in);
    int objects = 0;
    for (const nlohmann::json& entry : manifest["clips"])
    {
        if (!entry.contains("object"))
            continue;
        const std::string name = entry["name"].get<std::string>();
        SCOPED_TRACE(name);
        const bool valid = entry["valid"].get<bool>();
        ScopedLogCapture log;
        AnimationClip* clip = Create<AnimationClip>();
        ReadObjectFromBuffer(*clip, VavizavChecks::ReadClipFixture(entry["object"].get<std::string>()));
        EXPECT_EQ(valid, clip->GetMuscleClip() != nullptr);
        EXPECT_EQ(valid ? 0 : 1, log.Count("The muscle clip of the animation clip '" + name + "' is corrupt; it is dropped.")) << log.Text();
        EXPECT_FALSE(log.Contains("is corrupted!")) << log.Text();
        EXPECT_EQ(1u, clip->GetFloatCurves().size());
        objects++;
    }
    EXPECT_EQ(7, objects);
}
