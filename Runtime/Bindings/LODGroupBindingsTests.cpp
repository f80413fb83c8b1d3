#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/RenderersTestFixture.h"

namespace
{
    class LODGroupBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Renderers.reset(new MeshRendererScope());
            ASSERT_NE(nullptr, GetLODGroupManagerPtr());
            GetLODGroupManagerPtr()->SetLODBias(1.0f);
            GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
        }
        void TearDown() override
        {
            ScriptBehaviourTest::TearDown();
            m_Renderers.reset();
        }

        // Size 1 at the origin with the levels of an object made by code: 0.6, 0.3 and 0.1.
        LODGroup* MakeGroup(const char* name)
        {
            GameObject* gameObject = MakeGameObject();
            gameObject->SetName(name);
            return static_cast<LODGroup*>(AddComponent(*gameObject, kClassID_LODGroup, nullptr));
        }

        // A 0.4 × 0.4 quad around the point.
        MeshRenderer* MakeRenderer(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
        {
            GameObject* gameObject = MakeGameObject();
            gameObject->SetName(name);
            gameObject->QueryComponentExact<Transform>()->SetPosition(position);
            MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
            MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
            filter->SetSharedMesh(MakeQuadMesh({ { -0.2f, -0.2f, 0.2f, 0.2f, kRedVertex } }));
            ProcessPendingRendererUpdates();
            return renderer;
        }

        static uint8_t MaskAt(const LODGroup& group, float distance)
        {
            const LODGroupManager& manager = *GetLODGroupManagerPtr();
            std::vector<uint8_t> masks(manager.GetLODGroupCount(), 0xFF);
            std::vector<float> fades(manager.GetLODGroupCount(), -1.0f);
            const LODCameraParameters camera = { Vector3f(0, 0, -distance), 60.0f, 5.0f, false };
            manager.CalculateLODMasks(camera, masks.data(), fades.data());
            return group.GetLODGroupIndex() >= 1 ? masks[group.GetLODGroupIndex()] : 0;
        }

        static uint32_t NodeMask(const Renderer& renderer)
        {
            return GetRendererScene().GetNodeLODIndexMask(renderer.GetSceneHandle());
        }

        static std::string SetThreeLevels(LODGroup* group, Renderer* first, Renderer* second, Renderer* third)
        {
            void* arguments[4] = { GetScriptingObject(group), GetScriptingObject(first), GetScriptingObject(second), GetScriptingObject(third) };
            return ToText(CallTestStatic("LODGroupCalls", "SetThreeLevels", arguments, 4));
        }
        static std::string SetHeights(MonoObject* group, const char* heights)
        {
            void* arguments[2] = { group, CreateScriptingStringFromCString(heights) };
            return ToText(CallTestStatic("LODGroupCalls", "SetHeights", arguments, 2));
        }
        static std::string ForceLOD(MonoObject* group, int index)
        {
            void* arguments[2] = { group, &index };
            return ToText(CallTestStatic("LODGroupCalls", "ForceLOD", arguments, 2));
        }
        static std::string SetSize(MonoObject* group, float size)
        {
            void* arguments[2] = { group, &size };
            return ToText(CallTestStatic("LODGroupCalls", "SetSize", arguments, 2));
        }
        static std::string Describe(MonoObject* group)
        {
            void* arguments[1] = { group };
            return ToText(CallTestStatic("LODGroupCalls", "Describe", arguments, 1));
        }

        std::unique_ptr<MeshRendererScope> m_Renderers;
    };
}

