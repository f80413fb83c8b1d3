// Builds the asset content with the builder program, starts the engine on the result as the
// player does, and checks each asset as the engine read it against what the generator put in
// its source file: pixels and mips, vertices, channels, sub-meshes and skin, a material's
// shader and values, a shader's text and dependencies, a clip's curves, a font's face.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <squish.h>
#include <nlohmann/json.hpp>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/vavizav/MuscleCurveNames.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataBuilderEngineTestFixture.h"

using namespace DataBuilderContent;
using nlohmann::json;

namespace
{
    // Looks among the objects loaded in this process. The class is part of the search, so a mesh,
    // a sprite and a game object may share a name; the tests treat null as not found.
    Object* FindAsset(int classID, const char* name)
    {
        return FindLoadedObject(classID, name);
    }

    // The class ID comes from T itself, which is what makes the static_cast fit the object found.
    // A null result stays null.
    template<class T>
    T* Find(const char* name)
    {
        return static_cast<T*>(FindAsset(T::GetClassIDStatic(), name));
    }

    Duroz::GameObject* FindGameObject(const char* name)
    {
        return static_cast<Duroz::GameObject*>(FindAsset(kClassID_GameObject, name));
    }

    // The generator's rows run top first; textures store the bottom row first.
    std::vector<int> SourcePixel(const json& facts, int x, int textureRow)
    {
        // Turns the row over: with a height of 4, texture row 0 is source row 3. The result holds
        // one int for each channel.
        const int height = facts["height"].get<int>();
        return facts["rows"][(size_t)(height - 1 - textureRow)][(size_t)x].get<std::vector<int>>();
    }

    // Builds the asset content and starts the engine on it for each test, so a test may move an
    // animation or draw glyphs without affecting the next.
    class DataBuilderAssetsRoundTrip : public DataBuilderEngineTest
    {
    protected:
        void SetUp() override
        {
            // The manifest holds the facts the expected values come from, so the checks do not
            // depend on what the builder itself reports.
            m_Manifest = json::parse(ReadText(AssetSourceFixtureFolder() + "/manifest.json"));
            BuildAndStart("data-builder-assets-round-trip", &WriteAssetContent);
        }

        // Keyed by source file name. It is not const, so looking up an unknown name yields a null
        // value, and reading a fact from that throws and fails the test.
        json m_Manifest;
    };
}

// Takes four textures in turn, one for each way of storing pixels: 32-bit with mips, packed
// 16-bit, compressed blocks and plain 24-bit.
TEST_F(DataBuilderAssetsRoundTrip, TexturesLoadWithTheirPixelsFormatsMipsAndSettings)
{
    // The capture holds the global managers' loading: every one of them came from "mainData".
    EXPECT_NE(std::string::npos, m_StartLog.find("Begin MonoManager ReloadAssembly")) << m_StartLog;
    // A manager that failed to load could leave defaults behind that later checks might not
    // notice, so the log is searched as well.
    EXPECT_EQ(std::string::npos, m_StartLog.find("Loading manager failed")) << m_StartLog;

    // RGBA32 with its mip chain, the bytes in R, G, B, A order.
    Texture2D* pattern = Find<Texture2D>("Pattern");
    // Here and in the other tests, ASSERT is used where later lines depend on the result: it ends
    // the test before a null pointer is followed or a buffer is overrun. EXPECT records the
    // failure and goes on.
    ASSERT_NE(nullptr, pattern);
    const json& rgba = m_Manifest["pattern_rgba_8x4.png"];
    EXPECT_EQ(kTexFormatRGBA32, pattern->GetTextureFormat());
    EXPECT_EQ(8, pattern->GetDataWidth());
    EXPECT_EQ(4, pattern->GetDataHeight());
    ASSERT_TRUE(pattern->HasMipMap());
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make four levels.
    EXPECT_EQ(4, pattern->CountMipmaps());
    ASSERT_NE(nullptr, pattern->GetRawImageData());
    for (int y = 0; y < 4; y++)
    {
        for (int x = 0; x < 8; x++)
        {
            // Rows are packed without padding, four bytes a texel: the texel at x 3, y 2 starts at
            // byte (2 * 8 + 3) * 4 = 76.
            const uint8_t* texel = pattern->GetRawImageData() + (y * 8 + x) * 4;
            const std::vector<int> expected = SourcePixel(rgba, x, y);
            for (int c = 0; c < 4; c++)
                EXPECT_EQ(expected[(size_t)c], texel[c]) << x << "," << y << " channel " << c;
        }
    }
    // Level 1 (4 x 2) holds the averages of level 0's 2 x 2 squares.
    const uint8_t* level1 = pattern->GetRawImageData() + CalculateImageMipMapSize(8, 4, kTexFormatRGBA32, 1);
    // Level 1 starts after the 8 * 4 * 4 = 128 bytes of level 0. Its texel (1, 0) is compared with
    // the mean of the source pixels (2, 0), (3, 0), (2, 1) and (3, 1).
    for (int y = 0; y < 2; y++)
    {
        for (int x = 0; x < 4; x++)
        {
            for (int c = 0; c < 4; c++)
            {
                const double average = (SourcePixel(rgba, 2 * x, 2 * y)[c] + SourcePixel(rgba, 2 * x + 1, 2 * y)[c] + SourcePixel(rgba, 2 * x, 2 * y + 1)[c] +
                                        SourcePixel(rgba, 2 * x + 1, 2 * y + 1)[c]) / 4.0;
                // A tolerance of 1 accepts an average rounded either up or down.
                EXPECT_NEAR(average, level1[(y * 4 + x) * 4 + c], 1.0) << "mip 1 " << x << "," << y << " channel " << c;
            }
        }
    }
    EXPECT_EQ(0, pattern->GetSettings().m_FilterMode);
    EXPECT_EQ(1, pattern->GetSettings().m_WrapMode);
    EXPECT_EQ(4, pattern->GetSettings().m_Aniso);

    // A side that is no power of two is kept; RGB565 packs red in the top five bits (the
    // converter keeps each channel's top bits, so a value may move by up to a step).
    Texture2D* odd = Find<Texture2D>("Odd");
    ASSERT_NE(nullptr, odd);
    const json& rgb = m_Manifest["pattern_rgb_5x3.png"];
    EXPECT_EQ(kTexFormatRGB565, odd->GetTextureFormat());
    EXPECT_EQ(5, odd->GetDataWidth());
    EXPECT_EQ(3, odd->GetDataHeight());
    EXPECT_FALSE(odd->HasMipMap());
    ASSERT_NE(nullptr, odd->GetRawImageData());
    for (int y = 0; y < 3; y++)
    {
        for (int x = 0; x < 5; x++)
        {
            uint16_t packed = 0;
            // Copied out with memcpy, since the raw data is a byte pointer and reading it as
            // uint16_t directly would break the alignment and aliasing rules.
            memcpy(&packed, odd->GetRawImageData() + (y * 5 + x) * 2, 2);
            const std::vector<int> expected = SourcePixel(rgb, x, y);
            // Five bits have steps of 255 / 31 = 8.2 and six bits steps of 255 / 63 = 4.05, hence
            // 8.5 and 4.5. A red of 200 keeps 25 in its top five bits, which reads back as 205.6,
            // within the limit.
            EXPECT_NEAR(expected[0], (packed >> 11) * 255.0 / 31.0, 8.5) << x << "," << y;
            EXPECT_NEAR(expected[1], ((packed >> 5) & 63) * 255.0 / 63.0, 4.5) << x << "," << y;
            EXPECT_NEAR(expected[2], (packed & 31) * 255.0 / 31.0, 8.5) << x << "," << y;
        }
    }

    // DXT5 blocks for every level. Level 0's blocks are one colour each; level 1 is a single
    // block, where four colours cannot all keep their colour but keep their alpha.
    Texture2D* blocks = Find<Texture2D>("Blocks");
    ASSERT_NE(nullptr, blocks);
    const json& blockFacts = m_Manifest["blocks_8x8.png"];
    EXPECT_EQ(kTexFormatDXT5, blocks->GetTextureFormat());
    ASSERT_EQ(4, blocks->CountMipmaps());
    // A DXT5 block takes 16 bytes for 4 x 4 pixels, and a smaller level still takes a whole block:
    // 64 + 16 + 16 + 16 = 112 bytes.
    EXPECT_EQ(CalculateMipMapSize(8, 8, kTexFormatDXT5), blocks->GetCompleteImageSize());
    // Levels 2 and 3 are smaller than one block and are covered by the size check above, not
    // decoded.
    for (int level = 0; level < 2; level++)
    {
        const int side = 8 >> level;
        std::vector<uint8_t> decoded((size_t)side * side * 4);
        // The decoder writes four bytes a pixel, which is why decoded holds side * side * 4. The
        // offset is 0 for level 0 and 64 for level 1.
        squish::DecompressImage(decoded.data(), side, side, blocks->GetRawImageData() + CalculateImageMipMapSize(8, 8, kTexFormatDXT5, level),
                                squish::kDxt5);
        for (int y = 0; y < side; y++)
        {
            for (int x = 0; x < side; x++)
            {
                // One source pixel stands for the whole 2 x 2 square behind a level 1 pixel. That
                // works because each 4 x 4 block of the source has one colour, so the average
                // equals any of its pixels.
                const std::vector<int> expected = SourcePixel(blockFacts, x << level, y << level);
                // Level 0 compares all four channels; level 1 starts at channel 3, the alpha.
                for (int c = level == 0 ? 0 : 3; c < 4; c++)
                    EXPECT_NEAR(expected[(size_t)c], decoded[(size_t)(y * side + x) * 4 + c], 8.0) << "level " << level << " " << x << "," << y;
            }
        }
    }

    // A JPEG has no alpha: RGB24 unless asked otherwise.
    Texture2D* photo = Find<Texture2D>("Photo");
    ASSERT_NE(nullptr, photo);
    const json& jpeg = m_Manifest["quadrants_16x16.jpg"];
    EXPECT_EQ(kTexFormatRGB24, photo->GetTextureFormat());
    ASSERT_NE(nullptr, photo->GetRawImageData());
    for (int y = 0; y < 16; y++)
    {
        for (int x = 0; x < 16; x++)
        {
            const std::vector<int> expected = SourcePixel(jpeg, x, y);
            // The tolerance of 6 allows for JPEG's lossy coding. Texels are three bytes with no
            // row padding, so a row is 48 bytes.
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(expected[(size_t)c], photo->GetRawImageData()[(y * 16 + x) * 3 + c], 6.0) << x << "," << y << " channel " << c;
        }
    }
}

