/*
 * Checks the terrain asset from outside: who hears its messages and when, what a new asset
 * contains, and how its stored form is laid out, read, written and rejected. Stored streams come
 * from a separate Python reference model, so reading and writing are compared with an independent
 * writer and not just with each other. Listener objects record each message in a list shared
 * through HeardTerrainChanges, which tests clear before the step they measure when earlier
 * messages could be in it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Terrain/TerrainTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    class TerrainDataTest : public TerrainTest
    {
    protected:
        // Runs the reference script for a named case and returns the stream it prints as bytes.
        // Each override is a "field=value" argument that replaces one stored value, which is how
        // the tests make inconsistent files.
        static dynamic_array<uint8_t> Model(const char* terrainCase, const std::vector<std::string>& overrides = {})
        {
            std::vector<std::string> arguments = { terrainCase };
            arguments.insert(arguments.end(), overrides.begin(), overrides.end());
            const std::vector<uint8_t> bytes = RunReferenceModelBytes("terrain_data_stored_gen.py", arguments);
            dynamic_array<uint8_t> out(kMemTempAlloc);
            out.assign(bytes.begin(), bytes.end());
            return out;
        }

        // Validation happens inside the read, so a test that expects a log entry must start its
        // capture before calling this.
        TerrainData* Load(const dynamic_array<uint8_t>& bytes)
        {
            TerrainData* terrain = Create<TerrainData>();
            ReadObjectFromBuffer(*terrain, bytes);
            return terrain;
        }
    };
}

// Three listeners are added in an order that matches neither ascending nor descending IDs, so a
// container that kept insertion order would fail.
TEST_F(TerrainDataTest, UsersAreASetNotifiedInAscendingIDsSkippingDestroyedOnes)
{
    TerrainData* terrain = MakeTerrain(33);
    Duroz::GameObject* a = MakeListener("a");
    Duroz::GameObject* b = MakeListener("b");
    Duroz::GameObject* c = MakeListener("c");
    terrain->AddUser(*a);
    // Added twice and removed once: the count must drop to 0, which shows that registrations are
    // not counted per call.
    terrain->AddUser(*a);
    terrain->RemoveUser(*a);
    EXPECT_FALSE(terrain->HasUser(*a));
    EXPECT_EQ(0, terrain->GetUserCount());

    // Added out of order; heard in ascending instance ID (run-time IDs count down).
    terrain->AddUser(*a);
    terrain->AddUser(*c);
    terrain->AddUser(*b);
    EXPECT_TRUE(terrain->HasUser(*b));
    // The ID is taken while the object still exists, since the pointer cannot be used after the
    // destruction on the next line. The user is deliberately not removed first, so its ID is still
    // registered when the message goes out.
    const int cID = c->GetInstanceID();
    DestroySingleObject(c);
    terrain->NotifyUsers(kTerrainTreesChanged);
    std::vector<int> order;
    for (const HeardTerrainChange& heard : HeardTerrainChanges())
    {
        order.push_back(heard.gameObjectID);
        EXPECT_EQ(kTerrainTreesChanged, heard.flags);
    }
    std::vector<int> expected = { a->GetInstanceID(), b->GetInstanceID() };
    // Run-time IDs count down, so the later-made b sorts before a. Sorting the IDs states the rule
    // without relying on the values handed out.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, order);
    EXPECT_EQ(std::find(order.begin(), order.end(), cID), order.end());
}

// The listeners read the heightmap from inside the message. A 65 x 65 grid is used so that the
// 4225 samples they report cannot be mistaken for the smallest grid's 1089.
TEST_F(TerrainDataTest, DestroyingTheAssetTellsEveryUserWhileItsPartsAreWhole)
{
    TerrainData* terrain = MakeTerrain(65);
    Duroz::GameObject* a = MakeListener("a");
    Duroz::GameObject* b = MakeListener("b");
    terrain->AddUser(*a);
    terrain->AddUser(*b);
    HeardTerrainChanges().clear();
    // Tells the listeners which terrain to look into while they handle the message. It is set back
    // to null right after the destruction, because the pointer then refers to an object that is
    // gone.
    InspectedTerrain() = terrain;
    DestroySingleObject(terrain);
    InspectedTerrain() = nullptr;
    // Asserted before the loop, since with no messages heard the loop would check nothing and
    // still pass.
    ASSERT_EQ(2u, HeardTerrainChanges().size());
    for (const HeardTerrainChange& heard : HeardTerrainChanges())
    {
        EXPECT_EQ(kTerrainDataDestroyed, heard.flags);
        EXPECT_EQ(65 * 65, heard.sampleCount);
    }
}

TEST_F(TerrainDataTest, MadeFromCodeItIsTheSmallestGridAndAwakeFromLoadFlushesUsers)
{
    TerrainData* terrain = CreateTerrainDataFromCode();
    ASSERT_NE(nullptr, terrain);
    // Run-time instance IDs are negative, so this shows that the asset was given one.
    EXPECT_LT(terrain->GetInstanceID(), 0);
    EXPECT_EQ(33, terrain->GetHeightmap().GetWidth());
    EXPECT_EQ(1, terrain->GetHeightmap().GetLevels());
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), terrain->GetHeightmapScale());
    EXPECT_EQ(512, terrain->GetSplatDatabase().GetAlphamapResolution());
    EXPECT_EQ(8, terrain->GetDetailDatabase().GetPatchSamples());
    Duroz::GameObject* user = MakeListener("user");
    terrain->AddUser(*user);
    // The awake has two branches chosen by the mode; whichever one a mode takes, the users must
    // hear the same messages.
    for (AwakeFromLoadMode mode : { kAwakeFromLoadQueue, kAwakeCreatedByCode })
    {
        HeardTerrainChanges().clear();
        terrain->AwakeFromLoad(mode);
        // The tree prototypes' refresh flushes, then the awake itself.
        EXPECT_EQ(std::vector<int>({ kTerrainFlushAll, kTerrainFlushAll }), FlagsHeard()) << mode;
    }
}

TEST_F(TerrainDataTest, WithoutAPhysicsModuleHeightsAreStoredAndHeardButNoFieldIsMade)
{
    IPhysics* saved = GetIPhysics();
    // Taken away before the terrain is made, so that neither its creation nor the later height
    // change can reach a physics module.
    SetIPhysics(nullptr);
    TerrainData* terrain = MakeTerrain(33);
    Duroz::GameObject* user = MakeListener("user");
    terrain->AddUser(*user);
    HeardTerrainChanges().clear();
    const float value = 0.5f;
    terrain->GetHeightmap().SetHeights(1, 1, 1, 1, &value, false);
    // Half of 32767, the largest signed 16-bit value, is 16383.5; the stored sample is 16383.
    EXPECT_EQ(16383, terrain->GetHeightmap().GetRawHeight(1, 1));
    EXPECT_EQ(std::vector<int>{ kTerrainHeightsChanged }, FlagsHeard());
    EXPECT_EQ(nullptr, terrain->GetHeightmap().GetNxHeightField());
    // Waking the asset is another point where a height field could be made, so its absence is
    // checked again afterwards.
    terrain->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_EQ(nullptr, terrain->GetHeightmap().GetExistingHeightField());
    // The interface is global and later tests share it. Only EXPECT checks are used above, because
    // a failed ASSERT would return from the test before this line and leave it null.
    SetIPhysics(saved);
}

// The type tree describes the stored layout, so a renamed, moved or retyped field shows up here
// even when reading and writing still agree with each other.
TEST_F(TerrainDataTest, TheTypeTreeHasTheStoredOrderTypesVersionsAndMetaFlags)
{
    TerrainData* terrain = MakeTerrain(33);
    TypeTree tree;
    GenerateTypeTree(*terrain, tree);
    EXPECT_EQ("TerrainData", tree.m_Type);
    std::vector<std::string> top;
    for (const TypeTree& child : tree.m_Children)
        top.push_back(child.m_Name.c_str());
    // There is no separate entry for the tree database: its fields are found inside
    // m_DetailDatabase.
    EXPECT_EQ((std::vector<std::string>{ "m_Name", "m_SplatDatabase", "m_DetailDatabase", "m_Heightmap" }), top);

    // A value of 0 is a check as well: it says that none of the three high bits may be set on that
    // node. The rows for a patch and its bounds, for example, show 0x8000 on the patch and not on
    // the field inside it.
    const struct
    {
        const char* path;
        const char* type;
        int meta; // the bits of 0x200000 | 0x8000 | 0x4000 | 1 it must carry
    } fields[] = {
        { "m_SplatDatabase", "SplatDatabase", 1 },
        { "m_SplatDatabase.m_Splats.Array.data", "SplatPrototype", 0 },
        { "m_SplatDatabase.m_Splats.Array.data.texture", "PPtr<Texture2D>", 0 },
        { "m_SplatDatabase.m_Splats.Array.data.tileSize", "Vector2f", 0x200000 },
        { "m_SplatDatabase.m_Splats.Array.data.tileOffset", "Vector2f", 0x200000 },
        { "m_SplatDatabase.m_AlphaTextures.Array.data", "PPtr<Texture2D>", 0 },
        { "m_SplatDatabase.m_AlphamapResolution", "int", 0 },
        { "m_SplatDatabase.m_BaseMapResolution", "int", 0 },
        { "m_DetailDatabase", "DetailDatabase", 1 | 0x8000 },
        { "m_DetailDatabase.m_Patches.Array.data", "DetailPatch", 0x8000 },
        { "m_DetailDatabase.m_Patches.Array.data.bounds", "AABB", 0 },
        { "m_DetailDatabase.m_Patches.Array.data.bounds.m_Center", "Vector3f", 0x200000 },
        { "m_DetailDatabase.m_Patches.Array.data.bounds.m_Extent", "Vector3f", 0x200000 },
        { "m_DetailDatabase.m_Patches.Array.data.layerIndices", "vector", 0x8000 },
        { "m_DetailDatabase.m_Patches.Array.data.layerIndices.Array", "Array", 0x4000 },
        { "m_DetailDatabase.m_Patches.Array.data.layerIndices.Array.data", "UInt8", 0 },
        { "m_DetailDatabase.m_Patches.Array.data.numberOfObjects", "vector", 0x8000 },
        { "m_DetailDatabase.m_Patches.Array.data.numberOfObjects.Array", "Array", 0x4000 },
        { "m_DetailDatabase.m_DetailPrototypes.Array.data", "DetailPrototype", 0 },
        { "m_DetailDatabase.m_DetailPrototypes.Array.data.prototype", "PPtr<GameObject>", 0 },
        { "m_DetailDatabase.m_DetailPrototypes.Array.data.healthyColor", "ColorRGBA", 0 },
        { "m_DetailDatabase.m_DetailPrototypes.Array.data.healthyColor.a", "float", 0 },
        { "m_DetailDatabase.m_DetailPrototypes.Array.data.renderMode", "int", 0 },
        { "m_DetailDatabase.m_PatchCount", "int", 0 },
        { "m_DetailDatabase.m_RandomRotations.Array.data", "Vector3f", 0x200000 },
        { "m_DetailDatabase.WavingGrassTint", "ColorRGBA", 0 },
        { "m_DetailDatabase.WavingGrassTint.r", "float", 0 },
        { "m_DetailDatabase.m_TreeInstances.Array.data", "TreeInstance", 0 },
        { "m_DetailDatabase.m_TreeInstances.Array.data.position", "Vector3f", 0x200000 },
        { "m_DetailDatabase.m_TreeInstances.Array.data.color", "ColorRGBA", 0 },
        { "m_DetailDatabase.m_TreeInstances.Array.data.color.rgba", "unsigned int", 0 },
        { "m_DetailDatabase.m_TreePrototypes.Array.data.prefab", "PPtr<GameObject>", 0 },
        { "m_DetailDatabase.m_PreloadTextureAtlasData.Array.data", "PPtr<Texture2D>", 0 },
        { "m_Heightmap", "Heightmap", 1 | 0x8000 },
        { "m_Heightmap.m_Heights", "vector", 0x4000 },
        { "m_Heightmap.m_Heights.Array.data", "SInt16", 0 },
        { "m_Heightmap.m_PrecomputedError.Array.data", "float", 0 },
        { "m_Heightmap.m_MinMaxPatchHeights.Array.data", "float", 0 },
        { "m_Heightmap.m_DefaultPhysicMaterial", "PPtr<PhysicMaterial>", 0 },
        { "m_Heightmap.m_Levels", "int", 0 },
        { "m_Heightmap.m_Scale", "Vector3f", 0x200000 },
    };
    for (const auto& f : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, f.path);
        // Asserted because the node is dereferenced next. It also covers the two lookups after the
        // loop, whose paths, "m_DetailDatabase" and "m_Heightmap", are both rows of the table.
        ASSERT_NE(nullptr, node) << f.path;
        EXPECT_EQ(std::string(f.type), node->m_Type.c_str()) << f.path;
        // Bit 1 is inherited by the children of the three parts: it is asked of the parts alone.
        const int checked = 0x200000 | 0x8000 | 0x4000 | ((f.meta & 1) != 0 ? 1 : 0);
        // The mask is 0x20C000 for most rows and 0x20C001 for the three parts, so flags outside it
        // may change without failing the test.
        EXPECT_EQ(f.meta, node->m_MetaFlag & checked) << f.path;
    }

    // Field order inside the parts, the tree fields after the waving-grass ones.
    std::vector<std::string> detail;
    for (const TypeTree& child : FindTypeTreeByPath(tree, "m_DetailDatabase")->m_Children)
        detail.push_back(child.m_Name.c_str());
    // The whole list is compared, so an added field fails as surely as a moved one.
    EXPECT_EQ((std::vector<std::string>{ "m_Patches", "m_DetailPrototypes", "m_PatchCount", "m_PatchSamples", "m_RandomRotations",
                                         "WavingGrassTint", "m_WavingGrassStrength", "m_WavingGrassAmount", "m_WavingGrassSpeed",
                                         "m_TreeInstances", "m_TreePrototypes", "m_PreloadTextureAtlasData" }),
              detail);
    std::vector<std::string> heightmap;
    for (const TypeTree& child : FindTypeTreeByPath(tree, "m_Heightmap")->m_Children)
        heightmap.push_back(child.m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{ "m_Heights", "m_PrecomputedError", "m_MinMaxPatchHeights", "m_DefaultPhysicMaterial", "m_Width",
                                         "m_Height", "m_Levels", "m_Scale" }),
              heightmap);

    // Versions: 2 on "DetailPrototype", 1 everywhere else.
    std::vector<const TypeTree*> pending = { &tree };
    int nodes = 0;
    // Walks the tree with a stack of pointers to its nodes. They stay valid because nothing
    // changes the tree during the walk, and the order of the visit does not matter to the check.
    while (!pending.empty())
    {
        const TypeTree* node = pending.back();
        pending.pop_back();
        nodes++;
        EXPECT_EQ(std::string(node->m_Type.c_str()) == "DetailPrototype" ? 2 : 1, node->m_Version) << node->m_Name.c_str();
        for (const TypeTree& child : node->m_Children)
            pending.push_back(&child);
    }
    // Guards against a walk that passes because the tree was nearly empty.
    EXPECT_GT(nodes, 100);
}

TEST_F(TerrainDataTest, StreamsOfAnIndependentWriterReadAndWriteBackByteForByte)
{
    for (const char* terrainCase : { "flat", "ramp", "bump", "big" })
    {
        const dynamic_array<uint8_t> model = Model(terrainCase);
        // An empty result means the script gave nothing to read, which should stop the test here
        // and not appear as wrong heights.
        ASSERT_FALSE(model.empty()) << terrainCase;
        TerrainData* terrain = Load(model);
        EXPECT_STREQ("Hills", terrain->GetName());
        Heightmap& map = terrain->GetHeightmap();
        EXPECT_EQ(Vector3f(2.0f, 600.0f, 3.0f), map.GetScale());
        const std::string name = terrainCase;
        const int side = map.GetWidth();
        // The steps sample the grid to keep the 513 x 513 case quick, and being different they
        // avoid visiting only equal coordinates.
        for (int x = 0; x < side; x += 7)
            for (int z = 0; z < side; z += 5)
            {
                // The formulas treat the axes differently, so swapped indices are caught: "ramp"
                // grows with x alone, and "big" gives 37 * 7 + 11 * 5 = 314 at (7, 5).
                int expected = 0;
                if (name == "ramp")
                    expected = 100 * x;
                else if (name == "bump")
                    expected = x == 5 && z == 7 ? 20000 : 0;
                else if (name == "big")
                    expected = (37 * x + 11 * z) % 32767;
                ASSERT_EQ(expected, map.GetRawHeight(x, z)) << name << " " << x << "," << z;
            }
        EXPECT_EQ(name == "big" ? 513 : (name == "ramp" ? 65 : 33), side);
        // The loop visits multiples of 7 in x and of 5 in z, so it never lands on (5, 7). The one
        // raised sample needs this check of its own.
        if (name == "bump")
        {
            EXPECT_EQ(20000, map.GetRawHeight(5, 7));
        }

        // The sizes of these lists are asserted, not expected, because the lines after them index
        // into the lists.
        ASSERT_EQ(2u, terrain->GetSplatDatabase().GetSplatPrototypes().size());
        EXPECT_EQ(Vector2f(20.0f, 25.0f), terrain->GetSplatDatabase().GetSplatPrototypes()[1].tileSize);
        EXPECT_EQ(256, terrain->GetSplatDatabase().GetAlphamapResolution());
        DetailDatabase& details = terrain->GetDetailDatabase();
        ASSERT_EQ(1u, details.GetPatches().size());
        // 768 entries are three times the 16 x 16 samples of a patch side squared.
        EXPECT_EQ(768u, details.GetPatches()[0].numberOfObjects.size());
        EXPECT_EQ(7, details.GetPatches()[0].numberOfObjects[2]);
        EXPECT_EQ(16, details.GetPatchSamples());
        // Exact comparison is fine for these floats: the value is stored and read back with no
        // arithmetic on it.
        EXPECT_EQ(0.4f, details.GetWavingGrassStrength());
        ASSERT_EQ(1u, terrain->GetTreeDatabase().GetInstances().size());
        // Four different bytes, so any exchange of colour channels would change the packed value.
        EXPECT_EQ(0x11223344u, terrain->GetTreeDatabase().GetInstances()[0].color.GetPacked());
        EXPECT_EQ(0.9f, terrain->GetTreeDatabase().GetTreePrototypes()[0].bendFactor);

        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToBuffer(*terrain, written);
        // The sizes must match first, because std::equal below walks the model's length and would
        // run past the end of a shorter result.
        ASSERT_EQ(model.size(), written.size()) << terrainCase;
        EXPECT_TRUE(std::equal(model.begin(), model.end(), written.begin())) << terrainCase;
    }
}

TEST_F(TerrainDataTest, StoredSizesThatDisagreeAreLoggedAndGiveTheEmptySmallestGrid)
{
    // Each row spoils the "bump" case, a 33 x 33 grid of one level with 1089 samples, 5 errors and
    // 10 ranges. The last row has sides whose product does not fit a 32-bit int and a level count
    // larger than such an int has bits, so it must be refused without trusting that arithmetic.
    const std::vector<std::vector<std::string>> broken = {
        { "width=65" },     { "height=31" },   { "levels=2" },       { "levels=0", "width=17", "height=17" },
        { "samples=1000" }, { "samples=0" },   { "errors=4" },       { "ranges=9" },
        { "levels=40", "width=-2147483647", "height=-2147483647" },
    };
    for (const std::vector<std::string>& overrides : broken)
    {
        const dynamic_array<uint8_t> model = Model("bump", overrides);
        ASSERT_FALSE(model.empty());
        // A fresh capture for each row, so an entry logged for one cannot satisfy the check of the
        // next.
        LogEntryCapture log;
        TerrainData* terrain = Load(model);
        const std::string text = log.Describe();
        // "Hills" is the stored name of the asset. Finding it shows that the message identifies
        // the broken file.
        EXPECT_NE(std::string::npos, text.find("Hills")) << overrides[0] << ": " << text;
        Heightmap& map = terrain->GetHeightmap();
        EXPECT_EQ(33, map.GetWidth()) << overrides[0];
        EXPECT_EQ(33, map.GetHeight());
        EXPECT_EQ(1, map.GetLevels());
        EXPECT_EQ(33u * 33u, map.GetRawHeights().size());
        EXPECT_EQ(5u, map.GetPrecomputedErrors().size());
        // Twice the number of errors: a minimum and a maximum for each patch.
        EXPECT_EQ(10u, map.GetMinMaxPatchHeights().size());
        // The stored "bump" data holds 20000 at this sample, so 0 shows that the heights were
        // discarded and not fitted into the new grid.
        EXPECT_EQ(0, map.GetRawHeight(5, 7));
        EXPECT_EQ(0.0f, map.GetInterpolatedHeight(0.5f, 0.5f));
    }
    // A sound file, and the empty heightmap of an asset that was only constructed, load quietly.
    LogEntryCapture quiet;
    // The same case as above without overrides, which shows that the entries came from the spoiled
    // values.
    Load(Model("bump"));
    // Nothing sets a resolution here, so the heightmap has width 0 and no samples. Those sizes
    // agree with each other, and reading them back must keep them, not replace them with the 33 x
    // 33 grid.
    TerrainData* constructed = Create<TerrainData>();
    dynamic_array<uint8_t> empty(kMemTempAlloc);
    WriteObjectToBuffer(*constructed, empty);
    TerrainData* copy = Load(empty);
    EXPECT_EQ(0, copy->GetHeightmap().GetWidth());
    EXPECT_TRUE(copy->GetHeightmap().GetRawHeights().empty());
    EXPECT_EQ(0u, quiet.Size()) << quiet.Describe();
}
