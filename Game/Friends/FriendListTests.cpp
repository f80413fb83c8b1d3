// The friend request commands, the friend list and its rows, the player search and the visit by
// user number, hosted: a text table of the case's texts, the server clock fixed, a request queue
// the case answers.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Texts of the rows and dialogs; {0} takes a name, or the number in "#{0}".
    const char* kFriendTexts =
        "friend_request_sent = asked {0}\n"
        "friend_request_done = done with {0}\n"
        "friend_request_cancelled = cancelled {0}\n"
        "friend_row_value = #{0}\n"
        "friend_row_state_1 = wants you\n"
        "friend_row_state_2 = waiting\n"
        "friend_row_confirm = answer?\n"
        "friend_import_done = imported\n"
        "friend_random_visit_failed = nobody\n"
        "friend_search_enter_text = type a name\n"
        "friend_search_not_found = not found\n"
        "friend_search_own_number = that is you\n"
        "friend_search_question = visit {0}?\n";

    // Result codes: a dropped transfer, and the special codes of the friend commands.
    const int kAnswerDropped = -1;
    const int kAnswerOk = 0;

    // Drives the friend screens through the probe. A test first describes its data with short text
    // specs, opens a screen, answers the queued commands by result code, and reads rows, state and
    // dialogs back as text. Nothing is answered by itself, so a test can look at the screen while
    // a command is still waiting.
    class FriendListTest : public GameLevelsProbeTest
    {
    protected:
        FriendListTest() : GameLevelsProbeTest("FriendListProbe") {}

        std::vector<void*> ResetArguments() override { return { LanguageAsset(kFriendTexts) }; }

        void Answer(int code) { Call("Answer", { &code }); }
        // Runs two frames after opening, so the rows can be read at once by the caller.
        void Open()
        {
            Call("Open");
            Frame();
            Frame();
        }
        std::string Commands() { return Text("Commands"); }
        std::string State() { return Text("State"); }
        // One record per friend, split by semicolons: number, name, kind, age in seconds, value.
        // "11:Ann:3:518400:5" is player 11, Ann, kind 3, six days old, shown as "#5".
        void Friends(const char* spec) { Call("Friends", { String(spec) }); }
        // One record per saved player: number, name, then three service names, any of which may be
        // empty.
        void Saved(const char* spec) { Call("Saved", { String(spec) }); }
        void Players(const char* spec) { Call("Players", { String(spec) }); }
        // Two frames of 0.3 s carry the screen through to the change of scene.
        void Visit()
        {
            FrameOf(0.3);
            FrameOf(0.3);
        }
        std::string Latest() { return ProbeText("DialogProbe", "Latest"); }
        void CloseDialog() { Probe("DialogProbe", "Close"); }
        void Confirm(bool yes)
        {
            MonoBoolean value = yes ? 1 : 0;
            Probe("DialogProbe", "Answer", { &value });
        }
        bool Input() { return ProbeFlag("DialogProbe", "Input"); }
        // Lets a test switch input off by hand, so that input found on later must come from the
        // step under test.
        void SetInput(bool on)
        {
            MonoBoolean value = on ? 1 : 0;
            Probe("DialogProbe", "SetInput", { &value });
        }

        // Reads the named method of another probe class as text; the arguments are moved on, since
        // they are needed just for this call.
        std::string ProbeText(const char* cls, const char* method, std::vector<void*> arguments = {})
        {
            return TextOf(ProbeIn(GameProbes(), cls, method, std::move(arguments)));
        }
        bool ProbeFlag(const char* cls, const char* method)
        {
            return FlagOf(ProbeIn(GameProbes(), cls, method, {}));
        }
        void Probe(const char* cls, const char* method, std::vector<void*> arguments = {}) { ProbeIn(GameProbes(), cls, method, std::move(arguments)); }
    };
}

