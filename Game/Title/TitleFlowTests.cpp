// The title: its agreement, the start button's login and account choice, the title page's
// messages and the code-entry panel, hosted over a held request queue in a home of the case's
// own, with the game's dialogs and the system alert and keychain stand-ins.
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Classes/SendMessageQueue.h"
#include "Platform/Application/ExternalURL.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Views/AlertView.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TitleCaseTexts.h"

namespace title_flow_tests
{
    using title_case_texts::kTitleTexts;

    // The table for an ended service. The value of service_end_time is not a number, and the case
    // that uses the table still expects the start button to open title_notice_url and send no
    // login. One agreement page is enough here, since no case turns pages with this table.
    const char* kTitleEndedTexts =
        "title_agreement_version = v2\n"
        "title_agreement_page_0 = page one\n"
        "title_notice_url = https://notice.example/end\n"
        "service_end_time = abc\n";

    // The cases drive the title through probe methods called by name and compare the text those
    // methods return, so a changed word in the probe's output breaks them. A reply is given by
    // hand with one of the Answer calls, and frames must then run before the title's reaction can
    // be read.
    class TitleFlowTest : public GameLevelsProbeTest
    {
    protected:
        TitleFlowTest() : GameLevelsProbeTest("TitleProbe") {}

        // Hands the text table to the base fixture as an asset. Cases that need another table, or
        // a fresh start for each row, call Reset themselves with the same kind of argument.
        std::vector<void*> ResetArguments() override { return { LanguageAsset(kTitleTexts) }; }

        void SetUp() override
        {
            // The folders, the language and the emptied list of opened addresses come before the
            // base set-up, so that whatever it starts already finds this case's own home and
            // keychain.
            m_Home = MakeTemporaryFolder("title");
            ASSERT_FALSE(m_Home.empty());
            SystemFolders::SetRootForTesting(m_Home.c_str());
            Keychain::SetFolderForTesting((m_Home + "/keychain").c_str());
            Language("ja");
            ResetExternalURLsForTesting();
            GameLevelsProbeTest::SetUp();
        }
        void TearDown() override
        {
            GameLevelsProbeTest::TearDown();
            AlertView::ResetForTesting();
            ResetExternalURLsForTesting();
            // One case leaves the write failure switched on, so it is switched off here for the
            // cases that follow.
            Keychain::SetWriteFailureForTesting(false);
            Keychain::ResetForTesting();
            Keychain::SetFolderForTesting(nullptr);
            SystemFolders::ResetForTesting();
            UserDefaults::SetLanguagesForTesting(UserDefaults::Strings{});
            ResetDeviceInfoForTesting();
            RemoveTemporaryFolder(m_Home);
        }

        static void Language(const char* code)
        {
            // The language and the device info are reset as a pair, here and in TearDown. A case
            // that wants another language calls this before the title is made.
            UserDefaults::SetLanguagesForTesting(UserDefaults::Strings{ code });
            ResetDeviceInfoForTesting();
        }
        void Frames(int count)
        {
            // Each frame is 0.05 s long, so Frames(14) covers 0.7 s of game time and Frames(2) a
            // tenth of a second.
            for (int i = 0; i < count; ++i)
                FrameOf(0.05);
        }
        // The title made and faded in.
        void OpenTitle()
        {
            Call("MakeTitle");
            Frames(14);
        }
        std::string Queued() { return Text("Queued"); }
        // Value arguments go to the probe by address, so the converted flag and the code have to
        // live here until Call returns.
        void Answer(bool succeeded, int resultCode) { MonoBoolean ok = succeeded ? 1 : 0; Call("Answer", { &ok, &resultCode }); }
        // The progress picks the scene after the login: 0 leads to the name entry, 1 to the scene
        // entry. Without a status record the login counts as failed even though a reply came.
        void AnswerLogin(int progress, int serverTime, bool withStatus = true)
        {
            MonoBoolean status = withStatus ? 1 : 0;
            Call("AnswerLogin", { &progress, &serverTime, &status });
        }
        std::string NewestAlert()
        {
            // The last visible alert is written as its message and then its button titles in index
            // order, as in "sure?|no|yes". The place of a title after the message is therefore the
            // number AnswerAlert takes, counted from 0.
            std::vector<AlertView*> alerts = AlertView::GetVisibleAlertsForTesting();
            if (alerts.empty())
                return "none";
            AlertView* alert = alerts.back();
            std::string text = std::string(alert->GetMessage().c_str());
            for (int i = 0; i < alert->GetButtonCount(); ++i)
                text += "|" + std::string(alert->GetButtonTitle(i).c_str());
            return text;
        }
        void AnswerAlert(int button)
        {
            // Answering the alert is not enough for the script side to react: the run loop turns
            // once, the queued messages are sent, and two frames run. Reading the title's state
            // before these steps could still show the old one.
            ASSERT_TRUE(AlertView::AnswerAlert(button));
            RunLoop::Main().RunOnce(0.0);
            SendMessage(GetSendMessageQueue());
            Frames(2);
        }
        // The login sent with the install id the keychain holds.
        std::string LoginLine() { return "1(|" + Text("InstallId") + "|Japanese|" + Text("Generation") + ")"; }

