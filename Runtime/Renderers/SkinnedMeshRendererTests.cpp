#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Serialization/TypeTree.h"

using SkinnedMeshRendererTest = RenderersTest;

TEST_F(SkinnedMeshRendererTest, IsADefinedRendererWithItsMessageHandlers)
{
    EXPECT_FALSE(ClassTableIsPlaceholder(kClassID_SkinnedMeshRenderer));
    SkinnedMeshRenderer* renderer = Create<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_TRUE(renderer->IsDerivedFrom(kClassID_Renderer));
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnDidModifyMesh));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnDidModifyMeshDelete));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnBecameVisible));
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnBecameInvisible));
    // Inherited from Renderer.
    EXPECT_TRUE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnTransformChanged));
    EXPECT_FALSE(handler.HasMessageCallback(kClassID_SkinnedMeshRenderer, kOnDidModifyMeshBounds));
}

TEST_F(SkinnedMeshRendererTest, GetMeshFollowsTheReference)
{
    Mesh* mesh = CreateMesh({});
    SkinnedMeshRenderer* renderer = CreateRenderer(mesh);
    EXPECT_EQ(mesh, renderer->GetMesh());
    renderer->SetMesh(nullptr);
    EXPECT_EQ(nullptr, renderer->GetMesh());
    EXPECT_EQ(0, renderer->GetBlendShapeCount());
}

TEST_F(SkinnedMeshRendererTest, SettingAWeightGrowsTheWeightsWithZerosToTheChannelCount)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B"), MakeBlendShapeChannel("C") }));
    EXPECT_EQ(3, renderer->GetBlendShapeCount());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(1));
    renderer->SetBlendShapeWeight(1, 40.0f);
    ASSERT_EQ(3u, renderer->GetBlendShapeWeights().size());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeights()[0]);
    EXPECT_EQ(40.0f, renderer->GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeights()[2]);
    renderer->SetBlendShapeWeight(2, 75.5f);
    EXPECT_EQ(75.5f, renderer->GetBlendShapeWeight(2));
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());
}

TEST_F(SkinnedMeshRendererTest, WeightAtOrBeyondTheCountIsRefusedWithAnError)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B") }));
    renderer->SetBlendShapeWeight(0, 10.0f);
    struct Case
    {
        int index;
        const char* message;
    };
    const Case cases[] = {
        { 2, "Array index (2) is out of bounds (size=2)" },
        { 7, "Array index (7) is out of bounds (size=2)" },
        { -1, "Array index (-1) is out of bounds (size=2)" },
    };
    for (const Case& c : cases)
    {
        LogEntryCapture log;
        renderer->SetBlendShapeWeight(c.index, 99.0f);
        EXPECT_EQ(1, log.Count(c.message)) << c.index;
        EXPECT_EQ(2u, renderer->GetBlendShapeWeights().size());
        EXPECT_EQ(10.0f, renderer->GetBlendShapeWeight(0));
        EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(c.index));
    }
}

TEST_F(SkinnedMeshRendererTest, WithoutMeshEveryWeightIsRefused)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(nullptr);
    LogEntryCapture log;
    renderer->SetBlendShapeWeight(0, 1.0f);
    EXPECT_EQ(1, log.Count("Array index (0) is out of bounds (size=0)"));
    EXPECT_TRUE(renderer->GetBlendShapeWeights().empty());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(0));
}

TEST_F(SkinnedMeshRendererTest, StoredWeightsBeyondTheCurrentMeshReadAsZero)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A"), MakeBlendShapeChannel("B"), MakeBlendShapeChannel("C") }));
    renderer->SetBlendShapeWeight(2, 5.0f);
    renderer->SetMesh(CreateMesh({ MakeBlendShapeChannel("A") }));
    EXPECT_EQ(1, renderer->GetBlendShapeCount());
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(2));
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());
}

TEST_F(SkinnedMeshRendererTest, ItsOldFieldNamesAreRegisteredAsRenames)
{
    struct Case
    {
        const char* newName;
        const char* oldName;
    };
    for (const Case& c : { Case{ "m_Mesh", "m_LodMesh" }, Case{ "m_DisableAnimationWhenOffscreen", "m_Animation" } })
    {
        std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
        ASSERT_TRUE(GetFieldRenames("SkinnedMeshRenderer", c.newName, oldNames)) << c.newName;
        ASSERT_EQ(1u, oldNames.size()) << c.newName;
        EXPECT_EQ(c.oldName, oldNames.front());
    }
}