TEST_F(FriendListTest, EachFriendCommandReloadsTheListAndCompletesItsCallerOnce)
{
    // The outcome depends on the command and its reply. Reply 165 still reloads the list for 74
    // and 76 but not for 75 or 78, while 169 does reload for 75. A message appears just when both
    // the command and the reload succeed, as the 76 with a dropped reload shows.
    struct Case
    {
        int command;
        int reply;          // of the command itself
        int reload;         // of 71, when it is sent
        const char* answered;
        const char* dialog;
    } cases[] = {
        { 74, kAnswerOk, kAnswerOk, "74,71", "Message:asked Ann" },
        { 74, 165, kAnswerOk, "74,71", "<none>" },
        { 74, kAnswerDropped, kAnswerOk, "74", "<none>" },
        { 75, 165, kAnswerOk, "75", "<none>" },
        { 75, 169, kAnswerOk, "75,71", "<none>" },
        { 75, kAnswerOk, kAnswerOk, "75,71", "Message:done with Ann" },
        { 76, kAnswerOk, kAnswerDropped, "76,71", "<none>" },
        { 76, 165, kAnswerOk, "76,71", "<none>" },
        { 77, kAnswerOk, kAnswerOk, "77,71", "Message:done with Ann" },
        { 78, kAnswerOk, kAnswerOk, "78,71", "Message:done with Ann" },
        { 78, 165, kAnswerOk, "78", "<none>" },
    };
    for (const Case& c : cases)
    {
        Call("Reset", ResetArguments());
        int command = c.command;
        MonoBoolean withDone = 1;
        // The probe sends the command for player 42, hence "74 42" in the queue.
        Call("ApiCall", { &command, &withDone });
        EXPECT_EQ(std::to_string(c.command) + " 42", Commands()) << c.command;
        EXPECT_EQ(0, Int("DoneCount"));
        Answer(c.reply);
        // A waiting command at this point can just be the reload; an empty queue means that the
        // command ended without one.
        if (!Commands().empty())
        {
            EXPECT_EQ("71", Commands());
            EXPECT_EQ(0, Int("DoneCount")) << "not before the reload ends";
            Answer(c.reload);
        }
        EXPECT_EQ(c.answered, Text("Answered")) << c.command << " answered " << c.reply;
        EXPECT_EQ(c.dialog, Latest()) << c.command << " answered " << c.reply;
        // Holds for refused and dropped commands too: a caller that got no call would wait for
        // ever, and a second call would run its follow-up twice.
        EXPECT_EQ(1, Int("DoneCount")) << c.command << " answered " << c.reply;
        EXPECT_EQ("", Commands());
    }
}

TEST_F(FriendListTest, AFriendCommandWithoutCallbackStillTellsTheOutcome)
{
    int command = 74;
    MonoBoolean withDone = 0;
    Call("ApiCall", { &command, &withDone });
    Answer(kAnswerOk);
    // The first answer ends 74 and this one ends the reload 71.
    Answer(kAnswerOk);
    EXPECT_EQ("Message:asked Ann", Latest());
    EXPECT_EQ("74,71", Text("Answered"));
}

TEST_F(FriendListTest, TheListShowsPendingAndEstablishedFriendsThenSavedOnesOncePerPlayer)
{
    // Ages: kind 3 new (6 days, unseen), kind 3 old (7 days), kind 0 never shown.
    Friends("11:Ann:3:518400:5;12:Bob:0:0:1;13:Cy:1:0:2;14:Di:2:0:3;15:Ed:3:604800:4");
    // Player 14 is a friend already, so the saved record adds no row. For the others the row name
    // is the second service name if set, as for Hal, else the first, as for Fay, else the player's
    // own, as for Gus.
    Saved("14:Dup:t14:f14:g14;21:Fay:tw fay::gc fay;22:Gus:::;23:Hal:tw hal:fb hal:");
    Open();
    // A row reads as name, value, state text, "act" when it has an action, and "new". Ann at
    // 518400 s, six days, is new; Ed at 604800 s, seven days, is not. Bob, kind 0, has no row.
    EXPECT_EQ("Ann,#5,,-,new; Cy,#2,wants you,act,-; Di,#3,waiting,act,-; Ed,#4,,-,-; "
              "tw fay,#7,,-,-; Gus,#7,,-,-; fb hal,#7,,-,-",
              Text("Rows"));
    // Two of the five records are of kind 3; the other three still count in the total.
    EXPECT_EQ(0u, State().find("count 2/5 empty False root True centred 0 x 0 clip A")) << State();
    EXPECT_EQ("", Commands()) << "built from the stored records";

    // A seen player is no new friend.
    Call("Reset", ResetArguments());
    Friends("11:Ann:3:518400:5");
    int seen = 11;
    // Same record as before, so the missing "new" can come just from the player having been seen.
    Call("Seen", { &seen });
    Open();
    EXPECT_EQ("Ann,#5,,-,-", Text("Rows"));
}

