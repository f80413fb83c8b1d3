// Test support for skinned meshes: the test device with vertex buffers that keep their
// vertices in memory and a stand-in device skinning object, both recording what they are asked;
// player settings that allow device skinning; skinned meshes and renderers built from code.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Tests/Support/BlendShapeChannels.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"

// Keeps what it is given in memory; maps stream 0 (or any stream) for writing.
class MemoryVBO : public VBO
{
public:
    // One recorded DrawIndexed call. firstIndexByte is an offset in bytes into the index data,
    // while indexCount counts indices, so the two cannot be compared directly.
    struct Draw
    {
        uint32_t firstIndexByte, indexCount;
        int topology;
        uint32_t firstVertex, vertexCount;
    };

    void SetVertexData(const VertexData& data) override
    {
        // The bytes and both layout tables are copied, so later maps and reads don't depend on the
        // caller's VertexData. A new upload replaces the block and may move it, which invalidates
        // any pointer handed out by MapVertexStream.
        block.assign(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
        std::memcpy(m_Streams, data.GetStreams(), sizeof(m_Streams));
        std::memcpy(channels, data.GetChannels(), sizeof(channels));
        vertexCount = data.GetVertexCount();
        vertexUploads++;
    }
    void SetIndexData(const IndexBufferData& data) override { indexCount = data.count; }
    void DrawIndexed(const VertexChannelBindings&, uint32_t firstIndexByte, uint32_t count, int topology, uint32_t firstVertex,
                     uint32_t vertices) override
    {
        draws.push_back(Draw{ firstIndexByte, count, topology, firstVertex, vertices });
    }
    void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t, int, uint32_t, uint32_t, uint32_t) override {}
    bool MapVertexStream(VertexStreamMapping& out, int stream) override
    {
        // Mapping fails before the first upload and for a stream that carries no channels. In both
        // cases out is left untouched and the map isn't counted.
        if (block.empty() || m_Streams[stream].channelMask == 0)
            return false;
        // The mapping points straight into block, so whatever the caller writes is at once what
        // Read3 returns.
        out.data = block.data() + m_Streams[stream].offset;
        out.channelMask = m_Streams[stream].channelMask;
        out.stride = m_Streams[stream].stride;
        out.vertexCount = vertexCount;
        m_StreamMapped[stream] = true;
        maps++;
        return true;
    }
    // Nothing has to be copied back, because writes through the mapping already went into block.
    void UnmapVertexStream(int stream) override { m_StreamMapped[stream] = false; }
    bool IsVertexBufferLost() const override { return lost; }
    int GetGpuMemorySize() const override { return 0; }
    void ReservedBoolHook(bool cloth) override { clothFlag = cloth; }

    // A channel of a vertex as floats.
    Vector3f Read3(int channel, uint32_t vertex) const
    {
        // The channel must exist and hold three floats, since neither is checked. The address is
        // stream offset plus vertex times stride plus channel offset: with a stream at 0, a stride
        // of 24 and a channel at 12, vertex 2 is read from byte 60.
        const ChannelInfo& c = channels[channel];
        Vector3f v(0, 0, 0);
        std::memcpy(&v, block.data() + m_Streams[c.stream].offset + vertex * m_Streams[c.stream].stride + c.offset, sizeof(v));
        return v;
    }
    Vector3f Position(uint32_t vertex) const { return Read3(kChannelVertex, vertex); }

    std::vector<uint8_t> block;
    ChannelInfo channels[kVertexChannelCount] = {};
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    std::vector<Draw> draws;
    int vertexUploads = 0;
    // Counts successful maps only, so a test can tell whether skinning really wrote to the buffer.
    int maps = 0;
    bool lost = false;
    bool clothFlag = false;
};

// The device side of device skinning, as far as the renderer can see it.
class StandInSkinningInfo : public GPUSkinningInfo
{
public:
    // The arguments are ignored. The first call turns hasSource on and nothing here turns it off
    // again, so HasSourceData stays true for the life of the object.
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override { hasSource = true; }
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    int SkinMesh(bool) override { return 0; }
    bool HasSourceData() const override { return hasSource; }

    bool hasSource = false;
};