// References are checked by comparing pointers with the objects found by name, which proves that
// they resolve to the loaded asset and not to a copy.
TEST_F(DataBuilderAssetsRoundTrip, ShadersKeepTheirTextAndMaterialsTheirShaderAndValues)
{
    Shader* unlit = Find<Shader>("Unlit");
    Shader* base = Find<Shader>("Base");
    ASSERT_NE(nullptr, unlit);
    ASSERT_NE(nullptr, base);
    // The whole text is compared, so a changed line ending or a cut tail would show.
    EXPECT_EQ(kUnlitShader, std::string(unlit->GetScript().c_str()));
    EXPECT_EQ("Test/Unlit", std::string(unlit->GetShaderName().c_str()));
    EXPECT_TRUE(unlit->GetShaderIsBaked());
    ASSERT_EQ(1u, unlit->GetDependencies().list.size()) << "the fallback";
    // The dependency leads from Unlit to Base and not back: Base, which has no fallback here, must
    // have an empty list.
    EXPECT_EQ(base, (Shader*)unlit->GetDependencies().list[0]);
    EXPECT_TRUE(base->GetDependencies().list.empty());

    Duroz::Material* quad = Find<Duroz::Material>("Quad");
    ASSERT_NE(nullptr, quad);
    EXPECT_EQ(unlit, (Shader*)quad->GetShaderPPtr());
    const DurozPropertySheet& saved = quad->GetSavedProperties();
    // Each property is counted before it is read with at, so a missing one fails here by name
    // instead of inside the lookup.
    ASSERT_EQ(1u, saved.m_Floats.count(ShaderLab::FastPropertyName("_Cutoff")));
    EXPECT_FLOAT_EQ(0.25f, saved.m_Floats.at(ShaderLab::FastPropertyName("_Cutoff")));
    ASSERT_EQ(1u, saved.m_Colors.count(ShaderLab::FastPropertyName("_Color")));
    const ColorRGBAf color = saved.m_Colors.at(ShaderLab::FastPropertyName("_Color"));
    EXPECT_FLOAT_EQ(1.0f, color.r);
    EXPECT_FLOAT_EQ(0.5f, color.g);
    EXPECT_FLOAT_EQ(0.0f, color.b);
    ASSERT_EQ(1u, saved.m_TexEnvs.count(ShaderLab::FastPropertyName("_MainTex")));
    const DurozTexEnv& texture = saved.m_TexEnvs.at(ShaderLab::FastPropertyName("_MainTex"));
    // The saved texture is a reference to an object in the data; the cast resolves it to the
    // loaded texture.
    EXPECT_EQ(Find<Texture2D>("Pattern"), (Texture*)texture.m_Texture);
    EXPECT_FLOAT_EQ(2.0f, texture.m_Scale.x);
    EXPECT_FLOAT_EQ(1.0f, texture.m_Scale.y);
}

// glTF is right-handed with its texture rows from the top: the mesh is mirrored on x, its
// triangles turned, its v flipped.
TEST_F(DataBuilderAssetsRoundTrip, MeshesHaveTheirVerticesChannelsSubMeshesAndSkin)
{
    // The figure has seven vertices: 0 to 3 belong to the quad, which has colours, and 4 to 6 to
    // the triangle, which has none. They end up in one mesh with two sub-meshes.
    const json& figure = m_Manifest["figure.gltf"]["figure"];
    const json& hashes = m_Manifest["figure.gltf"]["boneHashes"];
    // The hashes come from the manifest and are not computed with the engine's function, so a
    // wrong hash shared by builder and engine would still show.
    auto PathHash = [&](const char* path) { return hashes[path].get<uint32_t>(); };
    Mesh* body = Find<Mesh>("Body");
    ASSERT_NE(nullptr, body);
    ASSERT_EQ(7u, body->GetVertexCount());
    // Compared for equality below, so an unexpected extra channel fails as surely as a missing
    // one.
    const uint32_t channels = (1u << kChannelVertex) | (1u << kChannelNormal) | (1u << kChannelColor) | (1u << kChannelTexCoord0) |
        (1u << kChannelTexCoord1) | (1u << kChannelTangent);
    EXPECT_EQ(channels, body->GetAvailableChannels());
    // The getters fill buffers owned by the caller, so the vertex count of 7 has to be asserted
    // before these are passed on.
    std::vector<Vector3f> positions(7), normals(7);
    std::vector<Vector4f> tangents(7);
    std::vector<Vector2f> uv0(7), uv1(7);
    std::vector<ColorRGBA32> colors(7);
    body->GetVertices(positions.data());
    body->GetNormals(normals.data());
    body->GetTangents(tangents.data());
    body->GetUV(0, uv0.data());
    body->GetUV(1, uv1.data());
    body->GetColors32(colors.data());
    for (size_t v = 0; v < 7; v++)
    {
        // A source position (1, 2, 3) is expected as (-1, 2, 3). The mirror on x leaves normals
        // along z alone but turns tangents that lie along x.
        const json& p = figure["positions"][v];
        EXPECT_FLOAT_EQ(-p[0].get<float>(), positions[v].x) << v;
        EXPECT_FLOAT_EQ(p[1].get<float>(), positions[v].y) << v;
        EXPECT_FLOAT_EQ(p[2].get<float>(), positions[v].z) << v;
        EXPECT_FLOAT_EQ(1.0f, normals[v].z) << v;
        EXPECT_FLOAT_EQ(-1.0f, tangents[v].x) << v;
        EXPECT_FLOAT_EQ(-1.0f, tangents[v].w) << v;
        EXPECT_FLOAT_EQ(figure["uv0"][v][0].get<float>(), uv0[v].x) << v;
        // A source v of 0.25 becomes 0.75, as the engine counts v from the bottom row.
        EXPECT_FLOAT_EQ(1.0f - figure["uv0"][v][1].get<float>(), uv0[v].y) << v;
        EXPECT_FLOAT_EQ(0.5f, uv1[v].x) << v;
        EXPECT_FLOAT_EQ(0.75f, uv1[v].y) << v;
        // Channels belong to the whole mesh, so the triangle's vertices must hold something for
        // the colour it lacks: opaque white, which leaves a colour multiplied by it unchanged.
        const std::vector<int> expected = v < 4 ? figure["colors"][v].get<std::vector<int>>() : std::vector<int>{ 255, 255, 255, 255 };
        EXPECT_EQ(expected, (std::vector<int>{ colors[v].r, colors[v].g, colors[v].b, colors[v].a })) << v << ": the triangle has no colours";
    }

    ASSERT_EQ(2u, body->GetSubMeshCount());
    MeshIndices32 quad(kMemTempAlloc), triangle(kMemTempAlloc);
    body->GetSubMeshTriangles(quad, 0);
    body->GetSubMeshTriangles(triangle, 1);
    // Mirroring reverses the winding, and swapping two corners of a triangle restores it: 0, 1, 2
    // becomes 0, 2, 1.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 2, 1, 0, 3, 2 }), std::vector<uint32_t>(quad.begin(), quad.end()));
    // The indices start at 4, not 0, because both sub-meshes index the mesh's one vertex array.
    EXPECT_EQ((std::vector<uint32_t>{ 4, 6, 5 }), std::vector<uint32_t>(triangle.begin(), triangle.end()));

    // Strongest bone first; the bind poses mirrored like the vertices.
    ASSERT_EQ(7u, body->GetSkin().size());
    EXPECT_FLOAT_EQ(1.0f, body->GetSkin()[0].weight[0]);
    EXPECT_EQ(0, body->GetSkin()[0].boneIndex[0]);
    // Vertex 2 is shared by two bones. Weight and bone index are sorted together: bone 1 with 0.75
    // comes before bone 0 with 0.25, and the weights add up to 1.
    EXPECT_FLOAT_EQ(0.75f, body->GetSkin()[2].weight[0]);
    EXPECT_EQ(1, body->GetSkin()[2].boneIndex[0]);
    EXPECT_FLOAT_EQ(0.25f, body->GetSkin()[2].weight[1]);
    EXPECT_EQ(0, body->GetSkin()[2].boneIndex[1]);
    EXPECT_EQ(1, body->GetSkin()[5].boneIndex[0]);
    ASSERT_EQ(2u, body->GetBindposes().size());
    // Column 3 holds the translation. Mirroring negates its x and leaves its y, while element (0,
    // 0) is negated twice and so stays 1.
    EXPECT_FLOAT_EQ(-0.5f, body->GetBindposes()[1].Get(0, 3));
    EXPECT_FLOAT_EQ(-1.0f, body->GetBindposes()[1].Get(1, 3));
    EXPECT_FLOAT_EQ(1.0f, body->GetBindposes()[0].Get(0, 0));
    ASSERT_EQ(2u, body->GetBoneNameHashes().size());
    // The hash covers the whole path below the root, not the bone's own name, and stands at the
    // same index as the bone's bind pose.
    EXPECT_EQ(PathHash("Figure/Hips"), body->GetBoneNameHashes()[0]);
    EXPECT_EQ(PathHash("Figure/Hips/Spine"), body->GetBoneNameHashes()[1]);
    EXPECT_EQ(PathHash("Figure/Hips"), body->GetRootBoneNameHash());
    // After the mirror the smallest x is the negated largest x of the source, so a box computed
    // before mirroring would be wrong here.
    EXPECT_FLOAT_EQ(-1.0f, body->GetLocalAABB().GetMin().x);

    // The OBJ's objects are sub-meshes; shared corners share vertices.
    Mesh* crate = Find<Mesh>("Crate");
    ASSERT_NE(nullptr, crate);
    const json& obj = m_Manifest["crate.obj"];
    // The vertex count tells whether corners were shared: with no sharing it would equal the sum
    // of the index counts below.
    EXPECT_EQ(obj["vertices"].get<uint32_t>(), crate->GetVertexCount());
    ASSERT_EQ(2u, crate->GetSubMeshCount());
    for (uint32_t s = 0; s < 2; s++)
    {
        MeshIndices32 indices(kMemTempAlloc);
        crate->GetSubMeshTriangles(indices, s);
        EXPECT_EQ(obj["subMeshIndexCounts"][s].get<size_t>(), indices.size()) << s;
    }
    // No tangents and no colours: the exact comparison shows that channels the file lacks are not
    // made up for this mesh.
    EXPECT_EQ((1u << kChannelVertex) | (1u << kChannelNormal) | (1u << kChannelTexCoord0), crate->GetAvailableChannels());
}