TEST_F(FriendListTest, TheListReopensOnTheRememberedRowWithinItsLength)
{
    Friends("1:A:3:0:0;2:B:3:0:0;3:C:3:0:0;4:D:3:0:0;5:E:3:0:0");
    // Beyond the end on purpose: five rows have indices 0 to 4, so the list must open on 4.
    int index = 7;
    Call("SetCentered", { &index });
    Open();
    // Rows are 420 apart, so row 4 puts the carousel at -4 * 420 = -1680.
    EXPECT_EQ(0u, State().find("count 5/5 empty False root True centred 4 x -1680")) << State();
    EXPECT_EQ("row 4 changes 0", Text("Centre")) << Text("RowXs");

    // Rows reach the centre one after the other as the carousel moves; each changes it once.
    Call("Baseline");
    // Half a row: from -1680 to -1470, midway between row 4 and row 3 at -1260.
    float step = 210.0f;
    Call("Drag", { &step });
    Frame();
    Call("Observe");
    EXPECT_EQ("row 3 changes 1", Text("Centre")) << "two rows equally near: the earlier one";
    Frame();
    Call("Observe");
    EXPECT_EQ("row 3 changes 1", Text("Centre")) << "no change while it stays";
    // Moves to -1050, midway between row 3 at -1260 and row 2 at -840, so the earlier one wins
    // again.
    float back = 420.0f;
    Call("Drag", { &back });
    Frame();
    Call("Observe");
    EXPECT_EQ("row 2 changes 2", Text("Centre"));
}

// Only the entries the carousel can show, and a margin each side, have rows: a long list opens
// with a handful and keeps that many wherever it is scrolled, its order and centring unchanged.
TEST_F(FriendListTest, ALongListBuildsRowsOnlyForWhatTheCarouselShows)
{
    std::string spec;
    // Names count from P0 and numbers from 1, so a name shows its entry's index directly.
    for (int i = 0; i < 1000; i++)
        spec += (i > 0 ? ";" : "") + std::to_string(i + 1) + ":P" + std::to_string(i) + ":3:0:0";
    Friends(spec.c_str());
    int index = 500;
    Call("SetCentered", { &index });
    Open();
    // Seven rows on each side of the centre: 500 - 7 to 500 + 7, 15 in all.
    EXPECT_EQ("entries 1000 built 493 to 507 rows 15 children 15 centred 500 P500", Text("Built"));
    EXPECT_EQ(0u, State().find("count 1000/1000 empty False root True centred 500 x -210000")) << State();

    // Scrolled two rows on: the window follows, the rows that stay are kept.
    Call("Baseline");
    // Two rows of 420, so the centre goes from 500 to 502 and the window with it.
    float step = -840.0f;
    Call("Drag", { &step });
    Frame();
    Call("Observe");
    EXPECT_EQ("entries 1000 built 495 to 509 rows 15 children 15 centred 502 P502", Text("Built"));
    // Each row shrinks by its own entry's distance from the centre, wherever the window starts.
    Frame();
    // A row loses distance / 1280 of its size: at 0, 420 and 840 that leaves 1, 0.67 and 0.34.
    EXPECT_EQ("1,1,1 0.67,0.67,1 0.34,0.34,1", Text("ScalesFrom", { &index }));
    // To the very end and back to the start: never more rows than the window.
    float far = -420.0f * 497;
    // From 502 this goes 497 rows on, to the last entry, 999.
    Call("Drag", { &far });
    Frame();
    // The window is cut at the end of the list: 992 to 999, eight rows instead of 15.
    EXPECT_EQ("entries 1000 built 992 to 999 rows 8 children 8 centred 999 P999", Text("Built"));
    // The full way back, so the window is cut at the other end, 0 to 7.
    float back = 420.0f * 999;
    Call("Drag", { &back });
    Frame();
    EXPECT_EQ("entries 1000 built 0 to 7 rows 8 children 8 centred 0 P0", Text("Built"));
}

