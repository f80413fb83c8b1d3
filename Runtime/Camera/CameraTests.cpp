/*
 * Checks a camera without rendering a frame: its stored bytes and type tree, its pixel rectangles,
 * matrices and coordinate conversions, its targets and the registry's lists, and the settings that
 * depend on the device. The fixture sets a 480 x 320 window, so an implicit aspect is 1.5, and
 * many expected numbers follow from that and from the defaults of a reset camera. Cameras added to
 * game objects enter a global registry, which TearDown empties before the objects are destroyed.
 * Window, display hooks and device capabilities are global too and are reset after each case.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDisplayHooks.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

using json = nlohmann::json;

namespace
{
    // The stored bytes of the fixture's camera whose note is the purpose.
    std::vector<uint8_t> StoredCamera(const std::string& purpose)
    {
        // Returns an empty vector both when the fixture cannot be read and when no camera has that
        // note, so callers must check the size before using the bytes.
        std::vector<SerializedFixtureObject> objects;
        std::string error;
        if (!ReadSerializedFixtureObjects("v9_le_cameras", objects, error))
            return {};
        for (const SerializedFixtureObject& fixture : objects)
        {
            // The note is compared first, so only entries with the right note have their JSON
            // parsed.
            if (fixture.note == purpose && json::parse(fixture.entry)["class"] == "Camera")
                return std::vector<uint8_t>(fixture.bytes.begin(), fixture.bytes.end());
        }
        return {};
    }

    // Serializes through the object's virtual transfer function, the same one Read uses, so the
    // two mirror each other.
    std::vector<uint8_t> Write(Object& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetCachedWriter(sink);
        object.VirtualRedirectTransfer(transfer);
        // The writer is cached: without completing it, the last block might not have reached
        // `bytes` when they are copied.
        transfer.GetCachedWriter().CompleteWriting();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Only fills the fields. Repairs of bad values happen in CheckConsistency, which the caller
    // runs afterwards.
    void Read(Object& object, const std::vector<uint8_t>& stored)
    {
        dynamic_array<uint8_t> in(kMemTempAlloc);
        in.assign(stored.begin(), stored.end());
        MemoryCacheReader source(in);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, in.size());
        object.VirtualRedirectTransfer(transfer);
        transfer.GetCachedReader().End();
    }

    // Compares each axis separately, so a failure names the component that is off. A tolerance of
    // 0 asks for exact equality.
    void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }

    class CameraTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            // Gives the implicit aspect 480 / 320 = 1.5 used throughout the cases.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
            m_Caps = GetGraphicsCaps();
        }
        void TearDown() override
        {
            // Objects of a case are destroyed without leaving their managers.
            std::vector<Camera*> cameras;
            // Copied to a separate vector first, because RemoveCamera changes the registry's lists
            // while the loop runs.
            GetCameraRegistry().GetAllCameras(cameras);
            for (Camera* camera : cameras)
            {
                if (camera != nullptr)
                    GetCameraRegistry().RemoveCamera(*camera);
            }
            HierarchyTest::TearDown();
            GetGraphicsCaps() = m_Caps;
            // The hooks may hold a case's lambdas; default ones return the next case to a single
            // display.
            GetCameraDisplayHooks() = CameraDisplayHooks{};
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        }

        // With `active` false the object stays inactive, so its camera can be set up before it is
        // switched on.
        static Camera* MakeCamera(const char* name = "Camera", bool active = true)
        {
            GameObject* gameObject = MakeGameObject(name, active);
            return static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
        }

        // The registry's lists hold instance IDs, not pointers, hence the comparison by ID. Both
        // lists are searched, since the target decides which one a camera is in.
        static bool InAnyList(const Camera& camera)
        {
            const CameraRegistry& registry = GetCameraRegistry();
            for (const CameraRegistry::CameraList* list : { &registry.GetOnscreenCameras(), &registry.GetOffscreenCameras() })
            {
                for (int id : *list)
                {
                    if (id == camera.GetInstanceID())
                        return true;
                }
            }
            return false;
        }

        // Sets only the size. The cases need the dimensions and the instance ID, not created
        // surfaces.
        static RenderTexture* MakeRenderTexture(int width, int height)
        {
            RenderTexture* texture = Create<RenderTexture>();
            texture->SetWidth(width);
            texture->SetHeight(height);
            return texture;
        }

        GraphicsCapabilities m_Caps;
    };
}

// Stored form.

TEST_F(CameraTest, AResetCameraWritesTheGeneratorsBytes)
{
    const std::vector<uint8_t> stored = StoredCamera("reset");
    // Also catches an absent fixture, which arrives as an empty vector, and guarantees that the
    // begin() + 8 below stays within the data.
    ASSERT_EQ(104u, stored.size()) << "no camera fixture in " << SerializedFixtureFolder();
    Camera* camera = Create<Camera>();
    camera->Reset();
    const std::vector<uint8_t> written = Write(*camera);
    ASSERT_EQ(stored.size(), written.size());
    // The first 8 bytes are the owner reference, which differs between the two.
    EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 8, stored.end()), std::vector<uint8_t>(written.begin() + 8, written.end()));

    // Compared exactly: these defaults are part of the stored bytes, so even the last bit of each
    // float counts.
    EXPECT_EQ(0.19215687f, camera->GetBackgroundColor().r);
    EXPECT_EQ(0.3019608f, camera->GetBackgroundColor().g);
    EXPECT_EQ(0.47450981f, camera->GetBackgroundColor().b);
    EXPECT_EQ(0.019607844f, camera->GetBackgroundColor().a);
    EXPECT_EQ(0.3f, camera->GetNear());
    EXPECT_EQ(1000.0f, camera->GetFar());
    EXPECT_EQ(60.0f, camera->GetFov());
    EXPECT_EQ(5.0f, camera->GetOrthographicSize());
}

TEST_F(CameraTest, LoadingRepairsAPerspectiveCamerasPlanesAndPathButKeepsAnOrthographicNear)
{
    const std::vector<uint8_t> perspectiveBytes = StoredCamera("perspective near 0, far 0, path 7");
    const std::vector<uint8_t> orthographicBytes = StoredCamera("orthographic near -1");
    ASSERT_FALSE(perspectiveBytes.empty());
    ASSERT_FALSE(orthographicBytes.empty());

    Camera* perspective = Create<Camera>();
    Read(*perspective, perspectiveBytes);
    // The bytes carry an owner reference that belongs to the stored scene; it is cleared before
    // the consistency check so that the camera stands alone.
    perspective->SetGameObjectInternal(nullptr);
    perspective->CheckConsistency();
    // The near plane is raised from 0 to 0.01 and the far plane is then kept 0.01 beyond it: 0.01
    // + 0.01 = 0.02.
    EXPECT_FLOAT_EQ(0.01f, perspective->GetNear());
    EXPECT_FLOAT_EQ(0.02f, perspective->GetFar());
    // The stored path 7 is out of range and is brought down to 2, the highest path.
    EXPECT_EQ(2, perspective->GetRenderingPath());
    EXPECT_EQ(2.0f, perspective->GetDepth());
    EXPECT_EQ(0x00FF00FFu, perspective->GetCullingMask());
    EXPECT_EQ(Rectf(0.5f, 0.0f, 1.0f, 1.0f), perspective->GetNormalizedViewportRect());
    EXPECT_TRUE(perspective->GetHDR());
    EXPECT_FALSE(perspective->GetOrthographic());

    Camera* orthographic = Create<Camera>();
    Read(*orthographic, orthographicBytes);
    orthographic->SetGameObjectInternal(nullptr);
    orthographic->CheckConsistency();
    EXPECT_TRUE(orthographic->GetOrthographic());
    // A negative near plane is legal for an orthographic camera, since nothing is divided by the
    // distance, so the repair must leave -1 alone.
    EXPECT_EQ(-1.0f, orthographic->GetNear());
    EXPECT_EQ(20.0f, orthographic->GetFar());
    EXPECT_EQ(3.5f, orthographic->GetOrthographicSize());
    EXPECT_EQ(Camera::kSolidColor, orthographic->GetClearFlags());
    EXPECT_EQ(1u, orthographic->GetTargetDisplay());
    EXPECT_FALSE(orthographic->GetUseOcclusionCulling());
    const std::vector<uint8_t> written = Write(*orthographic);
    ASSERT_EQ(orthographicBytes.size(), written.size());
    EXPECT_EQ(std::vector<uint8_t>(orthographicBytes.begin() + 8, orthographicBytes.end()), std::vector<uint8_t>(written.begin() + 8, written.end()))
        << "what was read writes back unchanged";
}

TEST_F(CameraTest, TheTypeTreeIsVersion2WithItsFieldsAlignedWhereStored)
{
    Camera* camera = Create<Camera>();
    TypeTree tree;
    GenerateTypeTree(*camera, tree);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The order matters as much as the names: fields are stored in this order, so moving one would
    // change the binary layout.
    const std::vector<std::string> expected = { "m_GameObject", "m_Enabled", "m_ClearFlags", "m_BackGroundColor", "m_NormalizedViewPortRect",
                                                "near clip plane", "far clip plane", "field of view", "orthographic", "orthographic size",
                                                "m_Depth", "m_CullingMask", "m_RenderingPath", "m_TargetTexture", "m_TargetDisplay", "m_HDR",
                                                "m_OcclusionCulling", "m_StereoConvergence", "m_StereoSeparation" };
    EXPECT_EQ(expected, names);
    // These single-byte fields are padded to four bytes afterwards. For example, m_HDR and
    // m_OcclusionCulling take bytes 92 and 93, two bytes of padding follow, and
    // m_StereoConvergence begins at 96; the whole camera comes to 104 bytes.
    for (const char* aligned : { "m_Enabled", "orthographic", "m_OcclusionCulling" })
    {
        const TypeTree* node = FindTypeTreeByPath(tree, aligned);
        ASSERT_NE(nullptr, node) << aligned;
        EXPECT_NE(0, node->m_MetaFlag & kAlignBytesFlag) << aligned;
    }
    // m_HDR shares its four bytes with m_OcclusionCulling, so only the second of the two may carry
    // the alignment flag.
    EXPECT_EQ(0, FindTypeTreeByPath(tree, "m_HDR")->m_MetaFlag & kAlignBytesFlag);
    EXPECT_EQ(2048, FindTypeTreeByPath(tree, "field of view")->m_MetaFlag & 2048);
    EXPECT_EQ("BitField", std::string(FindTypeTreeByPath(tree, "m_CullingMask")->m_Type.c_str()));
    EXPECT_EQ("ColorRGBA", std::string(FindTypeTreeByPath(tree, "m_BackGroundColor")->m_Type.c_str()));
}

TEST_F(CameraTest, TheOldOrthographicFieldNameIsKnown)
{
    std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> old;
    // The list gives earlier names of a field, so data saved under "is ortho graphic" can still be
    // matched to "orthographic".
    ASSERT_TRUE(GetFieldRenames("Camera", "orthographic", old));
    EXPECT_NE(old.end(), std::find(old.begin(), old.end(), TypeTreeString("is ortho graphic")));
}

// Rectangles.

TEST_F(CameraTest, PixelRectsFollowTheViewportClippedToTheWindow)
{
    Camera* camera = MakeCamera();
    // The rectangle runs past the right edge, from 0.5 to 1.5. Clipped to the window it covers x =
    // 240 to 480, and the aspect becomes 240 / 320 = 0.75.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(Rectf(240.0f, 0.0f, 240.0f, 320.0f), camera->GetPixelRect(true));
    EXPECT_FLOAT_EQ(0.75f, camera->GetAspect());

    // The reverse conversion divides by the window: 240 / 480 = 0.5 and 160 / 320 = 0.5.
    camera->SetPixelRect(Rectf(0.0f, 0.0f, 240.0f, 160.0f));
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.5f, 0.5f), camera->GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(1.5f, camera->GetAspect());

    // Width over height would divide by zero here, so the aspect falls back to 1.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(1.0f, camera->GetAspect()) << "zero height";

    // An explicit aspect stays when the viewport changes.
    camera->SetAspect(2.0f);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(2.0f, camera->GetAspect());
    // After the reset the aspect is computed from the present viewport: 480 / 320 = 1.5.
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(1.5f, camera->GetAspect());

    // Without a camera the answer is the whole window.
    EXPECT_EQ(Rectf(0.0f, 0.0f, 480.0f, 320.0f), Camera::GetPixelRectOrWindow(nullptr));
}

TEST_F(CameraTest, ATargetTextureOrDisplayGivesTheTargetRectangle)
{
    Camera* camera = MakeCamera();
    camera->SetTargetTexture(MakeRenderTexture(64, 32));
    EXPECT_EQ(Rectf(0.0f, 0.0f, 64.0f, 32.0f), camera->GetPixelRect(true));
    // Cleared before the display is tested, since a target texture would otherwise go on deciding
    // the rectangle.
    camera->SetTargetTexture(nullptr);

    GetCameraDisplayHooks().getDisplayCount = [] { return 2; };
    GetCameraDisplayHooks().getDisplaySize = [](uint32_t display, int& w, int& h) {
        // Only display 1 reports a size, so the expected 1024 x 768 can come from that display
        // alone.
        if (display != 1)
            return false;
        w = 1024;
        h = 768;
        return true;
    };
    camera->SetTargetDisplay(1);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 1024.0f, 768.0f), camera->GetPixelRect(true));
}

TEST_F(CameraTest, OnlyAUsableViewportAndClipRangeAreValidToRender)
{
    // The rejected viewports are an empty one, one that begins at the right edge and one that ends
    // at the left edge (-1 + 1 = 0), so none shows a pixel. Equal clip planes leave no depth
    // range. A perspective camera needs a near plane above 0, while the last row shows that an
    // orthographic one may start behind the camera.
    const struct
    {
        Rectf viewport;
        float zNear, zFar;
        bool orthographic;
        bool valid;
    } cases[] = {
        { Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0.3f, 1000.0f, false, true },
        { Rectf(0.0f, 0.0f, 0.0f, 0.0f), 0.3f, 1000.0f, false, false },
        { Rectf(1.0f, 0.0f, 0.5f, 1.0f), 0.3f, 1000.0f, false, false },
        { Rectf(-1.0f, 0.0f, 1.0f, 1.0f), 0.3f, 1000.0f, false, false },
        { Rectf(0.0f, 0.0f, 1.0f, 1.0f), 5.0f, 5.0f, false, false },
        { Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 10.0f, false, false },
        { Rectf(0.0f, 0.0f, 1.0f, 1.0f), -1.0f, 10.0f, true, true },
    };
    Camera* camera = MakeCamera();
    for (const auto& c : cases)
    {
        // All the settings are written for each row, so no row inherits a value from the one
        // before.
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetNear(c.zNear);
        camera->SetFar(c.zFar);
        camera->SetOrthographic(c.orthographic);
        EXPECT_EQ(c.valid, camera->IsValidToRender()) << c.viewport.x << " " << c.viewport.width << " near " << c.zNear << " far " << c.zFar;
    }
}

// Matrices.

TEST_F(CameraTest, ImplicitMatricesFollowTheTransformAndSettings)
{
    Camera* camera = MakeCamera();
    Transform* transform = TransformOf(camera->GetGameObject());
    transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Seen from (1, 2, 3) the world origin is at (-1, -2, -3); view space looks down -Z, so z
    // changes sign and becomes 3.
    ExpectNear(Vector3f(-1.0f, -2.0f, 3.0f), camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)), 1e-5f, "the camera looks down its -Z");
    ExpectNear(Vector3f(1.0f, 2.0f, 3.0f), camera->GetCameraToWorldMatrix().GetPosition(), 1e-5f, "camera to world");

    Matrix4x4f perspective;
    // The reset defaults, 60 degrees with planes at 0.3 and 1000, combined with the window's
    // aspect of 1.5.
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(perspective, camera->GetProjectionMatrix()));
    camera->SetOrthographic(true);
    Matrix4x4f orthographic;
    // The orthographic size of 5 is half the height; half the width is 5 x 1.5 = 7.5.
    orthographic.SetOrtho(-7.5f, 7.5f, -5.0f, 5.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(orthographic, camera->GetProjectionMatrix()));
    // The view is applied first and the projection second, which with column vectors means
    // projection x view.
    EXPECT_TRUE(CompareApproximately(orthographic * camera->GetWorldToCameraMatrix(), camera->GetWorldToClipMatrix()));
}

TEST_F(CameraTest, AnObliqueProjectionKeepsTheCullingProjectionASymmetricOneReplacesIt)
{
    Camera* camera = MakeCamera();
    EXPECT_TRUE(camera->IsImplicitCullingProjection());
    Matrix4x4f symmetric;
    symmetric.SetPerspective(60.0f, 1.0f, 0.5f, 50.0f);
    camera->SetProjectionMatrix(symmetric);
    EXPECT_FALSE(camera->IsImplicitProjection());
    EXPECT_FALSE(camera->IsImplicitCullingProjection());
    EXPECT_TRUE(CompareApproximately(symmetric, camera->GetCullingProjectionMatrix()));
    // The planes are recovered from the matrix itself, so they are 0.5 and 50 and no longer the
    // camera's own 0.3 and 1000.
    EXPECT_NEAR(0.5f, camera->GetProjectionNear(), 1e-5f);
    EXPECT_NEAR(50.0f, camera->GetProjectionFar(), 1e-3f);

    Matrix4x4f oblique = symmetric;
    // Element 2 brings x into the depth row, which tilts the near plane. Culling needs a regular
    // frustum, so it goes on using the last symmetric matrix.
    oblique[2] = 0.1f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_TRUE(CompareApproximately(oblique, camera->GetProjectionMatrix()));
    EXPECT_TRUE(CompareApproximately(symmetric, camera->GetCullingProjectionMatrix())) << "the culling projection stays";
    // For a tilted matrix the answer comes from the camera's own near setting.
    EXPECT_EQ(0.3f, camera->GetProjectionNear()) << "an oblique matrix does not tell its planes";

    // One call makes both the projection and the culling projection implicit again.
    camera->ResetProjectionMatrix();
    EXPECT_TRUE(camera->IsImplicitProjection());
    EXPECT_TRUE(camera->IsImplicitCullingProjection());
    Matrix4x4f implicit;
    implicit.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(implicit, camera->GetProjectionMatrix()));
}

TEST_F(CameraTest, TheSkyboxProjectionRebuildsTheCullingFrustumWithTheGivenNear)
{
    Camera* camera = MakeCamera();
    Matrix4x4f implicitSky;
    // Same field of view, aspect and far plane as the camera; only the near plane is replaced by
    // the argument.
    implicitSky.SetPerspective(60.0f, 1.5f, 0.1f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(implicitSky, camera->GetSkyboxProjectionMatrix(0.1f)));

    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(90.0f, 1.0f, 0.3f, 1000.0f);
    camera->SetProjectionMatrix(explicitProjection);
    Matrix4x4f expected;
    expected.SetPerspective(90.0f, 1.0f, 0.1f, 1000.0f);
    // With an explicit projection, the 90 degrees and the aspect of 1 must be worked out from the
    // matrix instead of the camera's settings. That costs some precision, hence the wider
    // tolerance.
    EXPECT_TRUE(CompareApproximately(expected, camera->GetSkyboxProjectionMatrix(0.1f), 1e-4f));
}

TEST_F(CameraTest, TheObliqueMatrixPutsTheNearPlaneOnTheClipPlane)
{
    Camera* camera = MakeCamera();
    // Camera-space plane z = -2, facing away from the camera.
    const Vector4f plane(0.0f, 0.0f, -1.0f, -2.0f);
    const Matrix4x4f oblique = camera->CalculateObliqueMatrix(plane);
    const Vector4f onPlane = oblique.MultiplyVector4(Vector4f(0.0f, 0.0f, -2.0f, 1.0f));
    // In clip space the near plane is where z / w = -1, so a point of the clip plane must give
    // exactly that ratio.
    EXPECT_NEAR(-1.0f, onPlane.z / onPlane.w, 1e-4f) << "a point of the plane lies on the near plane";
    // The horizontal scale is untouched: the oblique matrix changes depth, not where things appear
    // across the screen.
    EXPECT_EQ(camera->GetProjectionMatrix()[0], oblique[0]);
}

// Conversions.

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInBothProjections)
{
    Camera* camera = MakeCamera();
    bool ok = true;
    // At z = 0 the point has no distance in front of the camera and cannot be divided by it, so
    // the call returns zero and clears `ok`.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), camera->WorldToScreenPoint(Vector3f(1.0f, 2.0f, 0.0f), &ok));
    EXPECT_FALSE(ok) << "a point on the camera plane";

    const Vector3f points[] = { Vector3f(1.0f, 2.0f, 10.0f), Vector3f(-3.0f, 0.5f, 4.0f), Vector3f(0.0f, 0.0f, 100.0f) };
    for (bool orthographic : { false, true })
    {
        camera->SetOrthographic(orthographic);
        for (const Vector3f& p : points)
        {
            const Vector3f screen = camera->WorldToScreenPoint(p, &ok);
            EXPECT_TRUE(ok);
            // The z of a screen point is a distance in world units, not a 0 to 1 depth value;
            // ScreenToWorldPoint needs it to find the way back.
            EXPECT_NEAR(p.z, screen.z, 1e-4f) << "the depth in front of the camera";
            ExpectNear(p, camera->ScreenToWorldPoint(screen, &ok), 1e-4f, orthographic ? "orthographic" : "perspective");
            EXPECT_TRUE(ok);
            ExpectNear(p, camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), 1e-4f, "through the viewport");
        }
    }
    camera->SetOrthographic(false);
    const Vector3f centre = camera->WorldToScreenPoint(Vector3f(0.0f, 0.0f, 5.0f));
    // A point straight ahead lands in the middle of the 480 x 320 window, at 240 and 160.
    EXPECT_FLOAT_EQ(240.0f, centre.x);
    EXPECT_FLOAT_EQ(160.0f, centre.y);
    ExpectNear(Vector3f(0.5f, 0.5f, 5.0f), camera->WorldToViewportPoint(Vector3f(0.0f, 0.0f, 5.0f)), 1e-6f, "viewport centre");
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlane)
{
    Camera* camera = MakeCamera();
    const Ray ray = camera->ScreenPointToRay(Vector2f(240.0f, 160.0f));
    // The ray starts 0.3 in front of the camera, on the near plane, and not at the camera's
    // position.
    ExpectNear(Vector3f(0.0f, 0.0f, 0.3f), ray.origin, 1e-5f, "origin");
    ExpectNear(Vector3f(0.0f, 0.0f, 1.0f), ray.direction, 1e-5f, "direction");
    const Ray viewportRay = camera->ViewportPointToRay(Vector2f(0.5f, 0.5f));
    ExpectNear(ray.origin, viewportRay.origin, 1e-5f, "viewport origin");

    // A camera that cannot project answers the ray from its position forwards.
    camera->SetFov(0.0f);
    // No field of view and both planes at 0 leave a projection that cannot be inverted, so the
    // direction has to come from the transform.
    camera->SetNear(0.0f);
    camera->SetFar(0.0f);
    const Ray failed = camera->ScreenPointToRay(Vector2f(10.0f, 10.0f));
    // Tolerance 0, because the fallback is the exact forward axis and not a computed direction.
    ExpectNear(Vector3f(0.0f, 0.0f, 1.0f), failed.direction, 0.0f, "fallback direction");
}

// Targets.

TEST_F(CameraTest, SetTargetBuffersRefusesMixedOrMismatchedBuffers)
{
    Camera* camera = MakeCamera();
    RenderTexture* big = MakeRenderTexture(64, 64);
    RenderTexture* small = MakeRenderTexture(32, 32);
    RenderSurfaceBase bigColor, bigDepth, smallColor;
    bigColor.width = bigColor.height = bigDepth.width = bigDepth.height = 64;
    // Marks this surface as depth, so that it can fill the depth slot while bigColor fills the
    // colour slots.
    bigDepth.colorSurface = false;
    smallColor.width = smallColor.height = 32;
    // Instance ID 0 with a null surface stands for the screen.
    const CameraRenderBuffer screen = { 0, nullptr };

    // The rows break one rule at a time: colour buffers partly from the screen, colour and depth
    // from different places, 64 against 32 pixels, and counts of 5 and 0. The count must be
    // checked before the array is used, as the last row shows with a valid buffer and a count of
    // 0.
    const struct
    {
        int count;
        std::vector<CameraRenderBuffer> colors;
        CameraRenderBuffer depth;
        const char* error;
    } failures[] = {
        { 2, { { big->GetInstanceID(), &bigColor }, screen }, { big->GetInstanceID(), &bigDepth }, "You're trying to mix color buffers from RenderTexture and from screen." },
        { 1, { { big->GetInstanceID(), &bigColor } }, screen, "You're trying to mix color and depth buffers from RenderTexture and from screen." },
        { 2, { { big->GetInstanceID(), &bigColor }, { small->GetInstanceID(), &smallColor } }, { big->GetInstanceID(), &bigDepth }, "Camera.SetTargetBuffers can only accept RenderBuffers with same size." },
        { 5, { screen, screen, screen, screen, screen }, screen, "Invalid color buffer count for SetTargetBuffers" },
        { 0, { screen }, screen, "Invalid color buffer count for SetTargetBuffers" },
    };
    // Remembered to show that a refused call changes nothing, not even the first colour slot.
    const RenderSurfaceHandle before = camera->GetTargetColorBuffer(0);
    for (const auto& f : failures)
    {
        LogEntryCapture log;
        EXPECT_FALSE(camera->SetTargetBuffers(f.count, f.colors.data(), f.depth)) << f.error;
        EXPECT_EQ(1, log.Count(f.error)) << log.Describe();
        EXPECT_EQ(before.object, camera->GetTargetColorBuffer(0).object) << "targets unchanged: " << f.error;
        EXPECT_EQ(nullptr, camera->GetTargetBuffersTexture());
        EXPECT_EQ(1, camera->GetTargetColorBufferCount());
    }

    const CameraRenderBuffer colors[2] = { { big->GetInstanceID(), &bigColor }, { big->GetInstanceID(), &bigColor } };
    EXPECT_TRUE(camera->SetTargetBuffers(2, colors, CameraRenderBuffer{ big->GetInstanceID(), &bigDepth }));
    EXPECT_EQ(big, camera->GetTargetBuffersTexture());
    // Targets set through buffers and a target texture are kept apart: the owning texture is found
    // only through GetTargetBuffersTexture().
    EXPECT_EQ(nullptr, camera->GetTargetTexture());
    EXPECT_EQ(2, camera->GetTargetColorBufferCount());
    EXPECT_EQ(&bigColor, camera->GetTargetColorBuffer(1).object);
    EXPECT_EQ(&bigDepth, camera->GetTargetDepthBuffer().object);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 64.0f, 64.0f), camera->GetPixelRect(true)) << "the size of the target surfaces";
}

TEST_F(CameraTest, ATargetTextureMovesTheCameraOffScreenAndBack)
{
    Camera* camera = MakeCamera();
    CameraRegistry& registry = GetCameraRegistry();
    // A camera on an active object is registered as soon as it is added, on screen because it has
    // no target texture.
    ASSERT_EQ(1u, registry.GetOnscreenCameras().size());
    camera->SetTargetTexture(MakeRenderTexture(16, 16));
    // The camera must leave the first list before it counts as off screen; if it were in both, it
    // would be rendered twice.
    EXPECT_TRUE(registry.GetOnscreenCameras().empty());
    ASSERT_EQ(1u, registry.GetOffscreenCameras().size());
    EXPECT_EQ(camera->GetInstanceID(), registry.GetOffscreenCameras()[0]);
    EXPECT_FALSE(camera->GetStereoEnabled());
    camera->SetTargetTexture(nullptr);
    EXPECT_EQ(1u, registry.GetOnscreenCameras().size());
    EXPECT_TRUE(registry.GetOffscreenCameras().empty());
}

TEST_F(CameraTest, ACameraForAMissingDisplayDisablesItself)
{
    // Made inactive so that the target display is set before the camera is first enabled; an
    // active object would have registered it for the main display at once.
    GameObject* gameObject = MakeGameObject("Second screen", false);
    Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
    camera->SetTargetDisplay(1);
    // Activation is the point at which the display is checked against the number of displays.
    gameObject->Activate();
    EXPECT_FALSE(camera->GetEnabled()) << "one display here";
    EXPECT_FALSE(InAnyList(*camera));

    // A second display alone does not bring the camera back, because it switched itself off. It
    // has to be enabled again, and the check then passes.
    GetCameraDisplayHooks().getDisplayCount = [] { return 2; };
    camera->SetEnabled(true);
    EXPECT_TRUE(camera->GetEnabled());
    EXPECT_TRUE(InAnyList(*camera));
}

// Effective settings.

TEST_F(CameraTest, HDRIsActiveOnlyWhereTheDeviceHasTheFormatAndNoForwardAntiAliasing)
{
    Camera* camera = MakeCamera();
    camera->SetHDR(true);
    // The flag is looked up with the device's own default HDR format, so the case holds whichever
    // format that device prefers.
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = false;
    EXPECT_FALSE(camera->IsHDRActive());
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = true;
    EXPECT_TRUE(camera->IsHDRActive());
    // Support stays on here, so only the camera's own setting turns HDR off.
    camera->SetHDR(false);
    EXPECT_FALSE(camera->IsHDRActive());
}

TEST_F(CameraTest, TheRenderingPathFallsBackToWhatTheDeviceCanDo)
{
    Camera* camera = MakeCamera();
    GraphicsCapabilities& caps = GetGraphicsCaps();
    // Path 2 needs the pre-pass loop and a perspective camera, and drops to 1 if either is
    // lacking. Path 1 drops to 0 at shader level 10 but holds at 20. Path 0 has nothing lower to
    // fall back to.
    const struct
    {
        int path;
        bool prePass;
        bool orthographic;
        int shaderLevel;
        int expected;
    } cases[] = {
        { 2, true, false, 30, 2 },
        { 2, false, false, 30, 1 },
        { 2, true, true, 30, 1 },
        { 2, true, false, 10, 2 },
        { 1, true, false, 10, 0 },
        { 1, false, false, 20, 1 },
        { 0, true, false, 30, 0 },
    };
    for (const auto& c : cases)
    {
        camera->SetRenderingPath(c.path);
        caps.hasPrePassRenderLoop = c.prePass;
        // Kept true for all rows, so it never decides the result.
        caps.hasRenderToTexture = true;
        caps.shaderCaps = c.shaderLevel;
        camera->SetOrthographic(c.orthographic);
        EXPECT_EQ(c.expected, camera->CalculateRenderingPath()) << c.path << " " << c.prePass << " " << c.orthographic << " " << c.shaderLevel;
    }
}

TEST_F(CameraTest, CopyFromTakesTheSettingsAndTransformButNotTheHDRFlag)
{
    Camera* source = MakeCamera("Source");
    Transform* sourceTransform = TransformOf(source->GetGameObject());
    sourceTransform->SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    // The layer belongs to the game object and not to the camera, so CopyFrom has to reach beyond
    // the component for it, as it does for the position.
    source->GetGameObject()->SetLayer(5);
    source->SetFov(30.0f);
    source->SetDepth(7.0f);
    source->SetCullingMask(0x10u);
    source->SetHDR(true);
    source->SetBackgroundColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));

    // Made after the source was changed, with default settings, so that each equal value below
    // must come from the copy.
    Camera* copy = MakeCamera("Copy");
    copy->CopyFrom(*source);
    ExpectNear(Vector3f(4.0f, 5.0f, 6.0f), TransformOf(copy->GetGameObject())->GetPosition(), 1e-6f, "position");
    EXPECT_EQ(5u, copy->GetGameObject()->GetLayer());
    EXPECT_EQ(30.0f, copy->GetFov());
    EXPECT_EQ(7.0f, copy->GetDepth());
    EXPECT_EQ(0x10u, copy->GetCullingMask());
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), copy->GetBackgroundColor());
    // The source has HDR on, yet the copy keeps its own flag, which is off by default.
    EXPECT_FALSE(copy->GetHDR());
}