// Follows one walk clip through its forms: the curves with keys, the same curves sampled at a
// fixed rate, and its use in a controller. A human clip and a font are checked along the way.
TEST_F(DataBuilderAssetsRoundTrip, ClipsHaveTheChosenAnimationsCurvesAndFontsTheirFace)
{
    AnimationClip* walk = Find<AnimationClip>("Walk");
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(2, walk->GetWrapMode());
    ASSERT_EQ(1u, walk->GetPositionCurves().size());
    // Curves are grouped by what they move, and each carries the path of its target below the
    // model's root.
    const Vector3Curve& move = walk->GetPositionCurves()[0];
    EXPECT_EQ("Figure/Hips", std::string(move.path.c_str()));
    ASSERT_EQ(3, move.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.5f, move.curve.GetKey(1).time);
    EXPECT_FLOAT_EQ(-0.5f, move.curve.GetKey(1).value.x);
    EXPECT_FLOAT_EQ(1.0f, move.curve.GetKey(1).value.y);
    // The x goes from 0 to -0.5 in half a second, a slope of -1, and back to 0 in the next half, a
    // slope of 1. The middle key therefore has different slopes on its two sides.
    EXPECT_FLOAT_EQ(-1.0f, move.curve.GetKey(1).inSlope.x) << "linear keys slope towards their neighbours";
    EXPECT_FLOAT_EQ(1.0f, move.curve.GetKey(1).outSlope.x);

    ASSERT_EQ(1u, walk->GetRotationCurves().size());
    const QuaternionCurve& turn = walk->GetRotationCurves()[0];
    EXPECT_EQ("Figure/Hips/Spine", std::string(turn.path.c_str()));
    ASSERT_EQ(2, turn.curve.GetKeyCount());
    // A quarter turn about y has 0.7071 (the sine and cosine of 45 degrees) in y and w. Mirroring
    // on x reverses the turn, so y is negative.
    EXPECT_NEAR(-0.7071068f, turn.curve.GetKey(1).value.y, 1e-6);
    EXPECT_NEAR(0.7071068f, turn.curve.GetKey(1).value.w, 1e-6);
    // An infinite slope marks a key whose value is held until the next key instead of being
    // blended.
    EXPECT_TRUE(std::isinf(turn.curve.GetKey(0).outSlope.w)) << "a step";

    ASSERT_EQ(1u, walk->GetScaleCurves().size());
    const Vector3Curve& grow = walk->GetScaleCurves()[0];
    EXPECT_EQ("Figure/Body", std::string(grow.path.c_str()));
    ASSERT_EQ(2, grow.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, grow.curve.GetKey(0).outSlope.x) << "cubic-spline tangents as given";
    EXPECT_FLOAT_EQ(2.0f, grow.curve.GetKey(1).value.z);
    EXPECT_FLOAT_EQ(1.0f, walk->GetLength());

    // The same curves sampled for animators: 31 frames of 3 + 4 + 3 values, each curve bound
    // by its path and attribute.
    const ClipMuscleConstant* muscle = walk->GetMuscleClip();
    // The sampled form is a separate structure from the key curves above, so it is checked again
    // by value.
    ASSERT_NE(nullptr, muscle);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_FLOAT_EQ(0.0f, muscle->m_StartTime);
    EXPECT_FLOAT_EQ(1.0f, muscle->m_StopTime);
    const vavizav::animation::DenseClip& dense = muscle->m_Clip->m_DenseClip;
    // One second at 30 samples a second gives 31 frames, as both the first and the last moment are
    // stored. 31 frames of 10 values make the 310 below.
    EXPECT_EQ(31, dense.m_FrameCount);
    ASSERT_EQ(10u, dense.m_CurveCount);
    EXPECT_FLOAT_EQ(30.0f, dense.m_SampleRate);
    ASSERT_EQ(310u, dense.m_SampleArraySize);
    // Values are stored frame by frame. Time 0.5 is frame 15 of 30, and with 10 values a frame its
    // first value is at 150.
    const float* half = dense.m_SampleArray + 15 * 10;
    EXPECT_FLOAT_EQ(-0.5f, half[0]) << "the hips' x at 0.5";
    EXPECT_FLOAT_EQ(1.0f, half[1]);
    const dynamic_array<GenericBinding>& bindings = walk->GetBindingConstant().genericBindings;
    ASSERT_EQ(3u, bindings.size());
    // The bindings stand in the order of the values in a frame: the position's three, the
    // rotation's four, the scale's three. A binding out of order would make a bone read another's
    // values.
    EXPECT_EQ(AnimationNameHash("Figure/Hips"), bindings[0].path);
    EXPECT_EQ(1u, bindings[0].attribute);
    EXPECT_EQ(AnimationNameHash("Figure/Hips/Spine"), bindings[1].path);
    EXPECT_EQ(2u, bindings[1].attribute);
    EXPECT_EQ(3u, bindings[2].attribute);

    // A human clip from muscle-curve keys: one dense curve per named slot, in name order, over
    // the keys' whole range; a curve held past its own keys.
    AnimationClip* stride = Find<AnimationClip>("Stride");
    ASSERT_NE(nullptr, stride);
    EXPECT_EQ(3, stride->GetAnimationType());
    const ClipMuscleConstant* human = stride->GetMuscleClip();
    ASSERT_NE(nullptr, human);
    EXPECT_TRUE(human->m_LoopTime);
    EXPECT_FLOAT_EQ(1.0f, human->m_StopTime);
    // A slot is found from the hash of the curve's name, so the test need not know the slot
    // numbers.
    const int32_t leg = vavizav::animation::FindMuscleCurveSlot(AnimatorStringToHash("Left Upper Leg Front-Back"));
    const int32_t height = vavizav::animation::FindMuscleCurveSlot(AnimatorStringToHash("RootT.y"));
    int bound = 0;
    // Unbound slots hold -1. Counting the rest over the whole array shows that exactly the two
    // named curves are bound and no other slot by mistake.
    for (int32_t slot = 0; slot < ClipMuscleConstant::kIndexArraySize; slot++)
        bound += human->m_IndexArray[slot] != -1 ? 1 : 0;
    EXPECT_EQ(2, bound);
    // The entry of a slot is the column of its curve in the dense samples. "Left Upper Leg
    // Front-Back" sorts before "RootT.y", so they get 0 and 1.
    ASSERT_EQ(0, human->m_IndexArray[leg]);
    ASSERT_EQ(1, human->m_IndexArray[height]);
    const vavizav::animation::DenseClip& strideDense = human->m_Clip->m_DenseClip;
    ASSERT_EQ(31, strideDense.m_FrameCount);
    ASSERT_EQ(2u, strideDense.m_CurveCount);
    // With two curves, frame f of curve c is at f * 2 + c. The leg goes from -0.5 at frame 0
    // through 0 at frame 15 towards 0.5 at frame 30, so frame 25 gives 0.5 * 10 / 15 = 1/3.
    EXPECT_NEAR(-0.5f, strideDense.m_SampleArray[0], 1e-6f);
    EXPECT_NEAR(0.0f, strideDense.m_SampleArray[15 * 2], 1e-6f);
    EXPECT_NEAR(1.0f / 3.0f, strideDense.m_SampleArray[25 * 2], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, strideDense.m_SampleArray[1]) << "held before its one key";

    // The controller: its states, names, clips and parameter defaults.
    AnimatorController* moves = Find<AnimatorController>("Moves");
    ASSERT_NE(nullptr, moves);
    const vavizav::animation::ControllerConstant* constant = moves->GetAsset();
    ASSERT_NE(nullptr, constant);
    ASSERT_EQ(1u, constant->m_LayerCount);
    const vavizav::statemachine::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    ASSERT_EQ(3u, machine.m_StateConstantCount);
    const vavizav::statemachine::StateConstant& walking = *machine.m_StateConstantArray[1];
    // A state has two hashes: one of its bare name and one of its path with the layer in front.
    // Both are checked, since either may be used to look it up.
    EXPECT_EQ(AnimatorStringToHash("Walk"), walking.m_NameID);
    EXPECT_EQ(AnimatorStringToHash("Base Layer.Walk"), walking.m_PathID);
    EXPECT_FLOAT_EQ(2.0f, walking.m_Speed);
    EXPECT_FALSE(walking.m_IKOnFeet);
    EXPECT_TRUE(machine.m_StateConstantArray[0]->m_IKOnFeet) << "foot IK on unless a state turns it off";
    ASSERT_EQ(1u, walking.m_TransitionConstantCount);
    // A transition names its target by index in the state array, so the order of the states
    // matters.
    EXPECT_EQ(0u, walking.m_TransitionConstantArray[0]->m_DestinationState);
    // A hash cannot be turned back by itself: this passes only if the controller's data also
    // carries the strings.
    EXPECT_EQ("Base Layer.Idle", std::string(moves->StringFromID(AnimatorStringToHash("Base Layer.Idle")).c_str()));
    // The walk clip is listed once, however many motions use it; the blend tree's leaves below
    // refer to clips by their place in this list.
    ASSERT_EQ(1u, moves->GetAnimationClips().size());
    EXPECT_EQ(walk, (AnimationClip*)moves->GetAnimationClips()[0]);
    EXPECT_NE(nullptr, moves->GetAnimationSetBindings()) << "the clips bind";
    const vavizav::ValueArray& defaults = *constant->m_DefaultValues;
    ASSERT_EQ(2u, defaults.m_FloatCount);
    EXPECT_FLOAT_EQ(0.5f, defaults.m_FloatValues[0]);

    // A blend tree: a 1D root over a leaf and a cartesian 2D node, nodes in order, each inner
    // node before its children, the pair data of the 2D node made.
    namespace bt = vavizav::blendtree;
    // State 2 holds the blend tree. Its five nodes are the root (0), a leaf (1), the 2D node (2)
    // and the 2D node's two leaves (3 and 4).
    const vavizav::statemachine::StateConstant& moving = *machine.m_StateConstantArray[2];
    const bt::BlendTreeConstant* tree = vavizav::statemachine::GetBlendTreeConstant(&moving, 0);
    ASSERT_NE(nullptr, tree);
    ASSERT_EQ(5u, tree->m_NodeCount);
    const bt::BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
    EXPECT_EQ(uint32_t(bt::kBlend1D), root.m_BlendType);
    EXPECT_EQ(AnimatorStringToHash("Speed"), root.m_BlendEventID);
    ASSERT_EQ(2u, root.m_ChildCount);
    // Children are given as indices into the same node array, not as pointers.
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2 }), (std::vector<uint32_t>{ root.m_ChildIndices[0], root.m_ChildIndices[1] }));
    // The blend data is a separate block that a node may lack, so it is tested for null before it
    // is read.
    ASSERT_FALSE(root.m_Blend1dData.IsNull());
    EXPECT_EQ(1.0f, root.m_Blend1dData->m_ChildThresholdArray[1]);
    EXPECT_EQ(0u, tree->m_NodeArray[1]->m_ClipID) << "the leaf plays the controller's first clip";
    const bt::BlendTreeNodeConstant& plane = *tree->m_NodeArray[2];
    EXPECT_EQ(uint32_t(bt::kBlendFreeformCartesian2D), plane.m_BlendType);
    EXPECT_EQ(AnimatorStringToHash("Turn"), plane.m_BlendEventYID);
    EXPECT_EQ((std::vector<uint32_t>{ 3, 4 }), (std::vector<uint32_t>{ plane.m_ChildIndices[0], plane.m_ChildIndices[1] }));
    ASSERT_FALSE(plane.m_Blend2dData.IsNull());
    const vavizav::blendtree::Blend2dDataConstant& pairs = *plane.m_Blend2dData;
    // Two children make 2 * 2 = 4 ordered pairs, each child with itself included.
    ASSERT_EQ(4u, pairs.m_ChildPairVectorCount);
    // The pair from child i to child j is at i + j * 2, so the one from 0 to 1 is at 2. Its vector
    // is (1, 2), whose squared length is 5, hence the 0.2 below.
    EXPECT_EQ(1.0f, pairs.m_ChildPairVectorArray[0 + 1 * 2].x) << "from the first child to the second";
    EXPECT_EQ(2.0f, pairs.m_ChildPairVectorArray[0 + 1 * 2].y);
    EXPECT_FLOAT_EQ(0.2f, pairs.m_ChildPairAvgMagInvArray[0 + 1 * 2]) << "1 / |v|^2";
    // There is one neighbour list for each child. With two children, the first child's list must
    // hold just the second.
    ASSERT_EQ(2u, pairs.m_ChildNeighborListCount);
    ASSERT_EQ(1u, pairs.m_ChildNeighborListArray[0].m_Count);
    EXPECT_EQ(1u, pairs.m_ChildNeighborListArray[0].m_NeighborArray[0]);
    const bt::BlendTreeNodeConstant& reversed = *tree->m_NodeArray[4];
    // The duration is the inverse of the playing speed: 1 / -2 = -0.5.
    EXPECT_EQ(-0.5f, reversed.m_Duration) << "played at -2: backwards, twice as fast";
    EXPECT_TRUE(reversed.m_Mirror);
    // The three are nodes 1, 3 and 4; the two inner nodes play no clip themselves.
    EXPECT_EQ(3u, moving.m_LeafInfoArray[0].m_Count) << "three leaves";

    Font* sans = Find<Font>("Sans");
    ASSERT_NE(nullptr, sans);
    EXPECT_TRUE(sans->IsDynamic());
    ASSERT_FALSE(sans->GetFontNames().empty());
    EXPECT_EQ("DejaVu Sans", std::string(sans->GetFontNames()[0].c_str()));
    // The font file's bytes are stored in the data, so the player can draw glyphs without having
    // the font installed. Here their size is compared.
    EXPECT_EQ(ReadText(kDejaVuSans).size(), sans->GetFontData().size());
    EXPECT_EQ(20, sans->GetFontSize());
    // The ascent is measured in pixels at size 20. The range is wide because the exact value
    // depends on the font library's rounding.
    EXPECT_GT(sans->GetAscent(), 10.0f);
    EXPECT_LT(sans->GetAscent(), 20.0f);
    Texture* glyphs = sans->GetTexture();
    ASSERT_NE(nullptr, glyphs) << "a dynamic font gets the texture its glyphs go into";
    EXPECT_EQ("Sans Texture", std::string(glyphs->GetName()));
}