TEST_F(FriendListTest, AnEmptyListShowsTheEmptyMarkerAndNoCentredRow)
{
    Open();
    EXPECT_EQ(0u, State().find("count  empty True root False centred 0 x 0 clip B")) << State();
    // With no rows the centred index is -1, while the remembered one in the state text stays 0.
    EXPECT_EQ("row -1 changes 0", Text("Centre"));
}

TEST_F(FriendListTest, StartingWithTheRefreshFlagFetchesTheListAndTheActivity)
{
    MonoBoolean on = 1;
    Call("SetRefresh", { &on });
    Open();
    // Cleared on opening, so the refresh is not asked for again by the next start.
    EXPECT_FALSE(Flag("RefreshFlag"));
    EXPECT_NE(std::string::npos, State().find("clip B")) << State();
    EXPECT_NE(std::string::npos, State().find("overlay True")) << State();
    EXPECT_EQ("71", Commands());
    // The server's list is put in place before the answer, because the answer is what makes the
    // screen take it in.
    Call("ServerFriends", { String("1:A:3:0:0;2:B:1:0:0") });
    Answer(kAnswerOk);
    Frame();
    EXPECT_EQ("72", Commands());
    // Tap times first, then actions as kind:time. The newest tap is 900 and the newest action of
    // kind 1 is 800, so 900 is kept; the 5000 belongs to kind 2 and must not count.
    Call("Activity", { String("300;900"), String("1:700;2:5000;1:800") });
    Answer(kAnswerOk);
    Frame();
    Frame();
    EXPECT_EQ(900, Int("NewestSaved")) << "the newer of the taps and the kind-1 actions";
    EXPECT_EQ("", Text("Rows")) << "rows wait for the opening clip: built under it they would keep its pose";
    // Ends the opening clip by hand; just then may the rows be built.
    Call("EndClip");
    Frame();
    EXPECT_EQ("A,#0,,-,new; B,#0,wants you,act,-", Text("Rows"));
    EXPECT_EQ(0u, State().find("count 1/2 empty False root True centred 0 x 0 clip A")) << State();
    EXPECT_NE(std::string::npos, State().find("overlay False")) << State();

    // A failed list fetch sends no 72 and leaves the list as it was.
    Call("Reset", ResetArguments());
    Call("SetRefresh", { &on });
    Open();
    Answer(kAnswerDropped);
    Frame();
    // The activity request depends on the list, so it is not sent after a failure, but the overlay
    // must go all the same.
    EXPECT_EQ("", Commands());
    EXPECT_EQ(0u, State().find("count  empty True")) << State();
    EXPECT_NE(std::string::npos, State().find("overlay False")) << State();
}

TEST_F(FriendListTest, TheNoticeMarkerFollowsTheNoticeNumberElseTheProgressRecord)
{
    Open();
    struct Case
    {
        int notice, progress;
        // A notice number above 0 shows the marker by itself. At 0 or below the progress decides,
        // so -1 with progress 1 shows it and -1 with 0 does not.
        bool shown;
    } cases[] = { { 3, 0, true }, { 0, 0, false }, { 0, 2, true }, { -1, 1, true }, { -1, 0, false } };
    for (const Case& c : cases)
    {
        int notice = c.notice, progress = c.progress;
        Call("Notice", { &notice, &progress });
        EXPECT_EQ(c.shown, Flag("NoticeShown")) << "notice " << c.notice << " progress " << c.progress;
    }
}

