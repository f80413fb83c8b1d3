#include <gtest/gtest.h>
#include "Runtime/Renderers/BlendshapePropertyBinding.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Renderers/RenderersTestFixture.h"

namespace
{
    // The standard check value of this CRC-32.
    const uint32_t kHashOf123456789 = 0xCBF43926u;

    class BlendshapeBindingTest : public RenderersTest
    {
    protected:
        void SetUp() override
        {
            RenderersTest::SetUp();
            binding = GetBlendshapeBinding();
            ASSERT_NE(nullptr, binding);
        }

        SkinnedMeshRenderer* RendererWithThreeChannels()
        {
            return CreateRenderer(CreateMesh({ MakeBlendShapeChannel("Smile"), MakeBlendShapeChannel("Blink"), MakeBlendShapeChannel("Frown") }));
        }

        static GenericBinding KeyWithMarkers()
        {
            GenericBinding key;
            key.path = 0x1111;
            key.attribute = 0x2222;
            key.script = 0x3333;
            key.classID = kClassID_SkinnedMeshRenderer;
            key.customType = kBlendshapeCustomBindingIndex;
            key.isPPtrCurve = 0;
            return key;
        }

        static GenericBoundCurve Bound(Object* target, int channel)
        {
            GenericBoundCurve bound;
            bound.SetTargetWord(channel);
            bound.bindType = kBlendshapeCustomBindingIndex;
            bound.customBinding = GetBlendshapeBinding();
            bound.targetObject = target;
            return bound;
        }

        BlendshapePropertyBinding* binding = nullptr;
    };
}

TEST_F(BlendshapeBindingTest, ClassStartUpRegistersItAsCustomBindingTwentyOfTheRenderer)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    EXPECT_EQ(binding, cache.GetCustomBinding(20));
    bool found = false;
    for (const AnimationBindingCache::CustomBindingRegistration& registration : cache.GetCustomBindingRegistrations())
        found = found || (registration.classID == 137 && registration.customIndex == 20);
    EXPECT_TRUE(found);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(binding) % 16);
}

TEST_F(BlendshapeBindingTest, GenerateBindingHashesTheNameAfterTheExactPrefix)
{
    struct Case
    {
        const char* attribute;
        bool isObjectReference;
        bool recognised;
        uint32_t hash;
    };
    const Case cases[] = {
        { "blendShape.123456789", false, true, kHashOf123456789 },
        { "blendShape.", false, true, 0 },
        { "BlendShape.123456789", false, false, 0x2222 },
        { "blendshape.123456789", false, false, 0x2222 },
        { "blendShape", false, false, 0x2222 },
        { "m_Enabled", false, false, 0x2222 },
        { "blendShape.123456789", true, false, 0x2222 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding key = KeyWithMarkers();
        EXPECT_EQ(c.recognised, binding->GenerateBinding(c.attribute, c.isObjectReference, key));
        EXPECT_EQ(c.hash, key.attribute);
        EXPECT_EQ(0x1111u, key.path);
        EXPECT_EQ(0x3333, key.script);
        EXPECT_EQ(kClassID_SkinnedMeshRenderer, key.classID);
        EXPECT_EQ(kBlendshapeCustomBindingIndex, key.customType);
    }
}

TEST_F(BlendshapeBindingTest, BindValueFindsTheFirstChannelWithTheHash)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("A", 5), MakeBlendShapeChannel("B", 9), MakeBlendShapeChannel("C", 9), MakeBlendShapeChannel("Empty", 0) }));
    struct Case
    {
        uint32_t hash;
        int result;
        int channel;
    };
    const Case cases[] = {
        { 5, kBoundFloatProperty, 0 },
        { 9, kBoundFloatProperty, 1 },
        { 0, kBoundFloatProperty, 3 },
        { 7, kUnboundProperty, -123 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hash);
        GenericBinding key = KeyWithMarkers();
        key.attribute = c.hash;
        GenericBoundCurve bound = Bound(renderer, -123);
        EXPECT_EQ(c.result, binding->BindValue(*renderer, key, bound));
        EXPECT_EQ(c.channel, bound.GetTargetWord());
    }
    EXPECT_EQ(100002, kBoundFloatProperty);
}

TEST_F(BlendshapeBindingTest, ParsedEmptyNameBindsOnlyAChannelHashedZero)
{
    GenericBinding key = KeyWithMarkers();
    ASSERT_TRUE(binding->GenerateBinding("blendShape.", false, key));
    GenericBoundCurve bound = Bound(nullptr, -1);
    SkinnedMeshRenderer* named = RendererWithThreeChannels();
    EXPECT_EQ(kUnboundProperty, binding->BindValue(*named, key, bound));
    SkinnedMeshRenderer* zero = CreateRenderer(CreateMesh({ MakeBlendShapeChannel("X"), MakeBlendShapeChannel("", 0) }));
    EXPECT_EQ(kBoundFloatProperty, binding->BindValue(*zero, key, bound));
    EXPECT_EQ(1, bound.GetTargetWord());
}