// The texture the builder makes beside a dynamic font is an object a material can name; a font
// given a texture of its own keeps it, and neither loads with an error.
TEST_F(DataBuilderAssetsRoundTrip, AFontsGlyphTextureIsNameableAndAGivenOneLoadsWithoutAnError)
{
    // The font and the material refer to the texture separately. Comparing both pointers shows
    // that the two references lead to one object.
    Font* sans = Find<Font>("Sans");
    Duroz::Material* lettering = Find<Duroz::Material>("Lettering");
    ASSERT_TRUE(sans != nullptr && lettering != nullptr);
    ASSERT_NE(nullptr, sans->GetTexture());
    EXPECT_EQ((Texture*)sans->GetTexture(), lettering->GetTexture(ShaderLab::FastPropertyName("_MainTex")));
    Font* own = Find<Font>("Own");
    Texture2D* glyphs = Find<Texture2D>("Glyphs");
    ASSERT_TRUE(own != nullptr && glyphs != nullptr);
    EXPECT_EQ((Texture*)glyphs, (Texture*)own->GetTexture());
    // The name is the font's with " Texture" added, so a texture made beside "Own" would be found
    // under exactly this name.
    EXPECT_EQ(nullptr, Find<Texture2D>("Own Texture")) << "no texture is made for a font that has one";
    // The message would come up while the font loads, so the log captured at the start is where to
    // look.
    EXPECT_EQ(std::string::npos, m_StartLog.find("No Texture memory")) << m_StartLog;
    // The font draws into the texture it was given.
    const uint16_t text[2] = { 'O', 'k' };
    EXPECT_TRUE(own->RequestCharactersInTexture(text, 2, 0, 0, nullptr, 0));
    // Checked after the request, so the texture must still have its one-channel format once glyphs
    // were drawn.
    EXPECT_EQ(kTexFormatAlpha8, glyphs->GetTextureFormat());
}

