// The present box, its rows and the present log, hosted: a text table of the case's texts, the
// server clock fixed, a request queue the case answers.
#include <string>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
#include "Platform/OfferWall/OfferWallService.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // One "key = text" pair to a line. present_receive_amount takes the name as {0} and the amount
    // as {1}, so 100 and "coins" become "+100 coins". The item's key is the hexadecimal form of
    // its number: 0x160000 is looked up as item_name_160000.
    const char* kTexts =
        "present_days_ago = {0} days\n"
        "present_hours_ago = {0} hours\n"
        "present_minutes_ago = {0} minutes\n"
        "present_type_1 = welcome\n"
        "present_of = gift of {0}\n"
        "present_type_5 = from {0}\n"
        "present_type_9 = reward {0}\n"
        "present_type_10 = bonus {0}\n"
        "present_text_007 = text seven\n"
        "present_contents_count_b = {0} gems\n"
        "present_contents_count_a = {0} coins\n"
        "present_contents_exp = {0} xp\n"
        "present_contents_count_c = {0} tickets\n"
        "item_name_160000 = bench\n"
        "present_receive_item = item {0}\n"
        "present_receive_exp = +{0} xp\n"
        "present_receive_amount = +{1} {0}\n"
        "count_a_name = coins\n"
        "count_b_name = gems\n"
        "count_c_name = tickets\n"
        "present_log_sender = sent by {0}\n"
        "present_log_exp = {0} xp\n"
        "present_log_count_a = {0} coins\n"
        "present_log_count_b = {0} gems\n"
        "present_log_item = {0}\n"
        "present_link_url = https://127.0.0.1/campaign\n";

    // Known sets the presents the game already has and ServerList those a successful download
    // brings. No request ends until Answer is called, so the box can be inspected in between.
    class PresentBoxTest : public GameLevelsProbeTest
    {
    protected:
        PresentBoxTest() : GameLevelsProbeTest("PresentBoxProbe") {}

        std::vector<void*> ResetArguments() override { return { LanguageAsset(kTexts) }; }

        void SetUp() override
        {
            GameLevelsProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // Taken after the base has reset the probe, because every present's time is counted
            // back from this fixed clock.
            m_Now = Int("Now");
        }

        // id, type, text number, sender, message, B, A, experience, item, seconds before now, C.
        MonoObject* Present(int id, int type, int textNumber, int sender, const char* message, int b, int a, int exp, int item, int age, int c)
        {
            // The probe wants an absolute time, so an age of 60 becomes m_Now - 60, and a negative
            // age lies in the future.
            int time = m_Now - age;
            return Call("Present", { &id, &type, &textNumber, &sender, String(message), &b, &a, &exp, &item, &time, &c });
        }
        MonoObject* List(MonoObject* a, MonoObject* b = nullptr, MonoObject* c = nullptr) { return Call("Presents", { a, b, c }); }
        void Waiting(bool on)
        {
            MonoBoolean value = on ? 1 : 0;
            Call("SetWaiting", { &value });
        }
        void Answer(bool succeeded)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value });
        }
        void TapRow(int index) { Call("TapRow", { &index }); }
        std::string State() { return Text("State"); }

        int m_Now = 0;
    };
}

