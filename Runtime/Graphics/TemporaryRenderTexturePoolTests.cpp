/*
 * Borrows, returns and expires render textures through the process-wide pool on a test device, and
 * checks which requests get a used texture back and when one is destroyed. SetUp replaces the
 * graphics capabilities, installs the device and makes the pool anew, so names and counts start
 * afresh for each case. Requests mostly go through Get, which holds format and depth fixed.
 * Whether a texture still exists is asked by instance ID through Alive, because its pointer is of
 * no use once the pool has destroyed it.
 */
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // A fresh pool on a device that makes surfaces, and render textures enabled.
    class TemporaryRenderTexturePoolTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            // The capabilities are shared by the whole process, so they are copied before being
            // overwritten and TearDown puts the copy back.
            m_SavedCaps = GetGraphicsCaps();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            // Starting from a default-constructed table keeps the results independent of what an
            // earlier test left there; the lines below switch on what the requests need.
            caps = GraphicsCapabilities();
            caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            caps.maxRenderTextureSize = 2048;
            caps.npotRT = 2;
            device.makeSurfaces = true;
            SetGfxDevice(&device);
            scene.Begin();
            // The pool outlives the fixture object, so one left by an earlier test goes first. The
            // new one names its first texture TempBuffer 1, which the tests below rely on.
            DestroyTemporaryRenderTexturePool();
            CreateTemporaryRenderTexturePool();
        }
        void TearDown() override
        {
            // The scene and its objects go while the test device is still installed. The device
            // pointer is cleared after that, because the device is a member of this fixture and
            // dies with it.
            scene.End();
            HierarchyTest::TearDown();
            CameraScene::FlushScene();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }
        // Depth 0, ARGB32 and the default read-write mode are fixed here, so two calls with equal
        // arguments ask for the same key.
        static RenderTexture* Get(int width, int height, int antiAliasing = 1, uint32_t flags = 0)
        {
            return GetTemporaryRenderTexturePool().GetTemporary(width, height, 0, kRTFormatARGB32, flags, kRTReadWriteDefault, antiAliasing);
        }
        static bool Alive(int instanceID) { return FindObjectByInstanceID(instanceID) != nullptr; }

        TestGfxDevice device;
        CameraScene scene;
        GraphicsCapabilities m_SavedCaps;
    };
}

TEST_F(TemporaryRenderTexturePoolTest, RelativeSizesFollowTheCurrentCamera)
{
    // This has to come before SetCurrentCamera below: without a current camera there is no size to
    // divide.
    EXPECT_EQ(nullptr, Get(-2, -2)) << "no current camera";
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 1024, 768));
    Camera* camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, 0), 5, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    GetCameraRegistry().SetCurrentCamera(camera);
    // One relative dimension makes both relative, and a dimension of 1 or more then counts as the
    // camera's full size. For { -3, 100 } the width is 1024 / 3 = 341, rounded down, and the
    // height is 768, not 100.
    const struct
    {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = { { -2, -2, 512, 384 }, { 0, 0, 1024, 768 }, { 512, 0, 1024, 768 }, { -3, 100, 341, 768 } };
    for (const auto& c : cases)
    {
        RenderTexture* texture = Get(c.width, c.height);
        ASSERT_NE(nullptr, texture) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedWidth, texture->GetWidth()) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedHeight, texture->GetHeight()) << c.width << " x " << c.height;
    }
    EXPECT_EQ(nullptr, Get(-1, -1, 1, kTempTextureCube)) << "cube maps take no relative size";
}

// The lowest int is a divisor like any other (its negation is no int): the camera's size over
// 2^31 is 0, as it is over 2000, and the texture's awake raises it to 1.
TEST_F(TemporaryRenderTexturePoolTest, TheLowestRelativeSizeDividesTheCameraSizeToNothing)
{
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 1024, 768));
    Camera* camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, 0), 5, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
    GetCameraRegistry().SetCurrentCamera(camera);
    for (int size : { INT_MIN, -2000 })
    {
        RenderTexture* texture = Get(size, size);
        ASSERT_NE(nullptr, texture) << size;
        EXPECT_EQ(1, texture->GetWidth()) << size;
        EXPECT_EQ(1, texture->GetHeight()) << size;
    }
}

TEST_F(TemporaryRenderTexturePoolTest, TexturesAreNamedInOrderAndTheOldestReturnedIsReusedFirst)
{
    RenderTexture* first = Get(64, 64);
    RenderTexture* second = Get(64, 64);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_STREQ("TempBuffer 2", second->GetName());
    EXPECT_EQ(4, first->GetHideFlags());
    EXPECT_FALSE(first->IsCreated()) << "surfaces come with the first activation";

    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    // The order of these two releases decides the result: first has been free for longer, so the
    // next request with this key takes it. It keeps the name it got when it was made.
    pool.ReleaseTemporary(first);
    pool.ReleaseTemporary(second);
    RenderTexture* next = Get(64, 64);
    EXPECT_EQ(first, next);
    EXPECT_STREQ("TempBuffer 1", next->GetName());
    // At this point second is still free, but under a 64 x 64 key.
    EXPECT_NE(second, Get(32, 64)) << "another key makes a new texture";
}

