/*
 * Checks the detail layers of a terrain through its public calls: sizing the grid, painting and
 * reading counts, building prototypes and their atlas, loading stored patches and generating patch
 * meshes. The tests on a made terrain follow the order the data needs: a resolution first, then
 * prototypes, then counts that name a prototype by its index, then BuildPatchMesh. Notifications
 * are observed through a listener object added as a user of the terrain, and messages through a
 * log capture that is opened just before the calls it judges. The placement generator is tested
 * alone, without a terrain.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <algorithm>
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Terrain/TerrainTestFixture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ReferenceModel.h"

namespace
{
    // The helpers keep the prototypes uniform, so that a test states just the fields it depends
    // on.
    class DetailDatabaseTest : public TerrainTest
    {
    protected:
        // One opaque colour throughout; the side is what the tests vary, since it decides the
        // share of the atlas the texture takes.
        static Texture2D* GrassTexture(int side)
        {
            Texture2D* texture = Create<Texture2D>();
            EXPECT_TRUE(texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1, 0));
            texture->SetPixels32(0, std::vector<ColorRGBA32>((size_t)side * side, ColorRGBA32(40, 200, 40, 255)).data(), side * side);
            return texture;
        }
        // Everything but the texture keeps its default. The render mode is then 2, so these
        // prototypes show up in kDetailGrass meshes and in no other mode, with widths and heights
        // between 1 and 2.
        static DetailPrototype Grass(Texture2D* texture)
        {
            DetailPrototype prototype;
            prototype.prototypeTexture = PPtr<Texture2D>(texture);
            return prototype;
        }
        static void SetPrototypes(DetailDatabase& details, const std::vector<DetailPrototype>& prototypes)
        {
            details.SetDetailPrototypes(prototypes.data(), (int)prototypes.size());
        }
    };
}

TEST_F(DetailDatabaseTest, TheResolutionIsPatchesTimesSamplesWithTheDivisionBeforeTheClamps)
{
    TerrainData* terrain = MakeTerrain(33);
    DetailDatabase& details = terrain->GetDetailDatabase();
    // A new terrain has a patch count of 0, so its resolution is 0 even though the samples per
    // patch start at 8.
    EXPECT_EQ(0, details.GetResolution());
    {
        LogEntryCapture log;
        EXPECT_EQ(0, details.GetSupportedLayers(0, 0, 4, 4, nullptr));
        EXPECT_EQ(1, log.Count("Terrain has zero detail resolution"));
    }
    // The patch count comes from the raw arguments and the samples are clamped afterwards, so the
    // product can differ from the resolution asked for. 1024 / 4 gives 256 patches, then 4 samples
    // are raised to 8 and the resolution becomes 2048. 50000 / 2000 gives 25 patches, then the
    // samples are cut to 1000 and it becomes 25000. A per-patch value of zero or below gives no
    // patches.
    const struct
    {
        int resolution, perPatch, patches, samples;
    } cases[] = { { 512, 16, 32, 16 }, { 1024, 4, 256, 8 }, { 4, 8, 0, 8 }, { 100, 0, 0, 8 }, { 100, -3, 0, 8 }, { 50000, 2000, 25, 1000 } };
    for (const auto& c : cases)
    {
        details.SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(c.patches, details.GetPatchCount()) << c.resolution << "/" << c.perPatch;
        EXPECT_EQ(c.samples, details.GetPatchSamples());
        EXPECT_EQ((size_t)c.patches * c.patches, details.GetPatches().size());
        EXPECT_EQ(c.patches * c.samples, details.GetResolution());
    }
    // The last case left 25 patches. 4 / 8 is 0 in whole numbers, which brings back the empty grid
    // the three calls below must each report once.
    details.SetDetailResolution(4, 8);
    SetPrototypes(details, { Grass(GrassTexture(4)) });
    LogEntryCapture log;
    std::vector<int> block(4, 1);
    details.SetLayer(0, 0, 2, 2, 0, block.data());
    details.GetLayer(0, 0, 2, 2, 0, block.data());
    details.GetSupportedLayers(0, 0, 2, 2, nullptr);
    EXPECT_EQ(3, log.Count("Terrain has zero detail resolution"));
}

// Follows one layer through its life in the patches: a slot appears when counts are painted and
// disappears when its last count becomes zero.
TEST_F(DetailDatabaseTest, LayersArePaintedClampedReadBackAcrossPatchesAndEmptySlotsGo)
{
    TerrainData* terrain = MakeTerrain(33);
    DetailDatabase& details = terrain->GetDetailDatabase();
    // 32 / 8 gives a grid of 4 x 4 patches, so patch (1, 0) covers the samples with x from 8 to 15
    // and y from 0 to 7.
    details.SetDetailResolution(32, 8);
    ASSERT_EQ(4, details.GetPatchCount());
    SetPrototypes(details, { Grass(GrassTexture(4)), Grass(GrassTexture(8)) });
    Duroz::GameObject* user = MakeListener("user");
    terrain->AddUser(*user);
    // Drops what the setup may have sent, so that the check below sees the painting alone.
    HeardTerrainChanges().clear();

    // A 4 x 3 block across the patches (0, 0) and (1, 0): values row by row.
    std::vector<int> values = { 300, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // Columns 6 and 7 fall into patch (0, 0), columns 8 and 9 into patch (1, 0). Counts are kept
    // as bytes, hence 300 comes back as 255 and -2 as 0.
    details.SetLayer(6, 5, 4, 3, 1, values.data());
    // The block touches two patches but sends a single notification.
    EXPECT_EQ(std::vector<int>({ kTerrainDetailsChangedNow }), FlagsHeard());
    // The dirty marks last no longer than the call, so whoever wants to know which patches changed
    // has to look while being notified.
    EXPECT_FALSE(details.IsPatchDirty(0, 0)) << "clean after the call";
    std::vector<int> read(12, -1);
    details.GetLayer(6, 5, 4, 3, 1, read.data());
    EXPECT_EQ(std::vector<int>({ 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }), read);
    // Clamped at the grid's edge: samples past it are not written.
    std::vector<int> edge(4, -1);
    // Of this 2 x 2 block just sample (31, 31) exists, in patch (3, 3), which has no slot for
    // layer 1. Elements that are not written keep the caller's values, so a caller that wants
    // zeros has to fill the block beforehand.
    details.GetLayer(31, 31, 2, 2, 1, edge.data());
    EXPECT_EQ(std::vector<int>({ -1, -1, -1, -1 }), edge) << "the layer is not in that patch";
    std::vector<int> layers(2, -1);
    // Both painted patches hold layer 1, yet it is reported once for the region.
    ASSERT_EQ(1, details.GetSupportedLayers(0, 0, 32, 32, layers.data()));
    EXPECT_EQ(1, layers[0]);
    EXPECT_FALSE(details.IsPatchEmpty(0, 0));
    EXPECT_FALSE(details.IsPatchEmpty(1, 0));
    EXPECT_TRUE(details.IsPatchEmpty(2, 2));

    // Zeros over the whole patch (1, 0) remove its slot; patch (0, 0) keeps its counts.
    std::vector<int> zeros(64, 0);
    details.SetLayer(8, 0, 8, 8, 1, zeros.data());
    EXPECT_TRUE(details.IsPatchEmpty(1, 0));
    // A null output asks for the number of layers alone.
    EXPECT_EQ(0, details.GetSupportedLayers(8, 0, 8, 8, nullptr));
    EXPECT_EQ(1, details.GetSupportedLayers(0, 0, 8, 8, nullptr));

    LogEntryCapture log;
    HeardTerrainChanges().clear();
    // With two prototypes the valid layers are 0 and 1, so 2 is the first index past the end. A
    // refused layer is logged and notifies nobody.
    for (int layer : { 2, -1 })
        details.SetLayer(0, 0, 1, 1, layer, values.data());
    EXPECT_EQ(2, log.Count("Detail index out of bounds in DetailDatabase.SetLayers"));
    EXPECT_TRUE(FlagsHeard().empty());
}

// Covers what a change of prototypes leaves behind: a mesh per prototype, uvs that point into the
// shared atlas, and one flush notification.
TEST_F(DetailDatabaseTest, PrototypesBecomeGrassQuadsMappedIntoTheAtlasAndNotifyAFlush)
{
    TerrainData* terrain = MakeTerrain(33);
    DetailDatabase& details = terrain->GetDetailDatabase();
    Duroz::GameObject* user = MakeListener("user");
    terrain->AddUser(*user);
    Duroz::GameObject* bare = MakeGameObject("no renderer");
    // Placed between two grass prototypes on purpose: a prototype that yields no mesh must still
    // keep its index, because the painted layers refer to prototypes by position.
    DetailPrototype mesh;
    mesh.usePrototypeMesh = 1;
    mesh.prototype = PPtr<Duroz::GameObject>(bare);
    HeardTerrainChanges().clear();
    SetPrototypes(details, { Grass(GrassTexture(8)), mesh, Grass(GrassTexture(16)) });
    EXPECT_EQ(std::vector<int>({ kTerrainFlushAll }), FlagsHeard());
    ASSERT_NE(nullptr, details.GetAtlas());
    EXPECT_EQ(13, details.GetAtlas()->GetHideFlags());
    EXPECT_EQ(1, details.GetAtlas()->GetSettings().m_WrapMode);
    const dynamic_array<DetailPrototype>& prototypes = details.GetDetailPrototypes();
    const DetailPrototype& quad = prototypes[0];
    ASSERT_EQ(4u, quad.vertices.size());
    // The quad is one unit wide, centred on x 0 and standing on y 0. Its corners run bottom left,
    // top left, top right, bottom right; the colours and uvs checked below follow the same order.
    EXPECT_EQ(Vector3f(-0.5f, 0, 0), quad.vertices[0]);
    EXPECT_EQ(Vector3f(-0.5f, 1, 0), quad.vertices[1]);
    EXPECT_EQ(Vector3f(0.5f, 1, 0), quad.vertices[2]);
    EXPECT_EQ(Vector3f(0.5f, 0, 0), quad.vertices[3]);
    // The bottom corner is grey with alpha 0 and the top corner is white with alpha 255.
    EXPECT_EQ(ColorRGBA32(160, 160, 160, 0).GetPacked(), quad.colors[0].GetPacked());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetPacked(), quad.colors[1].GetPacked());
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(std::vector<uint16_t>({ 0, 1, 2, 2, 3, 0 }), std::vector<uint16_t>(quad.triangles.begin(), quad.triangles.end()));
    EXPECT_TRUE(prototypes[1].vertices.empty()) << "a mesh prototype without a renderer gets no instances";
    EXPECT_TRUE(prototypes[1].triangles.empty());
    // Both textures share the atlas: their uv corners are the atlas rectangles' corners.
    const Vector2f a0 = prototypes[0].uvs[0], a2 = prototypes[0].uvs[2], b0 = prototypes[2].uvs[0], b2 = prototypes[2].uvs[2];
    EXPECT_GT(a2.x - a0.x, 0.0f);
    EXPECT_GT(b2.x - b0.x, 0.0f);
    // Textures of sides 8 and 16 must keep their ratio of 1 to 2, whatever size the atlas gets.
    EXPECT_NEAR(2.0f * (a2.x - a0.x), b2.x - b0.x, 1e-4f) << "the 16 texture is twice as wide in the atlas";
    EXPECT_LE(b2.x, 1.0f);
    // Setting the prototypes has already refreshed them; the draw that follows finds nothing left
    // to rebuild.
    EXPECT_FALSE(details.IsDirty());

    LogEntryCapture log;
    // In this build the call does nothing but log, so all three prototypes remain.
    details.RemoveDetailPrototype(0);
    EXPECT_EQ(1, log.Count("only implemented in editor"));
    EXPECT_EQ(3u, details.GetDetailPrototypes().size());
}

// Loads generated terrain data, sound or with one stored value overridden, and checks the shape
// the patch array has afterwards.
TEST_F(DetailDatabaseTest, StoredPatchesThatDisagreeWithTheirCountsAreLoggedAndEmptied)
{
    const struct
    {
        std::vector<std::string> overrides;
        bool logged;
        size_t patches;
        bool emptied;
    } cases[] = {
        { {}, false, 1, false },
        { { "objects=5" }, false, 1, true },
        { { "patchcount=2" }, true, 4, true },
        { { "patchcount=-7" }, true, 0, true },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments = { "flat" };
        arguments.insert(arguments.end(), c.overrides.begin(), c.overrides.end());
        const std::vector<uint8_t> bytes = RunReferenceModelBytes("terrain_data_stored_gen.py", arguments);
        dynamic_array<uint8_t> data(kMemTempAlloc);
        data.assign(bytes.begin(), bytes.end());
        LogEntryCapture log;
        TerrainData* terrain = Create<TerrainData>();
        ReadObjectFromBuffer(*terrain, data);
        const std::string text = log.Describe();
        const std::string name = c.overrides.empty() ? "sound" : c.overrides[0];
        // Just a message carrying the asset's name counts here; whatever else the load writes to
        // the log does not matter.
        EXPECT_EQ(c.logged, text.find("Hills") != std::string::npos) << name << ": " << text;
        DetailDatabase& details = terrain->GetDetailDatabase();
        ASSERT_EQ(c.patches, details.GetPatches().size()) << name;
        for (const DetailPatch& patch : details.GetPatches())
        {
            EXPECT_EQ(c.emptied, patch.numberOfObjects.empty()) << name;
            // In the stored data one layer takes 256 counts, a grid of 16 x 16. For an emptied
            // patch this also proves that the layer list went together with the counts; a list
            // that stayed would index past the end of them.
            EXPECT_EQ(patch.layerIndices.size() * 256, patch.numberOfObjects.size()) << name;
        }
    }
}

namespace
{
    // Copies the positions out so that whole meshes can be compared by value. A null mesh gives an
    // empty list.
    std::vector<Vector3f> MeshPositions(Mesh* mesh)
    {
        std::vector<Vector3f> out;
        if (mesh == nullptr)
            return out;
        StrideIteratorOf<Vector3f> positions = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kChannelVertex);
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
            out.push_back(positions[v]);
        return out;
    }
}

// Pins the exact sequence: another seeding or shift would move every painted instance on existing
// terrains.
TEST(DetailPlacementTest, SeedingChainsTheStateAndFractionsAreTheLow23Bits)
{
    DetailPlacement placement(7);
    EXPECT_EQ(7u, placement.x);
    EXPECT_EQ(7u * 1812433253u + 1u, placement.y);
    EXPECT_EQ(placement.y * 1812433253u + 1u, placement.z);
    EXPECT_EQ(placement.z * 1812433253u + 1u, placement.w);
    const uint32_t t = placement.x ^ (placement.x << 11);
    const uint32_t next = placement.w ^ (placement.w >> 19) ^ t ^ (t >> 8);
    // Next() advances the state, so it runs on a copy; Fraction() then draws the same number from
    // the untouched original.
    DetailPlacement copy = placement;
    EXPECT_EQ(next, copy.Next());
    const float fraction = placement.Fraction();
    EXPECT_EQ((float)(next & 0x7FFFFF) * 1.1920930376163597e-7f, fraction);
    EXPECT_LT(fraction, 1.0f);
}

// Works with one patch that covers the whole terrain, so that vertex counts follow directly from
// the painted counts.
TEST_F(DetailDatabaseTest, PatchMeshesPlaceReproducibleDitheredInstancesWithinTheVertexBudget)
{
    TerrainData* terrain = MakeTerrain(33);
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.SetDetailResolution(8, 8);
    SetPrototypes(details, { Grass(GrassTexture(4)) });
    const Vector3f size = terrain->GetSize();
    std::vector<int> counts(64, 3);
    details.SetLayer(0, 0, 8, 8, 0, counts.data());
    Mesh* first = details.BuildPatchMesh(0, 0, size, kDetailGrass, 1.0f);
    Mesh* second = details.BuildPatchMesh(0, 0, size, kDetailGrass, 1.0f);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(64u * 3u * 4u, first->GetVertexCount()) << "three instances a sample at density 1";
    // Two separate builds must agree to the last bit, which holds because the generator is
    // reseeded per sample and carries nothing over from the first build.
    EXPECT_EQ(MeshPositions(first), MeshPositions(second));
    EXPECT_EQ(nullptr, details.BuildPatchMesh(0, 0, size, kDetailBillboard, 1.0f)) << "no instances of that mode";
    // A lower density keeps the instances that remain where they were.
    Mesh* thinner = details.BuildPatchMesh(0, 0, size, kDetailGrass, 0.5f);
    ASSERT_NE(nullptr, thinner);
    EXPECT_LT(thinner->GetVertexCount(), first->GetVertexCount());
    const std::vector<Vector3f> all = MeshPositions(first), kept = MeshPositions(thinner);
    // Steps by 4 to compare the first corner of each quad. The match is exact, so position, size
    // and rotation must not depend on how many neighbours were thinned out.
    for (size_t i = 0; i < kept.size(); i += 4)
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), kept[i])) << i;

    // Density 0.5 and count 1: the dither gives sample (0, 0) none and sample (1, 0) one.
    std::vector<int> one(64, 0);
    one[0] = 1;
    details.SetLayer(0, 0, 8, 8, 0, one.data());
    // The patch is not empty, as its count is still stored, but thinning leaves no instance. A
    // null mesh is therefore an ordinary result that callers have to accept.
    EXPECT_EQ(nullptr, details.BuildPatchMesh(0, 0, size, kDetailGrass, 0.5f));
    one[0] = 0;
    // Blocks are row by row, so element 1 is sample (1, 0). The zero written to element 0 takes
    // back the earlier count.
    one[1] = 1;
    details.SetLayer(0, 0, 8, 8, 0, one.data());
    Mesh* single = details.BuildPatchMesh(0, 0, size, kDetailGrass, 0.5f);
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(4u, single->GetVertexCount());

    // 4096 samples of 4 grass instances: 12500 fill the budget, the rest are dropped.
    details.SetDetailResolution(64, 64);
    // 64 x 64 x 4 is 16384 instances, which would need 65536 vertices.
    std::vector<int> many(64 * 64, 4);
    details.SetLayer(0, 0, 64, 64, 0, many.data());
    Mesh* full = details.BuildPatchMesh(0, 0, size, kDetailGrass, 1.0f);
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(50000u, full->GetVertexCount());
    // Below density 1 the fill stays inside what the size pass allotted.
    Mesh* dithered = details.BuildPatchMesh(0, 0, size, kDetailGrass, 0.7f);
    ASSERT_NE(nullptr, dithered);
    EXPECT_LE(dithered->GetVertexCount(), 50000u);
    // An instance is placed whole or not at all, so the count stays a multiple of the quad's 4
    // corners.
    EXPECT_EQ(0u, dithered->GetVertexCount() % 4);
}

// Covers the two modes that place extra demands on a prototype: billboards need their corners in a
// separate channel, lit meshes need normals.
TEST_F(DetailDatabaseTest, BillboardsCarryTheirCornersAndWidenTheBoundsAndUnusablePrototypesAreSkipped)
{
    TerrainData* terrain = MakeTerrain(33);
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.SetDetailResolution(8, 8);
    DetailPrototype billboard = Grass(GrassTexture(4));
    billboard.renderMode = kDetailBillboard;
    // Equal minimum and maximum take the random scale out, so W is 1 and H is 2 for each instance
    // and the bounds can be checked as numbers.
    billboard.minHeight = billboard.maxHeight = 2.0f;
    billboard.minWidth = billboard.maxWidth = 1.0f;
    DetailPrototype lit = Grass(GrassTexture(4));
    lit.renderMode = kDetailVertexLit;
    SetPrototypes(details, { billboard, lit });
    std::vector<int> counts(64, 1);
    details.SetLayer(0, 0, 8, 8, 0, counts.data());
    // The lit layer is painted too, so the null mesh at the end comes from the prototype and not
    // from missing counts.
    details.SetLayer(0, 0, 8, 8, 1, counts.data());
    Mesh* mesh = details.BuildPatchMesh(0, 0, terrain->GetSize(), kDetailBillboard, 1.0f);
    ASSERT_NE(nullptr, mesh);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kChannelTangent));
    // The stored points do not show the billboard's real size, so the bounds have to be widened;
    // otherwise a patch would be culled while its billboards still reach into view.
    const AABB bounds = mesh->GetLocalAABB();
    // Flat ground: the points lie at y 0; the box grows by H / 2 up and max(W, H) sideways.
    EXPECT_NEAR(1.0f, bounds.m_Center.y, 1e-4f);
    EXPECT_NEAR(1.0f, bounds.m_Extent.y, 1e-4f);
    EXPECT_GE(bounds.m_Extent.x, 2.0f);
    EXPECT_EQ(nullptr, details.BuildPatchMesh(0, 0, terrain->GetSize(), kDetailVertexLit, 1.0f)) << "a quad without normals is no lit mesh";
}
