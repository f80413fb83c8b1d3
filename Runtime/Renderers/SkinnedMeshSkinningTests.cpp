/*
 * Follows a skinning pass from the list of seen renderers to the vertices that come out, on the
 * CPU, on the device and for cloth. Two recorders stand in for the physics and animator modules:
 * each installs itself for its lifetime and puts the previous module back at the end. What the
 * device was asked to do is compared as text through TakeCalls, which hands over the calls made
 * since it was last used, so tests call it once before the pass they measure. Bones and roots have
 * simple offsets and turns, so that each expected position can be worked out by hand.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Renderers/SkinnedMeshTestFixture.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

namespace
{
    // Half the angle goes into the quaternion: sin 45 and cos 45 degrees are both 0.70710678. It
    // turns (1, 0, 0) into (0, 1, 0).
    const Quaternionf kQuarterTurnAboutZ(0.0f, 0.0f, 0.70710678f, 0.70710678f);

    // The physics module as cloth sees it: each update's cloth, vertices and stride.
    class ClothRecorder : public IPhysics
    {
    public:
        // What one call handed over. The first position is copied while the call runs and the
        // other arrays are only noted as present or absent, so no pointer into the skinning output
        // is kept.
        struct Update
        {
            Duroz::Component* cloth;
            Vector3f firstPosition;
            bool normals;
            bool tangents;
            int stride;
        };
        // The previous module is read before this one is installed; in the other order the
        // recorder would save itself and the destructor would restore a dead object.
        ClothRecorder()
            : m_Previous(GetIPhysics())
        {
            SetIPhysics(this);
        }
        ~ClothRecorder() override { SetIPhysics(m_Previous); }
        void UpdateSkinnedCloth(Duroz::Component& cloth, const void* positions, const void* normals, const void* tangents, int stride) override
        {
            Vector3f first(0, 0, 0);
            // The data is untyped and interleaved, so the position is copied as bytes. It is the
            // first vertex only, which needs no stride.
            std::memcpy(&first, positions, sizeof(first));
            updates.push_back(Update{ &cloth, first, normals != nullptr, tangents != nullptr, stride });
        }
        std::vector<Update> updates;

    private:
        // Not owned, only put back. Recorders therefore have to be destroyed in the reverse order
        // of their creation.
        IPhysics* m_Previous;
    };

    // The animator module: a skeleton whose node i sits at (i, 10, 0); the skin matrices are
    // computed by its job, which counts its runs.
    class SkeletonModule : public IAnimation
    {
    public:
        // The run counter is static and outlives the module, so it is set to 0 here; otherwise
        // runs from an earlier test would be counted.
        SkeletonModule()
            : m_Previous(GetIAnimation())
        {
            SetIAnimation(this);
            Jobs() = 0;
        }
        ~SkeletonModule() override { SetIAnimation(m_Previous); }

        // Only null or not null matters to these tests: a pose means that the skeleton can feed
        // the job, and null sends the renderer to ComputeBoneMatrices. The module's own address
        // serves as a pose that is never null.
        const void* GetGlobalPose(Object&) override { return withSkeleton ? this : nullptr; }
        // The path without a skeleton. It gives plain world matrices, one for each mapped bone,
        // and leaves the bind poses and the root to the caller, unlike SkinJob, which multiplies
        // all three.
        bool ComputeBoneMatrices(Object&, const uint16_t* mapping, int count, Matrix4x4f* out) override
        {
            for (int i = 0; i < count; i++)
                out[i] = NodeMatrix(mapping[i]);
            return true;
        }
        BoneMatricesJobFunction GetBoneMatricesJob() override { return &SkinJob; }
        bool BindBones(Object&, const uint32_t* hashes, int count, uint16_t* out) override
        {
            // Counts how often a mapping is built, which shows whether the renderer keeps the one
            // it has or asks again.
            mappings++;
            // Node of a bone: its name hash.
            for (int i = 0; i < count; i++)
                out[i] = (uint16_t)hashes[i];
            return true;
        }

        // Both paths take their node positions from here, so they must give the same vertices.
        // Node 2, for example, is at (2, 10, 0).
        static Matrix4x4f NodeMatrix(int node)
        {
            Matrix4x4f matrix;
            matrix.SetTranslate(Vector3f((float)node, 10.0f, 0.0f));
            return matrix;
        }
        // The job is a plain function that receives only its record and has no module to count in,
        // so the counter is reached through a static function.
        static int& Jobs()
        {
            static int jobs = 0;
            return jobs;
        }
        // Reading from the right, the bind pose takes a vertex into the bone's space, the node
        // places it in the world and the root matrix takes it to the space the output is wanted
        // in. Changing the order of the factors changes the result.
        static int SkinJob(void* record)
        {
            BoneMatricesJob& job = *static_cast<BoneMatricesJob*>(record);
            for (int i = 0; i < job.boneCount; i++)
                job.outMatrices[i] = job.rootMatrix * NodeMatrix(job.boneIndices[i]) * job.bindPoses[i];
            Jobs()++;
            return 0;
        }

        // Tests clear this to switch from the job to the world matrices while the module stays
        // installed.
        bool withSkeleton = true;
        int mappings = 0;

    private:
        IAnimation* m_Previous;
    };

    // The channels these tests ask PrepareSkin for, one bit for each channel number.
    const uint32_t kPositionsAndNormals = (1u << kChannelVertex) | (1u << kChannelNormal);

    // Adds the shortest useful setup and two ways to read results: from the renderer's vertex
    // buffer and from the CPU output that cloth uses.
    class SkinnedMeshBatchTest : public SkinnedMeshTest
    {
    protected:
        // A renderer on a new game object with its own transform as the one bone.
        SkinnedMeshRenderer* RendererOnItsOwnBone(const char* name, Mesh* mesh)
        {
            // No root bone is set, so the game object's transform acts as both bone and root. The
            // two cancel out, and a mesh with identity bind poses comes back unchanged wherever
            // the object is.
            GameObject* gameObject = MakeGameObject(name);
            SkinnedMeshRenderer* renderer = AddRenderer(gameObject, mesh);
            SetBones(*renderer, { TransformOf(gameObject) });
            return renderer;
        }
        // The cast relies on the fixture's device creating MemoryVBO objects. A null buffer stays
        // null, so callers can check for one that was never made.
        static MemoryVBO* BufferOf(SkinnedMeshRenderer& renderer) { return static_cast<MemoryVBO*>(renderer.GetSkinVertexBuffer()); }
        // Reads a position from the interleaved output. It assumes that the output has the layout
        // of the mesh's stream 0 and that the position comes first in each vertex.
        static Vector3f OutputPosition(SkinnedMeshRenderer& renderer, uint32_t vertex)
        {
            Vector3f v(0, 0, 0);
            const dynamic_array<uint8_t>& output = renderer.GetCpuSkinOutput();
            const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
            // The whole vertex has to fit. With a stride of 24, vertex 1 needs 48 bytes; with
            // less, the zero vector is returned and the comparison in the test fails instead of
            // reading past the end.
            if ((vertex + 1) * stride <= output.size())
                std::memcpy(&v, output.data() + vertex * stride, sizeof(v));
            return v;
        }
    };
}

// The player loop reaches skinning through this hook alone, so an empty or different entry would
// leave everything unskinned in the running player.
TEST_F(SkinnedMeshBatchTest, TheClassFillsThePlayerLoopsSkinningHook)
{
    EXPECT_EQ(&SkinAllSkinnedMeshes, GetRendererHooks().skinAllSkinnedMeshes);
}

// The count is the position of the last active weight plus one, not the number of active weights.
// {0, 0, 0.2} gives 3, since the zeros before it must stay for the indices to match; {0.5,
// 0.00005, 0} gives 1. The limit itself is not active, so 0.0001 gives 0.
TEST_F(SkinnedMeshBatchTest, ActiveBlendShapesEndAtTheLastWeightAboveOneTenThousandth)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) });
    AddBlendShapes(*mesh, { Vector3f(0, 0, 1), Vector3f(0, 0, 2), Vector3f(0, 0, 3) });
    SkinnedMeshRenderer* renderer = RendererOnItsOwnBone("weights", mesh);
    struct Case
    {
        float weights[3];
        int active;
    };
    const Case cases[] = {
        { { 0.5f, 0.00005f, 0.0f }, 1 },
        { { 0.0001f, 0.00005f, 0.0f }, 0 },
        { { 0.0f, 0.0f, 0.2f }, 3 },
    };
    for (const Case& c : cases)
    {
        // All three weights are written for each case, because the renderer is shared and would
        // otherwise keep those of the case before.
        for (int i = 0; i < 3; i++)
            renderer->SetBlendShapeWeight(i, c.weights[i]);
        SkinMeshInfo info;
        InitSkinMeshInfo(info);
        ASSERT_TRUE(renderer->PrepareSkin(kPositionsAndNormals, 0, info, nullptr)) << c.active;
        EXPECT_EQ(c.active, info.blendShapeCount);
        EXPECT_EQ(c.active > 0, info.blendShapeData != nullptr) << "no blend-shape work without an active weight";
        EXPECT_EQ(1, info.boneCount);
        // With a count of 0 the index below would be -1.
        if (c.active > 0)
        {
            EXPECT_EQ(c.weights[c.active - 1], info.blendShapeWeights[c.active - 1]);
        }
        // PrepareSkin puts its arrays in a block that the caller has to free, after the last use
        // of the pointers in the info.
        FreeSkinMeshInfoBlock(info);
    }
}

// Having bind poses doesn't make a mesh skinned; it needs bone weights too. This one goes the
// blend-shape way, and as both weights are 0 the skinning has only to copy the source vertices.
TEST_F(SkinnedMeshBatchTest, BindPosesWithoutBoneWeightsSkinAsABlendShapeMeshAndCopyTheVertices)
{
    Mesh* mesh = MakeMesh({ Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9) });
    const Matrix4x4f pose = Matrix4x4f::identity;
    mesh->SetBindposes(&pose, 1);
    AddBlendShapes(*mesh, { Vector3f(0, 1, 0), Vector3f(0, 2, 0) });
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("copy"), mesh);
    MakeVisible(*renderer);
    SkinAllSkinnedMeshes(true, nullptr);
    MemoryVBO* buffer = BufferOf(*renderer);
    ASSERT_NE(nullptr, buffer);
    // What the skinning writes, not what the buffer was filled with.
    std::memset(buffer->block.data(), 0, 3 * buffer->GetStream(0).stride);
    TakeCalls();
    SkinAllSkinnedMeshes(true, nullptr);
    // The buffer was cleared and not uploaded again, so the positions below can only have been
    // written by this SkinMesh call.
    EXPECT_EQ("BeginSkinning 1, SkinMesh into buffer, EndSkinning", TakeCalls());
    ExpectNear(Vector3f(4, 5, 6), buffer->Position(1), "vertex 1");
    ExpectNear(Vector3f(7, 8, 9), buffer->Position(2), "vertex 2");
}

// With 30 bind poses the valid bone indices are 0 to 29. The cases are the first index past the
// end, a negative one and the last valid one, which must pass without a message.
TEST_F(SkinnedMeshBatchTest, BoneIndicesBeyondTheBindPosesAreRefusedWithTheRendererAsContext)
{
    struct Case
    {
        int bone;
        bool refused;
    };
    // A negative index is beyond every bind pose too, whatever the other indices are.
    for (const Case& c : { Case{ 30, true }, Case{ -1, true }, Case{ 29, false } })
    {
        Mesh* mesh = MakeSkinnedMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, c.bone, 30);
        if (c.bone < 0)
        {
            // The first two vertices use bone 5 and only the last uses -1. The largest index is
            // therefore valid, and a check that looked at the maximum alone would let the mesh
            // through.
            BoneInfluence skin[3] = { { { 1, 0, 0, 0 }, { 5, 0, 0, 0 } }, { { 1, 0, 0, 0 }, { 5, 0, 0, 0 } }, { { 1, 0, 0, 0 }, { -1, 0, 0, 0 } } };
            mesh->SetBoneWeights(skin, 3);
        }
        SkinnedMeshRenderer* renderer = RendererOnItsOwnBone("bones", mesh);
        // The list has one bone for each bind pose, all of them the same transform. A list of the
        // wrong length would be turned down for another reason and hide what is tested.
        std::vector<Transform*> bones(30, TransformOf(renderer->GetGameObject()));
        dynamic_array<PPtr<Transform>> list(kMemTempAlloc);
        for (Transform* bone : bones)
        {
            PPtr<Transform> reference;
            reference = bone;
            list.push_back(reference);
        }
        renderer->SetBones(list);
        LogEntryCapture log;
        SkinMeshInfo info;
        InitSkinMeshInfo(info);
        EXPECT_EQ(!c.refused, renderer->PrepareSkin(kPositionsAndNormals, 0, info, nullptr)) << c.bone;
        // The block is freed after a refusal as well, so InitSkinMeshInfo has to leave the info in
        // a state that can be freed even if nothing was allocated.
        FreeSkinMeshInfoBlock(info);
        // An assertion and not an expectation, because the next check reads the first log entry
        // and needs it to exist.
        ASSERT_EQ(c.refused ? 1 : 0, log.Count("Bone influences do not match bones.")) << c.bone;
        if (c.refused)
        {
            EXPECT_EQ(renderer->GetInstanceID(), log.Entries().front().context);
        }
    }
}

// A renderer that can't be skinned keeps its last good vertices. One successful pass fills the
// buffer, then each case breaks one condition and the bytes must stay the same.
TEST_F(SkinnedMeshBatchTest, ARendererWithoutEnoughResolvingBonesIsSkippedAndItsBufferKept)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }, 1, 2);
    GameObject* gameObject = MakeGameObject("skipped");
    Transform* first = MakeTransform("first");
    Transform* second = MakeTransform("second");
    second->SetPosition(Vector3f(0, 3, 0));
    SkinnedMeshRenderer* renderer = AddRenderer(gameObject, mesh);
    renderer->SetQuality(1);
    SetBones(*renderer, { first, second });
    MakeVisible(*renderer);
    SkinAllSkinnedMeshes(true, nullptr);
    MemoryVBO* buffer = BufferOf(*renderer);
    ASSERT_NE(nullptr, buffer);
    // Every vertex is bound to bone 1, so vertex 0 at (1, 0, 0) moves by (0, 3, 0). This also
    // shows that the buffer holds something worth keeping.
    ExpectNear(Vector3f(1, 3, 0), buffer->Position(0), "skinned by the second bone");
    // A copy of the bytes, since comparing the buffer with itself later would prove nothing.
    const std::vector<uint8_t> skinned = buffer->block;

    // Moves the bone after the good pass. If a case did skin, vertex 0 would land at y = 7 and the
    // buffers would differ; without the move a wrong pass could write the same bytes again.
    second->SetPosition(Vector3f(0, 7, 0));
    // An instance ID that no object has, so references made from it resolve to null.
    const int missing = 987654;
    struct Case
    {
        const char* what;
        std::vector<int> bones;
        int quality;
    };
    const Case cases[] = {
        { "a list shorter than the bind poses", { second->GetInstanceID() }, 1 },
        { "no bone resolves", { missing, missing }, 1 },
        { "a quality that is no bone count", { first->GetInstanceID(), second->GetInstanceID() }, 3 },
    };
    for (const Case& c : cases)
    {
        dynamic_array<PPtr<Transform>> list(kMemTempAlloc);
        for (int bone : c.bones)
            list.push_back(PPtr<Transform>::FromInstanceID(bone));
        renderer->SetBones(list);
        // Set for each case because the last one uses 3, which is not one of the bone counts 1, 2
        // and 4.
        renderer->SetQuality(c.quality);
        LogEntryCapture log;
        TakeCalls();
        SkinAllSkinnedMeshes(true, nullptr);
        // The search is for SkinMesh and not for an empty record, as the pass may still begin and
        // end.
        EXPECT_EQ(std::string::npos, TakeCalls().find("SkinMesh")) << c.what;
        EXPECT_EQ(skinned, buffer->block) << c.what;
        EXPECT_EQ(buffer, BufferOf(*renderer)) << c.what;
        // Only the wrong quality is reported. A short list or unresolved bones are skipped
        // silently, so they cause no message every frame.
        EXPECT_EQ(c.quality == 3 ? 1u : 0u, log.Size()) << c.what << "\n" << log.Describe();
    }
}

// The same pose is skinned for two uses. For drawing, the vertices are in the root's space, with
// its rotation undone; for cloth only the root's position is subtracted, so the axes stay those of
// the world.
TEST_F(SkinnedMeshBatchTest, BoneMatricesAreRelativeToTheRootOrToItsPositionForCloth)
{
    ClothRecorder physics;
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1) });
    Transform* root = MakeTransform("root");
    root->SetPosition(Vector3f(5, 0, 0));
    root->SetRotation(kQuarterTurnAboutZ);
    Transform* bone = MakeTransform("bone");
    bone->SetPosition(Vector3f(0, 2, 0));
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("skin"), mesh);
    SetBones(*renderer, { bone });
    renderer->SetRootBone(PPtr<Transform>::FromInstanceID(root->GetInstanceID()));
    MakeVisible(*renderer);

    SkinAllSkinnedMeshes(true, nullptr);
    ASSERT_NE(nullptr, BufferOf(*renderer));
    // Vertex (1, 0, 0) on the bone at (0, 2, 0) is at (1, 2, 0) in the world. Minus the root's (5,
    // 0, 0) that is (-4, 2, 0), and turning back by a quarter gives (2, 4, 0).
    ExpectNear(Vector3f(2, 4, 0), BufferOf(*renderer)->Position(0), "in the root's space", 1e-4f);

    // The cloth's call, while the world plays: moved by minus the root's position only.
    renderer->SetAttachedCloth(TransformOf(renderer->GetGameObject()));
    // Receives the renderers skinned for cloth. The upload at the end needs the same list, since
    // the cloth pass leaves its result in CPU memory.
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    SkinAllSkinnedMeshes(false, &skinned);
    ASSERT_EQ(1u, skinned.size());
    EXPECT_EQ(renderer, skinned[0]);
    // The value from before the turn back, (-4, 2, 0), which shows that the root's rotation was
    // left out.
    ExpectNear(Vector3f(-4, 2, 0), OutputPosition(*renderer, 0), "cloth output", 1e-4f);
    ASSERT_EQ(1u, physics.updates.size());
    EXPECT_EQ(renderer->GetAttachedCloth(), physics.updates[0].cloth);
    ExpectNear(Vector3f(-4, 2, 0), physics.updates[0].firstPosition, "what the cloth was given", 1e-4f);
    EXPECT_TRUE(physics.updates[0].normals);
    EXPECT_FALSE(physics.updates[0].tangents);
    // A position and a normal of three floats each: 12 + 12 = 24 bytes. There are no tangents in
    // the vertex, which agrees with the missing pointer above.
    EXPECT_EQ(24, physics.updates[0].stride);

    // The second half of the cloth path. Until this call the buffer still holds (2, 4, 0) from the
    // drawing pass; afterwards it holds the output that the cloth worked on.
    UploadClothSkinnedVertices(skinned);
    ExpectNear(Vector3f(-4, 2, 0), BufferOf(*renderer)->Position(0), "uploaded", 1e-4f);
}

// While the world plays, a renderer with cloth belongs to the cloth pass and is left out of the
// drawing pass; otherwise it is drawn like the rest. Everything runs once on the main thread and
// once with workers, and the results must agree.
TEST_F(SkinnedMeshBatchTest, ClothRenderersSkinForTheirClothWhilePlayingAndForDrawingOtherwise)
{
    struct Workers
    {
        const char* what;
        int threads;
    };
    for (const Workers& workers : { Workers{ "without workers", 0 }, Workers{ "with four workers", 4 } })
    {
        std::unique_ptr<JobScheduler> scheduler;
        // Created only for the round with workers. The null pointer of the other round tells the
        // skinning to do the work itself.
        if (workers.threads > 0)
            scheduler.reset(new JobScheduler(workers.threads, 16));
        SetSkinningJobScheduler(scheduler.get());
        ClothRecorder physics;

        std::vector<SkinnedMeshRenderer*> plain;
        for (int i = 0; i < 6; i++)
        {
            SkinnedMeshRenderer* renderer = RendererOnItsOwnBone("plain", MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }));
            // Each renderer has a different height, yet every one must give the same vertices,
            // because its transform is bone and root at once. A job that used another renderer's
            // matrices would show a difference in y.
            TransformOf(renderer->GetGameObject())->SetPosition(Vector3f(0, (float)i, 0));
            MakeVisible(*renderer);
            plain.push_back(renderer);
        }
        // Complete in every way but never made visible, so it must get no buffer at all.
        SkinnedMeshRenderer* unseen = RendererOnItsOwnBone("unseen", MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }));
        SkinnedMeshRenderer* cloth = RendererOnItsOwnBone("cloth", MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }));
        cloth->SetAttachedCloth(TransformOf(cloth->GetGameObject()));
        MakeVisible(*cloth);

        TakeCalls();
        SkinAllSkinnedMeshes(true, nullptr);
        const std::string frame = TakeCalls();
        // Only the start of the record is compared. The count of 6 leaves out both the unseen
        // renderer and the one with cloth.
        EXPECT_EQ(0u, frame.find("BeginSkinning 6")) << workers.what << ": " << frame;
        EXPECT_EQ(nullptr, unseen->GetSkinVertexBuffer()) << workers.what;
        EXPECT_EQ(nullptr, cloth->GetSkinVertexBuffer()) << workers.what << ": the cloth renderer stays out while playing";
        for (SkinnedMeshRenderer* renderer : plain)
        {
            ASSERT_NE(nullptr, BufferOf(*renderer)) << workers.what;
            // The renderer's own transform is its bone and its root: the bind pose comes back.
            ExpectNear(Vector3f(1, 0, 0), BufferOf(*renderer)->Position(0), workers.what);
        }

        dynamic_array<SkinnedMeshRenderer*> forCloth(kMemTempAlloc);
        SkinAllSkinnedMeshes(false, &forCloth);
        ASSERT_EQ(1u, forCloth.size()) << workers.what;
        EXPECT_EQ(cloth, forCloth[0]);
        EXPECT_EQ(1u, physics.updates.size()) << workers.what;

        SetWorldPlaying(false);
        // The update from the playing pass is removed, so that an empty list below means no call
        // was made. The list of renderers is deliberately passed in still full, as the pass has to
        // empty it.
        physics.updates.clear();
        SkinAllSkinnedMeshes(false, &forCloth);
        EXPECT_TRUE(forCloth.empty()) << workers.what << ": outside play mode cloth is not simulated";
        EXPECT_TRUE(physics.updates.empty()) << workers.what;
        TakeCalls();
        SkinAllSkinnedMeshes(true, nullptr);
        // Six plain renderers and the one with cloth make 7.
        EXPECT_EQ(0u, TakeCalls().find("BeginSkinning 7")) << workers.what;
        EXPECT_NE(nullptr, cloth->GetSkinVertexBuffer()) << workers.what;
        // Put back before the next round, whose first checks expect the cloth renderer to stay
        // out.
        SetWorldPlaying(true);

        // Out of the next round's list.
        for (SkinnedMeshRenderer* renderer : plain)
            renderer->BecameInvisible();
        cloth->BecameInvisible();
        // The skinned list is shared by the whole class, so a renderer left in it would raise the
        // counts of the next round.
        EXPECT_TRUE(SkinnedMeshRenderer::GetSkinnedList().IsEmptyHead());
        // Clears the global pointer while the scheduler is still alive; the unique_ptr destroys it
        // at the end of this round.
        SetSkinningJobScheduler(nullptr);
    }
}

// Where a mesh is skinned is decided again in every pass. The steps go from the device alone, to
// one renderer on the CPU because of an active blend shape, to all of them on the CPU once the
// setting is off.
TEST_F(SkinnedMeshBatchTest, TheDeviceSkinsMeshesWithoutActiveBlendShapes)
{
    settings->gpuSkinning = true;
    // The player setting and the device's ability are separate switches, and both are on for this
    // path.
    device.offersDeviceSkinning = true;
    SkinnedMeshRenderer* first = RendererOnItsOwnBone("first", MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }));
    Mesh* shaped = MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(2, 0, 0) });
    AddBlendShapes(*shaped, { Vector3f(0, 1, 0) });
    SkinnedMeshRenderer* second = RendererOnItsOwnBone("second", shaped);
    // The skinning object exists as soon as the renderer is set up, before it is seen or skinned.
    ASSERT_NE(nullptr, first->GetDeviceSkinning());
    MakeVisible(*first);
    MakeVisible(*second);

    // Resets the counters so that they describe the one pass below.
    device.GetFrameStats().ResetFrame();
    TakeCalls();
    SkinAllSkinnedMeshes(true, nullptr);
    // The list holds the most recently seen first.
    EXPECT_EQ("UpdateSkinSourceData, UpdateSkinSourceData, BeginSkinning 2, UpdateSkinBonePoses 1, SkinOnGPU, UpdateSkinBonePoses 1, "
              "SkinOnGPU last, EndSkinning",
              TakeCalls());
    const GfxDeviceStats::FrameCounters& stats = device.GetFrameStats().frame;
    EXPECT_EQ(2, stats.further[0]);
    // The meshes have 3 and 6 vertices, and each of these counters must hold the sum, 9. The
    // different sizes keep a mesh counted twice from giving the right total.
    for (int word : { 1, 3, 4 })
        EXPECT_EQ(9, stats.further[word]) << word;
    EXPECT_NE(kStreamModeDynamic, first->GetSkinVertexBuffer()->GetStreamMode(0)) << "a buffer the device writes";

    // The source stays on the device; only the poses go every frame.
    TakeCalls();
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ("BeginSkinning 2, UpdateSkinBonePoses 1, SkinOnGPU, UpdateSkinBonePoses 1, SkinOnGPU last, EndSkinning", TakeCalls());

    // An active blend shape goes to the CPU, into a buffer the CPU writes.
    second->SetBlendShapeWeight(0, 0.5f);
    // Kept for comparing: going over to the CPU must not replace this renderer's buffer.
    VBO* before = second->GetSkinVertexBuffer();
    TakeCalls();
    SkinAllSkinnedMeshes(true, nullptr);
    // The second renderer was seen last and so comes first, now on the CPU. The mark for the last
    // device call moves to the first renderer, the only one the device still skins.
    EXPECT_EQ("BeginSkinning 2, SkinMesh into buffer, UpdateSkinBonePoses 1, SkinOnGPU last, EndSkinning", TakeCalls());
    EXPECT_EQ(before, second->GetSkinVertexBuffer()) << "blend shapes keep the buffer they have";

    // Without the player setting every renderer skins on the CPU; the device's buffers go.
    settings->gpuSkinning = false;
    TakeCalls();
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ("BeginSkinning 2, SkinMesh into buffer, SkinMesh into buffer, EndSkinning", TakeCalls());
    // Turning the setting off replaces the buffer, unlike the blend shape above: the device's own
    // buffer goes and one with a dynamic stream takes its place.
    EXPECT_EQ(kStreamModeDynamic, first->GetSkinVertexBuffer()->GetStreamMode(0));
    EXPECT_EQ(nullptr, first->GetDeviceSkinning()->GetDestVBO()) << "the skinning object forgets the deleted buffer";
}

// Drawing doesn't depend on the pass having run. A dirty skin or a lost buffer is skinned inside
// Render, and otherwise the buffer is drawn as it stands.
TEST_F(SkinnedMeshBatchTest, DrawingSkinsAtOnceWhenTheSkinIsDirtyAndDrawsTheClampedSubMesh)
{
    SkinnedMeshRenderer* renderer = RendererOnItsOwnBone("draw", MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }));
    MaterialPropertyBlock block;
    // Gives the draw a property block to hand over, which is what makes SetMaterialProperties
    // appear in the record.
    block.AddFloat(ShaderLab::FastPropertyName("_SkinDrawTest"), 1.0f);
    renderer->SetPropertyBlock(block);
    MakeVisible(*renderer);
    VertexChannelBindings channels;
    TakeCalls();
    // The mesh has one sub mesh, so index 5 is brought down to 0 and its 3 indices are drawn.
    renderer->Render(5, channels);
    EXPECT_EQ("BeginSkinning 1, SkinMesh into buffer, EndSkinning, SetMaterialProperties", TakeCalls());
    ASSERT_NE(nullptr, BufferOf(*renderer));
    ASSERT_EQ(1u, BufferOf(*renderer)->draws.size());
    EXPECT_EQ(3u, BufferOf(*renderer)->draws[0].indexCount);
    EXPECT_EQ(3u, BufferOf(*renderer)->draws[0].vertexCount);
    EXPECT_FALSE(renderer->IsSkinDirty());

    // Skinned since: drawn as it is.
    renderer->Render(0, channels);
    EXPECT_EQ("SetMaterialProperties", TakeCalls());
    EXPECT_EQ(2u, BufferOf(*renderer)->draws.size());
    // A lost buffer is skinned again.
    BufferOf(*renderer)->lost = true;
    renderer->Render(0, channels);
    // The drawing calls after the skinning are of no interest here, so only the beginning is
    // compared.
    EXPECT_EQ(0u, TakeCalls().find("BeginSkinning 1, SkinMesh into buffer"));
}

// A mesh with neither bone weights nor blend shapes has nothing for this class to do. The refusal
// comes before any device call, so no buffer is created, and the error names the renderer as its
// context.
TEST_F(SkinnedMeshBatchTest, AMeshWithoutSkinOrBlendShapesIsNotDrawn)
{
    SkinnedMeshRenderer* renderer = AddRenderer(MakeGameObject("plain"), MakeMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }));
    MakeVisible(*renderer);
    LogEntryCapture log;
    VertexChannelBindings channels;
    TakeCalls();
    renderer->Render(0, channels);
    EXPECT_EQ(1, log.Count("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
    EXPECT_EQ(renderer->GetInstanceID(), log.Entries().front().context);
    EXPECT_EQ("", TakeCalls());
    EXPECT_EQ(nullptr, renderer->GetSkinVertexBuffer());
}

// The renderer has no bone list of its own; its bones are found by name hash in the animator above
// it. The mapping is built once, kept between passes and dropped when the animator reports a
// change.
TEST_F(SkinnedMeshBatchTest, BonesOfAnAnimatorComeFromTheAnimationModule)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }, 1, 2);
    // BindBones uses the hash as the node number, so bone 0 maps to node 4 and bone 1 to node 2.
    // The numbers are out of order so that using the bone index in place of the mapping would
    // show.
    const uint32_t nodes[2] = { 4, 2 };
    mesh->SetBoneNameHashes(nodes, 2);
    GameObject* parent = MakeGameObject("animated");
    Object* animator = AddComponent(*parent, kClassID_Animator, nullptr);
    ASSERT_NE(nullptr, animator);
    GameObject* child = MakeGameObject("skin");
    // The renderer has to be below the animator in the hierarchy, because that is how it gets to
    // it.
    TransformOf(child)->SetParent(TransformOf(parent), kWorldPositionStays);
    SkinnedMeshRenderer* renderer = AddRenderer(child, mesh);
    renderer->SetQuality(1);
    MakeVisible(*renderer);

    // Without the module nothing maps the bones.
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_FALSE(renderer->HasSkeletonMapping());

    SkeletonModule module;
    // The pass without a module left no mapping behind, so this one tries again and succeeds. A
    // failed attempt must not be remembered as final.
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_TRUE(renderer->HasSkeletonMapping());
    EXPECT_EQ(1, SkeletonModule::Jobs());
    // Bone 1 maps to node 2 at (2, 10, 0).
    ExpectNear(Vector3f(3, 10, 0), BufferOf(*renderer)->Position(0), "skinned by the module's job");

    // Without a skeleton the module's world matrices serve, on the main thread.
    module.withSkeleton = false;
    // Clears the 12 bytes of the first position. Both paths give (3, 10, 0), so without this the
    // old result would pass for a new one.
    std::memset(BufferOf(*renderer)->block.data(), 0, 12);
    SkinAllSkinnedMeshes(true, nullptr);
    // The job count has not moved, so the matrices came from ComputeBoneMatrices. The mapping
    // count below has not moved either: losing the skeleton doesn't by itself drop the mapping.
    EXPECT_EQ(1, SkeletonModule::Jobs());
    ExpectNear(Vector3f(3, 10, 0), BufferOf(*renderer)->Position(0), "from the bone world matrices");
    EXPECT_EQ(1, module.mappings);

    // The animator's skeleton changed: the mapping is built again.
    animator->InvokeEvent(3);
    // The event only drops the mapping; the next pass builds it, which is when the count goes to
    // 2.
    EXPECT_FALSE(renderer->HasSkeletonMapping());
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(2, module.mappings);

    // A mesh whose bind poses and bone names disagree has no mapping.
    const uint32_t oneNode = 1;
    mesh->SetBoneNameHashes(&oneNode, 1);
    // Drops the mapping so that the next pass compares the mesh's data again: two bind poses
    // against one name hash.
    animator->InvokeEvent(3);
    LogEntryCapture log;
    SkinAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(1, log.Count("Bones do not match bindpose."));
    // The mesh is the context here and not the renderer, as the two arrays that disagree are both
    // its own.
    EXPECT_EQ(mesh->GetInstanceID(), log.Entries().front().context);
}

// The root bone is far away and turned, so that using it would be noticed: vertex 0 would come out
// at (2, 4, 0). Baking has to work in the space of the renderer's own transform instead.
TEST_F(SkinnedMeshBatchTest, BakingFreezesThePoseInTheRenderersOwnSpace)
{
    Mesh* mesh = MakeSkinnedMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) });
    GameObject* gameObject = MakeGameObject("baked");
    TransformOf(gameObject)->SetPosition(Vector3f(1, 0, 0));
    Transform* bone = MakeTransform("bone");
    bone->SetPosition(Vector3f(0, 2, 0));
    Transform* root = MakeTransform("root");
    root->SetPosition(Vector3f(5, 0, 0));
    root->SetRotation(kQuarterTurnAboutZ);
    SkinnedMeshRenderer* renderer = AddRenderer(gameObject, mesh);
    SetBones(*renderer, { bone });
    const PPtr<Transform> rootReference = PPtr<Transform>::FromInstanceID(root->GetInstanceID());
    renderer->SetRootBone(rootReference);

    Mesh* baked = Create<Mesh>();
    // The renderer was never made visible, so baking can't depend on the skinned list or on an
    // earlier pass.
    renderer->BakeMesh(*baked);
    // The root bone plays no part in the result but must still be set afterwards, or later drawing
    // would change space.
    EXPECT_EQ(rootReference.GetInstanceID(), renderer->GetRootBone().GetInstanceID());
    ASSERT_EQ(3u, baked->GetVertexCount());
    // The pose is now part of the vertices. Bone weights left on the mesh would apply it a second
    // time.
    EXPECT_TRUE(baked->GetSkin().empty());
    Vector3f positions[3];
    baked->GetVertices(positions);
    // Vertex (1, 0, 0) plus the bone's (0, 2, 0) is (1, 2, 0) in the world; minus the renderer's
    // (1, 0, 0) that is (0, 2, 0).
    ExpectNear(Vector3f(0, 2, 0), positions[0], "vertex 0 in the renderer's space");
    ExpectNear(Vector3f(-1, 3, 0), positions[1], "vertex 1");
    ASSERT_EQ(1u, baked->GetSubMeshCount());
    EXPECT_EQ(3u, baked->GetSubMeshFast(0).indexCount);
    // The three baked vertices span -1 to 0 in x, 2 to 3 in y and 0 to 1 in z, which puts the
    // centre at (-0.5, 2.5, 0.5).
    ExpectNear(Vector3f(-0.5f, 2.5f, 0.5f), baked->GetLocalAABB().m_Center, "bounds from the bones");

    // Into its own mesh: baked from a copy, so the source is read before it is cleared.
    renderer->BakeMesh(*mesh);
    // Source and target are one object here, and the result must equal that of the separate mesh,
    // down to the index count.
    ASSERT_EQ(3u, mesh->GetVertexCount());
    EXPECT_TRUE(mesh->GetSkin().empty());
    mesh->GetVertices(positions);
    ExpectNear(Vector3f(0, 2, 0), positions[0], "own mesh, vertex 0");
    EXPECT_EQ(3u, mesh->GetSubMeshFast(0).indexCount);
}

// Three stored vertices with no channel at all (every stream empty): nothing to read them from,
// so nothing is baked.
TEST_F(SkinnedMeshBatchTest, AStoredMeshWithoutChannelsBakesNothing)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    ASSERT_TRUE(ReadSerializedFixtureObjects("v9_le_meshes", objects, error)) << error;
    // Makes sure that entry 14 exists before it is used below.
    ASSERT_LT(14u, objects.size());
    // The object is picked by position, so its note is checked as well. If the fixture's order
    // changed, the test would stop here instead of baking another mesh.
    ASSERT_EQ("three skinned vertices without any channel", objects[14].note);
    Mesh* mesh = Create<Mesh>();
    ReadObjectFromBuffer(*mesh, objects[14].bytes);
    SkinnedMeshRenderer* renderer = RendererOnItsOwnBone("channel-less", mesh);
    Mesh* baked = Create<Mesh>();
    renderer->BakeMesh(*baked);
    // The stored count of three must not reach the baked mesh, as there would be no positions
    // behind those vertices.
    EXPECT_EQ(0u, baked->GetVertexCount());
}