TEST_F(PresentBoxTest, ElapsedTimesAndDescriptions)
{
    struct Age
    {
        // A unit is used only above its own length: 90000 s is more than 86400 and gives 1 day,
        // while exactly 86400 s still reads "24 hours" and 3600 s "60 minutes". A time in the
        // future is shown as 0 minutes.
        int seconds;
        const char* text;
    } ages[] = {
        { 90000, "1 days" }, { 86400, "24 hours" }, { 3600, "60 minutes" }, { 59, "0 minutes" }, { -10, "0 minutes" },
    };
    for (const Age& a : ages)
    {
        int time = m_Now - a.seconds;
        EXPECT_EQ(a.text, Text("Elapsed", { &time })) << a.seconds << " s ago";
    }

    struct Description
    {
        // Where a present holds several things, one is named. The cases put gems before coins,
        // coins before experience, experience before the item and the item before tickets. With
        // nothing to name, the text ends after "gift of ".
        int type, b, a, exp, item, c;
        const char* text;
    } descriptions[] = {
        { 1, 0, 0, 0, 0, 0, "welcome" },
        { 3, 0, 0, 0, 0x160000, 0, "gift of bench" },
        { 5, 0, 0, 0, 0, 0, "from Ann" },
        { 9, 0, 0, 0, 0, 0, "reward Ann" },
        { 10, 0, 0, 0, 0, 0, "bonus Ann" },
        { 11, 3, 100, 0, 0, 0, "gift of 3 gems" },
        { 12, 0, 100, 5, 0, 0, "gift of 100 coins" },
        { 21, 0, 0, 5, 0x160000, 0, "gift of 5 xp" },
        { 19, 0, 0, 0, 0x160000, 2, "gift of bench" },
        { 20, 0, 0, 0, 0, 2, "gift of 2 tickets" },
        { 17, 0, 0, 0, 0, 0, "gift of " },
        { 2, 9, 0, 0, 0, 0, "text seven" },
        { 18, 0, 0, 0, 0, 0, "text seven" },
        { 0, 0, 0, 0, 0, 0, "text seven" },
        { 22, 0, 0, 0, 0, 0, "text seven" },
    };
    // Text number 7 is looked up with three digits, as present_text_007.
    for (const Description& d : descriptions)
        EXPECT_EQ(d.text, Text("Text", { Present(1, d.type, 7, 42, "Ann", d.b, d.a, d.exp, d.item, 0, d.c) })) << "type " << d.type;
}

TEST_F(PresentBoxTest, OnlyThreeTypesAreLoggedAndTheLogKeepsSixteen)
{
    Call("Log", { Present(1, 1, 7, 42, "one", 0, 0, 0, 0, 0, 0) });
    EXPECT_EQ("0:", Text("History"));
    // Numbers 0 to 16 alternate between types 9 and 5, both of which are logged. That is one more
    // than the log holds, so 0 falls out and 1 to 16 remain, oldest first.
    for (int i = 0; i < 17; i++)
        Call("Log", { Present(i, i % 2 == 0 ? 9 : 5, 7, 42, std::to_string(i).c_str(), 0, 0, 0, 0, 0, 0) });
    EXPECT_EQ("16:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", Text("History")) << "the oldest dropped";
}

TEST_F(PresentBoxTest, WithoutWaitingPresentsTheBoxDownloadsNothing)
{
    // One present is known, but the waiting flag is not set: the box neither shows it nor asks the
    // server.
    Call("Known", { List(Present(1, 9, 7, 42, "Ann", 0, 5, 0, 0, 10, 0)) });
    Call("Open");
    Frame();
    Frame();
    EXPECT_EQ(" | empty True input True", State());
    EXPECT_EQ("", Text("Commands"));
}

TEST_F(PresentBoxTest, WaitingPresentsShowThenTheDownloadedListNewestFirst)
{
    Waiting(true);
    Call("Known", { List(Present(1, 9, 7, 42, "Ann", 0, 5, 0, 0, 7200, 0)) });
    // The list arrives with the older present first, 90000 s against 120 s, so the order of the
    // rows shows that the box sorts it.
    Call("ServerList", { List(Present(2, 9, 7, 43, "Bob", 0, 5, 0, 0, 90000, 0), Present(3, 5, 7, 44, "Cy", 0, 5, 0, 0, 120, 0)) });
    Call("Open");
    Frame();
    Frame();
    EXPECT_EQ("PresentRow0 2 hours reward Ann | empty False input False", State()) << "the known list while 67 runs";
    EXPECT_EQ("67", Text("Commands"));
    // A failed download keeps the rows; input comes back.
    Answer(false);
    Frame();
    EXPECT_EQ("PresentRow0 2 hours reward Ann | empty False input True", State());
    Call("CloseBox");
    Frame();

    // Opening again starts a new download, this time answered with success. Its list replaces the
    // known one, which is why Ann's row is gone afterwards.
    Call("Open");
    Frame();
    Answer(true);
    Frame();
    EXPECT_EQ("PresentRow0 2 minutes from Cy; PresentRow1 1 days reward Bob | empty False input True", State());
    // The log and back: the list is rebuilt from what is known.
    Call("Tab");
    Frame();
    // The log is empty because nothing has been received in this test.
    EXPECT_EQ(" | empty True input True", State());
    Call("Tab");
    Frame();
    EXPECT_EQ(0u, State().find("PresentRow0 2 minutes from Cy; PresentRow1 1 days reward Bob")) << State();
}

