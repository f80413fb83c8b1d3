/*
 * Runs small meshes through DeformSkinnedMesh and compares the resulting vertices with values
 * worked out by hand. ShapeCase owns the buffers and shape data that its task points to; tests add
 * frames first, then channels that refer to them by index, and then deform. The cases cover
 * in-between frames, optional normals and tangents, out-of-range entries, and bones applied after
 * shapes. The last test runs several tasks as jobs and expects exactly what direct calls give.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Renderers/VertexData/BlendShapeData.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"

namespace
{
    // Vertices of position, normal and tangent (40 bytes); vertex v at (v, 0, 0) with normal
    // (0, 1, 0) and tangent (1, 0, 0, -1).
    struct ShapeCase
    {
        // Three floats each for position and normal and four for the tangent; a component's index
        // in Vertex() follows from this order.
        static const int kFloats = 10;
        std::vector<float> source;
        std::vector<float> destination;
        BlendShapeData shapes;
        std::vector<float> weights;
        SkinMeshInfo info;

        explicit ShapeCase(int vertices)
            : source((size_t)vertices * kFloats, 0.0f)
            , destination((size_t)vertices * kFloats, 0.0f)
        {
            for (int v = 0; v < vertices; ++v)
            {
                const float vertex[kFloats] = { (float)v, 0, 0, 0, 1, 0, 1, 0, 0, -1 };
                std::memcpy(&source[(size_t)v * kFloats], vertex, sizeof(vertex));
            }
            InitSkinMeshInfo(info);
            info.source = source.data();
            info.destination = destination.data();
            info.sourceStride = info.destinationStride = kFloats * 4;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.hasNormals = true;
            info.hasTangents = true;
            info.vertexCount = vertices;
            // The task points into this object's own members, so a ShapeCase must stay where it
            // was built.
            info.blendShapeData = &shapes;
        }

        // A frame moving one vertex by the deltas.
        void AddFrame(float fullWeight, uint32_t vertex, const Vector3f& position, const Vector3f& normal = Vector3f(0, 0, 0),
                      bool hasNormals = false)
        {
            // The run starts at the current end of the vertices, so it has to be built before the
            // push below. The one flag stands for both normals and tangents, and the tangent delta
            // is the same in every frame.
            MeshBlendShape shape = { shapes.vertices.size(), 1, hasNormals, hasNormals };
            shapes.vertices.push_back(BlendShapeVertex{ position, normal, Vector3f(0, 0, 2), vertex });
            shapes.shapes.push_back(shape);
            shapes.fullWeights.push_back(fullWeight);
        }
        void AddChannel(int firstFrame, int frameCount, float weight)
        {
            MeshBlendShapeChannel channel;
            channel.name = "shape";
            channel.nameHash = 0;
            channel.frameIndex = firstFrame;
            channel.frameCount = frameCount;
            shapes.channels.push_back(channel);
            weights.push_back(weight);
            info.blendShapeCount = (int)weights.size();
            // Taken again after each push because the vector may have moved its storage.
            info.blendShapeWeights = weights.data();
        }

        const float* Vertex(int v) const { return &destination[(size_t)v * kFloats]; }
    };

    TEST(ApplyBlendShapes, InBetweenFramesShareTheWeight)
    {
        // Frames of full weight 50 and 100 on vertex 0: +x and +10 y.
        const struct
        {
            // At 75 the frames share equally, giving x 0.5 and y 5. At 25 the first frame is half
            // applied, at 100 the second is whole, at 120 it is held, and 0.00005 is under the
            // threshold.
            float weight, x, y;
        } cases[] = { { 75, 0.5f, 5 }, { 25, 0.5f, 0 }, { 100, 0, 10 }, { 120, 0, 10 }, { 0.00005f, 0, 0 } };
        for (const auto& c : cases)
        {
            ShapeCase shape(2);
            shape.AddFrame(50, 0, Vector3f(1, 0, 0));
            shape.AddFrame(100, 0, Vector3f(0, 10, 0));
            shape.AddChannel(0, 2, c.weight);
            DeformSkinnedMesh(shape.info);
            EXPECT_FLOAT_EQ(c.x, shape.Vertex(0)[0]) << c.weight;
            EXPECT_FLOAT_EQ(c.y, shape.Vertex(0)[1]) << c.weight;
            // Vertex 1 has no delta and keeps its source position.
            EXPECT_EQ(1.0f, shape.Vertex(1)[0]) << c.weight;
        }

        // One frame of full weight 100 at 150 applies it once.
        ShapeCase single(1);
        single.AddFrame(100, 0, Vector3f(0, 0, 4));
        single.AddChannel(0, 1, 150);
        DeformSkinnedMesh(single.info);
        EXPECT_FLOAT_EQ(4.0f, single.Vertex(0)[2]);
    }

    TEST(ApplyBlendShapes, NormalsAndTangentsMoveOnlyWhenBothSidesHaveThem)
    {
        ShapeCase shape(1);
        shape.AddFrame(100, 0, Vector3f(1, 0, 0), Vector3f(0, 0, 1), true);
        shape.AddChannel(0, 1, 50);
        DeformSkinnedMesh(shape.info);
        // Weight 50 of 100 halves each delta: x gains 0.5, the normal's z 0.5 and the tangent's z
        // 2 * 0.5 = 1, while the tangent's w stays -1.
        const float moved[10] = { 0.5f, 0, 0, 0, 1, 0.5f, 1, 0, 1, -1 };
        for (int k = 0; k < 10; ++k)
            EXPECT_FLOAT_EQ(moved[k], shape.Vertex(0)[k]) << k;

        // Vertices without normals: the deltas move positions only.
        ShapeCase plain(1);
        plain.AddFrame(100, 0, Vector3f(1, 0, 0), Vector3f(0, 0, 1), true);
        plain.AddChannel(0, 1, 100);
        // hasTangents stays true here, which shows that tangent deltas also depend on the mesh
        // having normals.
        plain.info.hasNormals = false;
        DeformSkinnedMesh(plain.info);
        EXPECT_FLOAT_EQ(1.0f, plain.Vertex(0)[0]);
        EXPECT_FLOAT_EQ(0.0f, plain.Vertex(0)[5]);
        EXPECT_FLOAT_EQ(0.0f, plain.Vertex(0)[8]);
    }

    TEST(ApplyBlendShapes, EntriesOutsideTheVerticesOrArraysAreSkipped)
    {
        ShapeCase shape(2);
        // Indices run from 0 to 1 in this mesh, so 2 is the first one outside.
        shape.AddFrame(100, 2, Vector3f(5, 5, 5)); // the vertex count itself
        shape.AddFrame(100, 1, Vector3f(0, 3, 0));
        shape.AddChannel(0, 1, 100);
        shape.AddChannel(1, 1, 100);
        // Once the two extra shapes below are added there are four frames, and 1 + 5 = 6 still
        // goes past them.
        shape.AddChannel(1, 5, 100); // frames beyond the shapes
        shape.AddChannel(-1, 1, 100);
        // 1 + 40 = 41 is more than the two blend shape vertices, so the frame used by the last
        // channel is dropped whole.
        shape.shapes.shapes.push_back(MeshBlendShape{ 1, 40, false, false }); // run beyond the vertices
        shape.shapes.shapes.push_back(MeshBlendShape{ 1, 40, false, false });
        shape.shapes.fullWeights.push_back(100);
        shape.shapes.fullWeights.push_back(100);
        shape.AddChannel(2, 1, 100);
        // More weights than channels: only the channels count.
        shape.weights.push_back(100);
        // Six weights now stand against five channels, so the loop must stop at the channel count.
        shape.info.blendShapeCount = (int)shape.weights.size();
        shape.info.blendShapeWeights = shape.weights.data();
        DeformSkinnedMesh(shape.info);
        EXPECT_EQ(0.0f, shape.Vertex(0)[1]);
        // Exactly 3 means that only the one valid channel reached this vertex.
        EXPECT_FLOAT_EQ(3.0f, shape.Vertex(1)[1]);
        EXPECT_EQ(1.0f, shape.Vertex(1)[0]);
    }

    TEST(DeformSkinnedMesh, BonesSkinTheBlendedVerticesAndTheSourceStays)
    {
        ShapeCase shape(2);
        shape.AddFrame(100, 1, Vector3f(0, 2, 0));
        shape.AddChannel(0, 1, 100);
        const std::vector<float> source = shape.source;
        std::vector<int32_t> bones = { 0, 0 };
        Matrix4x4f translate = Matrix4x4f::identity;
        // Row 0, column 3 is the x translation.
        translate.Get(0, 3) = 10;
        shape.info.bonesPerVertex = 1;
        shape.info.influences = bones.data();
        shape.info.boneCount = 1;
        shape.info.boneMatrices = &translate;
        DeformSkinnedMesh(shape.info);
        // Vertex 1 starts at (1, 0, 0), the shape lifts it to (1, 2, 0) and the bone then moves it
        // to (11, 2, 0).
        EXPECT_FLOAT_EQ(11.0f, shape.Vertex(1)[0]);
        EXPECT_FLOAT_EQ(2.0f, shape.Vertex(1)[1]);
        EXPECT_FLOAT_EQ(10.0f, shape.Vertex(0)[0]);
        EXPECT_FLOAT_EQ(-1.0f, shape.Vertex(1)[9]); // tangent w kept
        EXPECT_EQ(source, shape.source);
    }

    TEST(DeformSkinnedMesh, JobsWithShapesGiveWhatTheMainThreadGives)
    {
        const int kMeshes = 6, kVertices = 300;
        std::vector<ShapeCase> cases;
        // Growing the vector would move the cases and leave each task's blendShapeData pointing at
        // the old element, so room for all of them is reserved up front.
        cases.reserve(kMeshes);
        std::vector<Matrix4x4f> bones(2, Matrix4x4f::identity);
        bones[1].Get(1, 3) = -4;
        std::vector<BoneInfluence2> influences(kVertices);
        // Bone 1 moves y by -4 and has weight 0.75, so each vertex drops by 3 after blending.
        for (int v = 0; v < kVertices; ++v)
            influences[v] = BoneInfluence2{ { 0.25f, 0.75f }, { 0, 1 } };
        for (int m = 0; m < kMeshes; ++m)
        {
            cases.emplace_back(kVertices);
            ShapeCase& c = cases.back();
            // Vertices 0, 7 and so on up to 294 give 43 frames, and the loop below gives each its
            // own channel.
            for (int v = 0; v < kVertices; v += 7)
                c.AddFrame(100, (uint32_t)v, Vector3f(0, (float)m, 1), Vector3f(1, 0, 0), true);
            for (int f = 0; f < (int)c.shapes.shapes.size(); ++f)
                c.AddChannel(f, 1, 30.0f + m);
            c.info.bonesPerVertex = 2;
            // The influences and matrices are shared by all the jobs, which only read them; each
            // job writes to its own destination.
            c.info.influences = influences.data();
            c.info.boneCount = 2;
            c.info.boneMatrices = bones.data();
        }
        {
            JobScheduler scheduler(3, 4);
            const int group = scheduler.BeginGroup(kMeshes);
            for (ShapeCase& c : cases)
                ASSERT_TRUE(scheduler.SubmitJob(group, SkinJob, &c.info, nullptr));
            // The destinations may be read only after this wait, since until then jobs can still
            // be writing them.
            scheduler.WaitForGroup(group);
        }
        for (ShapeCase& c : cases)
        {
            std::vector<float> expected(c.destination.size(), 0.0f);
            // The copied task shares its inputs with the job's task and differs only in where it
            // writes.
            SkinMeshInfo direct = c.info;
            direct.destination = expected.data();
            DeformSkinnedMesh(direct);
            // Compared exactly, without a tolerance, because both runs do the same arithmetic on
            // the same inputs.
            EXPECT_EQ(expected, c.destination);
        }
    }
}
