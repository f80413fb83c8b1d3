/*
 * Checks how a terrain's trees and prototype records react to good and bad input, by calling
 * TreeDatabase and reading back its lists, the captured log and the terrain's change events. The
 * fixture builds a sloped terrain with a listener attached, and Heard() gives the events since it
 * was last asked. Asking also empties them, which is why some calls drop the result just before
 * the step under test. Trees enter through AddTree, which checks a single one, or straight through
 * GetInstances(), after which UpdateTreeInstances has to do the checking.
 */
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Terrain/TreeTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class TreeDatabaseTest : public TreeTest
    {
    protected:
        // A terrain whose heights rise with x, heard by a listener.
        TerrainData* HeardTerrain()
        {
            TerrainData* terrain = MakeTerrain();
            terrain->SetName("Forest");
            Heightmap& map = terrain->GetHeightmap();
            map.SetSize(Vector3f(100, 50, 100));
            // 33 samples a side, stored row by row along x. The ground runs from 0.2 at x = 0 to
            // 0.8 at x = 1, so x = 0.25 lies at 0.35; the expected heights below follow from this.
            std::vector<float> heights(33 * 33);
            for (int z = 0; z < 33; ++z)
                for (int x = 0; x < 33; ++x)
                    heights[(size_t)z * 33 + x] = 0.2f + 0.6f * (float)x / 32.0f;
            map.SetHeights(0, 0, 33, 33, heights.data(), false);
            Duroz::GameObject* listener = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*listener, kClassID_Transform, nullptr);
            AddComponent(*listener, kClassID_Light, nullptr);
            terrain->AddUser(*listener);
            // What the set-up above announced is no part of a test, so the record starts empty
            // here.
            HeardTerrainChanges().clear();
            return terrain;
        }

        // The heard terrain with one prototype, a box oak, set before anything is heard.
        TerrainData* HeardTerrainWithAnOak()
        {
            TerrainData* terrain = HeardTerrain();
            Duroz::GameObject* prefab = Prefab("Oak", BoxMesh(), { TreeMaterial("", true) });
            const TreePrototype prototype = Tree(prefab);
            terrain->GetTreeDatabase().SetTreePrototypes(&prototype, 1);
            // Drops the flush that setting the prototype announces.
            Heard();
            return terrain;
        }
    };
}

// One prefab with two materials covers both paths: a shader that has _Cutoff and _Color, and one
// that has neither, where the defaults must step in. Cutoffs, colours and copies are lists that
// share the material's index.
TEST_F(TreeDatabaseTest, APrototypeTakesItsSizesColoursCutoffsAndMaterialCopiesFromThePrefab)
{
    TerrainData* terrain = HeardTerrain();
    Duroz::Material* cut = TreeMaterial("_Cutoff (\"C\", Float) = 0.25 _Color (\"Colour\", Color) = (0.5, 0.25, 1, 1)", true);
    Duroz::Material* plain = TreeMaterial("_MainTex (\"M\", 2D) = \"white\" {}", true);
    Duroz::GameObject* prefab = Prefab("Oak", BoxMesh(), { cut, plain });
    const std::vector<TreePrototype> prototypes = { Tree(prefab, 0.7f) };
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.SetTreePrototypes(prototypes.data(), 1);
    // New prototypes are announced as one full flush, not as a change of trees.
    EXPECT_EQ(std::vector<int>({ kTerrainFlushAll }), Heard());
    ASSERT_EQ(1u, trees.GetRuntimePrototypes().size());
    const TreeDatabase::Prototype& oak = *trees.GetRuntimePrototypes()[0];
    EXPECT_FLOAT_EQ(4.0f, oak.treeHeight);
    EXPECT_FLOAT_EQ(4.0f, oak.treeVisibleHeight);
    EXPECT_FLOAT_EQ(1.9f, oak.treeWidth);
    // Width over height: 1.9 / 4 = 0.475. The imposter layout sizes its strips by this value.
    EXPECT_FLOAT_EQ(0.475f, oak.treeAspectRatio);
    EXPECT_FLOAT_EQ(0.7f, oak.bendFactor);
    ASSERT_EQ(2u, oak.materials.size());
    // 0.5 / 0.25 = 2 for the first material; the second has no _Cutoff and gets 1.
    EXPECT_FLOAT_EQ(2.0f, oak.halfOverCutoff[0]);
    EXPECT_FLOAT_EQ(1.0f, oak.halfOverCutoff[1]);
    EXPECT_FLOAT_EQ(0.25f, oak.baseMaterialColors[0].g);
    EXPECT_FLOAT_EQ(1.0f, oak.baseMaterialColors[1].r) << "white without a colour";
    for (size_t j = 0; j < 2; ++j)
    {
        EXPECT_NE(nullptr, oak.materials[j]);
        // It must be a copy, so that colours and cutoffs written while rendering do not reach the
        // prefab's own material.
        EXPECT_NE(cut, oak.materials[j]);
        EXPECT_EQ(13, oak.materials[j]->GetHideFlags());
        EXPECT_EQ(13, oak.imposterMaterials[j]->GetHideFlags());
        EXPECT_NE(oak.materials[j]->GetShader(), oak.imposterMaterials[j]->GetShader()) << "the billboard shader";
    }
    EXPECT_STREQ("Tree1Billboard", oak.imposterMaterials[0]->GetShader()->GetShaderName().c_str());

    // Refreshing destroys the old copies and makes new ones.
    const int oldCopy = oak.materials[0]->GetInstanceID();
    // The ID was taken beforehand because the old material pointer is no longer usable after this
    // call; an ID that resolves to null shows that the copy is gone.
    trees.RefreshPrototypes();
    EXPECT_EQ(nullptr, PPtr<Duroz::Material>::FromInstanceID(oldCopy).Resolve());
}

