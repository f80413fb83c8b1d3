// The invite share screen, hosted: the value in every text and variant, the confirmations, the
// Facebook link without a server, and what each service is asked.
#include <filesystem>
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Opens the screen with the value K7Q, presses its buttons by name and reads back what each
    // service was asked. Dialogs are answered through the separate dialog probe.
    class ClipboardShareScreenTest : public GameLevelsProbeTest
    {
    protected:
        ClipboardShareScreenTest() : GameLevelsProbeTest("InviteProbe") {}

        void Open(bool second)
        {
            MonoBoolean s = second ? 1 : 0;
            // The flag picks the variant whose texts begin with "second ".
            Call("Open", { String("K7Q"), &s });
            Frame();
        }
        void Press(const char* button) { Call("Press", { String(button) }); }
        void Frames(int n)
        {
            for (int i = 0; i < n; i++)
                Frame();
        }
        std::string Message() { return ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest", {})); }
        void Answer(bool yes)
        {
            MonoBoolean y = yes ? 1 : 0;
            ProbeIn(GameProbes(), "DialogProbe", "Answer", { &y });
        }
        void CloseMessage() { ProbeIn(GameProbes(), "DialogProbe", "Close", {}); }
    };
}

TEST_F(ClipboardShareScreenTest, TheValueGoesIntoEveryTextOfTheChosenVariant)
{
    for (bool second : { false, true })
    {
        SCOPED_TRACE(second);
        Call("Reset");
        Open(second);
        // No text table is loaded here, so the expected texts are built from the keys themselves,
        // with this prefix for the second variant.
        std::string v = second ? "second " : "";
        EXPECT_EQ("K7Q", Text("Shown"));
        Press("copy");
        // The copy text keeps its {0} and gets the value at its end, unlike the other texts, where
        // the value takes the place of {0}.
        EXPECT_EQ(v + "invite_copy_text {0}K7Q", Text("Pasted")) << "the copy text, then the value";
        EXPECT_EQ("Message:invite_copied", Message());
        CloseMessage();
        Press("gamecenter");
        Press("mail");
        Frames(2);
        // Requests are listed in the order pressed. These two buttons need no confirmation.
        EXPECT_EQ("gamecenter 3 '" + v + "invite_gamecenter_text K7Q';mail 0 '" + v + "invite_mail_body K7Q' 'subject' " + Text("Attachment") + "; overlay False",
                  Text("Asked"));
        // Starting afresh keeps the earlier requests out of the list, so the next service is
        // checked alone.
        Call("Drop");
        Call("Reset");
        Open(second);
        Press("twitter");
        Answer(true);
        Frames(2);
        EXPECT_EQ(0u, Text("Asked").find("twitter 3 '" + v + "invite_twitter_text K7Q';")) << Text("Asked");
        Call("Drop");
        Call("Reset");
        Open(second);
        Press("facebook");
        Answer(true);
        Frames(2);
        // Cut before " overlay", so just the request itself is compared.
        EXPECT_EQ("facebook 5 message '" + v + "invite_facebook_text K7Q' link 'http://127.0.0.1:9/invite' name 'invite_facebook_name' "
                  "caption 'invite_facebook_caption' description 'invite_facebook_description';", Text("Asked").substr(0, Text("Asked").find(" overlay")))
            << "each value in its role";
    }
}

TEST_F(ClipboardShareScreenTest, DecliningOrAMissingServerPostsNothing)
{
    Open(false);
    Press("twitter");
    Answer(false);
    Press("facebook");
    Answer(false);
    Frames(2);
    // An empty list before " overlay False" means that neither service was asked and the overlay
    // is gone.
    EXPECT_EQ(" overlay False", Text("Asked"));
    Call("NoServer");
    Press("facebook");
    // The question is answered yes this time, so the missing server alone stops the post.
    Answer(true);
    Frames(2);
    EXPECT_EQ(" overlay False", Text("Asked")) << "no server address: the overlay goes, nothing is posted";
}

TEST_F(ClipboardShareScreenTest, APostThatEndsGivesInputBack)
{
    Open(false);
    Press("twitter");
    Answer(true);
    Frames(2);
    MonoBoolean failed = 1;
    Call("TwitterEnds", { &failed });
    EXPECT_EQ("<none>", Message()) << "a failed post is only logged";
    EXPECT_EQ(" overlay False", Text("Asked"));
    // The second press works just because the failed post gave the screen back.
    Press("twitter");
    Answer(true);
    Frames(2);
    failed = 0;
    Call("TwitterEnds", { &failed });
    EXPECT_EQ("Message:invite_posted", Message());
}

TEST_F(ClipboardShareScreenTest, TheContentsScreenPointsTheMailAtItsInstalledPicture)
{
    Call("LoadScene");
    // The level loads over several frames; at most 30 steps are tried, and the check after the
    // loop reports a load that did not finish.
    for (int i = 0; i < 30 && Text("Level") != "InviteShareScene"; i++)
    {
        m_Levels.PreloadStep();
        Frame();
    }
    ASSERT_EQ("InviteShareScene", Text("Level"));
    Frame();
    EXPECT_EQ("label True picture beside the data folder True", Text("ContentScreen"));
    // The game's data as built: the picture is installed beside its data folder.
    std::filesystem::path data(GetEngineDataFolder().c_str());
    EXPECT_TRUE(std::filesystem::is_regular_file(data.parent_path() / "invite_mail.png")) << data;
}