TEST_F(FriendListTest, TheReturnModeOpensItsPanelOnceAtStart)
{
    int mode = 2;
    Call("SetReturnMode", { &mode });
    Open();
    EXPECT_NE(std::string::npos, State().find("panelB(Clone) at 0,0,-50")) << State();
    // The mode is used up by opening the panel.
    EXPECT_EQ(0, Int("ReturnMode"));
    Call("Reset", ResetArguments());
    Open();
    EXPECT_EQ(std::string::npos, State().find("panel")) << State();
}

TEST_F(FriendListTest, RowsShrinkWithTheirDistanceFromTheCentre)
{
    Friends("1:A:3:0:0");
    Open();
    struct Scale
    {
        float distance;
        // The scale is 1 - distance / 1280 without regard to sign, so 640 gives 0.5 on both sides.
        // It stops at 0, so 2000 does not turn a row inside out, and the depth scale stays 1.
        const char* scale;
    } scales[] = { { 0.0f, "1,1,1" }, { 640.0f, "0.5,0.5,1" }, { -640.0f, "0.5,0.5,1" }, { 1280.0f, "0,0,1" }, { 2000.0f, "0,0,1" } };
    for (const Scale& s : scales)
    {
        float distance = s.distance;
        EXPECT_EQ(s.scale, Text("ScaleAt", { &distance })) << s.distance;
    }
}

TEST_F(FriendListTest, APendingRowAnswersThroughTheCommandsAndRebuildsInEveryOutcome)
{
    Friends("1:Ann:1:0:0;2:Bob:2:0:0;3:Cy:3:0:0");
    Open();
    // Row 2 is Cy, of kind 3.
    int established = 2;
    Call("TapAction", { &established });
    EXPECT_EQ("<none>", Latest()) << "an established friend has no action";

    struct Case
    {
        int row;
        int reply;
        // Accepting a request of kind 1 sends 75, and the action on one of kind 2 sends 77, both
        // with the player's number.
        const char* command;
    } cases[] = { { 0, kAnswerOk, "75 1" }, { 1, kAnswerDropped, "77 2" } };
    for (const Case& c : cases)
    {
        int row = c.row;
        Call("TapAction", { &row });
        EXPECT_EQ("Confirm:answer?", Latest());
        Confirm(true);
        EXPECT_EQ(c.command, Commands());
        // Input is held back while the command runs, so no second action can start on a row that
        // is about to go.
        EXPECT_NE(std::string::npos, State().find("input False overlay True")) << State();
        // The reload brings the list without the answered request.
        Friends("3:Cy:3:0:0");
        // The stored list was replaced before this answer, so the rebuilt rows show whether the
        // screen reads it again, even when the command was dropped and no reload follows.
        Answer(c.reply);
        if (!Commands().empty())
            Answer(kAnswerOk);
        EXPECT_NE(std::string::npos, State().find("input True overlay False")) << c.command << ": " << State();
        Frame();
        EXPECT_EQ("Cy,#0,,-,new", Text("Rows")) << c.command;
        // Just the successful command leaves a message open, and it must be closed before the next
        // case.
        if (c.reply == kAnswerOk)
            CloseDialog();
        // Puts the three records back, since the next case taps row 1 of the full list.
        Friends("1:Ann:1:0:0;2:Bob:2:0:0;3:Cy:3:0:0");
        Call("RebuildRows");
        Frame();
    }
}

TEST_F(FriendListTest, ChoosingARowVisitsThatTownFromThisScene)
{
    Friends("1:Ann:3:0:0;77:Bob:3:0:0");
    Open();
    // Index 1 is Bob, player 77; the number of the record has to be visited, not the row index.
    int row = 1;
    Call("ChooseRow", { &row });
    EXPECT_FALSE(Input());
    Visit();
    EXPECT_EQ("DataSyncScene", Text("Scenes"));
    EXPECT_EQ(0u, Text("VisitArgument").find("player=77(UInt32) return=")) << Text("VisitArgument");
}