// A collection's first face, or the face the entry names: its family, and the face the player
// opens from the stored bytes.
TEST_F(DataBuilderAssetsRoundTrip, FontCollectionsGiveTheirFirstFaceOrTheNamedOne)
{
    struct Case
    {
        const char* font;
        const char* family;
    };
    // Both fonts are made from the same collection file, so the family name is what tells the two
    // faces apart.
    for (const Case& c : { Case{ "PairOne", "Pair One" }, Case{ "PairTwo", "Pair Two" } })
    {
        Font* font = Find<Font>(c.font);
        ASSERT_NE(nullptr, font) << c.font;
        EXPECT_TRUE(font->IsDynamic());
        ASSERT_FALSE(font->GetFontNames().empty());
        EXPECT_EQ(c.family, std::string(font->GetFontNames()[0].c_str())) << c.font;
        // The size is the same for both fonts, as the collection is stored whole and not cut down
        // to the face in use.
        EXPECT_EQ(ReadText(FontFixtureFolder() + "/collection/Pair.ttc").size(), font->GetFontData().size()) << "the whole collection";
        bool opened = false;
        // The cache is keyed by the face, so its keys are searched for the family. This comes
        // before the characters are requested below, so that request is not what opens the face.
        for (const auto& face : font->GetFaceCache())
            opened = opened || face.first.name == c.family;
        EXPECT_TRUE(opened) << c.font << " opens its face from the data";
        const uint16_t text[2] = { 'O', 'k' };
        EXPECT_TRUE(font->RequestCharactersInTexture(text, 2, 0, 0, nullptr, 0));
        // A width above 0 shows that the glyph was really made; a character that could not be
        // drawn would have none.
        EXPECT_GT(font->GetCharacterWidth('O', 0, 0), 0.0f) << c.font;
    }
}

// The renderer's bones and root bone are the scene's transforms by name, and the Animation
// component plays its clip from the level's load on, posing those transforms.
TEST_F(DataBuilderAssetsRoundTrip, ASkinnedModelHasItsBonesAndItsAnimationPlaysTheClipFromTheLoad)
{
    // "Body" names both a game object and a mesh, and "Walk" an animation clip; the lookups stay
    // clear because they search by class as well.
    Duroz::GameObject* model = FindGameObject("Model");
    Duroz::GameObject* body = FindGameObject("Body");
    Duroz::GameObject* hips = FindGameObject("Hips");
    Duroz::GameObject* spine = FindGameObject("Spine");
    ASSERT_TRUE(model != nullptr && body != nullptr && hips != nullptr && spine != nullptr);
    SkinnedMeshRenderer* skinned = body->QueryComponentExact<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, skinned);
    Mesh* mesh = Find<Mesh>("Body");
    EXPECT_EQ(mesh, skinned->GetMesh());
    ASSERT_EQ(2u, skinned->GetBones().size());
    // The order of the bones must be that of the mesh's bind poses and bone indices: Hips is 0 and
    // Spine is 1, as in the mesh test. Swapped bones would still load but would deform the wrong
    // vertices.
    EXPECT_EQ(hips->QueryComponentExact<Transform>(), (Transform*)skinned->GetBones()[0]);
    EXPECT_EQ(spine->QueryComponentExact<Transform>(), (Transform*)skinned->GetBones()[1]);
    EXPECT_EQ(hips->QueryComponentExact<Transform>(), (Transform*)skinned->GetRootBone());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(skinned->GetBones().size(), mesh->GetBindposes().size()) << "one bind pose a bone";
    ASSERT_EQ(1, skinned->GetMaterialCount());
    EXPECT_EQ(Find<Duroz::Material>("Quad"), (Duroz::Material*)skinned->GetMaterial(0));

    Animation* animation = model->QueryComponentExact<Animation>();
    ASSERT_NE(nullptr, animation);
    AnimationClip* walk = Find<AnimationClip>("Walk");
    // The component's own clip is also the one entry in its list of clips, so a count of 2 would
    // mean it was added twice.
    EXPECT_EQ(walk, animation->GetClip());
    ASSERT_EQ(1, animation->GetClipCount());
    // Tested before the test itself starts anything, so the component must have begun playing by
    // itself.
    EXPECT_TRUE(animation->IsPlaying("Walk")) << "played automatically once the level loaded";
    // Half way through, the hips are where the clip's curve puts them (mirrored on x).
    AnimationState* state = animation->GetState("Walk");
    ASSERT_NE(nullptr, state);
    // Setting the time does not move anything; Sample applies the pose at once, so the test need
    // not wait for a frame.
    state->SetTime(0.5f);
    animation->Sample();
    // These are the values of the clip's middle key, so this follows the curve from the source
    // file to the transform it moves.
    EXPECT_NEAR(-0.5f, hips->QueryComponentExact<Transform>()->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, hips->QueryComponentExact<Transform>()->GetLocalPosition().y, 1e-5f);
}

// A sprite is made in the builder as the engine makes it from the same texture and settings.
TEST_F(DataBuilderAssetsRoundTrip, SpritesHaveTheMeshTheEngineMakesFromTheirTexture)
{
    // The sprite has the same name as its texture; the two lookups differ by class.
    Sprite* chip = Find<Sprite>("Pattern");
    Texture2D* pattern = Find<Texture2D>("Pattern");
    ASSERT_NE(nullptr, chip);
    ASSERT_NE(nullptr, pattern);
    EXPECT_EQ(pattern, (Texture2D*)chip->GetRenderData().texture);
    // The rectangle starts at x 2 and is 6 wide and 4 high, so it reaches exactly to the right and
    // top edges of the 8 x 4 texture.
    EXPECT_EQ(Rectf(2, 0, 6, 4), chip->GetRect());
    // Pivot (0, 0): the rectangle's centre is 3 and 2 pixels right of and above it.
    EXPECT_FLOAT_EQ(-3.0f, chip->GetOffset().x);
    // The offset is the pivot minus the centre: 0 - 3 and 0 - 2, in pixels and not yet divided by
    // the 4 pixels a unit.
    EXPECT_FLOAT_EQ(-2.0f, chip->GetOffset().y);
    EXPECT_FLOAT_EQ(4.0f, chip->GetPixelsToUnits());

    // A reference sprite made in this process from the same inputs. Comparing with it avoids
    // writing out mesh numbers that would have to follow each change of the engine's sprite code.
    Sprite* expected = CreateObjectFromCode<Sprite>();
    expected->Initialize(pattern, Rectf(2, 0, 6, 4), Vector2f(0, 0), 4.0f, 0, 0, Vector4f(0, 0, 0, 0));
    const SpriteRenderData& made = chip->GetRenderData();
    const SpriteRenderData& engine = expected->GetRenderData();
    // The sizes must agree before the loop, which uses one index for both arrays.
    ASSERT_EQ(engine.vertices.size(), made.vertices.size());
    for (size_t v = 0; v < made.vertices.size(); v++)
    {
        EXPECT_FLOAT_EQ(engine.vertices[v].pos.x, made.vertices[v].pos.x) << v;
        EXPECT_FLOAT_EQ(engine.vertices[v].pos.y, made.vertices[v].pos.y) << v;
    }
    // Both index lists are copied into standard vectors so that they compare by content and print
    // when they differ.
    EXPECT_EQ(std::vector<uint16_t>(engine.indices.begin(), engine.indices.end()), std::vector<uint16_t>(made.indices.begin(), made.indices.end()));
    EXPECT_EQ(engine.uvTransform, made.uvTransform);
    // The raw settings word is compared as a whole, so a difference in any packed setting shows.
    EXPECT_EQ(engine.settingsRaw, made.settingsRaw);
    EXPECT_EQ(expected->GetBounds().m_Extent, chip->GetBounds().m_Extent);
    // The reference sprite belongs to no file or scene, so the test has to destroy it itself.
    DestroySingleObject(expected);

    // Without a rectangle the whole texture; a tight mesh needs 32 x 32 pixels, so 5 x 3 keeps
    // the quad.
    Sprite* whole = Find<Sprite>("Whole");
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(Rectf(0, 0, 5, 3), whole->GetRect());
    EXPECT_EQ(2u, whole->GetExtrude());
    // Four vertices are the corners of the plain quad, and the flag for a tight mesh must be off
    // to match.
    EXPECT_EQ(4u, whole->GetRenderData().vertices.size());
    EXPECT_EQ(0u, whole->GetRenderData().settingsRaw & SpriteRenderData::kTightMesh);
}

