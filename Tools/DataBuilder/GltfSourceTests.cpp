// glTF models as exporters write them, read from the fixture generator's files: unnamed nodes
// named by their index in every path, clips that rest until their first key, morph targets as
// blend shapes with their weight curves, sparse accessors, and the files the builder refuses.
#include <gtest/gtest.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tools/DataBuilder/DataBuilderTestContent.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/GltfSource.h"
#include "Tools/DataBuilder/MeshGeometry.h"

namespace
{
    using nlohmann::json;

    class DataBuilderGltfSource : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            m_Folder = std::filesystem::canonical(AssetSourceFixtureFolder()).string();
            m_Manifest = json::parse(DataBuilderContent::ReadText(m_Folder + "/manifest.json"));
        }

        GltfSource Open(const std::string& file) { return GltfSource(m_Folder + "/" + file, file, m_Folder, "/objects/0/file"); }

        // As the builder makes its objects: reset to their defaults.
        template<class T>
        static T* Made()
        {
            T* object = Create<T>();
            object->Reset();
            return object;
        }

        static GltfSelector ByName(const std::string& name)
        {
            GltfSelector selector;
            selector.kind = GltfSelector::kByName;
            selector.name = name;
            return selector;
        }
        static GltfSelector ByIndex(int index)
        {
            GltfSelector selector;
            selector.kind = GltfSelector::kByIndex;
            selector.index = index;
            return selector;
        }

        // The line a refused file gives, empty when it is read.
        std::string RefusalOf(const std::string& file, bool clip)
        {
            try
            {
                GltfSource source = Open(file);
                if (clip)
                {
                    AnimationClip* made = Made<AnimationClip>();
                    source.ReadClip(GltfSelector(), *made);
                }
                else
                {
                    MeshGeometry geometry;
                    source.ReadMesh(GltfSelector(), geometry);
                }
            }
            catch (const ContentError& error)
            {
                return error.what();
            }
            return std::string();
        }

        std::string m_Folder;
        json m_Manifest;
    };

    Vector3f Vec3(const json& value)
    {
        return Vector3f(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    }

    // The model's right-handed x becomes the engine's left-handed -x.
    Vector3f Mirrored(const Vector3f& v)
    {
        return Vector3f(-v.x, v.y, v.z);
    }
}

TEST_F(DataBuilderGltfSource, UnnamedNodesAreNamedByTheirIndexInBoneHashesAndCurvePaths)
{
    MeshGeometry geometry;
    Open("unnamed.gltf").ReadMesh(GltfSelector(), geometry);
    const json& paths = m_Manifest["unnamed.gltf"]["bonePaths"];
    ASSERT_EQ(2u, geometry.boneNameHashes.size());
    for (size_t b = 0; b < 2; b++)
        EXPECT_EQ(BonePathHash(paths[b].get<std::string>()), geometry.boneNameHashes[b]) << paths[b];
    EXPECT_NE(geometry.boneNameHashes[0], geometry.boneNameHashes[1]) << "each joint its own transform";
    EXPECT_EQ(BonePathHash("node0/node1"), geometry.rootBoneNameHash) << "the skin's first joint, without a skeleton";

    AnimationClip* clip = Made<AnimationClip>();
    Open("unnamed.gltf").ReadClip(GltfSelector(), *clip);
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_EQ("node0/node1/Tip", std::string(clip->GetRotationCurves()[0].path.c_str())) << "a named node keeps its name";
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    EXPECT_EQ("node0/node1", std::string(clip->GetPositionCurves()[0].path.c_str()));
}

// A name the file gives as "" is kept: that node is the object the clip plays on, and its
// children are that object's (the game's clips move the object they play on this way).
TEST_F(DataBuilderGltfSource, ANodeNamedEmptyIsTheObjectItselfAndItsChildrenComeBelowIt)
{
    MeshGeometry geometry;
    Open("empty_named_root.gltf").ReadMesh(GltfSelector(), geometry);
    const json& paths = m_Manifest["empty_named_root.gltf"]["bonePaths"];
    ASSERT_EQ(2u, geometry.boneNameHashes.size());
    for (size_t b = 0; b < 2; b++)
        EXPECT_EQ(BonePathHash(paths[b].get<std::string>()), geometry.boneNameHashes[b]) << paths[b];
    AnimationClip* clip = Made<AnimationClip>();
    Open("empty_named_root.gltf").ReadClip(GltfSelector(), *clip);
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_EQ("node1/Tip", std::string(clip->GetRotationCurves()[0].path.c_str()));
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    EXPECT_EQ("node1", std::string(clip->GetPositionCurves()[0].path.c_str()));
}

