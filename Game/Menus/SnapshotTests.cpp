// The snapshot screen, hosted: panels without clips, the picture file written by the probe (no
// frame is rendered to capture), the album stand-in and the URL recorder read back.
#include <string>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Views/SavedPhotosAlbum.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // One "key = text" pair on a line. The {0} is filled in when the text is shared: "town of {0}"
    // is read back as "town of 4242".
    const char* kSnapshotTexts =
        "snapshot_share_a = town of {0}\n"
        "snapshot_share_b = look at {0}\n"
        "snapshot_shared = shared!\n"
        "snapshot_share_failed = not shared\n"
        "snapshot_saved = saved to the album\n"
        "snapshot_app_share = open the app?\n";

    // The screen is driven through the probe's calls for its buttons and read back as one line of
    // state: panels A, B and C with their colliders, the message, the share count and the input
    // lock.
    class SnapshotTest : public GameLevelsProbeTest
    {
    protected:
        SnapshotTest() : GameLevelsProbeTest("SnapshotProbe") {}

        // Reset needs the language texts. The app button case, which resets by hand halfway,
        // passes the same asset itself.
        std::vector<void*> ResetArguments() override { return { LanguageAsset(kSnapshotTexts) }; }

        // The picture and the album go to a home of the case's own.
        void SetUp() override
        {
            m_Home = MakeTemporaryFolder("snapshot");
            // Stops before the root is changed when no folder could be made.
            ASSERT_FALSE(m_Home.empty());
            // Set before the base set-up, so that whatever it starts already finds its folders
            // under the case's home.
            SystemFolders::SetRootForTesting(m_Home.c_str());
            GameLevelsProbeTest::SetUp();
        }

        void TearDown() override
        {
            // The reverse order of SetUp: the base goes down while its folders still exist, then
            // the root is put back, and the folder is removed last.
            GameLevelsProbeTest::TearDown();
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Home);
        }

        void Make()
        {
            Call("Make");
            Frame();
        }
        // The flag means failure, so true brings up the "not shared" message and false counts a
        // share.
        void ShareResult(bool failed)
        {
            MonoBoolean value = failed ? 1 : 0;
            Call("ShareResult", { &value });
        }
        static size_t Album() { return SavedPhotosAlbum::GetSavedPhotosForTesting().size(); }

        std::string m_Home;
    };
}

TEST_F(SnapshotTest, ThePictureFlashesWhiteAndIsInTheAlbumBeforePanelB)
{
    Make();
    EXPECT_EQ("A on 11 content on B off 1111 app share_app C off 1 '' count 0 input False", Text("State"));
    // Later checks compare with this count, so they measure the one picture taken here.
    const size_t saved = Album();
    EXPECT_EQ(0u, saved);
    Call("Picture");
    // Panel A and the content go off within the call itself, before a frame runs, while panel B is
    // not on yet.
    EXPECT_EQ("A off 00 content off B off 1111 app share_app C off 1 '' count 0 input False", Text("State"));
    FrameOf(0.02);
    FrameOf(0.02);
    EXPECT_EQ("1,1,1 alpha 1", Text("Fader")) << "white at once";
    FrameOf(0.5);
    // Half a second takes the alpha from 1 to 0.5, so the flash fades over one second. The next
    // 0.6 s carries it past the end.
    EXPECT_EQ("1,1,1 alpha 0.5", Text("Fader"));
    EXPECT_EQ(saved, Album());
    EXPECT_EQ(std::string::npos, Text("State").find("B on")) << Text("State");
    FrameOf(0.6);
    Frame();
    // The colour goes back to black as well as the alpha to 0, so the fader does not stay white
    // for its next use.
    EXPECT_EQ("0,0,0 alpha 0", Text("Fader")) << "black again";
    EXPECT_EQ(saved + 1, Album());
    EXPECT_NE(std::string::npos, Text("State").find("B on 1111")) << Text("State");
}

TEST_F(SnapshotTest, AShareCountsOnceAndClosesAFailedOneReturnsToSharing)
{
    Make();
    Call("ShowB");
    Call("DialogA");
    EXPECT_EQ("4 'town of 4242' picture", Text("Share"));
    EXPECT_NE(std::string::npos, Text("State").find("B on 0000")) << "the panel's colliders off first: " << Text("State");
    ShareResult(true);
    EXPECT_EQ("A off 11 content on B off 0000 app share_app_disabled C on 1 'not shared' count 0 input False", Text("State"));
    Call("Ok");
    // After a failure Ok leads back to panel B with its colliders on again, and nothing is
    // counted.
    EXPECT_NE(std::string::npos, Text("State").find("B on 1111")) << "back to sharing: " << Text("State");

    Call("DialogB");
    EXPECT_EQ("3 'look at 4242' picture", Text("Share"));
    ShareResult(false);
    // The share is counted when the result comes in, before Ok. Ok then closes the screen without
    // adding a second one.
    EXPECT_NE(std::string::npos, Text("State").find("C on 1 'shared!' count 1")) << Text("State");
    Call("Ok");
    Frame();
    EXPECT_EQ("closed count 1", Text("State"));
}

TEST_F(SnapshotTest, ClosingADialogShowsTheSavedMessage)
{
    Make();
    Call("ShowB");
    Call("DialogA");
    Call("ShareCancel");
    // Cancelling counts nothing, and unlike after a failed share the state reads input True with
    // the message up.
    EXPECT_EQ("A off 11 content on B off 0000 app share_app_disabled C on 1 'saved to the album' count 0 input True", Text("State"));
    Call("Ok");
    Frame();
    EXPECT_EQ("closed count 0", Text("State"));
}

TEST_F(SnapshotTest, TheAppButtonNeedsTheAppAndThenCountsAndCloses)
{
    // The record of opened addresses outlives a single screen, so it is emptied first for the
    // count of one below to hold.
    ResetExternalURLsForTesting();
    Make();
    Call("ShowB");
    Call("App");
    EXPECT_NE(std::string::npos, Text("State").find("B on 1111 app share_app_disabled")) << "does nothing without the app: " << Text("State");
    EXPECT_EQ("none", Text("Dialog"));

    // The scheme is registered before panel B is shown again: the button has its normal picture
    // after Make and changes to the disabled one when that panel comes up without the app.
    RegisterOpenableURLSchemeForTesting("chatapp");
    Call("Drop");
    Call("Reset", { LanguageAsset(kSnapshotTexts) });
    Make();
    Call("ShowB");
    // The space after share_app matters, since without it share_app_disabled would match too.
    EXPECT_NE(std::string::npos, Text("State").find("B on 1111 app share_app ")) << Text("State");
    Call("App");
    EXPECT_EQ("Message:open the app?", Text("Dialog"));
    // One frame closes the screen. The message is not answered first.
    Frame();
    EXPECT_EQ("closed count 1", Text("State"));
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ(0u, std::string(GetOpenedExternalURLsForTesting()[0].c_str()).find("chatapp://image")) << GetOpenedExternalURLsForTesting()[0].c_str();
    ResetExternalURLsForTesting();
}

TEST_F(SnapshotTest, BackTakesAnotherPictureAndPanelAClosesTheScreen)
{
    Make();
    Call("ShowB");
    Call("Back");
    // Panel B goes off with its colliders off, and panel A is ready for another picture. The share
    // count is still 0.
    EXPECT_EQ("A on 11 content on B off 0000 app share_app_disabled C off 1 '' count 0 input False", Text("State"));
    Call("CloseA");
    Frame();
    EXPECT_EQ("closed count 0", Text("State"));
}