TEST_F(PresentBoxTest, ReceivingACurrencyPresentSendsItThenBooksItAfterTheDialog)
{
    Waiting(true);
    Call("Known", { List(Present(5, 9, 7, 42, "Ann", 3, 100, 20, 0, 60, 2)) });
    Call("ServerList", { List(Present(5, 9, 7, 42, "Ann", 3, 100, 20, 0, 60, 2)) });
    Call("Open");
    Frame();
    Answer(true);
    Frame();
    TapRow(0);
    // 68 carries the id of the present, 5 here.
    EXPECT_EQ("68 5", Text("Commands"));
    EXPECT_NE(std::string::npos, State().find("input False")) << State();
    // A failed receive keeps everything.
    Answer(false);
    EXPECT_EQ("none", Text("CloseMessage"));
    // The starting balances, still untouched: 1000 coins, 50 gems, 5 tickets and no experience.
    // The present is still listed, so the same row can be tapped again.
    EXPECT_EQ("a 1000 b 50 c 5 exp 0 left 1 waiting True placing 0 scenes ", Text("Status"));

    TapRow(0);
    Answer(true);
    EXPECT_EQ("1:Ann", Text("History")) << "logged before the dialog";
    // Reading CloseMessage also closes the dialog, and it is the closing that books the amounts.
    // The status has to be read after it.
    EXPECT_EQ("reward Ann | +20 xp | +100 coins | +3 gems | +2 tickets |  (plain)", Text("CloseMessage"));
    // 1000 + 100 coins, 50 + 3 gems, 5 + 2 tickets and 0 + 20 experience.
    EXPECT_EQ("a 1100 b 53 c 7 exp 20 left 0 waiting False placing 0 scenes ", Text("Status"));
    Frame();
    EXPECT_EQ(" | empty True input True", State());
}

TEST_F(PresentBoxTest, AnItemPresentGoesToThePlacementWithoutACommand)
{
    // The present also carries 3 gems and 100 coins, to show that an item takes precedence over
    // them.
    Call("Known", { List(Present(6, 3, 7, 42, "Ann", 3, 100, 0, 0x160000, 60, 0)) });
    Waiting(true);
    Call("ServerList", { List(Present(6, 3, 7, 42, "Ann", 3, 100, 0, 0x160000, 60, 0)) });
    Call("Open");
    Frame();
    Answer(true);
    Frame();
    TapRow(0);
    EXPECT_EQ("gift of bench | item bench | ", Text("CloseMessage")) << "the currencies neither shown";
    EXPECT_EQ("", Text("Commands")) << "nor sent";
    Frame();
    // The present stays in the list and the balances are unchanged: the placement has begun, but
    // nothing has been received yet.
    EXPECT_EQ("a 1000 b 50 c 5 exp 0 left 1 waiting True placing 1 scenes ", Text("Status"));
    EXPECT_EQ("no box input True", State()) << "the box closed for the placement";
}

TEST_F(PresentBoxTest, ALogRowShowsWhatCameAndVisitsTheSender)
{
    // Ann is logged first and is older, 18000 s or 5 hours, so she ends up in the second row. That
    // is why the visit below taps row 1 and expects her number, 4242.
    Call("Log", { Present(7, 5, 7, 4242, "Ann", 0, 0, 0, 0, 3600 * 5, 0) });
    Call("Log", { Present(8, 9, 7, 4343, "Bob", 0, 0, 15, 0, 60, 0) });
    Call("Open");
    Frame();
    Call("Tab");
    Frame();
    Frame();
    // Ann's present has no contents at all: its text stays empty and the coin icon is shown.
    EXPECT_EQ("PresentRow0 1 minutes / sent by Bob | 15 xp / icon_exp; PresentRow1 5 hours / sent by Ann |  / icon_count_a | empty False input True",
              State());
    TapRow(1);
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_NE(std::string::npos, Text("Status").find("scenes DataSyncScene")) << Text("Status");
    EXPECT_EQ(0u, Text("VisitArgument").find("2 uint 4242 return ")) << Text("VisitArgument");
}