TEST_F(LODGroupBindingsTest, LevelsFromBehaviourCodeBindTheirRenderersAndSelectByDistance)
{
    LODGroup* group = MakeGroup("group");
    MeshRenderer* both = MakeRenderer("both");
    MeshRenderer* middle = MakeRenderer("middle");
    ASSERT_TRUE(both->IsInScene());
    EXPECT_EQ("none", SetThreeLevels(group, both, middle, both));
    ASSERT_EQ(3, group->GetLODCount());
    EXPECT_EQ(5u, NodeMask(*both)) << "listed in levels 0 and 2";
    EXPECT_EQ(2u, NodeMask(*middle));
    EXPECT_EQ(group, both->GetLODGroup());
    EXPECT_EQ(2u, group->GetLOD(2).renderers.size()) << "a null element is an empty slot";
    EXPECT_TRUE(group->GetLOD(2).renderers[1].renderer.IsNull());
    EXPECT_TRUE(group->GetLOD(1).renderers.size() == 1 && group->GetLOD(1).renderers[0].renderer.GetInstanceID() == middle->GetInstanceID());
    // The bounds were recalculated from the renderers: both quads at the origin, 0.4 wide.
    EXPECT_NEAR(0.4f, group->GetSize(), 1e-5f);

    // Size 1 again: the distances of the camera.
    EXPECT_EQ("none", SetSize(GetScriptingObject(group), 1.0f));
    const struct
    {
        float distance;
        uint8_t mask;
    } cases[] = { { 1.0f, 1 }, { 2.0f, 2 }, { 5.0f, 4 }, { 9.0f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, MaskAt(*group, c.distance)) << c.distance;
    GetLODGroupManagerPtr()->SetLODBias(2.0f);
    EXPECT_EQ(1, MaskAt(*group, 2.0f));
    GetLODGroupManagerPtr()->SetLODBias(1.0f);
    GetLODGroupManagerPtr()->SetMaximumLODLevel(1);
    EXPECT_EQ(2, MaskAt(*group, 1.0f));
    GetLODGroupManagerPtr()->SetMaximumLODLevel(0);
}

TEST_F(LODGroupBindingsTest, ARendererClaimedBySecondGroupStaysWithTheFirstAndWarns)
{
    LODGroup* first = MakeGroup("first");
    LODGroup* second = MakeGroup("second");
    MeshRenderer* shared = MakeRenderer("shared");
    ASSERT_EQ("none", SetThreeLevels(first, nullptr, shared, nullptr));
    FullLogRecorder log;
    EXPECT_EQ("none", SetThreeLevels(second, shared, nullptr, nullptr));
    // SetLODS re-registers the group once for the levels and again for the recalculated bounds'
    // point and size; each registration warns.
    const std::vector<std::string> warnings = log.Texts(kLogModeWarning);
    ASSERT_FALSE(warnings.empty());
    for (const std::string& warning : warnings)
        EXPECT_EQ("Renderer 'shared' is registered with more than one LODGroup ('second' and 'first').", warning);
    EXPECT_EQ(first, shared->GetLODGroup());
    EXPECT_EQ(2u, NodeMask(*shared));
    EXPECT_TRUE(second->GetCachedRenderers().empty());
}

TEST_F(LODGroupBindingsTest, SetLODSChecksTheHeightsBeforeChangingAnything)
{
    struct Case
    {
        const char* heights;
        const char* error;   // or nullptr
        const char* warning; // or nullptr
        int count;           // levels afterwards
        float first;         // height of level 0 afterwards
    };
    const char* kOrder = "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.";
    const char* kClamp = "SetLODs: Attempting to set more then the maximum number of LODS (8) clamping";
    const Case cases[] = {
        { "0.6;0.3;0.1", nullptr, nullptr, 3, 0.6f },
        { "0.6;0.6", kOrder, nullptr, 3, 0.6f },
        { "0.5;0.7", kOrder, nullptr, 3, 0.6f },
        { "1.7;0.5", nullptr, nullptr, 2, 1.0f },
        { "0.5;-3", nullptr, nullptr, 2, 0.5f },
        { "0.5;-3;-4", kOrder, nullptr, 3, 0.6f },
        { "0.9;0.8;0.7;0.6;0.5;0.4;0.3;0.2;0.1;0.05", nullptr, kClamp, 8, 0.9f },
        { "null", nullptr, nullptr, 0, 0.0f },
    };
    for (const Case& c : cases)
    {
        LODGroup* group = MakeGroup("group");
        ASSERT_EQ(3, group->GetLODCount());
        FullLogRecorder log;
        EXPECT_EQ("none", SetHeights(GetScriptingObject(group), c.heights)) << c.heights;
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string>{ c.error } : std::vector<std::string>{}, log.Texts(kLogModeError)) << c.heights;
        EXPECT_EQ(c.warning != nullptr ? std::vector<std::string>{ c.warning } : std::vector<std::string>{}, log.Texts(kLogModeWarning)) << c.heights;
        ASSERT_EQ(c.count, group->GetLODCount()) << c.heights;
        if (c.count > 0)
        {
            EXPECT_FLOAT_EQ(c.first, group->GetLOD(0).screenRelativeHeight) << c.heights;
        }
        if (c.count == 8)
        {
            EXPECT_FLOAT_EQ(0.2f, group->GetLOD(7).screenRelativeHeight) << "the first eight";
        }
        if (c.count == 2 && c.first == 0.5f)
        {
            EXPECT_FLOAT_EQ(0.0f, group->GetLOD(1).screenRelativeHeight) << "clamped to 0";
        }
    }
}