// How much of a record survives depends on how far the loading got. A missing prefab and the three
// prefabs without a valid renderer leave neither mesh nor materials, a missing material leaves the
// mesh, and an unsuitable shader leaves a full record and just a warning.
TEST_F(TreeDatabaseTest, UnusablePrefabsAreReportedAndLeaveTheRecordEmpty)
{
    TerrainData* terrain = HeardTerrain();
    Duroz::Material* plain = TreeMaterial("", true);
    Duroz::Material* noBillboard = TreeMaterial("", false);
    const struct
    {
        Duroz::GameObject* prefab;
        const char* message;
        bool mesh;
        size_t materials;
    } cases[] = {
        { nullptr, "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the Forest asset in a scene and make it reference only tree prefabs that exist.", false, 0 },
        { Prefab("Bare", BoxMesh(), { plain }, false, true), "The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer", false, 0 },
        { Prefab("Unlit", BoxMesh(), { plain }, true, false), "The tree Unlit couldn't be instanced because the prefab contains no valid mesh renderer", false, 0 },
        { Prefab("Empty", nullptr, { plain }), "The tree Empty couldn't be instanced because the prefab contains no valid mesh renderer", false, 0 },
        { Prefab("Holed", BoxMesh(), { plain, nullptr }), "The tree Holed couldn't be instanced because one of the materials is missing", true, 0 },
        { Prefab("Odd", BoxMesh(), { noBillboard }),
          "The tree Odd must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly.", true, 1 },
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so that the single entry expected below belongs to this
        // case alone.
        LogEntryCapture log;
        const TreePrototype prototype = Tree(c.prefab);
        terrain->GetTreeDatabase().SetTreePrototypes(&prototype, 1);
        // The missing prefab is an error about the asset; the others are warnings.
        EXPECT_EQ(1, log.Count(c.message, c.prefab == nullptr ? kLogModeError : kLogModeWarning)) << log.Describe();
        ASSERT_EQ(1u, log.Size());
        // The context is the object the message is about: the prefab, or the terrain data when
        // there is no prefab to point at.
        EXPECT_EQ(c.prefab == nullptr ? terrain->GetInstanceID() : c.prefab->GetInstanceID(), log.Entries()[0].context);
        const TreeDatabase::Prototype& record = *terrain->GetTreeDatabase().GetRuntimePrototypes()[0];
        EXPECT_EQ(c.mesh, record.mesh.Resolve() != nullptr) << c.message;
        EXPECT_EQ(c.materials, record.materials.size()) << c.message;
        if (c.materials == 1)
        {
            EXPECT_EQ(noBillboard->GetShader(), record.imposterMaterials[0]->GetShader()) << "keeps the material's own shader";
        }
    }
}

