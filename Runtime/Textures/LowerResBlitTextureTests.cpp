/*
 * Tests the blit texture through the screen manager, which reaches it by the installed hooks. Each
 * test installs a fresh manager, and the checks cover reuse, sizes, the texture's end with its
 * manager and its replacement after being destroyed.
 */
#include <gtest/gtest.h>
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/TexturesTestFixture.h"

namespace
{
    class LowerResBlitTextureTest : public TexturesTest
    {
    protected:
        // The manager goes first, while the objects and the device of the base fixture are still
        // there for its texture.
        void TearDown() override
        {
            ReleaseScreenManager();
            TexturesTest::TearDown();
        }
        // Releases any manager left installed before putting the new one in its place.
        ScreenManager& InstallScreen()
        {
            ReleaseScreenManager();
            ScreenManager* screen = DUROZ_NEW(ScreenManager, kMemDefault)();
            InstallScreenManager(screen);
            return *screen;
        }
    };
}

TEST_F(LowerResBlitTextureTest, TheScreenManagerMakesOneTextureThatGoesWithIt)
{
    ScreenManager& screen = InstallScreen();
    LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(texture->IsDerivedFrom(kClassID_Texture));
    EXPECT_EQ(kTexDim2D, texture->GetDimension());
    EXPECT_EQ(13, texture->GetHideFlags());
    EXPECT_NE(0u, texture->GetTextureID());
    EXPECT_EQ(texture, screen.GetLowerResBlitTexture()) << "made once";

    texture->SetSize(320, 240);
    EXPECT_EQ(320, texture->GetDataWidth());
    EXPECT_EQ(240, texture->GetGLHeight());
    EXPECT_FLOAT_EQ(1.0f / 320.0f, texture->GetTexelSizeX());
    EXPECT_FLOAT_EQ(1.0f / 240.0f, texture->GetTexelSizeY());
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(1, texture->GetMipmapCount());

    // Read now, because the texture pointer is dead once the manager is released.
    const int id = texture->GetInstanceID();
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
}

TEST_F(LowerResBlitTextureTest, ATextureDestroyedElsewhereIsMadeAgain)
{
    ScreenManager& screen = InstallScreen();
    LowerResBlitTexture* first = screen.GetLowerResBlitTexture();
    ASSERT_NE(nullptr, first);
    const int firstID = first->GetInstanceID();
    DestroySingleObject(first);
    LowerResBlitTexture* second = screen.GetLowerResBlitTexture();
    ASSERT_NE(nullptr, second);
    // Compares IDs rather than pointers, since a new object may land at the old address.
    EXPECT_NE(firstID, second->GetInstanceID());
    EXPECT_EQ(second, screen.GetLowerResBlitTexture());
}
