/*
 * Tests the immediate draws against a device that records instead of rendering. The fixture
 * installs that device and a vertex binding, builds small meshes whose sub-meshes can be told
 * apart by their index offset, and reads back which offsets were drawn. The tests also compare the
 * view and world matrices, the recorded calls, the logged errors and the frame counters before and
 * after a draw. Capabilities are global, so the fixture saves them and puts them back.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Textures/ImmediateDrawing.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{
    // Records the view matrices set and the procedural draws.
    class ImmediateDevice : public RecordingVBODevice
    {
    public:
        // Keeps the history of views and still forwards to the base class, so that GetViewMatrix
        // returns the last one set.
        void SetViewMatrix(const Matrix4x4f& matrix) override
        {
            views.push_back(matrix);
            RecordingVBODevice::SetViewMatrix(matrix);
        }
        // Replaces the draw with a line of text, which lets a test see both that the call arrived
        // and with which counts.
        void DrawProcedural(GfxPrimitiveType, int vertexCount, int instanceCount) override
        {
            calls.push_back("Procedural " + std::to_string(vertexCount) + " " + std::to_string(instanceCount));
        }
        void DrawProceduralIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t offset) override
        {
            calls.push_back("Indirect " + std::to_string(offset));
        }
        std::vector<Matrix4x4f> views;
    };

    class ImmediateDrawingTest : public HierarchyTest
    {
    protected:
        // The capabilities are copied before a test can change them, and the recording device is
        // in place before any mesh asks for a buffer.
        void SetUp() override
        {
            HierarchyTest::SetUp();
            m_SavedCaps = GetGraphicsCaps();
            SetGfxDevice(&device);
            bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
        }
        // The camera is cleared before the base class tears down, so the registry does not point
        // at a destroyed object. The device stays installed until that teardown is over, since
        // destroyed meshes may still need it.
        void TearDown() override
        {
            GetCameraRegistry().SetCurrentCamera(nullptr);
            HierarchyTest::TearDown();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }

        // Sub-mesh i is one triangle over vertices 0..2, at index byte 6 x i.
        Mesh* MeshOfSubMeshes(uint32_t count)
        {
            Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
            const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
            mesh->SetVertices(positions, 3);
            mesh->SetSubMeshCount(count);
            const uint32_t triangle[3] = { 0, 1, 2 };
            for (uint32_t i = 0; i < count; i++)
                mesh->SetTriangles(triangle, 3, i, kPrimitiveTriangles);
            return mesh;
        }

        // Gathers the draws of every buffer in order of creation. Nothing is cleared between
        // calls, so the expected lists in a test grow with each draw.
        std::vector<uint32_t> DrawnIndexBytes() const
        {
            std::vector<uint32_t> bytes;
            for (const RecordingVBO* vbo : device.created)
                if (vbo != nullptr)
                    for (const RecordingVBO::Draw& draw : vbo->draws)
                        bytes.push_back(draw.firstIndexByte);
            return bytes;
        }

        ImmediateDevice device;
        VertexChannelBindings bindings;
        GraphicsCapabilities m_SavedCaps;
    };

    // Compares bytes, so the matrices must agree exactly, with no tolerance; 0 and -0 would count
    // as different.
    bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0; }

    // The offset goes into the fourth column, rows 0 to 2, of an identity matrix.
    Matrix4x4f Translation(float x, float y, float z)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = x;
        m.Get(1, 3) = y;
        m.Get(2, 3) = z;
        return m;
    }
}

TEST_F(ImmediateDrawingTest, ASubMeshIndexPastTheLastDrawsTheLast)
{
    Mesh* mesh = MeshOfSubMeshes(3);
    // With 3 sub-meshes index 7 becomes 2, whose triangle starts at byte 6 x 2 = 12.
    DrawMeshSubset(bindings, *mesh, 7);
    EXPECT_EQ((std::vector<uint32_t>{ 12 }), DrawnIndexBytes());
    DrawMeshSubset(bindings, *mesh, 1);
    EXPECT_EQ((std::vector<uint32_t>{ 12, 6 }), DrawnIndexBytes());
    // A mesh without sub-meshes returns early, and the list keeps its two entries.
    Mesh* none = MeshOfSubMeshes(0);
    DrawMeshSubset(bindings, *none, 0);
    EXPECT_EQ(2u, DrawnIndexBytes().size()) << "nothing to draw";
}

TEST_F(ImmediateDrawingTest, DrawingNowUsesTheCurrentCameraAndRestoresTheMatrices)
{
    const Matrix4x4f view = Translation(0, 0, -3), world = Translation(5, 0, 0);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    GameObject* holder = MakeGameObject("Camera", false);
    Camera* camera = static_cast<Camera*>(AddComponent(*holder, kClassID_Camera, nullptr));
    TransformOf(holder)->SetPosition(Vector3f(0, 2, 0));
    GetCameraRegistry().SetCurrentCamera(camera);
    // The set-up above has recorded a view of its own; clearing leaves only what the draw does.
    device.views.clear();
    device.calls.clear();

    Mesh* mesh = MeshOfSubMeshes(2);
    DrawMeshNow(bindings, *mesh, Vector3f(1, 2, 3), Quaternionf::identity, -1);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 6 }), DrawnIndexBytes()) << "both sub-meshes";
    // One view for the camera and one for the restore. Had the helper set the view for each
    // sub-mesh, there would be more.
    ASSERT_EQ(2u, device.views.size());
    EXPECT_TRUE(SameMatrix(camera->GetWorldToCameraMatrix(), device.views[0]));
    EXPECT_TRUE(SameMatrix(view, device.GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(world, device.GetWorldMatrix()));
    // The number is the transform type, 0 for position and rotation. The restoring SetWorldMatrix
    // leaves no entry of its own.
    EXPECT_EQ((std::vector<std::string>{ "World 0" }), device.calls);

    GetCameraRegistry().SetCurrentCamera(nullptr);
    device.views.clear();
    device.calls.clear();
    DrawMeshNowMatrix(bindings, *mesh, Translation(9, 9, 9), 1);
    // Sub-mesh 1 adds a single 6 to the two draws made earlier.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 6, 6 }), DrawnIndexBytes());
    EXPECT_EQ((std::vector<std::string>{ "World 1" }), device.calls);
    ASSERT_EQ(1u, device.views.size()) << "no camera: only the restore";
    EXPECT_TRUE(SameMatrix(view, device.GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(world, device.GetWorldMatrix()));
}

TEST_F(ImmediateDrawingTest, ProceduralDrawsCountAndCheckTheDevice)
{
    GetGraphicsCaps().hasInstancing = false;
    // A copy, unlike the reference taken below, so it keeps the old values while the device goes
    // on counting.
    const GfxDeviceStats::FrameCounters before = device.GetFrameStats().frame;
    {
        LogEntryCapture log;
        DrawProcedural(kPrimitiveTriangles, 6, 3);
        EXPECT_EQ(1, log.Count("Can't do instanced Graphics.DrawProcedural")) << log.Describe();
    }
    EXPECT_TRUE(device.calls.empty());
    // One instance is drawn although instancing is off.
    DrawProcedural(kPrimitiveTriangles, 6, 1);
    EXPECT_EQ((std::vector<std::string>{ "Procedural 6 1" }), device.calls);
    const GfxDeviceStats::FrameCounters& after = device.GetFrameStats().frame;
    EXPECT_EQ(before.drawCalls + 1, after.drawCalls);
    EXPECT_EQ(before.vertices + 6, after.vertices);
    EXPECT_EQ(before.primitives + 6, after.primitives);
    EXPECT_EQ(before.primitivesSecondTally + 6, after.primitivesSecondTally);
    GetGraphicsCaps().hasInstancing = true;
    DrawProcedural(kPrimitiveTriangles, 6, 3);
    // 6 from the single draw and 6 x 3 = 18 from the instanced one make 24; the refused draw added
    // nothing.
    EXPECT_EQ(before.vertices + 24, device.GetFrameStats().frame.vertices);

    device.calls.clear();
    ComputeBuffer buffer(4, 4, 0x100);
    {
        LogEntryCapture log;
        // Instancing is on by now, so the refusal comes from the missing indirect draws.
        DrawProceduralIndirect(kPrimitiveTriangles, &buffer, 0);
        EXPECT_EQ(1, log.Count("Can't do indirect Graphics.DrawProcedural")) << log.Describe();
        GetGraphicsCaps().hasIndirectDraw = true;
        // Both capabilities are present at this point, which lets the null buffer reach its own
        // check.
        DrawProceduralIndirect(kPrimitiveTriangles, nullptr, 0);
        EXPECT_EQ(1, log.Count("Graphics.DrawProcedural with invalid buffer")) << log.Describe();
        // Two entries in all: each refused call logs one error and returns.
        EXPECT_EQ(2u, log.Size());
    }
    EXPECT_TRUE(device.calls.empty());
    const GfxDeviceStats::FrameCounters beforeIndirect = device.GetFrameStats().frame;
    DrawProceduralIndirect(kPrimitiveTriangles, &buffer, 16);
    EXPECT_EQ((std::vector<std::string>{ "Indirect 16" }), device.calls);
    const GfxDeviceStats::FrameCounters& afterIndirect = device.GetFrameStats().frame;
    // Each of the four counters grows by one: the draws, and the three geometry tallies.
    EXPECT_EQ(beforeIndirect.drawCalls + 1, afterIndirect.drawCalls);
    EXPECT_EQ(beforeIndirect.primitives + 1, afterIndirect.primitives);
    EXPECT_EQ(beforeIndirect.primitivesSecondTally + 1, afterIndirect.primitivesSecondTally);
    EXPECT_EQ(beforeIndirect.vertices + 1, afterIndirect.vertices);
    buffer.Release();
}