TEST_F(LODGroupBindingsTest, ForceLODHoldsUntilTheSizeChangesAndWarnsOutsideTheLevels)
{
    LODGroup* group = MakeGroup("group");
    MonoObject* managed = GetScriptingObject(group);
    FullLogRecorder log;
    EXPECT_EQ("none", ForceLOD(managed, 1));
    for (float distance : { 0.5f, 2.0f, 5.0f, 50.0f })
        EXPECT_EQ(2, MaskAt(*group, distance)) << distance;
    EXPECT_EQ("none", SetSize(managed, 1.0f));
    EXPECT_EQ(1, MaskAt(*group, 1.0f)) << "setting the size re-registers, which ends the forcing";
    EXPECT_EQ("none", ForceLOD(managed, 2));
    EXPECT_EQ("none", ForceLOD(managed, -1));
    EXPECT_EQ(1, MaskAt(*group, 1.0f)) << "-1 ends forcing";
    EXPECT_TRUE(log.entries.empty()) << log.Describe();

    EXPECT_EQ("none", ForceLOD(managed, 3));
    EXPECT_EQ((std::vector<std::string>{ "SetLODs: Attempting to force a LOD outside the number available LODs" }), log.Texts(kLogModeWarning));
    EXPECT_EQ(1, MaskAt(*group, 1.0f));
}

TEST_F(LODGroupBindingsTest, PropertiesReachTheGroup)
{
    LODGroup* group = MakeGroup("group");
    MonoObject* managed = GetScriptingObject(group);
    EXPECT_EQ("1|3|True|0,0,0", Describe(managed));

    float x = 1.0f, y = 2.0f, z = 3.0f;
    void* point[4] = { managed, &x, &y, &z };
    EXPECT_EQ("none", ToText(CallTestStatic("LODGroupCalls", "SetReferencePoint", point, 4)));
    EXPECT_EQ("none", SetSize(managed, 2.5f));
    EXPECT_FLOAT_EQ(2.5f / 0.6f, GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex()).distances[0]);
    EXPECT_FLOAT_EQ(2.0f, GetLODGroupManagerPtr()->GetRecord(group->GetLODGroupIndex()).worldReferencePoint.y);

    MonoBoolean off = 0;
    void* enable[2] = { managed, &off };
    EXPECT_EQ("none", ToText(CallTestStatic("LODGroupCalls", "SetEnabled", enable, 2)));
    EXPECT_EQ(0, group->GetLODGroupIndex()) << "registered without a record";
    EXPECT_EQ("2.5|3|False|1,2,3", Describe(managed));

    // Without renderers the bounds give the defaults.
    void* self[1] = { managed };
    EXPECT_EQ("none", ToText(CallTestStatic("LODGroupCalls", "RecalculateBounds", self, 1)));
    EXPECT_EQ("1|3|False|0,0,0", Describe(managed));
}

TEST_F(LODGroupBindingsTest, ADestroyedGroupRaisesAfterTheLevelsAreExamined)
{
    LODGroup* group = MakeGroup("group");
    MonoObject* managed = GetScriptingObject(group);
    DestroyObjectImmediate(group);
    const std::string raised = "System.NullReferenceException|";
    EXPECT_EQ(raised, ForceLOD(managed, 0).substr(0, raised.size()));
    EXPECT_EQ(raised, SetSize(managed, 1.0f).substr(0, raised.size()));
    EXPECT_EQ(raised, Describe(managed).substr(0, raised.size()));
    FullLogRecorder log;
    EXPECT_EQ("none", SetHeights(managed, "0.5;0.5")) << "the order is reported without an exception";
    EXPECT_EQ(1u, log.Texts(kLogModeError).size());
    EXPECT_EQ(raised, SetHeights(managed, "0.5;0.25").substr(0, raised.size()));
    EXPECT_EQ(raised, SetHeights(nullptr, "0.5").substr(0, raised.size()));
}
