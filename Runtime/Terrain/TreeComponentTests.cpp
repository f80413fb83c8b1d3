/*
 * Checks the wind a tree gives its renderer by calling the message callback directly and reading
 * the renderer's property block back. Each case builds its tree objects and wind zones, then
 * compares the four values for differently turned trees.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeTestFixture.h"

namespace
{
    class TreeComponentTest : public TreeTest
    {
    protected:
        // A tree game object turned by the yaw, with a box mesh renderer when asked.
        static Duroz::GameObject* TreeObject(float yaw, bool withRenderer)
        {
            Duroz::GameObject* gameObject = withRenderer ? MakeTreePrefab("Tree", MakeTreeBoxMesh(), {}) : MakeTreePrefab("Tree", nullptr, {}, false, false);
            gameObject->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(0, yaw, 0));
            AddComponent(*gameObject, kClassID_Tree, nullptr);
            return gameObject;
        }
        // A directional zone blowing along its forward, turned by the yaw.
        static void Wind(float yaw, float strength)
        {
            // The zone has no turbulence and no pulse, so two draws in the same case see the same
            // wind and can be compared. A yaw of 90 turns the forward from +z to +x.
            Duroz::GameObject* holder = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*holder, kClassID_Transform, nullptr);
            holder->QueryComponentExact<Transform>()->SetLocalEulerAngles(Vector3f(0, yaw, 0));
            WindZone* zone = static_cast<WindZone*>(AddComponent(*holder, kClassID_WindZone, nullptr));
            zone->SetMode(0);
            zone->SetWindMain(strength);
            zone->SetWindTurbulence(0.0f);
            zone->SetWindPulseMagnitude(0.0f);
            holder->Activate();
        }
        // Gives an empty vector when there is no renderer, no block or no wind value, so a missing
        // result cannot be mistaken for four zeros.
        static std::vector<float> Draw(Duroz::GameObject& gameObject)
        {
            ::Tree::OnWillRenderObject(gameObject.QueryComponentExact<::Tree>(), kOnWillRenderObject.messageID, nullptr);
            MeshRenderer* renderer = gameObject.QueryComponentExact<MeshRenderer>();
            const MaterialPropertyBlock* block = renderer != nullptr ? renderer->GetCustomProperties() : nullptr;
            const float* wind = block != nullptr ? block->GetVector(ShaderLab::FastPropertyName("_Wind")) : nullptr;
            return wind != nullptr ? std::vector<float>(wind, wind + 4) : std::vector<float>();
        }
    };
}

TEST_F(TreeComponentTest, TheTreeHandsItsRendererTheWindInItsOwnSpaceAndNothingElse)
{
    Duroz::GameObject* tree = TreeObject(0.0f, true);
    EXPECT_EQ(16u, tree->QueryComponentExact<::Tree>()->GetSupportedMessages());

    // Whatever the block held goes; no wind zone gives zeros.
    MeshRenderer* renderer = tree->QueryComponentExact<MeshRenderer>();
    renderer->GetOrCreatePropertyBlock().AddFloat(ShaderLab::FastPropertyName("_Other"), 3.0f);
    EXPECT_EQ(std::vector<float>({ 0, 0, 0, 0 }), Draw(*tree));
    // One property is left, the wind; the float added above is gone.
    EXPECT_EQ(1u, renderer->GetCustomProperties()->GetProperties().size());

    // Wind along world +x: +x for an unturned tree, +z for one turned 90 degrees about y.
    Wind(90.0f, 2.0f);
    const std::vector<float> straight = Draw(*tree);
    ASSERT_EQ(4u, straight.size());
    EXPECT_GT(straight[0], 0.0f);
    EXPECT_NEAR(0.0f, straight[2], 1e-4f);
    Duroz::GameObject* turned = TreeObject(90.0f, true);
    // The tree's yaw of 90 is undone by a turn of -90 about y, which takes world +x to local +z.
    // The strength seen at index 0 for the unturned tree must therefore appear at index 2.
    const std::vector<float> local = Draw(*turned);
    ASSERT_EQ(4u, local.size());
    EXPECT_NEAR(0.0f, local[0], 1e-4f);
    EXPECT_NEAR(straight[0], local[2], 1e-4f);
    EXPECT_EQ(straight[3], local[3]) << "the fourth value stays";
    // A hash that is not zero shows that it was computed after the block was filled.
    EXPECT_NE(0, turned->QueryComponentExact<MeshRenderer>()->GetCustomPropertiesHash());

    // Without a mesh renderer nothing happens.
    Duroz::GameObject* bare = TreeObject(0.0f, false);
    EXPECT_TRUE(Draw(*bare).empty());
}