TEST_F(BlendshapeBindingTest, BindValueWithoutMeshFails)
{
    SkinnedMeshRenderer* renderer = CreateRenderer(nullptr);
    GenericBinding key = KeyWithMarkers();
    key.attribute = 0;
    GenericBoundCurve bound = Bound(renderer, 4);
    EXPECT_EQ(kUnboundProperty, binding->BindValue(*renderer, key, bound));
    EXPECT_EQ(4, bound.GetTargetWord());
}

TEST_F(BlendshapeBindingTest, SerializedPropertyPathToCurveAttributeNamesTheChannel)
{
    SkinnedMeshRenderer* renderer = RendererWithThreeChannels();
    SkinnedMeshRenderer* withoutMesh = CreateRenderer(nullptr);
    Object* otherClass = Create<MeshRenderer>();
    struct Case
    {
        Object* target;
        const char* path;
        const char* attribute;
    };
    const Case cases[] = {
        { renderer, "m_BlendShapeWeights.Array.data[2]", "blendShape.Frown" },
        { renderer, "m_BlendShapeWeights.Array.data[0]", "blendShape.Smile" },
        { renderer, "m_BlendShapeWeights.Array.data[3]", "" },
        // A negative index names no channel (the name lookup would answer "" for it).
        { renderer, "m_BlendShapeWeights.Array.data[-1]", "" },
        { renderer, "m_BlendShapeWeights.Array.data[-2]", "" },
        { renderer, "m_blendShapeWeights.Array.data[2]", "" },
        { renderer, "m_Materials.Array.data[2]", "" },
        { otherClass, "m_BlendShapeWeights.Array.data[2]", "" },
        { withoutMesh, "m_BlendShapeWeights.Array.data[0]", "" },
        { nullptr, "m_BlendShapeWeights.Array.data[0]", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::string(c.attribute), binding->SerializedPropertyPathToCurveAttribute(c.target, c.path));
    }
}

TEST_F(BlendshapeBindingTest, CurveAttributeToSerializedPathNamesTheIndex)
{
    EXPECT_EQ(core::string("m_BlendShapeWeights.Array.data[3]"), binding->CurveAttributeToSerializedPath(Bound(nullptr, 3)));
    EXPECT_EQ(core::string("m_BlendShapeWeights.Array.data[7]"), binding->CurveAttributeToSerializedPath(Bound(nullptr, 7)));
    EXPECT_EQ(core::string("m_BlendShapeWeights.Array.data[0]"), binding->CurveAttributeToSerializedPath(Bound(nullptr, 0)));
}

TEST_F(BlendshapeBindingTest, FloatsGoToTheRenderersWeights)
{
    SkinnedMeshRenderer* renderer = RendererWithThreeChannels();
    binding->SetFloatValue(Bound(renderer, 1), 30.0f);
    EXPECT_EQ(30.0f, renderer->GetBlendShapeWeight(1));
    EXPECT_EQ(30.0f, binding->GetFloatValue(Bound(renderer, 1)));
    EXPECT_EQ(0.0f, binding->GetFloatValue(Bound(renderer, 2)));
    EXPECT_EQ(0.0f, binding->GetFloatValue(Bound(renderer, 5)));

    LogEntryCapture log;
    binding->SetFloatValue(Bound(renderer, 3), 1.0f);
    EXPECT_EQ(1, log.Count("Array index (3) is out of bounds (size=3)"));
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());
}

TEST_F(BlendshapeBindingTest, ObjectReferencesAreNotAnimated)
{
    SkinnedMeshRenderer* renderer = RendererWithThreeChannels();
    renderer->SetBlendShapeWeight(0, 12.0f);
    binding->SetPPtrValue(Bound(renderer, 0), renderer->GetInstanceID());
    EXPECT_EQ(0, binding->GetPPtrValue(Bound(renderer, 0)));
    EXPECT_EQ(12.0f, renderer->GetBlendShapeWeight(0));
    EXPECT_EQ(3u, renderer->GetBlendShapeWeights().size());
}

TEST_F(BlendshapeBindingTest, ReleaseFreesTheBindingAndLeavesTheCache)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    const uint32_t registrations = cache.GetCustomBindingRegistrations().size();
    ReleaseBlendshapeBinding();
    EXPECT_EQ(nullptr, GetBlendshapeBinding());
    EXPECT_EQ(registrations, cache.GetCustomBindingRegistrations().size());
    EXPECT_NE(nullptr, cache.GetCustomBinding(20));

    RegisterBlendshapeBinding();
    ASSERT_NE(nullptr, GetBlendshapeBinding());
    EXPECT_EQ(GetBlendshapeBinding(), cache.GetCustomBinding(20));
    EXPECT_EQ(registrations + 1, cache.GetCustomBindingRegistrations().size());
}