// A terrain asset: the heights of its text grid on the heightmap (columns along x, rows along
// z), its size, and one stored alphamap whose layers are the weight image's red and green.
TEST_F(DataBuilderAssetsRoundTrip, TerrainsHaveTheirHeightsSizeLayersAndStoredAlphamap)
{
    // The size is checked before the heights because its y, 10, scales them: a source height of
    // 0.5 must read back as 5.
    TerrainData* ground = Find<TerrainData>("Ground");
    Texture2D* photo = Find<Texture2D>("Photo");
    ASSERT_NE(nullptr, ground);
    ASSERT_NE(nullptr, photo);
    Heightmap& heightmap = ground->GetHeightmap();
    // 33 samples a side enclose 32 squares. The loop below relies on both sides being 33.
    ASSERT_EQ(33, heightmap.GetWidth());
    ASSERT_EQ(33, heightmap.GetHeight());
    EXPECT_EQ(Vector3f(64, 10, 32), ground->GetSize());
    // Column and row are passed in the same order on both sides, so a heightmap stored with its
    // axes swapped would fail. The tolerance of 10 / 32766, about 0.0003, allows for heights being
    // rounded when stored.
    for (int row = 0; row < 33; row++)
        for (int column = 0; column < 33; column++)
            ASSERT_NEAR(TerrainSourceHeight(column, row) * 10.0f, heightmap.GetHeight(column, row), 10.0f / 32766.0f) << column << ", " << row;

    SplatDatabase& splats = ground->GetSplatDatabase();
    // Two layers take two channels, so they fit into a single alphamap texture.
    ASSERT_EQ(2, splats.GetDepth());
    EXPECT_EQ(Find<Texture2D>("Pattern"), splats.GetSplatPrototypes()[0].texture.Resolve());
    ASSERT_EQ(1, splats.GetAlphamapTextureCount());
    EXPECT_EQ(16, splats.GetAlphamapResolution());
    Texture2D* alphamap = splats.GetAlphamapTexture(0);
    ASSERT_NE(nullptr, alphamap);
    EXPECT_TRUE(alphamap->IsPersistent()) << "the alphamap was made at load, not read from the data";
    // The layers of a texel lie side by side: layer 1 of the texel at x 3, y 2 is at (2 * 16 + 3)
    // * 2 + 1 = 71.
    std::vector<float> weights(16 * 16 * 2);
    splats.GetAlphamaps(0, 0, 16, 16, weights.data());
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
        {
            // The weights come from the photo's red and green, read from the loaded texture so
            // that JPEG loss is the same on both sides. One step of a byte, 1 / 255, is allowed,
            // plus a little for float rounding.
            const ColorRGBAf source = photo->GetPixel(0, x, y);
            ASSERT_NEAR(source.r, weights[(y * 16 + x) * 2], 1.0f / 255.0f + 1e-4f) << x << ", " << y;
            ASSERT_NEAR(source.g, weights[(y * 16 + x) * 2 + 1], 1.0f / 255.0f + 1e-4f) << x << ", " << y;
        }
}

// A navigation mesh keeps its tile set's bytes as the file has them and the terrains it lists.
TEST_F(DataBuilderAssetsRoundTrip, NavigationMeshesKeepTheirTileSetAndTheirTerrains)
{
    NavMesh* walk = Find<NavMesh>("Walk");
    ASSERT_NE(nullptr, walk);
    const std::vector<uint8_t> source = ReadNavigationFixture("set_2x2");
    // Without this an unreadable fixture would equal a mesh that loaded empty, and the test would
    // pass with nothing compared.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(source, std::vector<uint8_t>(walk->GetMeshData().begin(), walk->GetMeshData().end()));
    ASSERT_EQ(1u, walk->GetHeightmaps().size());
    EXPECT_EQ(Vector3f(1, 2, 3), walk->GetHeightmaps()[0].position);
    // The terrain is stored as a reference beside its position; resolving it must give the same
    // object the terrain test finds by name.
    EXPECT_EQ(Find<TerrainData>("Ground"), walk->GetHeightmaps()[0].terrainData.Resolve());
}