TEST_F(TemporaryRenderTexturePoolTest, AReusedTextureKeepsItsSurfacesAndGetsItsSettingsReset)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = Get(16, 16);
    // The activation makes the surfaces, so there is a handle to compare after the reuse.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    // Both modes are moved away from the 1 expected after the reuse, so the checks below fail if
    // the pool leaves them alone.
    texture->SetFilterMode(0);
    texture->SetWrapMode(0);
    pool.ReleaseTemporary(texture);
    // Counted after the release, so a difference can come only from the reuse itself.
    const size_t surfacesMade = device.surfaceCalls.size();
    ASSERT_EQ(texture, Get(16, 16));
    EXPECT_EQ(color.object, texture->GetColorSurfaceHandle().object);
    EXPECT_EQ(surfacesMade, device.surfaceCalls.size());
    EXPECT_EQ(1, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
    EXPECT_EQ(0, texture->GetSettings().m_Aniso);
}

TEST_F(TemporaryRenderTexturePoolTest, AReturnedTextureDiesAtTheSixteenthExpiryPass)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = Get(64, 64);
    const int id = texture->GetInstanceID();
    pool.ReleaseTemporary(texture);
    // A returned texture goes when its age exceeds maxAge. After pass 15 its age is 15, which is
    // not more than 15; pass 16 makes it 16 and destroys it.
    for (int pass = 1; pass <= 15; pass++)
    {
        pool.ExpireUnused(15);
        ASSERT_TRUE(Alive(id)) << "after pass " << pass;
    }
    pool.ExpireUnused(15);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(0, pool.GetFreeCount());

    RenderTexture* lent = Get(64, 64);
    const int lentID = lent->GetInstanceID();
    for (int pass = 0; pass < 20; pass++)
        pool.ExpireUnused(15);
    EXPECT_TRUE(Alive(lentID)) << "a texture lent out never expires";
    pool.ReleaseTemporary(lent);
    // With a maxAge of 0 one pass is enough: the texture is then one pass old, and 1 is more than
    // 0.
    pool.ExpireUnused(0);
    EXPECT_FALSE(Alive(lentID)) << "a level load empties the pool";
}

TEST_F(TemporaryRenderTexturePoolTest, ReleasingATextureTwiceOrOneNeverLentIsRefused)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = Get(64, 64);
    LogEntryCapture log;
    // The first release is valid. The second finds the texture no longer handed out, and the third
    // passes one the pool did not make, so each logs the error; null is silent. That gives two
    // messages and one free texture.
    pool.ReleaseTemporary(texture);
    pool.ReleaseTemporary(texture);
    pool.ReleaseTemporary(CameraScene::MakeRenderTexture(64, 64));
    pool.ReleaseTemporary(nullptr);
    EXPECT_EQ(2, log.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(1, pool.GetFreeCount());
}

TEST_F(TemporaryRenderTexturePoolTest, BadAntiAliasingAndCubeSizesGiveNothing)
{
    LogEntryCapture log;
    EXPECT_EQ(nullptr, Get(64, 64, 3));
    EXPECT_EQ(nullptr, Get(64, 64, 0));
    EXPECT_NE(nullptr, Get(64, 64, 4));
    // 256 x 128 is not square, and 96 x 96 is square but no power of two; 128 x 128 below is both
    // and gives a cube map.
    EXPECT_EQ(nullptr, Get(256, 128, 1, kTempTextureCube));
    EXPECT_EQ(nullptr, Get(96, 96, 1, kTempTextureCube));
    RenderTexture* cube = Get(128, 128, 1, kTempTextureCube);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TemporaryRenderTexturePoolTest, KeysSeparateTexturesByFormatDepthAndDepthSurfaceFlag)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* plain = Get(32, 32);
    // Returned first, so that it is free and a key that ignored the flag or the depth would hand
    // it out again.
    pool.ReleaseTemporary(plain);
    RenderTexture* flagged = Get(32, 32, 1, kTempTextureDepthSurface);
    EXPECT_NE(plain, flagged);
    EXPECT_TRUE(flagged->GetDepthSurfaceFlag());
    RenderTexture* deep = pool.GetTemporary(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    EXPECT_NE(plain, deep);
    // Neither request above took plain, so it is still free. The default format resolves to ARGB32
    // and linear counts as the default read-write mode here, so the key equals the one plain was
    // made with.
    EXPECT_EQ(plain, pool.GetTemporary(32, 32, 0, kRTFormatDefault, 0, kRTReadWriteLinear, 1)) << "format 7 is the device default, 0";
}

TEST_F(TemporaryRenderTexturePoolTest, ReleaseAllDestroysLentAndReturnedTextures)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* lent = Get(8, 8);
    RenderTexture* returned = Get(8, 8);
    // The IDs are read now because both pointers dangle after ReleaseAll.
    const int lentID = lent->GetInstanceID(), returnedID = returned->GetInstanceID();
    pool.ReleaseTemporary(returned);
    pool.ReleaseAll();
    EXPECT_FALSE(Alive(lentID));
    EXPECT_FALSE(Alive(returnedID));
    EXPECT_EQ(0, pool.GetFreeCount());
    EXPECT_EQ(0, pool.GetHandedOutCount());
}

TEST_F(TemporaryRenderTexturePoolTest, AFreeTextureDestroyedElsewhereIsSkippedAndDropped)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = Get(8, 8);
    pool.ReleaseTemporary(texture);
    // The pool is not told of this. Its free entry holds an instance ID and not a pointer, so a
    // lookup can find that the texture is gone.
    DestroySingleObject(texture);
    RenderTexture* fresh = Get(8, 8);
    ASSERT_NE(nullptr, fresh);
    EXPECT_STREQ("TempBuffer 2", fresh->GetName());
    // The new texture is handed out and does not count as free, so 0 means that the entry of the
    // destroyed one has left the list.
    pool.ExpireUnused(0);
    EXPECT_EQ(0, pool.GetFreeCount());
}