// The same tree list is carried through the whole test, so later counts depend on the earlier
// steps. Changing one added tree shifts the numbers further down.
TEST_F(TreeDatabaseTest, InstancesAreAddedOnTheGroundClampedRemovedAndValidated)
{
    TerrainData* terrain = HeardTerrain();
    TreeDatabase& trees = terrain->GetTreeDatabase();
    {
        LogEntryCapture log;
        // With an empty prototype list even index 0 is out of range.
        EXPECT_FALSE(trees.AddTree(At(0.5f, 0.5f, 0))) << "no prototypes";
        EXPECT_EQ(1, log.Count("Cannot add tree instance: invalid prototype index 0"));
    }
    Duroz::GameObject* prefab = Prefab("Oak", BoxMesh(), { TreeMaterial("", true) });
    const std::vector<TreePrototype> prototypes = { Tree(prefab), Tree(prefab), Tree(prefab) };
    trees.SetTreePrototypes(prototypes.data(), 3);
    Heard();
    {
        LogEntryCapture log;
        EXPECT_FALSE(trees.AddTree(At(0.5f, 0.5f, -1)));
        EXPECT_FALSE(trees.AddTree(At(0.5f, 0.5f, 3)));
        EXPECT_EQ(1, log.Count("Cannot add tree instance: invalid prototype index -1"));
        EXPECT_EQ(1, log.Count("Cannot add tree instance: invalid prototype index 3"));
        EXPECT_TRUE(trees.GetInstances().empty());
        // A refused tree changes nothing, so no event may follow.
        EXPECT_TRUE(Heard().empty());
    }
    // Past the border: the border's height, then x clamped to 1.
    ASSERT_TRUE(trees.AddTree(At(1.2f, 0.5f, 0)));
    EXPECT_EQ(std::vector<int>({ kTerrainTreesChanged }), Heard());
    EXPECT_FLOAT_EQ(1.0f, trees.GetInstances()[0].position.x);
    // The height of the last sample, 0.2 + 0.6 = 0.8.
    EXPECT_NEAR(0.8f, trees.GetInstances()[0].position.y, 1e-3f);
    ASSERT_TRUE(trees.AddTree(At(0.25f, 0.5f, 1)));
    // The heightmap answers in world units, so 17.5 is divided by the terrain's height of 50 to
    // give the stored 0.35.
    EXPECT_NEAR(terrain->GetHeightmap().GetInterpolatedHeight(0.25f, 0.5f) / 50.0f, trees.GetInstances()[1].position.y, 1e-5f);
    ASSERT_TRUE(trees.AddTree(At(0.25f, 0.5f, 2)));
    ASSERT_TRUE(trees.AddTree(At(0.26f, 0.5f, 1)));
    Heard();

    // Radius 0 takes only exact matches of the prototype; -1 takes every prototype.
    EXPECT_EQ(1, trees.RemoveTrees(Vector2f(0.25f, 0.5f), 0.0f, 1));
    EXPECT_EQ(std::vector<int>({ kTerrainTreesChanged }), Heard());
    EXPECT_EQ(0, trees.RemoveTrees(Vector2f(0.7f, 0.7f), 0.01f, -1));
    EXPECT_TRUE(Heard().empty()) << "nothing removed, nothing heard";
    // Two trees are left near x = 0.25: prototype 2 at distance 0 and prototype 1 at 0.01, both
    // within 0.02. The one at x = 1 is far outside.
    EXPECT_EQ(2, trees.RemoveTrees(Vector2f(0.25f, 0.5f), 0.02f, -1));
    ASSERT_EQ(1u, trees.GetInstances().size());
    EXPECT_FLOAT_EQ(1.0f, trees.GetInstances()[0].position.x) << "the rest keeps its order";

    // A shorter prototype list drops the trees of the vanished ones, one error per index.
    ASSERT_TRUE(trees.AddTree(At(0.1f, 0.1f, 2)));
    ASSERT_TRUE(trees.AddTree(At(0.2f, 0.1f, 1)));
    ASSERT_TRUE(trees.AddTree(At(0.3f, 0.1f, 2)));
    LogEntryCapture log;
    // Three trees go but two errors come, since prototype 2 had two of them. The tree that stays
    // is the border tree added first.
    trees.SetTreePrototypes(prototypes.data(), 1);
    EXPECT_EQ(1, log.Count("Tree removed: invalid prototype index 1"));
    EXPECT_EQ(1, log.Count("Tree removed: invalid prototype index 2"));
    EXPECT_LT(log.Describe().find("index 1"), log.Describe().find("index 2")) << "ascending";
    ASSERT_EQ(1u, trees.GetInstances().size());
    EXPECT_EQ(0, trees.GetInstances()[0].index);
}