TEST_F(FriendListTest, ARandomVisitPicksAmongTheFoundPlayers)
{
    Open();
    Call("RandomVisit");
    Frame();
    EXPECT_EQ("82 page 1", Commands());
    // With one player found, the random choice has a single possible result.
    Players("9:Only");
    Answer(kAnswerOk);
    Frame();
    Visit();
    EXPECT_EQ("DataSyncScene", Text("Scenes"));
    EXPECT_EQ(0u, Text("VisitArgument").find("player=9(UInt32)")) << Text("VisitArgument");

    // No player found: the message, and input back when it closes.
    for (const char* found : { "", "-" })
    {
        Call("Reset", ResetArguments());
        Open();
        Call("RandomVisit");
        Frame();
        Players(found);
        Answer(kAnswerOk);
        Frame();
        EXPECT_EQ("Message:nobody", Latest()) << "'" << found << "'";
        // Input is switched off first, so finding it on afterwards proves that closing the message
        // did it.
        SetInput(false);
        CloseDialog();
        EXPECT_TRUE(Input());
        EXPECT_EQ("", Text("Scenes"));
    }

    // A failed search shows nothing of the screen's own.
    Call("Reset", ResetArguments());
    Open();
    Call("RandomVisit");
    Frame();
    Answer(kAnswerDropped);
    Frame();
    // The screen adds no "nobody" message, since a dropped search does not say that no player
    // exists.
    EXPECT_EQ("<none>", Latest());
    EXPECT_EQ("", Text("Scenes"));
}

TEST_F(FriendListTest, CommandFourteenLeavesOnlyWhenItSucceeds)
{
    Open();
    Call("Command14");
    EXPECT_NE(std::string::npos, State().find("input False overlay True")) << State();
    Answer(kAnswerDropped);
    EXPECT_NE(std::string::npos, State().find("input True overlay False")) << State();
    // Sent again from the same screen, which the failed first try must have left usable.
    Call("Command14");
    Answer(kAnswerOk);
    EXPECT_NE(std::string::npos, State().find("overlay False")) << State();
    Visit();
    EXPECT_EQ("InviteShareScene", Text("Scenes"));
}

TEST_F(FriendListTest, ImportsStartTheSocialComponentsAndRebuildOnlyOnSuccess)
{
    Friends("1:Ann:3:0:0;2:Bob:3:0:0");
    // The list opens on row 1 so that a rebuild, which goes back to row 0, can be told from a list
    // left alone.
    int index = 1;
    Call("SetCentered", { &index });
    Open();
    Call("ImportGameCenter");
    EXPECT_EQ("gamecenter 4 twitter -", Text("SocialObjects"));
    EXPECT_NE(std::string::npos, State().find("overlay True")) << State();
    MonoBoolean failed = 1;
    Call("ImportEnded", { &failed });
    // Still on row 1: the failed import rebuilt nothing, though the overlay is gone.
    EXPECT_NE(std::string::npos, State().find("centred 1")) << State();
    EXPECT_NE(std::string::npos, State().find("overlay False")) << State();
    EXPECT_EQ("<none>", Latest());

    // Twitter waits for the loaders first.
    MonoBoolean busy = 1;
    // While this is set, the Twitter import has to hold back; the frames that follow show that no
    // object is made.
    Call("MasterBusy", { &busy });
    Call("ImportTwitter");
    Frame();
    Frame();
    EXPECT_EQ("gamecenter - twitter -", Text("SocialObjects"));
    busy = 0;
    Call("MasterBusy", { &busy });
    Frame();
    Frame();
    EXPECT_EQ("gamecenter - twitter 6", Text("SocialObjects"));

    failed = 0;
    Call("ImportEnded", { &failed });
    // Row 0 again, the sign that the rows were rebuilt.
    EXPECT_NE(std::string::npos, State().find("centred 0 x 0")) << State();
    EXPECT_EQ("Message:imported", Latest());
    SetInput(false);
    CloseDialog();
    EXPECT_TRUE(Input());
}