TEST_F(DataBuilderGltfSource, AClipRestsAtItsFirstKeysUntilTheyComeAndKeepsTheLastKeyAsItsLength)
{
    AnimationClip* clip = Made<AnimationClip>();
    Open("unnamed.gltf").ReadClip(GltfSelector(), *clip);
    const json& facts = m_Manifest["unnamed.gltf"]["unnamed"];
    const float first = facts["times"][0].get<float>(), last = facts["times"][1].get<float>();
    clip->ClipWasModified();
    EXPECT_EQ(std::make_pair(0.0f, last), clip->GetRange());

    // LINEAR rotation: held until 1.25, then half way at the middle (mirrored: y and z negate).
    AnimationCurveQuat& turn = clip->GetRotationCurves()[0].curve;
    for (float time : { 0.0f, 0.5f, first })
    {
        const Quaternionf q = turn.Evaluate(time);
        EXPECT_NEAR(0.0f, q.z, 1e-6f) << time;
        EXPECT_NEAR(1.0f, q.w, 1e-6f) << time;
    }
    EXPECT_NEAR(-0.7071068f, turn.Evaluate(last).z, 1e-6f);
    const float middle = (first + last) / 2;
    EXPECT_NEAR(-0.7071068f / 2, turn.Evaluate(middle).z, 1e-3f);
    // STEP translation: the first value until the last key.
    AnimationCurveVec3& move = clip->GetPositionCurves()[0].curve;
    EXPECT_FLOAT_EQ(0.0f, move.Evaluate(0.0f).y);
    EXPECT_FLOAT_EQ(0.0f, move.Evaluate(middle).y);
    EXPECT_FLOAT_EQ(1.0f, move.Evaluate(last).y);

    // The animators' sampling covers the same range: rest frames first.
    ASSERT_TRUE(clip->BuildDenseMuscleClip(30.0f));
    const ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(nullptr, muscle);
    EXPECT_FLOAT_EQ(0.0f, muscle->m_StartTime);
    EXPECT_FLOAT_EQ(last, muscle->m_StopTime);
    EXPECT_FLOAT_EQ(last, clip->GetLength());
    const vavizav::animation::DenseClip& dense = muscle->m_Clip->m_DenseClip;
    EXPECT_EQ(76, dense.m_FrameCount);
    // Frame 30 (1 s): positions come first (3), then the rotation's x, y, z, w.
    EXPECT_NEAR(1.0f, dense.m_SampleArray[30 * dense.m_CurveCount + 6], 1e-6f);
}

TEST_F(DataBuilderGltfSource, MorphTargetsBecomeBlendShapesNamedByTheMeshOrByIndex)
{
    const json& facts = m_Manifest["morph.gltf"]["morph"];
    MeshGeometry face;
    Open("morph.gltf").ReadMesh(ByName("Face"), face);
    ASSERT_EQ(2u, face.blendShapes.size());
    const MeshGeometry::BlendShape& smile = face.blendShapes[0];
    const MeshGeometry::BlendShape& frown = face.blendShapes[1];
    EXPECT_EQ("Smile", smile.name);
    EXPECT_EQ("Frown", frown.name);
    EXPECT_TRUE(smile.normals.empty());
    const int frowned = facts["frown"][0].get<int>();
    ASSERT_EQ(3u, frown.vertices.size());
    EXPECT_EQ(Vec3(facts["frown"][1]), frown.vertices[(size_t)frowned]);
    ASSERT_EQ(3u, frown.normals.size());
    EXPECT_EQ(Vec3(facts["frownNormal"]), frown.normals[(size_t)frowned]);

    // As the engine keeps them: one frame each at full weight, holding the vertices it moves.
    Mesh* mesh = Made<Mesh>();
    face.Store(*mesh, "/objects/0");
    ASSERT_EQ(2u, mesh->GetBlendShapeChannelCount());
    EXPECT_EQ(0, mesh->GetBlendShapeIndex("Smile"));
    EXPECT_EQ(1, mesh->GetBlendShapeIndex("Frown"));
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    ASSERT_EQ(2u, shapes.shapes.size());
    EXPECT_EQ(1u, shapes.shapes[1].vertexCount);
    EXPECT_EQ((uint32_t)frowned, shapes.vertices[shapes.shapes[1].firstVertex].index);
    EXPECT_TRUE(shapes.shapes[1].hasNormals);
    EXPECT_FALSE(shapes.shapes[0].hasNormals);
    EXPECT_EQ(kBlendShapeFullWeight, shapes.fullWeights[1]);

    // A target the mesh gives no name is named by its index.
    MeshGeometry other;
    Open("morph.gltf").ReadMesh(ByIndex(1), other);
    ASSERT_EQ(1u, other.blendShapes.size());
    EXPECT_EQ("target0", other.blendShapes[0].name);
}