// Trees whose position or scale is not finite are dropped with one error, the rest kept in order.
TEST_F(TreeDatabaseTest, TreesThatAreNotFiniteAreRemovedWithOneError)
{
    TerrainData* terrain = HeardTerrainWithAnOak();
    TreeDatabase& trees = terrain->GetTreeDatabase();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Pushing into the list bypasses AddTree, so UpdateTreeInstances has to find the bad trees.
    // The five differ in what is wrong: x, z, width scale, height scale and y.
    trees.GetInstances().clear();
    trees.GetInstances().push_back(At(0.1f, 0.5f, 0));
    trees.GetInstances().push_back(At(nan, 0.5f, 0));
    trees.GetInstances().push_back(At(0.5f, inf, 0));
    trees.GetInstances().push_back(At(0.3f, 0.5f, 0));
    trees.GetInstances().back().widthScale = inf;
    trees.GetInstances().push_back(At(0.4f, 0.5f, 0));
    trees.GetInstances().back().heightScale = -inf;
    trees.GetInstances().push_back(At(0.6f, 0.5f, 0));
    trees.GetInstances().back().position.y = nan;
    trees.GetInstances().push_back(At(0.7f, 0.5f, 0));
    LogEntryCapture log;
    trees.UpdateTreeInstances();
    EXPECT_EQ(1, log.Count("Tree removed: 5 trees with a position or scale that is not finite")) << log.Describe();
    ASSERT_EQ(2u, trees.GetInstances().size());
    EXPECT_FLOAT_EQ(0.1f, trees.GetInstances()[0].position.x);
    EXPECT_FLOAT_EQ(0.7f, trees.GetInstances()[1].position.x);
    EXPECT_EQ(std::vector<int>({ kTerrainTreesChanged }), Heard());
    // Added one by one, such a tree is refused.
    LogEntryCapture added;
    TreeInstance bad = At(0.5f, 0.5f, 0);
    bad.widthScale = nan;
    // AddTree reports in the same words with a count of 1, leaves the list at two trees and
    // announces nothing.
    EXPECT_FALSE(trees.AddTree(bad));
    EXPECT_EQ(1, added.Count("Tree removed: 1 trees with a position or scale that is not finite")) << added.Describe();
    EXPECT_EQ(2u, trees.GetInstances().size());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(TreeDatabaseTest, ReplacedInstancesAreValidatedAndNewHeightsReseatTheTrees)
{
    TerrainData* terrain = HeardTerrainWithAnOak();
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetInstances().clear();
    // x = -0.5 and z = 2 lie outside 0 .. 1 and get clamped to 0 and 1, while index 4 has no
    // prototype, as there is just one, and its tree is dropped.
    trees.GetInstances().push_back(At(-0.5f, 0.5f, 0));
    trees.GetInstances().push_back(At(0.5f, 0.5f, 4));
    trees.GetInstances().back().position.y = 3.0f;
    trees.GetInstances().push_back(At(0.5f, 2.0f, 0));
    {
        LogEntryCapture log;
        trees.UpdateTreeInstances();
        EXPECT_EQ(1, log.Count("Tree removed: invalid prototype index 4"));
    }
    EXPECT_EQ(std::vector<int>({ kTerrainTreesChanged }), Heard());
    ASSERT_EQ(2u, trees.GetInstances().size());
    // Clamping leaves y alone: the ground here is at 0.2, yet y stays 0 until
    // RecalculateTreePositions runs.
    EXPECT_EQ(Vector3f(0, 0, 0.5f), trees.GetInstances()[0].position);
    EXPECT_EQ(Vector3f(0.5f, 0, 1), trees.GetInstances()[1].position);

    std::vector<float> flat(33 * 33, 0.5f);
    terrain->GetHeightmap().SetHeights(0, 0, 33, 33, flat.data(), false);
    // Drains whatever the new heights announced, so the next check hears the reseating alone.
    Heard();
    trees.RecalculateTreePositions();
    EXPECT_EQ(std::vector<int>({ kTerrainTreesChanged }), Heard());
    for (const TreeInstance& instance : trees.GetInstances())
        EXPECT_NEAR(0.5f, instance.position.y, 1e-3f);

    LogEntryCapture log;
    // Here the call just logs; the prototype is still in the list afterwards.
    trees.RemoveTreePrototype(0);
    EXPECT_EQ(1, log.Count("only implemented in editor"));
    EXPECT_EQ(1u, trees.GetTreePrototypes().size());
}