        std::string m_Home;
    };
}

using namespace title_flow_tests;

TEST_F(TitleFlowTest, TheAgreementShowsForOtherLanguagesUntilTheCurrentVersionIsAccepted)
{
    // A null stored version means that no value is written before the title opens. Japanese shows
    // no agreement whatever is stored; English shows it unless the stored version equals the
    // table's, so "v1" is as good as none.
    struct Case { const char* language; const char* stored; bool shown; };
    const Case cases[] = {
        { "ja", nullptr, false }, { "ja", "v1", false }, { "en", nullptr, true }, { "en", "v1", true }, { "en", "v2", false },
    };
    for (const Case& c : cases)
    {
        Call("Reset", { LanguageAsset(kTitleTexts) });
        Language(c.language);
        if (c.stored != nullptr)
            Call("SetString", { String("AgreementAccepted"), String(c.stored) });
        OpenTitle();
        const std::string agreement = Text("Agreement");
        // Finding the text at position 0 makes this a comparison of the beginning, which leaves
        // the rest of the line free. "As placed" is the indicator before any page has been turned;
        // it reads 1/3 once the player comes back to the first page.
        EXPECT_EQ(0u, agreement.find(c.shown ? "panel True page 0 text page one indicator as placed input True" : "panel False"))
            << c.language << " " << (c.stored ? c.stored : "none") << ": " << agreement;
        EXPECT_EQ(c.shown, Text("WebView") == "none") << "the page opens after the fade only without the agreement";
        Call("DestroyTitle");
    }
}

TEST_F(TitleFlowTest, ThePagesGoRoundAndAcceptingStoresTheVersionAndOpensThePage)
{
    Language("en");
    OpenTitle();
    // From page 0 one step back gives page 2, shown as 3/3, and one step on from there gives page
    // 0 again. The page number counts from 0, the indicator from 1.
    Call("Previous");
    EXPECT_EQ("panel True page 2 text page three indicator 3/3 input True", Text("Agreement"));
    Call("Next");
    EXPECT_EQ("panel True page 0 text page one indicator 1/3 input True", Text("Agreement"));
    Call("Next");
    EXPECT_EQ("panel True page 1 text page two indicator 2/3 input True", Text("Agreement"));
    // With the page forced to 5, neither step brings it back into range: the number stays 5, while
    // the text and the indicator remain those of page 1.
    int outside = 5;
    Call("SetPage", { &outside });
    Call("Next");
    Call("Previous");
    EXPECT_EQ("panel True page 5 text page two indicator 2/3 input True", Text("Agreement")) << "a page outside the three changes nothing";

    // No frame runs between accepting and the checks, so the version is stored, the panel closed
    // and the page requested within this one call.
    Call("Agree");
    EXPECT_EQ("v2", Text("GetString", { String("AgreementAccepted") }));
    EXPECT_EQ(0u, Text("Agreement").find("panel False"));
    const std::string view = Text("WebView");
    // The address is matched as a pattern because the sid is fixed in its first four digits alone.
    // The slash before "title" may be missing, and lang=1 goes with the English set above.
    EXPECT_TRUE(std::regex_search(view, std::regex("^url http://127\\.0\\.0\\.1:9/?title/index\\.html\\?lang=1&sid=78da[0-9a-f]+ touch True")))
        << view;
}