TEST_F(FriendListTest, TheSearchBoxVisitsTheFirstPlayerFound)
{
    Call("OpenSearch", { String("") });
    Frame();
    Call("Search");
    EXPECT_EQ("Message:type a name", Latest());
    // An empty text is refused before a command is queued.
    EXPECT_EQ("", Commands());
    CloseDialog();

    Call("Reset", ResetArguments());
    Call("OpenSearch", { String("ann") });
    Frame();
    Call("Search");
    EXPECT_FALSE(Input());
    EXPECT_EQ("80 ann (not found)", Commands()) << "the not-found code shows the search's own text";
    Answer(kAnswerDropped);
    // Input went off when the search was sent and must come back when it is dropped.
    EXPECT_TRUE(Input());

    struct Case
    {
        const char* players;
        // With several players found, the question names the first one; a result that is the
        // player's own number gets a message instead of a question.
        const char* dialog;
    } cases[] = {
        { "", "Message:not found" },
        { "500:Me", "Message:that is you" },
        { "31:Ann;32:Bob;33:Cy", "Confirm:visit Ann?" },
    };
    for (const Case& c : cases)
    {
        Call("Reset", ResetArguments());
        Call("OpenSearch", { String("x") });
        Frame();
        Call("Search");
        Players(c.players);
        Answer(kAnswerOk);
        EXPECT_EQ(c.dialog, Latest()) << c.players;
    }
    // The last case: yes visits the first player; outside the friend list scene the return
    // mode stays.
    Confirm(true);
    Visit();
    EXPECT_EQ("DataSyncScene", Text("Scenes"));
    EXPECT_EQ(0u, Text("VisitArgument").find("player=31(UInt32) return=")) << Text("VisitArgument");
    EXPECT_EQ(0, Int("ReturnMode"));

}

TEST_F(FriendListTest, InsideTheFriendListSceneTheSearchAsksForTheSecondReturnPanel)
{
    // The level is entered before the probe is reset and the search opened, because the search
    // looks at the scene it is in.
    ASSERT_TRUE(EnterLevel("FriendListScene"));
    Call("Reset", ResetArguments());
    Call("OpenSearch", { String("x") });
    Frame();
    Call("Search");
    Players("31:Ann");
    Answer(kAnswerOk);
    Confirm(true);
    // Read before the visit runs; 2 is the mode with which the friend list opens its panel at the
    // next start.
    EXPECT_EQ(2, Int("ReturnMode"));
    Visit();
    // The argument names the scene to return to along with the player.
    EXPECT_EQ("player=31(UInt32) return=FriendListScene(String)", Text("VisitArgument"));
}

TEST_F(FriendListTest, TheNumberEntryChecksTheNumberBeforeTheVisit)
{
    // Each text breaks one rule: empty, a letter among digits, a sign, one more than the largest
    // 32-bit unsigned number, and a leading space.
    for (const char* text : { "", "12a", "-1", "4294967296", " 5" })
    {
        Call("Reset", ResetArguments());
        Call("OpenNumberEntry", { String(text) });
        Frame();
        Call("NumberOk");
        EXPECT_EQ("Message:Enter a user number.", Latest()) << "'" << text << "'";
        EXPECT_EQ("", Commands()) << "'" << text << "'";
        EXPECT_TRUE(Input()) << "'" << text << "'";
    }

    Call("Reset", ResetArguments());
    // 0 is a well-formed number, so it passes the entry's check and the server is the one to
    // refuse it.
    Call("OpenNumberEntry", { String("0") });
    Frame();
    Call("NumberOk");
    Frame();
    EXPECT_EQ("83 0", Commands());
    EXPECT_FALSE(Input());
    Answer(kAnswerDropped);
    Frame();
    EXPECT_TRUE(Input()) << "a refused number gives input back";

    Call("Reset", ResetArguments());
    // The largest 32-bit unsigned number must pass unchanged; held in a signed 32-bit value it
    // would turn into -1.
    Call("OpenNumberEntry", { String("4294967295") });
    Frame();
    Call("NumberOk");
    Frame();
    Answer(kAnswerOk);
    Frame();
    Visit();
    EXPECT_EQ("DataSyncScene", Text("Scenes"));
    // Compared in full, so this visit must carry no return scene.
    EXPECT_EQ("player=4294967295(UInt32)", Text("VisitArgument"));
}
