/*
 * Loads materials from stored bytes and compares their run-time values, and the bytes they write
 * back, with facts kept as JSON beside them. Load reads and awakens a new material, and Written
 * turns it into bytes again. Where a test needs the shader reference to resolve, it is patched in
 * a copy of the bytes before loading. The type tree test uses no stored bytes and checks the type
 * names, versions and flags of the layout itself.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <nlohmann/json.hpp>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/MaterialTestFixture.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/SerializedFixtureObjects.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    using nlohmann::json;

    struct StoredMaterial
    {
        std::string note;
        // The JSON description of the same material, such as the offset of its shader reference
        // and its expected queue, so the tests need not work these out from the bytes.
        json facts;
        std::vector<uint8_t> bytes;
    };

    // The generator's materials, each with its bytes.
    std::vector<StoredMaterial> LoadStoredMaterials()
    {
        std::vector<StoredMaterial> out;
        std::vector<SerializedFixtureObject> objects;
        std::string error;
        // A failed read gives an empty list. The callers assert a count of two before indexing, so
        // the failure shows up there. The order of the entries matters too: the tests take the
        // full material at 0 and the one with a repeated name at 1.
        if (!ReadSerializedFixtureObjects("v9_le_materials", objects, error))
            return out;
        for (const SerializedFixtureObject& fixture : objects)
            out.push_back(StoredMaterial{ fixture.note, json::parse(fixture.entry)["material"],
                                          std::vector<uint8_t>(fixture.bytes.begin(), fixture.bytes.end()) });
        return out;
    }

    dynamic_array<uint8_t> AsArray(const std::vector<uint8_t>& bytes)
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        out.assign(bytes.data(), bytes.data() + bytes.size());
        return out;
    }

    // Outside a serialized file the reference is (instance ID, 0).
    void PointShaderAt(std::vector<uint8_t>& bytes, size_t offset, int32_t instanceID)
    {
        // Eight bytes are overwritten in place, four for the ID and four zeros, so the length and
        // everything after the reference stay put. The caller must pass an offset with eight bytes
        // behind it. memcpy also works when the offset is not aligned.
        const int32_t zero = 0;
        std::memcpy(bytes.data() + offset, &instanceID, 4);
        std::memcpy(bytes.data() + offset + 4, &zero, 4);
    }

    class MaterialFixtureTest : public MaterialTest
    {
    protected:
        Material* Load(const std::vector<uint8_t>& bytes)
        {
            Material* material = Create<Material>();
            dynamic_array<uint8_t> data = AsArray(bytes);
            ReadObjectFromBuffer(*material, data);
            // The awake step must follow the read, since it works on the values just read. The
            // tests look at the sheet and the keyword set straight after Load and build neither
            // themselves.
            material->AwakeFromLoad(kAwakeLoadedOnMainThread);
            return material;
        }
        static std::vector<uint8_t> Written(Material& material)
        {
            dynamic_array<uint8_t> written(kMemTempAlloc);
            WriteObjectToBuffer(material, written);
            return std::vector<uint8_t>(written.begin(), written.end());
        }
    };
}

TEST_F(MaterialFixtureTest, AStoredMaterialWritesBackByteForByteWithOrWithoutItsShader)
{
    const std::vector<StoredMaterial> stored = LoadStoredMaterials();
    // Stops the test before stored[0] could be read from an empty list, and prints the folder that
    // was searched.
    ASSERT_EQ(2u, stored.size()) << SerializedFixtureFolder();
    const StoredMaterial& full = stored[0];
    const size_t shaderOffset = full.facts["shader_offset"].get<size_t>();

    // The shader reference names nothing: no sheet, the saved form as read.
    Material* unresolved = Load(full.bytes);
    EXPECT_EQ(nullptr, unresolved->GetPropertySheet()) << full.note;
    EXPECT_EQ((Material::Keywords{ "A", "BC" }), unresolved->GetShaderKeywords());
    EXPECT_TRUE(unresolved->GetShaderKeywordSet().IsEnabled(CreateShaderKeyword("BC")));
    EXPECT_EQ(2000, unresolved->GetRenderQueue());
    EXPECT_EQ(full.bytes, Written(*unresolved)) << full.note;

    Shader* shader = MakeShaderWith(full.facts["shader_properties"].get<std::string>());
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    // A copy, because the stored bytes are const and the instance ID is known once the shader has
    // been made.
    std::vector<uint8_t> bytes = full.bytes;
    PointShaderAt(bytes, shaderOffset, shader->GetInstanceID());
    Material* material = Load(bytes);
    EXPECT_EQ(shader, material->GetShader());
    ASSERT_NE(nullptr, material->GetPropertySheet());
    // The numbers compared here are exact in binary floating point, so plain equality needs no
    // tolerance.
    EXPECT_EQ(0.5f, material->GetFloat(FastPropertyName("_MatFixGloss")));
    EXPECT_EQ(Vector2f(2.0f, 3.0f), material->GetTextureScale(FastPropertyName("_MatFixTex")));
    EXPECT_EQ(Vector2f(0.25f, 0.5f), material->GetTextureOffset(FastPropertyName("_MatFixTex")));
    EXPECT_EQ(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), material->GetColor(FastPropertyName("_MatFixTint")));
    // Saved but not declared: kept for saving, absent at run time.
    EXPECT_EQ(0.0f, material->GetFloat(FastPropertyName("_MatFixExtra")));
    // GetFloat gives 0 for a name the sheet lacks, which looks the same as a stored 0. HasProperty
    // tells the two apart.
    EXPECT_FALSE(material->HasProperty(FastPropertyName("_MatFixExtra")));
    // at() adds no entry when the name is missing, whereas operator[] would, and that would change
    // the bytes written below.
    EXPECT_EQ(7.0f, material->GetSavedProperties().m_Floats.at(FastPropertyName("_MatFixExtra")));
    // Compared with the patched bytes, as the reference now holds the live shader's ID. An entry
    // added to the saved maps while the sheet was built or the getters ran would make the output
    // longer and fail here.
    EXPECT_EQ(bytes, Written(*material)) << full.note;
}

TEST_F(MaterialFixtureTest, AMapListingANameTwiceKeepsTheFirstValue)
{
    const std::vector<StoredMaterial> stored = LoadStoredMaterials();
    ASSERT_EQ(2u, stored.size()) << SerializedFixtureFolder();
    const StoredMaterial& twice = stored[1];
    Material* material = Load(twice.bytes);
    const DurozPropertySheet::FloatMap& floats = material->GetSavedProperties().m_Floats;
    ASSERT_EQ(1u, floats.size()) << twice.note;
    // JSON numbers are held as double, so the expected value is narrowed to float before the
    // comparison.
    EXPECT_EQ(twice.facts["floats"]["_MatFixDup"].get<float>(), floats.at(FastPropertyName("_MatFixDup")));
    EXPECT_EQ(twice.facts["queue"].get<int>(), material->GetRenderQueue());
    // The second entry (its name: a length and 12 bytes, and its float) is not written again.
    const std::vector<uint8_t> written = Written(*material);
    // The name "_MatFixDup" has 10 characters, padded to 12. With 4 bytes of length before it and
    // 4 of float after it, one entry takes 4 + 12 + 4 = 20 bytes.
    EXPECT_EQ(twice.bytes.size() - 20, written.size());
}

TEST_F(MaterialFixtureTest, TheTypeTreeNamesTheStoredForm)
{
    Material* material = Material::CreateMaterial(nullptr, 0);
    TypeTree tree;
    GenerateTypeTree(*material, tree);
    EXPECT_EQ("Material", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    struct Node
    {
        const char* path;
        const char* type;
    };
    // Paths start below the root and pass through "Array.data" to reach a container's element,
    // with first and second for a map's key and value. The types are the serialized names, which
    // can differ from the C++ ones: a ColorRGBAf is listed as "ColorRGBA".
    const Node nodes[] = {
        { "m_Name", "string" },
        { "m_Shader", "PPtr<Shader>" },
        { "m_ShaderKeywords", "vector" },
        { "m_CustomRenderQueue", "int" },
        { "m_SavedProperties", "DurozPropertySheet" },
        { "m_SavedProperties.m_TexEnvs", "map" },
        { "m_SavedProperties.m_TexEnvs.Array.data", "pair" },
        { "m_SavedProperties.m_TexEnvs.Array.data.first", "FastPropertyName" },
        { "m_SavedProperties.m_TexEnvs.Array.data.first.name", "string" },
        { "m_SavedProperties.m_TexEnvs.Array.data.second", "DurozTexEnv" },
        { "m_SavedProperties.m_TexEnvs.Array.data.second.m_Texture", "PPtr<Texture>" },
        { "m_SavedProperties.m_TexEnvs.Array.data.second.m_Scale", "Vector2f" },
        { "m_SavedProperties.m_TexEnvs.Array.data.second.m_Offset", "Vector2f" },
        { "m_SavedProperties.m_Floats.Array.data.second", "float" },
        { "m_SavedProperties.m_Colors.Array.data.second", "ColorRGBA" },
        { "m_SavedProperties.m_Colors.Array.data.second.a", "float" },
    };
    for (const Node& node : nodes)
    {
        const TypeTree* found = FindTypeTreeByPath(tree, node.path);
        ASSERT_NE(nullptr, found) << node.path;
        EXPECT_EQ(node.type, found->m_Type) << node.path;
    }
    // These lookups are dereferenced unchecked. That holds because each path is also in the table
    // above, where a missing node has already ended the test.
    EXPECT_EQ(2, FindTypeTreeByPath(tree, "m_SavedProperties")->m_Version);
    for (const char* vector : { "m_SavedProperties.m_TexEnvs.Array.data.second.m_Scale", "m_SavedProperties.m_TexEnvs.Array.data.second.m_Offset" })
        EXPECT_EQ(0x200000, FindTypeTreeByPath(tree, vector)->m_MetaFlag & 0x200000) << vector;
    // Masking leaves the node's other flags out of the comparison. The bit must be set on the
    // scale and offset but clear on a plain float.
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_SavedProperties.m_Floats.Array.data.second")->m_MetaFlag & 0x200000);
}
