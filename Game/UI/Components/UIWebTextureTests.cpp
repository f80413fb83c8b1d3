// The web texture over the player's own transport and the loopback server serving the game's
// atlas folder: the picture shown at its pixel size, nothing for a failed download, and the
// material and texture released with the component.
#include <gtest/gtest.h>
#include "Classes/iPhoneWWW.h"
#include "Runtime/Core/Web/WWW.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Platform/Application/RunLoop.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIWebTextureTest : public UIPanelTest
    {
    protected:
        void SetUp() override
        {
            UIPanelTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(m_Server.IsRunning()) << "the loopback server did not start";
            SetWWWCreateFunction(CreateiPhoneWWW);
            Probe("InteractionProbe", "Make");
        }
        std::string Run(const std::string& script) { return ProbeText("InteractionProbe", "Run", { String(script) }); }
        // Frames, turning the run loop between them, until the download ended.
        bool FramesUntilShownOr(const std::string& object, int frames)
        {
            for (int i = 0; i < frames; i++)
            {
                FrameAfter(0.02);
                // The case's clock is a fake one: turn the loop once, not for a time.
                RunLoop::Main().RunOnce(0.01);
                if (Run("shown " + object) != "none\n")
                    return true;
            }
            return false;
        }

        LoopbackHttpServer m_Server{ "", "", std::string(DUROZ_SOURCE_DIR) + "/Content/Game/Atlases" };
    };
}

TEST_F(UIWebTextureTest, TheDownloadedPictureIsShownAtItsPixelSize)
{
    Run("object Picture\nweb Picture " + m_Server.Url("/file/TestImage.png"));
    ASSERT_TRUE(FramesUntilShownOr("Picture", 300));
    EXPECT_EQ("256x128 (256,128,1)\n", Run("shown Picture"));
    Run("web-destroy Picture");
    Frame();
    EXPECT_EQ("True True\n", Run("web-released")) << "material and texture go with the component";
}

TEST_F(UIWebTextureTest, AFailedDownloadShowsNothing)
{
    Run("object Picture\nweb Picture " + m_Server.Url("/file/NoSuchPicture.png"));
    EXPECT_FALSE(FramesUntilShownOr("Picture", 60));
    EXPECT_EQ("False False\n", Run("web-kept Picture"));
}