TEST_F(DataBuilderGltfSource, SparseAccessorsGiveTheirValuesOverTheirBaseOrZeros)
{
    const json& facts = m_Manifest["morph.gltf"]["morph"];
    // The smile's deltas: a sparse accessor without a buffer view, zeros but for one vertex.
    MeshGeometry face;
    Open("morph.gltf").ReadMesh(ByName("Face"), face);
    ASSERT_EQ(2u, face.blendShapes.size());
    const int smiled = facts["smile"][0].get<int>();
    ASSERT_EQ(3u, face.blendShapes[0].vertices.size());
    for (int v = 0; v < 3; v++)
        EXPECT_EQ(v == smiled ? Mirrored(Vec3(facts["smile"][1])) : Vector3f(0, 0, 0), face.blendShapes[0].vertices[(size_t)v]) << v;
    // Positions from a sparse accessor over a base buffer view.
    MeshGeometry other;
    Open("morph.gltf").ReadMesh(ByIndex(1), other);
    const json& base = facts["basePositions"];
    const int replaced = facts["sparsePosition"][0].get<int>();
    ASSERT_EQ(3u, other.positions.size());
    for (int v = 0; v < 3; v++)
        EXPECT_EQ(Mirrored(Vec3(v == replaced ? facts["sparsePosition"][1] : base[(size_t)v])), other.positions[(size_t)v]) << v;
}

TEST_F(DataBuilderGltfSource, AWeightsChannelGivesTheRenderersBlendShapeWeightCurves)
{
    AnimationClip* clip = Made<AnimationClip>();
    Open("morph.gltf").ReadClip(ByName("Blink"), *clip);
    const json& weights = m_Manifest["morph.gltf"]["morph"]["weights"];
    ASSERT_EQ(2u, clip->GetFloatCurves().size());
    const char* const names[2] = { "blendShape.Smile", "blendShape.Frown" };
    for (size_t t = 0; t < 2; t++)
    {
        FloatCurve& curve = clip->GetFloatCurves()[t];
        EXPECT_EQ("Face", std::string(curve.path.c_str()));
        EXPECT_EQ(names[t], std::string(curve.attribute.c_str()));
        EXPECT_EQ(kClassID_SkinnedMeshRenderer, curve.classID);
        EXPECT_EQ(0, curve.script);
        const float full = weights[1][t].get<float>() * kBlendShapeFullWeight;
        EXPECT_FLOAT_EQ(full, curve.curve.Evaluate(1.0f)) << names[t];
        EXPECT_FLOAT_EQ(full / 2, curve.curve.Evaluate(0.5f)) << names[t];
    }
}

TEST_F(DataBuilderGltfSource, RequiredExtensionsTargetlessChannelsAndUnnamedMeshesGiveOneLineNamingThem)
{
    struct Case
    {
        const char* file;
        bool clip;
        const char* refusal;
    };
    for (const Case& c : { Case{ "required_extension.gltf", false,
                                 "'required_extension.gltf' requires the glTF extension 'KHR_draco_mesh_compression', which the builder does not read" },
                           Case{ "no_target_node.gltf", true, "'no_target_node.gltf': animation 0 channel 1 has no target node" },
                           Case{ "unnamed_bad_index.gltf", false, "'unnamed_bad_index.gltf': mesh 0 primitive 0's index 5 exceeds its 3 vertices" } })
        EXPECT_EQ(c.refusal, RefusalOf(c.file, c.clip)) << c.file;
}