// The built-in file holds what the engine asks for by name: the default font with its material
// and shader, the spot cookie, the primitives' meshes and the sprites' material; the shader map
// finds built-in and content shaders by the names they declare.
TEST_F(DataBuilderAssetsRoundTrip, BuiltInResourcesLoadByTheirTableNamesAndShadersByTheirOwn)
{
    // The table is keyed by class and name together. "Arial.ttf" is asked for three times here,
    // giving a font, its material and its glyph texture.
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    Font* arial = table.GetResource<Font>("Arial.ttf");
    ASSERT_NE(nullptr, arial);
    EXPECT_EQ(arial, GetBuiltinFont());
    Duroz::Material* text = table.GetResource<Duroz::Material>("Arial.ttf");
    ASSERT_NE(nullptr, text);
    // The font's reference to its material and the table's entry must lead to the same object,
    // since text may reach the material either way.
    EXPECT_EQ(text, (Duroz::Material*)arial->GetDefaultMaterial());
    ASSERT_NE(nullptr, text->GetShader());
    EXPECT_EQ(table.GetResource<Shader>("Font.shader"), text->GetShader());
    EXPECT_EQ("Text/Font", std::string(text->GetShader()->GetShaderName().c_str()));
    EXPECT_EQ(table.GetResource<Texture2D>("Arial.ttf"), text->GetTexture(ShaderLab::FastPropertyName("_MainTex")));

    // The scene's renderer refers to the built-ins by their table names.
    Duroz::GameObject* stage = nullptr;
    // Lists the loaded game objects and picks the scene's one by name; FindObjectsOfType filters
    // by class alone.
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    FindObjectsOfType(kClassID_GameObject, &gameObjects, false);
    for (Object* object : gameObjects)
    {
        if (strcmp(object->GetName(), "Stage") == 0)
            stage = static_cast<Duroz::GameObject*>(object);
    }
    ASSERT_NE(nullptr, stage);
    MeshRenderer* renderer = stage->QueryComponentExact<MeshRenderer>();
    MeshFilter* filter = stage->QueryComponentExact<MeshFilter>();
    ASSERT_NE(nullptr, renderer);
    ASSERT_NE(nullptr, filter);
    ASSERT_EQ(1, renderer->GetMaterialCount());
    // The scene names its material and mesh by table name. Comparing pointers shows that these
    // were bound to the built-in objects and not copied into the level.
    EXPECT_EQ(text, (Duroz::Material*)renderer->GetMaterial(0));
    EXPECT_EQ(table.GetResource<Mesh>("Quad.fbx"), (Mesh*)filter->GetSharedMesh());

    Texture2D* cookie = table.GetResource<Texture2D>("Soft.psd");
    ASSERT_NE(nullptr, cookie);
    EXPECT_EQ(kTexFormatAlpha8, cookie->GetTextureFormat());
    EXPECT_EQ(64, cookie->GetDataWidth());
    EXPECT_TRUE(cookie->HasMipMap());
    ASSERT_NE(nullptr, cookie->GetRawImageData());
    // One byte a texel, so the index is row * 64 + column: row 32, column 32 is next to the
    // centre, and index 0 is a corner.
    EXPECT_GT(cookie->GetRawImageData()[32 * 64 + 32], 250) << "bright in the middle";
    EXPECT_EQ(0, cookie->GetRawImageData()[0]) << "dark at the border";

    // Meshes: vertex counts, extents, and every triangle facing away from the centre.
    const struct
    {
        // The extent is half the size, so the plane is 10 x 10 and the capsule is 2 high. The cube
        // has 24 vertices, four for each of six faces, because corners with different normals
        // cannot be shared; the plane has 11 * 11 = 121.
        const char* name;
        uint32_t vertices;
        Vector3f extent;
    } meshes[] = {
        { "Cube.fbx", 24, Vector3f(0.5f, 0.5f, 0.5f) },       { "Quad.fbx", 4, Vector3f(0.5f, 0.5f, 0) },
        { "New-Plane.fbx", 121, Vector3f(5, 0, 5) },          { "New-Sphere.fbx", 17 * 25, Vector3f(0.5f, 0.5f, 0.5f) },
        { "New-Cylinder.fbx", 2 * 21 + 2 * 22, Vector3f(0.5f, 1, 0.5f) }, { "New-Capsule.fbx", 18 * 25, Vector3f(0.5f, 1, 0.5f) },
    };
    for (const auto& m : meshes)
    {
        // Adds the mesh's name to any failure inside the loop, where the line alone would not tell
        // which mesh it was.
        SCOPED_TRACE(m.name);
        Mesh* mesh = table.GetResource<Mesh>(m.name);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(m.vertices, mesh->GetVertexCount());
        for (int axis = 0; axis < 3; axis++)
            EXPECT_NEAR(m.extent[axis], mesh->GetLocalAABB().m_Extent[axis], 1e-3f) << axis;
        EXPECT_NE(0u, mesh->GetAvailableChannels() & (1u << kChannelTangent));
        std::vector<Vector3f> positions(mesh->GetVertexCount()), normals(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        mesh->GetNormals(normals.data());
        MeshIndices32 indices(kMemTempAlloc);
        mesh->GetSubMeshTriangles(indices, 0);
        // The loop reads three indices at a time, so a count that is no multiple of 3 would run
        // past the end.
        ASSERT_EQ(0u, indices.size() % 3);
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            const Vector3f& a = positions[indices[i]];
            // The cross product of two edges points to the side the triangle faces, and its length
            // is twice the area. A collapsed triangle gives nearly zero and has no direction to
            // test.
            const Vector3f facing = Cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
            if (SqrMagnitude(facing) < 1e-10f)
                continue; // the poles' collapsed triangles
            // A positive dot product means less than 90 degrees between the winding's side and the
            // stored normal. A triangle wound the wrong way gives a negative one.
            EXPECT_GT(Dot(facing, normals[indices[i]]), 0.0f) << "triangle " << i / 3;
        }
    }

    // Light volumes: closed round the origin (the pyramid round its apex's cone), every face
    // facing out and, for the spheres, every face plane at least 1 from the centre.
    const struct
    {
        const char* name;
        uint32_t triangles;
        // A point known to lie within the volume. The pyramid needs its own, on its axis at z
        // 0.75, because the origin is not in its interior.
        Vector3f inside;
        float inradius;
    } volumes[] = {
        { "icosahedron.fbx", 20, Vector3f(0, 0, 0), 1.0f },
        { "icosphere.fbx", 320, Vector3f(0, 0, 0), 1.0f },
        { "pyramid.fbx", 6, Vector3f(0, 0, 0.75f), 0.0f },
    };
    for (const auto& v : volumes)
    {
        SCOPED_TRACE(v.name);
        Mesh* mesh = table.GetResource<Mesh>(v.name);
        ASSERT_NE(nullptr, mesh);
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        MeshIndices32 indices(kMemTempAlloc);
        mesh->GetSubMeshTriangles(indices, 0);
        // The closed shapes have fixed triangle counts: 20 faces for the icosahedron, and 20 * 4 *
        // 4 = 320 once each face has been split in four twice.
        ASSERT_EQ(v.triangles * 3, indices.size());
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            const Vector3f& a = positions[indices[i]];
            const Vector3f n = Normalize(Cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a));
            // Not negative means that the inside point lies behind or on the face's plane, so the
            // face looks outwards.
            EXPECT_GE(Dot(n, a - v.inside), 0.0f) << "triangle " << i / 3;
            // For a unit normal this is the plane's distance from the origin. At least 1 means a
            // unit sphere fits inside the mesh, so a light drawn with it is not clipped at its
            // edge. The pyramid's 0 lets planes pass through the origin.
            EXPECT_GE(Dot(n, a), v.inradius) << "triangle " << i / 3;
        }
    }
    Duroz::Material* sprites = table.GetResource<Duroz::Material>("Sprites-Default.mat");
    ASSERT_NE(nullptr, sprites);
    // The material's reference must resolve to the table's own shader object.
    EXPECT_EQ(table.GetResource<Shader>("Sprites-Default.shader"), sprites->GetShader());

    ScriptMapper* mapper = GetScriptMapperPtr();
    ASSERT_NE(nullptr, mapper);
    const struct
    {
        // A shader has two names: the table knows it by file name, the mapper by the name its text
        // declares. Each row ties the two together, and the last two rows do so for shaders of the
        // content.
        const char* declared;
        Shader* expected;
    } shaders[] = {
        { "Hidden/Camera-DepthTexture", table.GetResource<Shader>("Camera-DepthTexture.shader") },
        { "Hidden/Camera-DepthNormalTexture", table.GetResource<Shader>("Camera-DepthNormalTexture.shader") },
        { "Text/Font", table.GetResource<Shader>("Font.shader") },
        { "Sprites/Default", table.GetResource<Shader>("Sprites-Default.shader") },
        { "Hidden/BlitCopy", table.GetResource<Shader>("Internal-BlitCopy.shader") },
        { "Hidden/Internal-GUITexture", table.GetResource<Shader>("Internal-GUITexture.shader") },
        { "Hidden/Internal-GUITextureClip", table.GetResource<Shader>("Internal-GUITextureClip.shader") },
        { "Hidden/Internal-GUITextureClipText", table.GetResource<Shader>("Internal-GUITextureClipText.shader") },
        { "Hidden/Internal-GUITextureBlit", table.GetResource<Shader>("Internal-GUITextureBlit.shader") },
        { "Hidden/Internal-Flare", table.GetResource<Shader>("Internal-Flare.shader") },
        { "Hidden/Internal-Halo", table.GetResource<Shader>("Internal-Halo.shader") },
        { "Hidden/Shadow-ScreenBlur", table.GetResource<Shader>("Shadow-ScreenBlur.shader") },
        { "Hidden/Shadow-ScreenBlurRotated", table.GetResource<Shader>("Shadow-ScreenBlurRotated.shader") },
        { "Hidden/Internal-CombineDepthNormals", table.GetResource<Shader>("Internal-CombineDepthNormals.shader") },
        { "Hidden/Internal-PrePassLighting", table.GetResource<Shader>("Internal-PrePassLighting.shader") },
        { "Hidden/Internal-PrePassCollectShadows", table.GetResource<Shader>("Internal-PrePassCollectShadows.shader") },
        { "Test/Unlit", Find<Shader>("Unlit") },
        { "Test/Base", Find<Shader>("Base") },
    };
    for (const auto& s : shaders)
    {
        // Asserted first, because a shader missing from the table and from the mapper would
        // otherwise compare equal as two nulls.
        ASSERT_NE(nullptr, s.expected) << s.declared;
        EXPECT_EQ(s.expected, mapper->FindShader(s.declared)) << s.declared;
        EXPECT_EQ(s.declared, std::string(s.expected->GetShaderName().c_str())) << "the text parses to its name";
    }
}