class SkinningTestDevice : public TestGfxDevice
{
public:
    ~SkinningTestDevice() override
    {
        // Buffers still alive are freed here. Slots cleared by DeleteVBO are null, and deleting
        // null does nothing.
        for (MemoryVBO* vbo : vbos)
            delete vbo;
    }

    VBO* CreateVBO() override
    {
        // Buffers are appended in order of creation, so a test can find one by its index in vbos.
        MemoryVBO* vbo = new MemoryVBO();
        vbos.push_back(vbo);
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        // The slot is cleared instead of erased. This keeps the indices of later buffers stable
        // and keeps the destructor from deleting the same buffer twice.
        for (MemoryVBO*& live : vbos)
            if (live == vbo)
                live = nullptr;
        deletedVBOs++;
        delete vbo;
    }
    // Returns null unless a test sets offersDeviceSkinning, which is how a device without skinning
    // support looks to the renderer.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return offersDeviceSkinning ? new StandInSkinningInfo() : nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override { delete info; }
    // Only the request is recorded; no vertices are skinned. The text differs for the last call so
    // that a test can check where a group ends.
    void SkinOnGPU(GPUSkinningInfo*, bool last) override { calls.push_back(last ? "SkinOnGPU last" : "SkinOnGPU"); }
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin, bool dirty) override
    {
        calls.push_back("UpdateSkinSourceData");
        // Passing the data on makes the info report HasSourceData from here on.
        info->UpdateSourceData(vertices, skin, dirty);
    }
    void UpdateSkinBonePoses(GPUSkinningInfo*, int count, const Matrix4x4f*) override
    {
        calls.push_back("UpdateSkinBonePoses " + std::to_string(count));
    }
    void BeginSkinning(int count) override
    {
        // The call is logged before the base class runs, so anything the base class logs in turn
        // comes after it. The qualified call keeps the base behaviour; the other skinning
        // overrides below work the same way.
        calls.push_back("BeginSkinning " + std::to_string(count));
        GfxDevice::BeginSkinning(count);
    }
    bool SkinMesh(const SkinMeshInfo& info, VBO* vbo) override
    {
        // The text tells the two targets apart: a vertex buffer when vbo is given, plain memory
        // when it is null.
        calls.push_back(vbo != nullptr ? "SkinMesh into buffer" : "SkinMesh into memory");
        return GfxDevice::SkinMesh(info, vbo);
    }
    void EndSkinning() override
    {
        calls.push_back("EndSkinning");
        GfxDevice::EndSkinning();
    }
    void SetMaterialProperties(const MaterialPropertyBlock& block) override
    {
        calls.push_back("SetMaterialProperties");
        NullGfxDevice::SetMaterialProperties(block);
    }

    // The live buffers made, null for deleted ones.
    std::vector<MemoryVBO*> vbos;
    int deletedVBOs = 0;
    bool offersDeviceSkinning = false;
};

class SkinnedMeshTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        // The device is installed before a test builds any renderer, so that buffers are requested
        // from it and show up in its records.
        SetGfxDevice(&device);
        m_SavedSettings = GetManagerFromContext(ManagerContext::kPlayerSettings);
        settings = static_cast<PlayerSettings*>(CreateObjectFromClassID(kClassID_PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
        // Handles renderer updates queued before this point, so they don't run in the middle of
        // the test.
        ProcessPendingRendererUpdates();
    }
    void TearDown() override
    {
        // Renderers give their buffers back to the device that made them.
        HierarchyTest::TearDown();
        // Restored only after the hierarchy is gone, so renderers still find the test's settings
        // while they are torn down.
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_SavedSettings);
        // The device is a member of the fixture and dies with it, so the global pointer must not
        // outlive this call.
        SetGfxDevice(nullptr);
        // Puts the world back into the playing state in case the test turned it off.
        SetWorldPlaying(true);
    }

    // One triangle per three vertices, normals along +z.
    static Mesh* MakeMesh(std::initializer_list<Vector3f> positions)
    {
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<Vector3f> points(positions);
        std::vector<Vector3f> normals(points.size(), Vector3f(0, 0, 1));
        mesh->SetVertices(points.data(), (uint32_t)points.size());
        mesh->SetNormals(normals.data(), (uint32_t)normals.size());
        std::vector<uint32_t> triangles;
        // Vertices left over after the last full triple belong to no triangle: seven points give
        // 0-1-2 and 3-4-5. Adding to i instead of subtracting from the size avoids unsigned
        // wraparound with fewer than two points.
        for (uint32_t i = 0; i + 2 < points.size(); i += 3)
            for (uint32_t k = 0; k < 3; k++)
                triangles.push_back(i + k);
        // With fewer than three points a degenerate triangle is used, so the submesh still has
        // indices.
        if (triangles.empty())
            triangles = { 0, 0, 0 };
        mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }
    // Every vertex on one bone, with bindPoses identity bind poses.
    static Mesh* MakeSkinnedMesh(std::initializer_list<Vector3f> positions, int bone = 0, int bindPoses = 1)
    {
        Mesh* mesh = MakeMesh(positions);
        // The full weight sits in the first slot. The other slots also name a bone, index 0, but
        // with weight 0 they add nothing.
        std::vector<BoneInfluence> skin(mesh->GetVertexCount(), BoneInfluence{ { 1, 0, 0, 0 }, { bone, 0, 0, 0 } });
        mesh->SetBoneWeights(skin.data(), (uint32_t)skin.size());
        // bone isn't checked against this count, so a mesh on bone 1 needs bindPoses of at least 2
        // to have a pose for it.
        std::vector<Matrix4x4f> poses(bindPoses, Matrix4x4f::identity);
        mesh->SetBindposes(poses.data(), (uint32_t)poses.size());
        return mesh;
    }
    // Channels of one frame each (full weight 100) moving every vertex by its delta.
    static void AddBlendShapes(Mesh& mesh, std::initializer_list<Vector3f> deltas)
    {
        BlendShapeData shapes;
        int index = 0;
        for (const Vector3f& delta : deltas)
        {
            // The shape starts at the current end of the shared vertex list. On a mesh of three
            // vertices the shapes start at 0, 3 and 6.
            MeshBlendShape shape = { shapes.vertices.size(), mesh.GetVertexCount(), false, false };
            for (uint32_t v = 0; v < mesh.GetVertexCount(); v++)
                shapes.vertices.push_back(BlendShapeVertex{ delta, Vector3f(0, 0, 0), Vector3f(0, 0, 0), v });
            shapes.shapes.push_back(shape);
            shapes.fullWeights.push_back(100.0f);
            const std::string name = "shape" + std::to_string(index);
            MeshBlendShapeChannel channel = MakeBlendShapeChannel(name.c_str());
            // With one frame per channel, the channel, its shape and its full weight share the
            // same index. It is advanced here, after the name has used it.
            channel.frameIndex = index++;
            shapes.channels.push_back(channel);
        }
        mesh.SetBlendShapeData(shapes);
    }

    static SkinnedMeshRenderer* AddRenderer(GameObject* gameObject, Mesh* mesh)
    {
        SkinnedMeshRenderer* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponent(*gameObject, kClassID_SkinnedMeshRenderer, nullptr));
        renderer->SetMesh(mesh);
        return renderer;
    }
    static void SetBones(SkinnedMeshRenderer& renderer, std::initializer_list<Transform*> bones)
    {
        dynamic_array<PPtr<Transform>> list(kMemTempAlloc);
        for (Transform* bone : bones)
        {
            PPtr<Transform> reference;
            reference = bone;
            list.push_back(reference);
        }
        renderer.SetBones(list);
    }
    // What culling does when the first camera sees it.
    static void MakeVisible(SkinnedMeshRenderer& renderer)
    {
        // Pending changes to the renderer are applied first, so it becomes visible with its
        // current state.
        ProcessPendingRendererUpdates();
        renderer.BecameVisible();
    }

    static void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what, float tolerance = 1e-5f)
    {
        // The tolerance is absolute and applies to each component on its own, not to the distance
        // between the points.
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }

    // The calls recorded since the last take, joined with ", ".
    std::string TakeCalls()
    {
        // Emptying the log makes each take cover one step of a test, for example "BeginSkinning 1,
        // SkinMesh into buffer, EndSkinning". An empty log gives an empty string.
        std::string all;
        for (const std::string& call : device.calls)
            all += (all.empty() ? "" : ", ") + call;
        device.calls.clear();
        return all;
    }

    SkinningTestDevice device;
    PlayerSettings* settings = nullptr;

private:
    Object* m_SavedSettings = nullptr;
};
