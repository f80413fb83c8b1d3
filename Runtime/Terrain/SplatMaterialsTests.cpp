/*
 * Builds terrain pass materials from small shaders written as text and checks what each pass slot
 * is bound to. The fixture makes the shaders, a test fills a terrain's splat database with layers,
 * and GetMaterials and GetSplatBaseMaterial are then asked for materials, often twice, to see what
 * is kept and what is remade. Textures and shaders are compared by pointer, while the lifetime of
 * a material is followed by its instance ID. The shader choice is held by the SplatMaterials
 * object, so shaders have to exist before its first request.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/SplatTestFixture.h"
#include "Tests/Support/LogCapture.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    // The tests count this text in the captured log, so a change to the logged wording has to be
    // made here too.
    const char* const kShaderFallbackError =
        "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.";

    // The quoted defaults do not count as bound textures: the tests expect GetTexture to return
    // null for a property that nothing has been set on.
    std::string SplatPassProperties()
    {
        std::string properties = "_Control (\"C\", 2D) = \"red\" {} _MainTex (\"M\", 2D) = \"white\" {} ";
        for (int k = 0; k < 4; ++k)
            properties += "_Splat" + std::to_string(k) + " (\"S\", 2D) = \"white\" {} _Normal" + std::to_string(k) + " (\"N\", 2D) = \"bump\" {} ";
        return properties;
    }

    // A pass shader of the splat kind (tag "SplatCount" "4" unless told otherwise), with
    // dependencies when given.
    std::string SplatShaderText(const std::string& name, const std::string& splatCount = "4", const std::string& dependencies = "")
    {
        // An empty count leaves out the whole Tags block instead of writing a tag with an empty
        // value.
        const std::string tags = splatCount.empty() ? "" : "Tags { \"SplatCount\"=\"" + splatCount + "\" } ";
        return "Shader \"" + name + "\" { Properties { " + SplatPassProperties() + "} SubShader { " + tags + "Pass { } } " + dependencies + "}";
    }

    // Diffuse and the first-pass shader exist in every test. The add-pass shader is left to the
    // test, so that its absence can be tested as well.
    class SplatMaterialsTest : public SplatTest
    {
    protected:
        void SetUp() override
        {
            SplatTest::SetUp();
            diffuse = MakeShader("Shader \"Diffuse\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { Pass { } } }", "Diffuse");
            firstPass = MakeShader(SplatShaderText("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"), "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
        }
        // Call this before the SplatMaterials under test makes its first request, because the
        // shaders are looked up then and kept until Cleanup or a change of template.
        void AddPassShader()
        {
            addPass = MakeShader(SplatShaderText("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
        }
        static Texture* Tex(Material* material, const char* name) { return material->GetTexture(FastPropertyName(name)); }

        Shader* diffuse = nullptr;
        Shader* firstPass = nullptr;
        Shader* addPass = nullptr;
    };
}

// Even with no layers the terrain needs one material to be drawn with, so the count is 1 and not
// 0.
TEST_F(SplatMaterialsTest, WithoutLayersOnePassOfTheFirstPassShaderBindsNothing)
{
    AddPassShader();
    TerrainData* terrain = MakeTerrain();
    SplatMaterials materials{ PPtr<TerrainData>(terrain) };
    // Starts at a value no call should report, so a count that was never written cannot pass for a
    // right one.
    int passes = -1;
    Material** slots = materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(1, passes);
    ASSERT_NE(nullptr, slots[0]);
    EXPECT_EQ(nullptr, slots[1]);
    EXPECT_EQ(firstPass, slots[0]->GetShader());
    EXPECT_EQ(13, slots[0]->GetHideFlags());
    EXPECT_EQ(nullptr, Tex(slots[0], "_Control"));
    EXPECT_EQ(nullptr, Tex(slots[0], "_Splat0"));
    EXPECT_EQ(nullptr, Tex(slots[0], "_Normal0"));
    // The base map goes into the pass material as well, and does so without a single layer.
    EXPECT_EQ(terrain->GetSplatDatabase().GetBasemap(), Tex(slots[0], "_MainTex"));
    EXPECT_EQ(diffuse, materials.GetBaseMapShader());
}

// Five layers at four a pass need two passes: layers 0 to 3 fill slot 0, and layer 4 becomes
// _Splat0 of slot 1.
TEST_F(SplatMaterialsTest, FiveLayersMakeTwoPassesWithTheirAlphamapsLayersQueuesAndCachedMaterials)
{
    AddPassShader();
    TerrainData* terrain = MakeTerrain();
    terrain->GetSplatDatabase().SetAlphamapResolution(16);
    std::vector<SplatPrototype> layers;
    for (int i = 0; i < 5; ++i)
    {
        // Every layer gets a texture object of its own, which the pointer comparisons below need
        // to tell the layers apart.
        layers.push_back(Layer(UniformTexture(2, ColorRGBA32(i * 40, 0, 0, 255))));
        layers.back().normalMap = PPtr<Texture2D>(UniformTexture(2, ColorRGBA32(0, 0, 255, 255)));
    }
    SetLayers(*terrain, layers);
    SplatDatabase& splats = terrain->GetSplatDatabase();
    SplatMaterials materials{ PPtr<TerrainData>(terrain) };
    int passes = 0;
    Material** slots = materials.GetMaterials(nullptr, passes);
    ASSERT_EQ(2, passes);
    EXPECT_EQ(firstPass, slots[0]->GetShader());
    EXPECT_EQ(addPass, slots[1]->GetShader());
    // The add pass blends over what the first pass drew, so its queue has to come right after the
    // first one's.
    EXPECT_EQ(slots[0]->GetRenderQueue() + 1, slots[1]->GetCustomRenderQueue());
    EXPECT_EQ(splats.GetAlphamapTexture(0), Tex(slots[0], "_Control"));
    EXPECT_EQ(splats.GetAlphamapTexture(1), Tex(slots[1], "_Control"));
    for (int k = 0; k < 4; ++k)
    {
        const std::string slot = std::to_string(k);
        EXPECT_EQ(layers[k].texture.Resolve(), Tex(slots[0], ("_Splat" + slot).c_str())) << k;
        EXPECT_EQ(layers[k].normalMap.Resolve(), Tex(slots[0], ("_Normal" + slot).c_str())) << k;
    }
    EXPECT_EQ(layers[4].texture.Resolve(), Tex(slots[1], "_Splat0"));
    // The second pass's other slots are never written.
    Texture2D* marker = UniformTexture(2, ColorRGBA32(1, 2, 3, 4));
    // With layer 4 alone in this pass, _Splat1 has nothing to bind. The marker would be lost if
    // the next request remade the material or cleared the slot.
    slots[1]->SetTexture(FastPropertyName("_Splat1"), marker);
    // IDs are kept instead of pointers because the ID of a destroyed material resolves to null,
    // while its address must not be read and may be used again.
    const int first = slots[0]->GetInstanceID(), second = slots[1]->GetInstanceID();
    Material* basemapMaterial = materials.GetSplatBaseMaterial(nullptr);
    ASSERT_NE(nullptr, basemapMaterial);
    EXPECT_EQ(diffuse, basemapMaterial->GetShader());
    EXPECT_EQ(splats.GetBasemap(), Tex(basemapMaterial, "_MainTex"));

    slots = materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(first, slots[0]->GetInstanceID());
    EXPECT_EQ(second, slots[1]->GetInstanceID());
    EXPECT_EQ(marker, Tex(slots[1], "_Splat1"));
    EXPECT_EQ(basemapMaterial, materials.GetSplatBaseMaterial(nullptr));

    // A base-map material whose texture became unset is made anew.
    const int basemapMaterialID = basemapMaterial->GetInstanceID();
    basemapMaterial->SetTexture(FastPropertyName("_MainTex"), nullptr);
    // From here basemapMaterial points to a destroyed object, so the checks go by its saved ID.
    Material* remade = materials.GetSplatBaseMaterial(nullptr);
    EXPECT_NE(basemapMaterialID, remade->GetInstanceID());
    EXPECT_EQ(nullptr, PPtr<Material>::FromInstanceID(basemapMaterialID).Resolve());
    EXPECT_EQ(splats.GetBasemap(), Tex(remade, "_MainTex"));

    const int remadeID = remade->GetInstanceID();
    // Cleanup has to destroy the materials in the pass slots and the base-map material alike; one
    // of each is looked up afterwards.
    materials.Cleanup();
    EXPECT_EQ(nullptr, PPtr<Material>::FromInstanceID(first).Resolve());
    EXPECT_EQ(nullptr, PPtr<Material>::FromInstanceID(remadeID).Resolve());
}

TEST_F(SplatMaterialsTest, TilingSpansTheTileSizeInTerrainUnitsAndBadTileSizesGiveOneTile)
{
    AddPassShader();
    // The scale is terrain size over tile size: 1000 / 20 = 50 and 500 / 25 = 20. The offset is
    // tile offset over terrain size times that scale: 5 / 1000 * 50 = 0.25. A tile size of zero or
    // less gives scale 1, hence 5 / 1000 = 0.005 in the second case. A tiny positive size still
    // divides: 500 / 1e-30 = 5e32, which a float can hold.
    const struct
    {
        Vector2f tileSize, tileOffset, scale, offset;
    } cases[] = {
        { Vector2f(20, 25), Vector2f(5, 5), Vector2f(50, 20), Vector2f(0.25f, 0.2f) },
        { Vector2f(0, 25), Vector2f(5, 5), Vector2f(1, 20), Vector2f(0.005f, 0.2f) },
        { Vector2f(-10, 1e-30f), Vector2f(0, 0), Vector2f(1, 5e32f), Vector2f(0, 0) },
    };
    for (const auto& c : cases)
    {
        TerrainData* terrain = MakeTerrain();
        // The three sizes differ so that a mixed-up axis shows: the y of a tile runs along the
        // terrain's z, 500, and the height of 600 must not enter.
        terrain->GetHeightmap().SetSize(Vector3f(1000.0f, 600.0f, 500.0f));
        terrain->GetSplatDatabase().SetAlphamapResolution(16);
        terrain->GetSplatDatabase().SetBaseMapResolution(16);
        SetLayers(*terrain, { Layer(UniformTexture(2, ColorRGBA32(255, 255, 255, 255)), c.tileSize, c.tileOffset) });
        SplatMaterials materials{ PPtr<TerrainData>(terrain) };
        int passes = 0;
        Material* material = materials.GetMaterials(nullptr, passes)[0];
        const Vector2f scale = material->GetTextureScale(FastPropertyName("_Splat0"));
        const Vector2f offset = material->GetTextureOffset(FastPropertyName("_Splat0"));
        EXPECT_FLOAT_EQ(c.scale.x, scale.x) << c.tileSize.x;
        EXPECT_FLOAT_EQ(c.scale.y, scale.y) << c.tileSize.y;
        EXPECT_NEAR(c.offset.x, offset.x, 1e-6f);
        EXPECT_NEAR(c.offset.y, offset.y, 1e-6f);
    }
}

TEST_F(SplatMaterialsTest, TemplatesChooseTheShadersByDependencyAndAChangedTemplateRebuildsEverything)
{
    AddPassShader();
    Shader* addB = MakeShader(SplatShaderText("B/Add"), "B/Add");
    Shader* baseB = MakeShader("Shader \"B/Base\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader { Pass { } } }", "B/Base");
    // The two dependencies are looked up by these names in the template's shader. Both differ from
    // the built-in choice, so the source of each shader can be told.
    Shader* shaderB = MakeShader(SplatShaderText("B/First", "4", "Dependency \"AddPassShader\" = \"B/Add\" Dependency \"BaseMapShader\" = \"B/Base\" "), "B/First");
    // A splat count of 2 is present but is not the 4 the chain asks for, so this shader is treated
    // as one that draws no splat layers.
    Shader* shaderA = MakeShader(SplatShaderText("A/First", "2"), "A/First");
    Material* templateA = Material::CreateMaterial(shaderA, 0);
    Material* templateB = Material::CreateMaterial(shaderB, 0);

    TerrainData* terrain = MakeTerrain();
    terrain->GetSplatDatabase().SetAlphamapResolution(16);
    // Six layers would need two passes, so a count of 1 under template A comes from its shader and
    // not from a lack of layers.
    SetLayers(*terrain, std::vector<SplatPrototype>(6, Layer(UniformTexture(2, ColorRGBA32(255, 255, 255, 255)))));
    SplatMaterials materials{ PPtr<TerrainData>(terrain) };
    int passes = 0;

    // A's shader lacks "SplatCount" "4": one pass, no alphamap, no layers.
    Material** slots = materials.GetMaterials(templateA, passes);
    EXPECT_EQ(1, passes);
    EXPECT_EQ(shaderA, slots[0]->GetShader());
    EXPECT_EQ(nullptr, Tex(slots[0], "_Control"));
    EXPECT_EQ(nullptr, Tex(slots[0], "_Splat0"));
    EXPECT_EQ(diffuse, materials.GetBaseMapShader()) << "A names no base-map shader";
    const int fromA = slots[0]->GetInstanceID();

    // No Cleanup comes between the two requests: the different template alone has to bring new
    // shaders and destroy the materials made from A.
    slots = materials.GetMaterials(templateB, passes);
    EXPECT_EQ(2, passes);
    EXPECT_EQ(nullptr, PPtr<Material>::FromInstanceID(fromA).Resolve());
    EXPECT_EQ(shaderB, slots[0]->GetShader());
    EXPECT_EQ(addB, slots[1]->GetShader());
    EXPECT_EQ(baseB, materials.GetBaseMapShader());
    EXPECT_EQ(addB, materials.GetAddPassShader());
    EXPECT_EQ(terrain->GetSplatDatabase().GetAlphamapTexture(1), Tex(slots[1], "_Control"));
    Material* basemapMaterial = materials.GetSplatBaseMaterial(templateB);
    EXPECT_EQ(baseB, basemapMaterial->GetShader());
    // Template B has no texture set, so copying its properties last would leave the base map
    // unbound.
    EXPECT_EQ(terrain->GetSplatDatabase().GetBasemap(), Tex(basemapMaterial, "_MainTex")) << "set again after the template's copy";
    const int fromB = slots[1]->GetInstanceID();

    slots = materials.GetMaterials(templateA, passes);
    EXPECT_EQ(1, passes);
    EXPECT_EQ(nullptr, PPtr<Material>::FromInstanceID(fromB).Resolve());
    EXPECT_EQ(shaderA, slots[0]->GetShader());
    // B had used this slot. It has to be emptied as its material is destroyed, or it would still
    // point to the old one.
    EXPECT_EQ(nullptr, slots[1]);
}

TEST_F(SplatMaterialsTest, MissingTerrainShadersFallBackToDiffuseWithOneErrorPerChoice)
{
    TerrainData* terrain = MakeTerrain();
    terrain->GetSplatDatabase().SetAlphamapResolution(16);
    // Five layers make the add pass necessary, and its shader is the one missing here.
    SetLayers(*terrain, std::vector<SplatPrototype>(5, Layer(UniformTexture(2, ColorRGBA32(255, 255, 255, 255)))));
    {
        LogEntryCapture log;
        SplatMaterials materials{ PPtr<TerrainData>(terrain) };
        int passes = 0;
        Material** slots = materials.GetMaterials(nullptr, passes);
        EXPECT_EQ(diffuse, materials.GetAddPassShader());
        EXPECT_EQ(firstPass, materials.GetFirstPassShader());
        // Diffuse has no "SplatCount": the chain stops at its pass.
        EXPECT_EQ(2, passes);
        EXPECT_EQ(diffuse, slots[1]->GetShader());
        // These two requests reuse the shaders already chosen; looking them up again would log the
        // error again.
        materials.GetMaterials(nullptr, passes);
        materials.GetSplatBaseMaterial(nullptr);
        EXPECT_EQ(1, log.Count(kShaderFallbackError)) << log.Describe();
        // Cleanup also forgets the choice of shaders, so the next request chooses anew and adds a
        // second error to the same log.
        materials.Cleanup();
        materials.GetMaterials(nullptr, passes);
        EXPECT_EQ(2, log.Count(kShaderFallbackError)) << "once per shader choice";
    }
    AddPassShader();
    {
        LogEntryCapture log;
        SplatMaterials materials{ PPtr<TerrainData>(terrain) };
        int passes = 0;
        materials.GetMaterials(nullptr, passes);
        materials.GetSplatBaseMaterial(nullptr);
        EXPECT_EQ(diffuse, materials.GetBaseMapShader());
        EXPECT_EQ(0, log.Count(kShaderFallbackError)) << "a base-map shader from Diffuse is no fallback";
    }
}

TEST_F(SplatMaterialsTest, LayersPastTheLastPassSlotAreNotDrawnAndAShortAlphamapListBindsNull)
{
    AddPassShader();
    TerrainData* terrain = MakeTerrain();
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    // 130 layers fill 33 alphamaps of four channels, but there are 32 pass slots, so 32 * 4 = 128
    // layers are drawn and the last two are left out.
    SetLayers(*terrain, std::vector<SplatPrototype>(130, Layer(UniformTexture(2, ColorRGBA32(255, 255, 255, 255)))));
    ASSERT_EQ(33, splats.GetAlphamapTextureCount());
    SplatMaterials materials{ PPtr<TerrainData>(terrain) };
    int passes = 0;
    Material** slots = materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(32, passes);
    EXPECT_EQ(splats.GetAlphamapTexture(31), Tex(slots[31], "_Control"));

    // A stored list one short: the pass without its alphamap binds none.
    splats.GetAlphaTextures().resize_initialized(32);
    // Changing the stored arrays directly goes round SetSplatPrototypes, which had kept the
    // alphamaps in step with the layers. 129 layers still call for 33.
    splats.GetSplatPrototypes().resize_initialized(129, splats.GetSplatPrototypes()[0]);
    materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(32, passes);
    splats.GetAlphaTextures().resize_initialized(31);
    // Slot 31 had alphamap 31 bound by the earlier requests. The list now ends at index 30, so
    // null has to replace the old texture.
    materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(nullptr, Tex(slots[31], "_Control"));
}