TEST_F(TitleFlowTest, DecliningAsksInTheGamesOwnDialogAndNoShowsTheSamePageAgain)
{
    Language("en");
    OpenTitle();
    Call("Next");
    Call("Decline");
    EXPECT_EQ("Confirm:leave the game?", Text("DialogLatest"));
    EXPECT_EQ("message prefab,confirm prefab,extra prefab", Text("Overrides")) << "the confirm override is back after the question";
    // While the question is open the panel is hidden and the input is off, but page 1 is kept,
    // which is what lets "no" return to the same page.
    EXPECT_EQ(0u, Text("Agreement").find("panel False page 1 text page two indicator 2/3 input False"));
    Call("DialogAnswerNo");
    Frames(2);
    EXPECT_EQ("panel True page 1 text page two indicator 2/3 input True", Text("Agreement"));

    // The second question is answered with yes. The scene is read after 14 frames rather than two.
    Call("Decline");
    Call("DialogAnswerYes");
    Frames(14);
    EXPECT_EQ("StartupScene", Text("Scenes"));
}

TEST_F(TitleFlowTest, AnEndedServiceOnlyOpensTheNoticeAndThePageWaitsForTheAgreement)
{
    // Replaces the table from the set-up. The language is still Japanese, so no agreement stands
    // in the way and the start button can be pressed at once.
    Call("Reset", { LanguageAsset(kTitleEndedTexts) });
    OpenTitle();
    EXPECT_EQ("url none touch False shown True", Text("WebView")) << "no page is loaded after the fade";
    Call("StartButton");
    Frames(2);
    EXPECT_EQ("", Queued()) << "no login";
    // An assertion, because the next line reads element 0 and must not run on an empty list. The
    // count also shows that one press opens one address.
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ("https://notice.example/end", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    Call("DestroyTitle");

    // The same table in English, with the first title destroyed beforehand. Here the agreement
    // does show, and accepting it loads the page although the service has ended.
    Language("en");
    OpenTitle();
    Call("Agree");
    EXPECT_EQ(0u, Text("WebView").find("url http")) << "accepting opens the page all the same";
}

TEST_F(TitleFlowTest, TheOverridesAndTheOverlayFollowTheTitleAndTheResetForgetsFourKeys)
{
    // MusicOff is the control: it is written like the four others but must outlast the reset,
    // which shows that the button removes chosen keys and does not empty the store.
    for (const char* key : { "AgreementAccepted", "ShopChoice", "notice_day", "notice_suppressed", "MusicOff" })
        Call("SetString", { String(key), String("kept") });
    OpenTitle();
    EXPECT_EQ("message prefab,confirm prefab,extra prefab", Text("Overrides"));
    EXPECT_EQ(0u, Text("Overlay").find("176 ")) << Text("Overlay");
    Call("ResetButton");
    for (const char* key : { "AgreementAccepted", "ShopChoice", "notice_day", "notice_suppressed" })
        EXPECT_FALSE(Flag("HasKey", { String(key) })) << key;
    EXPECT_TRUE(Flag("HasKey", { String("MusicOff") }));
    Call("DestroyTitle");
    // The three places stand for the message, confirm and extra overrides, and a dash is one that
    // is not set. The overlay likewise goes from its title size back to the interface's own.
    EXPECT_EQ("-,-,-", Text("Overrides"));
    EXPECT_EQ(Text("UiSize"), Text("Overlay"));
}

TEST_F(TitleFlowTest, ANewPlayerGetsANewInstallIdAFreshSaveAndTheNameEntry)
{
    OpenTitle();
    Call("StartButton");
    Frames(2);
    const std::string id = Text("InstallId");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    // LoginLine reads the id back from the keychain, so this match shows that the id sent is also
    // the id stored.
    EXPECT_EQ(LoginLine(), Queued());
    EXPECT_NE(std::string::npos, Text("WebView").find("touch False")) << "the page takes no touches while logging in";
    // Taken just before the reply, so that a server time of now + 400 gives the offset 400
    // expected below.
    const int now = Int("ToSeconds");
    AnswerLogin(0, now + 400);
    Frames(14);
    EXPECT_EQ("NameEntryScene", Text("Scenes"));
    EXPECT_EQ(0u, Text("Player").find("user 88 offset 400 save True pass True stamp 0")) << Text("Player") << ": a new player's queue is kept too";
    EXPECT_NE(std::string::npos, Text("Player").find("loaded True id 88")) << Text("Player");
    EXPECT_FALSE(Flag("LogHolds", { String(id.c_str()) })) << "the install id is never logged";
}

TEST_F(TitleFlowTest, AReturningPlayerKeepsTheIdRestoresTheQueueAndTheSavedArea)
{
    Call("SetInstallId", { String("0123456789abcdef0123456789abcdef") });
    Call("SetSavedArea");
    OpenTitle();
    Call("StartButton");
    Frames(2);
    // The id is spelled out instead of taken from LoginLine. Had the title replaced the id,
    // LoginLine would read the new one from the keychain and still match.
    EXPECT_EQ("1(|0123456789abcdef0123456789abcdef|Japanese|" + Text("Generation") + ")", Queued());
    AnswerLogin(1, Int("ToSeconds"));
    Frames(14);
    EXPECT_EQ("SceneEntryScene", Text("Scenes"));
    EXPECT_EQ(0u, Text("Player").find("user 88 offset 0 save True pass True stamp 0 loaded True id 88 area 3")) << Text("Player");
}

TEST_F(TitleFlowTest, AFailedStoreOfTheNewIdIsLoggedAndTheIdIsSentAllTheSame)
{
    Keychain::SetWriteFailureForTesting(true);
    OpenTitle();
    Call("StartButton");
    Frames(2);
    // With nothing stored there is no id to compare the request with, which is why the queued
    // login is matched below by its form: 32 hex digits between the bars.
    EXPECT_EQ("none", Text("InstallId"));
    EXPECT_EQ("BootLoader: the install id could not be stored", Text("LogLines", { String("install id") }));
    EXPECT_TRUE(std::regex_match(Queued(), std::regex("1\\(\\|[0-9a-f]{32}\\|Japanese\\|.*\\)"))) << Queued();
}

TEST_F(TitleFlowTest, AnAccountConflictOffersTheFirstAndLastAccountAndLogsInWithTheChoice)
{
    // The button chosen decides the command sent: 0, the first account, sends 8, and 1, the last
    // account, sends 9.
    struct Case { int choice; const char* command; };
    for (const Case& c : { Case{ 0, "8" }, Case{ 1, "9" } })
    {
        Call("Reset", { LanguageAsset(kTitleTexts) });
        AlertView::ResetForTesting();
        Call("SetInstallId", { String("aaaabbbbccccddddaaaabbbbccccdddd") });
        OpenTitle();
        Call("StartButton");
        Frames(2);
        // Result 25 is the account conflict. It makes the title ask for the accounts with command
        // 3 instead of giving up.
        Answer(false, 25);
        Frames(2);
        EXPECT_EQ("3(|aaaabbbbccccddddaaaabbbbccccdddd)", Queued());
        // Each entry is player id, name and level. "5,Ann,12" becomes the button "Lv12 Ann", Bob
        // in the middle is not offered, and the last entry has player id 0, so it reads "no data"
        // despite its name and level.
        Call("AnswerAccounts", { String("5,Ann,12;9,Bob,3;0,Cid,40") });
        Frames(2);
        EXPECT_EQ("which account?|Lv12 Ann|no data", NewestAlert()) << "B is the last account; one without a player holds no data";
        AnswerAlert(c.choice);
        EXPECT_EQ("sure?|no|yes", NewestAlert());
        AnswerAlert(0);
        EXPECT_EQ("which account?|Lv12 Ann|no data", NewestAlert()) << "the first button asks again";
        AnswerAlert(c.choice);
        AnswerAlert(1);
        EXPECT_EQ(std::string(c.command) + "(|aaaabbbbccccddddaaaabbbbccccdddd)", Queued());
        // Once the server accepts the choice, the login is sent a second time with the same
        // install id.
        Answer(true, 1);
        Frames(2);
        EXPECT_EQ("1(|aaaabbbbccccddddaaaabbbbccccdddd|Japanese|" + Text("Generation") + ")", Queued());
        AnswerLogin(1, Int("ToSeconds"));
        Frames(14);
        EXPECT_EQ("SceneEntryScene", Text("Scenes")) << c.command;
        Call("DestroyTitle");
    }
}

TEST_F(TitleFlowTest, EveryFailedLoginGivesTheInputBackAndResultSixRunsTheNotice)
{
    // What follows the failed login; what is left queued after it; the input.
    struct Case { const char* name; int step; const char* queued; bool input; };
    // Steps 0, 1, 2 and 6 answer the login itself. Steps 3, 4 and 5 first go through the account
    // conflict and fail later, at the account list, the account check and the choice.
    const Case cases[] = {
        { "other result", 0, "", true },
        { "no reply", 1, "", true },
        { "no status record", 2, "", true },
        { "one account", 3, "", true },
        { "failed check", 4, "", true },
        { "failed choice", 5, "", true },
        { "period", 6, "11", false },
    };
    for (const Case& c : cases)
    {
        Call("Reset", { LanguageAsset(kTitleTexts) });
        AlertView::ResetForTesting();
        OpenTitle();
        Call("StartButton");
        Frames(2);
        switch (c.step)
        {
        case 0: Answer(false, 40); break;
        case 1: Call("AnswerDropped"); break;
        case 2: AnswerLogin(0, 0, false); break;
        case 6: Answer(false, 6); break;
        default:
            Answer(false, 25);
            Frames(2);
            if (c.step == 3)
                Call("AnswerAccounts", { String("5,Ann,12") });
            else if (c.step == 4)
                Answer(false, 40);
            else
            {
                // Two accounts are the least that bring up the question. Button 0 picks the first,
                // button 1 confirms with "yes", and the command this sends is then refused.
                Call("AnswerAccounts", { String("5,Ann,12;6,Bob,3") });
                Frames(2);
                AnswerAlert(0);
                AnswerAlert(1);
                Answer(false, 40);
            }
        }
        Frames(3);
        EXPECT_EQ(c.queued, Queued()) << c.name;
        EXPECT_NE(std::string::npos, Text("Player").find(c.input ? "input True" : "input False")) << c.name << ": " << Text("Player");
        EXPECT_EQ("", Text("Scenes")) << c.name;
        EXPECT_NE(std::string::npos, Text("WebView").find("touch False")) << c.name << ": the page's touches stay off";
        if (c.step == 6)
        {
            // Result 6 leaves command 11 waiting with the input off. The input returns after that
            // command has been answered, not at the failed login.
            EXPECT_NE(std::string::npos, Text("Player").find("runner True"));
            Answer(true, 1);
            Frames(4);
            EXPECT_NE(std::string::npos, Text("Player").find("input True")) << "the notice's end gives the input back: " << Text("Player");
        }
        Call("DestroyTitle");
    }
}

TEST_F(TitleFlowTest, ThePageMessagesCloseOpenTheCodeEntryOrASupportPageOnlyWhileTouchesAreOn)
{
    OpenTitle();
    // Text without a link is ignored: the panel stays closed.
    Call("PageMessage", { String("no link at all") });
    EXPECT_EQ(0u, Text("CodeEntry").find("closed"));
    Call("PageMessage", { String("duroz-app://code_entry") });
    Frames(2);
    EXPECT_EQ(0u, Text("CodeEntry").find("message")) << "the link opens the panel";
    EXPECT_EQ("-,-,-", Text("Overrides")) << "the code-entry panel uses the game's dialogs";
    EXPECT_NE(std::string::npos, Text("WebView").find("touch False"));
    Call("PageMessage", { String("https://support.example/page") });
    EXPECT_EQ("false", Text("SupportOpen")) << "a link while the touches are off is ignored";
    // Ends the request the panel sent on opening, so that the panel is closed with no reply
    // outstanding.
    Call("AnswerDropped");
    Frames(2);
    Call("CloseCodeEntry");
    Frames(1);
    EXPECT_EQ(0u, Text("CodeEntry").find("closed"));
    EXPECT_EQ("message prefab,confirm prefab,extra prefab", Text("Overrides"));
    Call("PageMessage", { String("https://support.example/page") });
    EXPECT_EQ("true", Text("SupportOpen"));
    EXPECT_NE(std::string::npos, Text("WebView").find("shown False")) << "the title's view is disabled under the support page";
    EXPECT_NE(std::string::npos, Text("Player").find("input False"));
    Call("StartButton");
    Frames(1);
    Call("PageMessage", { String("WebViewClose") });
    Frames(1);
    EXPECT_NE(std::string::npos, Text("WebView").find("touch gone")) << "the close message is obeyed whatever the touches";
}

TEST_F(TitleFlowTest, TheCodeEntryIdentifiesTheAccountSendsACodeAndTellsTheOutcome)
{
    // The code entry sends this id. The agreement is accepted first because the language is
    // English and the panel would otherwise cover the title.
    Call("SetInstallId", { String("0123456789abcdef0123456789abcdef") });
    Language("en");
    OpenTitle();
    Call("Agree");

    // No account on the server.
    Call("OpenCodeEntry");
    Frames(2);
    EXPECT_EQ("6(|0123456789abcdef0123456789abcdef)", Queued());
    // Code 161 has its own text, "no account", whereas 40 below falls back to the network text.
    // Both leave the input off and the user at 0.
    Answer(false, 161);
    Frames(2);
    EXPECT_EQ("message no account input False result True user 0 touch True", Text("CodeEntry"));
    Call("CloseCodeEntry");
    Frames(1);

    // Another failure: the network text alone.
    Call("OpenCodeEntry");
    Frames(2);
    Answer(false, 40);
    Frames(2);
    EXPECT_EQ("message network error input False result True user 0 touch True", Text("CodeEntry"));
    Call("CloseCodeEntry");
    Frames(1);

    // Found: the code is taken and sent.
    Call("OpenCodeEntry");
    Frames(2);
    Call("AnswerAccounts", { String("41,Ann,12") });
    Frames(2);
    // The two spaces after "message" are an empty message text: an account was found, so the code
    // field opens and nothing is reported yet.
    EXPECT_EQ("message  input True result False user 41 touch True", Text("CodeEntry"));
    Call("SendCode", { String("") });
    Frames(1);
    EXPECT_EQ("Message:enter a code", Text("DialogLatest"));
    EXPECT_EQ("", Queued()) << "an empty code is not sent";
    Call("DialogClose");
    Frames(1);
    Call("SendCode", { String("ABC-123") });
    EXPECT_EQ("10(ABC-123)", Queued());
    // A refused code closes the field and shows the result, but the user found before, 41, stays
    // until the panel is closed.
    Answer(false, 157);
    Frames(1);
    EXPECT_EQ("message code used input False result True user 41 touch True", Text("CodeEntry"));
    Call("CloseCodeEntry");
    Frames(1);
    // The panel was opened and closed three times in this case, which is the number shown.
    EXPECT_EQ("closed 3", Text("CodeEntry"));
    EXPECT_NE(std::string::npos, Text("Player").find("user 0 ")) << "closing forgets the player";
    EXPECT_NE(std::string::npos, Text("WebView").find("touch True"));
}