// Goes from the skin object into its managed instance and reads the fields there, so it covers the
// script's binding and its stored values as well as the native object.
TEST_F(DataBuilderAssetsRoundTrip, TheBuiltInSkinLoadsWithItsRoleStylesTexturesFontAndToolbarVariants)
{
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    // Asked for by class ID, because the result is a MonoBehaviour whose real type is given by its
    // script; the script's class name is checked below.
    Object* skinObject = table.GetResource(kClassID_MonoBehaviour, "RiziVoru/RiziVoru.guiskin");
    ASSERT_NE(nullptr, skinObject);
    EXPECT_EQ(skinObject, GetBuiltinSkin(0));
    EXPECT_EQ(skinObject, GetDefaultSkin());
    EXPECT_EQ(nullptr, GetBuiltinSkin(1)) << "only slot 0 is ever filled";
    MonoBehaviour& skin = *static_cast<MonoBehaviour*>(skinObject);
    EXPECT_EQ("RivizAdudiv.GUISkin", std::string(skin.GetScriptClassName().c_str()));
    // The terrain's script stands beside the skin's, as level loading looks it up.
    MonoScript* terrainScript = static_cast<MonoScript*>(table.GetResource(kClassID_MonoScript, "Terrain"));
    ASSERT_NE(nullptr, terrainScript);
    // Having a class means that the script was matched with the managed type in its assembly; the
    // names alone would not show that.
    EXPECT_NE(nullptr, terrainScript->GetClass());
    EXPECT_STREQ("Terrain", terrainScript->GetScriptClassName().c_str());
    EXPECT_STREQ("RivizAdudiv", terrainScript->GetNameSpace().c_str());
    // The managed object behind the component. The fields below are read from it, so it has to
    // exist first.
    MonoObject* instance = skin.GetInstance();
    ASSERT_NE(nullptr, instance);
    // Reads a field that holds an object reference and returns null if there is no such field. It
    // uses EXPECT because gtest's ASSERT returns without a value, which a function returning a
    // pointer cannot do.
    auto field = [](MonoObject* object, const char* name) -> MonoObject* {
        MonoClassField* found = mono_class_get_field_from_name(mono_object_get_class(object), name);
        EXPECT_NE(nullptr, found) << name;
        MonoObject* value = nullptr;
        if (found != nullptr)
            mono_field_get_value(object, found, &value);
        return value;
    };

    Font* arial = table.GetResource<Font>("Arial.ttf");
    ASSERT_NE(nullptr, arial);
    // The managed field holds the wrapper object, so the font is compared through its own wrapper
    // and not as a native pointer.
    EXPECT_EQ(GetScriptingObject(arial), field(instance, "m_Font"));

    // Each slot's style is named by its role key and draws its normal state with the texture the
    // table names.
    const struct
    {
        // One row for each style: the field in the skin, the style's name and the texture of its
        // normal state. A null texture means that the style must draw no background.
        const char* field;
        const char* role;
        const char* normal;
    } slots[] = {
        { "m_Box", "box", "RiziVoru/box.png" },
        { "m_Button", "button", "RiziVoru/button.png" },
        { "m_Toggle", "toggle", "RiziVoru/toggle.png" },
        { "m_Label", "label", nullptr },
        { "m_TextField", "textField", "RiziVoru/textfield.png" },
        { "m_TextArea", "textArea", "RiziVoru/textfield.png" },
        { "m_Window", "window", "RiziVoru/window.png" },
        { "m_HorizontalSlider", "horizontalSlider", "RiziVoru/horizontalslider.png" },
        { "m_HorizontalSliderThumb", "horizontalSliderThumb", "RiziVoru/slider thumb.png" },
        { "m_VerticalSlider", "verticalSlider", "RiziVoru/verticalslider.png" },
        { "m_VerticalSliderThumb", "verticalSliderThumb", "RiziVoru/slider thumb.png" },
        { "m_HorizontalScrollbar", "horizontalScrollbar", "RiziVoru/horizontal scrollbar.png" },
        { "m_HorizontalScrollbarThumb", "horizontalScrollbarThumb", "RiziVoru/horizontal scrollbar thumb.png" },
        { "m_HorizontalScrollbarLeftButton", "horizontalScrollbarLeftButton", nullptr },
        { "m_HorizontalScrollbarRightButton", "horizontalScrollbarRightButton", nullptr },
        { "m_VerticalScrollbar", "verticalScrollbar", "RiziVoru/vertical scrollbar.png" },
        { "m_VerticalScrollbarThumb", "verticalScrollbarThumb", "RiziVoru/vertical scrollbar thumb.png" },
        { "m_VerticalScrollbarUpButton", "verticalScrollbarUpButton", nullptr },
        { "m_VerticalScrollbarDownButton", "verticalScrollbarDownButton", nullptr },
        { "m_ScrollView", "scrollView", nullptr },
    };
    for (const auto& slot : slots)
    {
        SCOPED_TRACE(slot.field);
        // The managed style wraps a native GUIStyle, which is fetched here so that its states can
        // be read directly.
        GUIStyle* style = GetScriptEngineValue<GUIStyle>(field(instance, slot.field));
        ASSERT_NE(nullptr, style);
        EXPECT_EQ(slot.role, std::string(style->name.c_str()));
        Object* normal = slot.normal != nullptr ? table.GetResource(kClassID_Texture2D, slot.normal) : nullptr;
        if (slot.normal != nullptr)
        {
            // A texture missing from the table must fail here, or it would match a style whose
            // background is missing too.
            ASSERT_NE(nullptr, normal) << slot.normal;
        }
        EXPECT_EQ(normal, (Object*)style->states[0].background);
        // Instance ID 0 means that no object is referred to.
        EXPECT_EQ(0, style->font.GetInstanceID()) << "styles draw with the skin's or the default font";
    }
    GUIStyle* button = GetScriptEngineValue<GUIStyle>(field(instance, "m_Button"));
    ASSERT_NE(nullptr, button);
    // State 0 is the normal one tested above; here 1 must have the hover texture and 4 the "on"
    // texture.
    EXPECT_EQ(table.GetResource(kClassID_Texture2D, "RiziVoru/button hover.png"), (Object*)button->states[1].background);
    EXPECT_EQ(table.GetResource(kClassID_Texture2D, "RiziVoru/button on.png"), (Object*)button->states[4].background);
    EXPECT_EQ(3, button->border.left);
    EXPECT_EQ(3, button->border.bottom);

    // The field holds a managed array, which is itself an object, so the reference from the helper
    // can be viewed as a MonoArray.
    MonoArray* custom = reinterpret_cast<MonoArray*>(field(instance, "m_CustomStyles"));
    ASSERT_NE(nullptr, custom);
    // The length is asserted because mono_array_get below is used with indices 0 to 2.
    ASSERT_EQ(3u, (unsigned)mono_array_length(custom)) << "the toolbar's variants of the button";
    const char* const variants[] = { "button first", "button middle", "button last" };
    for (int i = 0; i < 3; i++)
    {
        GUIStyle* variant = GetScriptEngineValue<GUIStyle>(mono_array_get(custom, MonoObject*, i));
        ASSERT_NE(nullptr, variant) << i;
        EXPECT_EQ(variants[i], std::string(variant->name.c_str())) << i;
        // The variants take the left margin from the plain button, so a change to the button's
        // margin has to reach them too.
        EXPECT_EQ(button->margin.left, variant->margin.left) << i;
    }
    MonoObject* settings = field(instance, "m_Settings");
    ASSERT_NE(nullptr, settings);
    // Looked up by hand, because the helper above reads object references and this field is a
    // float stored by value.
    MonoClassField* flash = mono_class_get_field_from_name(mono_object_get_class(settings), "m_CursorFlashSpeed");
    ASSERT_NE(nullptr, flash);
    float flashSpeed = 0.0f;
    mono_field_get_value(settings, flash, &flashSpeed);
    EXPECT_EQ(-1.0f, flashSpeed);

    // Every texture of the table is an 8 x 8 nine-slice image: clear corners, an opaque edge.
    const char* const textures[] = { "box", "button", "button active", "button hover", "button on", "button on hover", "toggle", "toggle active",
                                     "toggle hover", "toggle on", "toggle on hover", "toggle on active", "textfield", "textfield hover",
                                     "textfield on", "window", "window on", "horizontalslider", "verticalslider", "slider thumb",
                                     "slider thumb active", "slidert humb hover", "horizontal scrollbar", "horizontal scrollbar thumb",
                                     "vertical scrollbar", "vertical scrollbar thumb" };
    for (const char* name : textures)
    {
        SCOPED_TRACE(name);
        // The table's key is put together from the folder, the name and the extension: "box"
        // becomes "RiziVoru/box.png". The names are matched letter by letter, so the list must
        // keep the table's spelling.
        Texture2D* texture = table.GetResource<Texture2D>((std::string("RiziVoru/") + name + ".png").c_str());
        ASSERT_NE(nullptr, texture);
        ASSERT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());
        // The fixed offsets below are worked out for 8 x 8 texels of four bytes, so size and
        // format are asserted before the bytes are read.
        ASSERT_EQ(8, texture->GetDataWidth());
        ASSERT_EQ(8, texture->GetDataHeight());
        const uint8_t* texels = texture->GetRawImageData();
        ASSERT_NE(nullptr, texels);
        // Byte 3 is the alpha of the first texel. The opposite corner's is at (7 * 8 + 7) * 4 + 3
        // = 255, the last byte of the image.
        EXPECT_EQ(0, texels[3]) << "corner";
        EXPECT_EQ(0, texels[(7 * 8 + 7) * 4 + 3]) << "corner";
        // Column 3 of the first row lies between the corners, where the border must be nearly
        // opaque.
        EXPECT_GE(texels[(0 * 8 + 3) * 4 + 3], 200) << "edge";
    }
    // The "on" toggles carry their mark; the plain one does not.
    const uint8_t* on = table.GetResource<Texture2D>("RiziVoru/toggle on.png")->GetRawImageData();
    const uint8_t* off = table.GetResource<Texture2D>("RiziVoru/toggle.png")->GetRawImageData();
    // Compares the red of texel (3, 3), at byte (3 * 8 + 3) * 4 = 108, near the middle where the
    // mark is. A margin of 100 keeps a slight difference in shading from passing as a mark.
    EXPECT_GT(on[(3 * 8 + 3) * 4], off[(3 * 8 + 3) * 4] + 100);
}
