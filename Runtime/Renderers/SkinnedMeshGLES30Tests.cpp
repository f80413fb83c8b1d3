/*
 * Poses one small skinned mesh, skins it once on the GL ES 3.0 device and once on the CPU, and
 * requires both vertex streams to agree float by float. The fixture builds a real device, makes it
 * the current one and installs player settings that allow device skinning before a renderer
 * exists. The test then reads the device's buffer back, runs the same renderer through the CPU
 * path and normalises the directions of both results before comparing. Teardown goes in reverse:
 * objects first, then the device, then the global caps and caches.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GLES3VBO.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    // A multiple of three, so that the triangle list in MakeMesh, which uses each vertex once,
    // comes out as 8 whole triangles.
    const int kVertexCount = 24;

    // A skinned renderer on the GL ES 3.0 device with device skinning allowed; Mesa's override
    // is read once per process, so this suite runs in a process of its own.
    class SkinnedMeshGLES30OwnProcess : public GLTestFixture
    {
    protected:
        SkinnedMeshGLES30OwnProcess()
            : GLTestFixture(3, true) {}
        void SetUp() override
        {
            GLTestFixture::SetUp();
            // Before the device: with one, the classes' start-up would also make the built-in
            // textures, which this process never cleans up.
            StartObjectModelOnce();
            // The capabilities are process-wide, so they are copied before a device is created and
            // put back in TearDown.
            m_SavedCaps = GetGraphicsCaps();
            ResetGLExtensionCache();
            {
                ConsoleCapture quiet;
                device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30());
            }
            SetGfxDevice(device);
            for (int i = 0; i < 3; ++i)
                OnDataBufferPoolFrameEnd(GetDataBufferPool());
            m_Objects.Begin();
            settings = static_cast<PlayerSettings*>(CreateObjectFromClassID(kClassID_PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
            // Has to be on before a test adds a renderer: the renderer asks the device for its
            // skinning object in AwakeFromLoad.
            settings->gpuSkinning = true;
        }
        void TearDown() override
        {
            // The renderers give their buffers and skinning objects back to the device first.
            m_Objects.DestroyMade();
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            // The current device pointer is cleared before the device is deleted, so GetGfxDevice
            // has no dangling pointer to hand out.
            SetGfxDevice(nullptr);
            DUROZ_DELETE(device, kMemGfxDevice);
            ForgetAllDataBuffers(GetDataBufferPool());
            GetGraphicsCaps() = m_SavedCaps;
            ResetGLExtensionCache();
            GLTestFixture::TearDown();
        }

        static Transform* MakeTransform(const char* name, const Vector3f& position, const Quaternionf& rotation)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            gameObject->SetName(name);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            Transform* transform = gameObject->QueryComponentExact<Transform>();
            transform->SetPosition(position);
            transform->SetRotation(rotation);
            return transform;
        }

        // Positions, unit normals and tangents, two bones per vertex over three bones.
        static Mesh* MakeMesh()
        {
            std::vector<Vector3f> positions, normals;
            std::vector<Vector4f> tangents;
            std::vector<BoneInfluence> skin;
            std::vector<uint32_t> triangles;
            for (int v = 0; v < kVertexCount; ++v)
            {
                // Plain functions of the index give spread-out but repeatable vertices; z runs
                // from -0.3 to 0.3 in steps of 0.1.
                positions.push_back(Vector3f(std::sin(v * 1.3f), std::cos(v * 0.7f), 0.1f * (float)(v % 7) - 0.3f));
                const Vector3f n(std::cos(v * 0.5f), std::sin(v * 0.5f), 0.3f);
                normals.push_back(n / Magnitude(n));
                // At right angles to the normal of the same vertex: -sin·cos + cos·sin + 0 is 0.
                // The handedness in w alternates, so a lost or blended w would show in the
                // comparison.
                tangents.push_back(Vector4f(-std::sin(v * 0.5f), std::cos(v * 0.5f), 0.0f, (v % 2) ? 1.0f : -1.0f));
                // Weights sum to 1, and the bone pair rotates through the three bones: vertex 4
                // uses bones 1 and 2, vertex 5 uses bones 2 and 0.
                skin.push_back(BoneInfluence{ { 0.6f, 0.4f, 0.0f, 0.0f }, { v % 3, (v + 1) % 3, 0, 0 } });
                triangles.push_back((uint32_t)v);
            }
            Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
            mesh->SetVertices(positions.data(), kVertexCount);
            mesh->SetNormals(normals.data(), kVertexCount);
            mesh->SetTangents(tangents.data(), kVertexCount);
            mesh->SetTriangles(triangles.data(), kVertexCount, 0, kPrimitiveTriangles);
            mesh->SetBoneWeights(skin.data(), kVertexCount);
            // A different offset for each bone, so mixing up bindposes changes the result: bone 2
            // gets (0.2, -0.4, 0.05).
            std::vector<Matrix4x4f> poses(3);
            for (int b = 0; b < 3; ++b)
                poses[b].SetTranslate(Vector3f(0.1f * b, -0.2f * b, 0.05f));
            mesh->SetBindposes(poses.data(), 3);
            mesh->RecalculateBounds();
            return mesh;
        }

        // Reads a vertex buffer back from the device as floats. With no current buffer the result
        // is empty; if mapping fails it keeps its size but holds zeros.
        static std::vector<float> Captured(GLES3VBO& vbo)
        {
            const DataBufferGLES30* buffer = vbo.GetCurrentBuffer(0);
            std::vector<float> out(buffer != nullptr ? (size_t)buffer->GetSize() / 4 : 0);
            if (buffer == nullptr)
                return out;
            gGL.glBindBuffer(GL_COPY_READ_BUFFER, buffer->GetBuffer());
            const void* mapped = gGL.glMapBufferRange(GL_COPY_READ_BUFFER, 0, buffer->GetSize(), GL_MAP_READ_BIT);
            if (mapped != nullptr)
                std::memcpy(out.data(), mapped, (size_t)buffer->GetSize());
            gGL.glUnmapBuffer(GL_COPY_READ_BUFFER);
            gGL.glBindBuffer(GL_COPY_READ_BUFFER, 0);
            return out;
        }

        // Directions as the device writes them: normalised.
        static void NormaliseDirections(std::vector<float>& vertices, int floatsPerVertex)
        {
            // A vertex is position at 0, normal at 3, tangent at 6 and handedness at 9. For vertex
            // 1 that rescales floats 13 to 15 and 16 to 18, and leaves 19 alone.
            for (size_t v = 0; v + floatsPerVertex <= vertices.size(); v += floatsPerVertex)
                for (int offset : { 3, 6 })
                {
                    float* d = &vertices[v + offset];
                    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    for (int i = 0; i < 3; ++i)
                        d[i] /= length;
                }
        }

        GfxDeviceGLES30* device = nullptr;
        PlayerSettings* settings = nullptr;
        EngineObjectsOfCase m_Objects;
        GraphicsCapabilities m_SavedCaps;
    };
}

TEST_F(SkinnedMeshGLES30OwnProcess, TransformFeedbackSkinsAsTheCPUDoes)
{
    // Turned 45 degrees about z and moved off the origin, so that leaving out the renderer's own
    // transform would show.
    Transform* own = MakeTransform("skin", Vector3f(0.5f, 0, 0), Quaternionf(0, 0, 0.38268343f, 0.92387953f));
    SkinnedMeshRenderer* renderer =
        static_cast<SkinnedMeshRenderer*>(AddComponent(*own->GetGameObject(), kClassID_SkinnedMeshRenderer, nullptr));
    ASSERT_NE(nullptr, renderer->GetDeviceSkinning()) << "the GL ES 3.0 device skins by transform feedback";
    renderer->SetMesh(MakeMesh());
    // Two bones per vertex, to match the two weights MakeMesh gives each vertex.
    renderer->SetQuality(2);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    // No turn, 30 degrees about x and 60 degrees about y: the bones disagree, so blending really
    // changes the vertices.
    const Quaternionf turns[3] = { Quaternionf(0, 0, 0, 1), Quaternionf(0.25881905f, 0, 0, 0.96592583f), Quaternionf(0, 0.5f, 0, 0.8660254f) };
    for (int b = 0; b < 3; ++b)
    {
        PPtr<Transform> bone;
        bone = MakeTransform("bone", Vector3f(0.3f * b, 1.0f, -0.5f * b), turns[b]);
        bones.push_back(bone);
    }
    renderer->SetBones(bones);
    ProcessPendingRendererUpdates();
    // A renderer joins the skinned list only while it is visible, active and enabled.
    renderer->BecameVisible();

    SkinAllSkinnedMeshes(true, nullptr);
    GLES3VBO* vbo = static_cast<GLES3VBO*>(renderer->GetSkinVertexBuffer());
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ(kDataBufferTransformFeedback, vbo->GetCurrentBuffer(0)->GetKind()) << "written by the device";
    std::vector<float> gpu = Captured(*vbo);

    // The same pose on the CPU, into the renderer's CPU output.
    SkinMeshInfo info;
    InitSkinMeshInfo(info);
    // These flags keep the pass off the vertex buffer and send the vertices to the renderer's own
    // array, which leaves the device's result in place.
    ASSERT_TRUE(renderer->PrepareSkin(renderer->GetChannelMask(), kSkinWithoutVertexBuffer | kSkinIntoCpuOutput, info, nullptr));
    EXPECT_FALSE(info.deviceSkinning);
    DeformSkinnedMesh(info);
    FreeSkinMeshInfoBlock(info);
    const dynamic_array<uint8_t>& output = renderer->GetCpuSkinOutput();
    // 40 bytes are 10 floats: 3 of position, 3 of normal and 4 of tangent. The offsets in
    // NormaliseDirections and the divisor in the failure message depend on it.
    ASSERT_EQ(40, info.sourceStride);
    std::vector<float> cpu(output.size() / 4);
    std::memcpy(cpu.data(), output.data(), output.size());

    ASSERT_EQ(cpu.size(), gpu.size());
    // Blending unit vectors shortens them: weights 0.6 and 0.4 on two directions 60 degrees apart
    // give a length of about 0.87. Without this step the lengths would differ although the
    // directions agree.
    NormaliseDirections(cpu, 10);
    NormaliseDirections(gpu, 10);
    // Float 27, for example, is reported as vertex 2, and is the y of its tangent.
    for (size_t i = 0; i < cpu.size(); ++i)
        ASSERT_NEAR(cpu[i], gpu[i], 1e-5f) << "float " << i << " of vertex " << i / 10;
    EXPECT_EQ(vbo, renderer->GetDeviceSkinning()->GetDestVBO());
}