TEST_F(PresentBoxTest, TheLinkButtonOpensThePageOnlyAfterTheServerAgreed)
{
    Waiting(false);
    Call("Open");
    Frame();
    // The list of opened pages is shared by the process, so it is cleared before the button is
    // used.
    ResetExternalURLsForTesting();
    Call("LinkButton");
    EXPECT_EQ("115", Text("Commands"));
    EXPECT_NE(std::string::npos, State().find("input False")) << State();
    Answer(false);
    Frame();
    EXPECT_TRUE(GetOpenedExternalURLsForTesting().empty()) << "a failed 115 opens nothing";
    EXPECT_EQ("0 0", Text("LinkFlags"));

    // The failed answer left both flags at 0, and the button can be used again.
    Call("LinkButton");
    Answer(true);
    Frame();
    ASSERT_EQ(1u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ("https://127.0.0.1/campaign", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    EXPECT_EQ("1 1", Text("LinkFlags")) << "the record's two link flags";
}

TEST_F(PresentBoxTest, TheOfferWallOpensForThePlayerOnceTheServerAnswered)
{
    Waiting(false);
    Call("Open");
    Frame();
    OfferWallService::ResetForTesting();
    MonoBoolean connected = 1;
    int user = 4711;
    Call("OfferWall", { &connected, &user });
    Call("OfferWallButton");
    EXPECT_EQ("130", Text("Commands"));
    Answer(false);
    FrameOf(0.5);
    EXPECT_TRUE(OfferWallService::CallsForTesting().empty()) << "a failed 130 opens nothing";
    EXPECT_NE(std::string::npos, State().find("input False")) << "input comes back a second after the answer";
    // 0.5 + 0.6 s make 1.1 s since the answer, just past the second for which input is held back.
    FrameOf(0.6);
    EXPECT_NE(std::string::npos, State().find("input True")) << State();

    Call("OfferWallButton");
    Answer(true);
    Frame();
    std::vector<std::string> calls = OfferWallService::CallsForTesting();
    // The order counts as well: the player's id has to be set before the offers are shown, so that
    // they open for this player.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("SetUserID(4711)", calls[0]);
    EXPECT_EQ("ShowOffers()", calls[1]);
}

// The server's amounts are unsigned: a present larger than a counter holds fills it to its
// maximum, and no grant lowers a counter.
TEST_F(PresentBoxTest, AHugePresentFillsTheCountersToTheirMaximumAndNeverLowersThem)
{
    // 3,000,000,000 coins, 4,294,967,295 experience and gems, 40,000 tickets as the server sends them.
    const int coins = static_cast<int>(3000000000u), all = -1, tickets = 40000;
    Waiting(true);
    // The casts keep the unsigned bit patterns: -1 stands for 4294967295, and 3000000000 becomes
    // -1294967296 as an int. Treated as signed numbers, these amounts would lower the counters
    // instead of filling them.
    Call("Known", { List(Present(5, 9, 7, 42, "Ann", all, coins, all, 0, 60, tickets)) });
    Call("ServerList", { List(Present(5, 9, 7, 42, "Ann", all, coins, all, 0, 60, tickets)) });
    Call("Open");
    Frame();
    Answer(true);
    Frame();
    TapRow(0);
    Answer(true);
    // Called for its effect alone: the amounts are booked when the dialog closes.
    Text("CloseMessage");
    // Each counter stops at its own limit: 99999999 coins, 9999 gems, 30 tickets, and for
    // experience 2147483647, the largest signed 32-bit value.
    EXPECT_EQ("a 99999999 b 9999 c 30 exp 2147483647 left 0 waiting False placing 0 scenes ", Text("Status"));
}
