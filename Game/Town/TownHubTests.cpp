// The hub's collect-all buttons, hosted over TownGridProbe's town with TownHubProbe's hub, its
// overlay object and the dialogs; shops are of category 4, the commands read back from the queue.
#include <string>
#include <gtest/gtest.h>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    class TownHubTest : public TownPartProbeTest
    {
    protected:
        TownHubTest() : TownPartProbeTest("TownHubProbe") {}

        // In these cases state 5 is an idle shop, 6 one still producing and 7 one with its product
        // finished. The rush argument is the base price from which the cost of finishing early is
        // worked out.
        static void Shop(int x, int y, int state, int rush = 0) { Part("Shop", { &x, &y, &state, &rush }); }
        static void Press(const char* button) { Part("Press", { String(button) }); }
        // The answer joins the open dialog, what was heard and four flags with bars. The heard
        // list keeps growing through the collect-all case, so each expectation there repeats the
        // earlier pauses and resumes.
        static std::string State() { return PartText("State"); }
        static void Answer(bool yes) { Part("Answer", { &yes }); }
        void Frames(int n, double seconds)
        {
            for (int i = 0; i < n; i++)
                FrameOf(seconds);
        }
    };

    // Entering the town with a fresh hub: its start decides what shows first.
    class TownEntryTest : public TownHubTest
    {
    protected:
        void SetUp() override
        {
            TownHubTest::SetUp();
            // The notice page is offered only where the game's language is not its first.
            UserDefaults::SetLanguagesForTesting({ "en" });
            // The reset comes after the languages are set, here and in TearDown, so that device
            // information taken before the change is not carried over it.
            ResetDeviceInfoForTesting();
        }
        void TearDown() override
        {
            // The overrides are undone in the reverse order of SetUp, before the base class takes
            // its town down, so that later fixtures start from "ja" again.
            UserDefaults::SetLanguagesForTesting({ "ja" });
            ResetDeviceInfoForTesting();
            TownHubTest::TearDown();
        }
        void Enter(bool armed)
        {
            // The armed flag has to be in place before the frame, because the hub decides in that
            // frame what it shows first. Only an armed entry considers the notice page.
            Part("Enter", { &armed });
            Frame();
        }
        static std::string Entry() { return PartText("Entry"); }
        static void Button(const char* name) { Part("Button", { String(name) }); }
    };
}

TEST_F(TownHubTest, TheIdleShopsButtonOpensTheBatchScreenOnlyWithIdleShops)
{
    // A producing shop is not an idle one, so the first press finds nothing and answers with a
    // message.
    Shop(1, 1, 6, 10);
    Part("Build");
    Press("idle");
    EXPECT_EQ("Message:no idle shops | heard  | input True | menu True | from-menu False | started False", State());
    Part("Close");
    Shop(2, 2, 5);
    Part("Build");
    Press("idle");
    EXPECT_EQ("<none> | heard  | input True | menu False | from-menu True | started False", State())
        << "the batch screen opened from the menu hides it";
}

TEST_F(TownHubTest, FinishedProductsAreCollectedAfterAConfirmThenTheDelayedMessage)
{
    Press("finished");
    EXPECT_EQ("Message:nothing finished | heard  | input True | menu True | from-menu False | started False", State());
    Part("Close");

    Shop(1, 1, 7);
    Shop(2, 2, 6, 10);
    Part("Build");
    Press("finished");
    EXPECT_EQ("Confirm:collect them? | heard  | input True | menu True | from-menu False | started False", State());
    Answer(false);
    // Five seconds are well past the two after which the message would come, so its absence shows
    // that declining started nothing.
    Frames(10, 0.5);
    EXPECT_EQ("<none> | heard  | input True | menu True | from-menu False | started False", State()) << "declined";
    EXPECT_EQ("112@1,1:7 112@2,2:6", Text("Objects"));

    Press("finished");
    Answer(true);
    // This first half second and the four frames below add up to 2.5 s. Input stays off from the
    // confirm until the message appears, which is why it is checked at both ends.
    FrameOf(0.5);
    EXPECT_EQ("<none> | heard  | input False | menu True | from-menu False | started True", State());
    EXPECT_NE("112@1,1:7 112@2,2:6", Text("Objects")) << "the finished product was collected";
    Frames(4, 0.5);
    EXPECT_EQ("Message:products collected | heard  | input True | menu True | from-menu False | started True", State())
        << "two seconds later";
}

TEST_F(TownHubTest, AfterALevelUpTheDelayedMessageIsLeftToTheLevelUpScene)
{
    Shop(1, 1, 7);
    Part("Build");
    // The level-up is noted before the collection starts. Three seconds later input must be back
    // although no message came, or the player would be locked out.
    Part("LevelUpSeen");
    Press("finished");
    Answer(true);
    Frames(6, 0.5);
    EXPECT_EQ("<none> | heard  | input True | menu True | from-menu False | started True", State());
}

TEST_F(TownHubTest, CollectAllCountsTheShopsWhoseRushFitsTheBalanceInListOrder)
{
    Press("ready");
    EXPECT_EQ("Message:nothing to collect | heard pause | input True | menu True | from-menu False | started False", State());
    Part("Close");
    EXPECT_EQ("<none> | heard pause,resume | input True | menu True | from-menu False | started False", State());

    // A tenth done: a rush of base 100 costs 91 (0.9 of it, the float product rounded up).
    Shop(1, 1, 7);
    Shop(2, 2, 6, 100);
    Shop(3, 3, 6, 1000);
    Shop(4, 4, 6, 100);
    Part("Build");
    // With 200 the walk takes shop 1 for nothing and shop 2 for 91, which leaves 109. Shop 3 at
    // 901 is passed over, and shop 4 for 91 leaves 18: three shops for 182.
    int balance = 200;
    Part("Balance", { &balance });
    Press("ready");
    EXPECT_EQ("Confirm:182 for 3 | heard pause,resume,pause | input True | menu True | from-menu False | started False", State())
        << "the one at 901 does not fit and the walk goes on";
    Answer(false);
    EXPECT_EQ("<none> | heard pause,resume,pause,resume | input True | menu True | from-menu False | started False", State());
    EXPECT_EQ("", Text("Commands")) << "declined: nothing is rushed";

    // Steps 3 and 6 refuse the button without a dialog and without a further pause in the heard
    // list, while step 7 below lets it through.
    for (int step : { 3, 6 })
    {
        Part("Tutorial", { &step });
        Press("ready");
        EXPECT_EQ("<none> | heard pause,resume,pause,resume | input True | menu True | from-menu False | started False", State())
            << "nothing during the tutorial's step " << step;
    }
    int after = 7;
    Part("Tutorial", { &after });
    Press("ready");
    Answer(true);
    // The wait ends when the rush is done or its message is up, and after 200 frames of 0.1 s at
    // the latest, so a collection that never finishes fails the check below instead of hanging the
    // run.
    for (int i = 0; i < 200 && !PartFlag("RushDone") && State().rfind("Message:", 0) != 0; i++)
        FrameOf(0.1);
    FrameOf(0.1);
    EXPECT_EQ("Message:3 collected | heard pause,resume,pause,resume,pause | input True | menu True | from-menu False | started False",
        State());
    Part("Close");
    // The closing resume has to pair with the last pause. Only the heard part is compared, since
    // the other fields were checked just before.
    EXPECT_NE(std::string::npos, State().find("heard pause,resume,pause,resume,pause,resume |"));
}

TEST_F(TownEntryTest, TheNoticePageShowsOnceADayAndItsCloseWaitsForTheLayout)
{
    // The page is offered only under this language setting, so a wrong value stops the case here
    // and not in a misleading failure further down.
    ASSERT_EQ("1", PartText("Language"));
    // Keys kept from an earlier entry could suppress the page, so the case starts without any.
    Part("ForgetNoticeKeys");
    Enter(true);
    const std::string covered = "notice True | page False | menu False | side False | camera False | input True | scenes  | under ";
    EXPECT_EQ(covered, Entry()) << "the page covers the town; the menu waits for its close";
    EXPECT_EQ("suppression -1 | day 0", PartText("NoticeKeys"));
    Button("OnNoticeClose");
    EXPECT_EQ(covered, Entry()) << "before the page is laid out the close does nothing";
    Frames(2, 0.1);
    EXPECT_EQ("notice True | page True | menu False | side False | camera False | input True | scenes  | under ", Entry());

    // Ticking the box changes the stored suppression from -1 to 1 when the page closes, and that
    // value keeps the page away for the rest of the day.
    bool notAgain = true;
    Part("Toggle", { &notAgain });
    Button("OnNoticeClose");
    EXPECT_EQ("notice False | page False | menu True | side True | camera True | input True | scenes  | under ", Entry());
    EXPECT_EQ("suppression 1 | day 0", PartText("NoticeKeys"));
    EXPECT_NE(std::string::npos, State().find("heard pause,resume |"));

    Enter(true);
    EXPECT_EQ("notice False | page False | menu True | side True | camera True | input True | scenes  | under ", Entry())
        << "not again the same day";
    // 86400 seconds are one whole day. The unarmed entry comes first, so that the missing page can
    // be put down to the entry and not to the date.
    int day = 86400;
    Call("Advance", { &day });
    Enter(false);
    EXPECT_EQ("notice False | page False | menu True | side True | camera True | input True | scenes  | under ", Entry())
        << "only an entry from a screen that armed it considers the page";
    Enter(true);
    Frames(2, 0.1);
    EXPECT_EQ("notice True | page True | menu False | side False | camera False | input True | scenes  | under ", Entry())
        << "the next day it shows again";
    EXPECT_EQ("suppression -1 | day 0", PartText("NoticeKeys"));
}

TEST_F(TownEntryTest, WhatWaitsIsShownBeforeTheTownInItsOrder)
{
    // Unseen news keeps the page away and is shown first.
    Part("ForgetNoticeKeys");
    // The keys are forgotten and the entry is armed, so the notice page would be due; the news
    // alone is what keeps it away.
    bool news = true;
    Part("News", { &news });
    Enter(true);
    Frames(2, 0.1);
    EXPECT_EQ("notice False | page False | menu False | side False | camera False | input True | scenes  | under News", Entry());
    // The news has to be withdrawn before the next entry, or it would be shown first again and
    // hide what that entry checks.
    news = false;
    Part("News", { &news });

    // Received objects are announced; the town shows after the close.
    int received = 2;
    Part("Received", { &received });
    Enter(false);
    EXPECT_EQ("notice False | page False | menu False | side False | camera False | input False | scenes  | under Announcement", Entry());
    EXPECT_EQ("2 new objects", PartText("AnnouncementText"));
    // The announcement gets a few frames to come up before it is closed. Input, off while it is
    // open, must be on again with the town.
    Frames(3, 0.1);
    Part("CloseAnnouncement");
    Frame();
    EXPECT_EQ("notice False | page False | menu True | side True | camera True | input True | scenes  | under Announcement", Entry());
    Enter(false);
    EXPECT_EQ("notice False | page False | menu True | side True | camera True | input True | scenes  | under ", Entry())
        << "announced once";

    // Constructions finished while away come before the town.
    int x = 1, y = 1, state = 2, rush = 0;
    // State 2 is a construction that finished but was not yet acknowledged. The pending list takes
    // its place before the menu, with input and camera held back.
    Part("Shop", { &x, &y, &state, &rush });
    Part("Build");
    Enter(false);
    EXPECT_EQ("notice False | page False | menu False | side False | camera False | input False | scenes  | under PendingList", Entry());
}

TEST_F(TownEntryTest, TheTutorialAndTheReturnToThePlacementScreenStartWhenTheTownIsReady)
{
    int step = 0;
    Part("Tutorial", { &step });
    Enter(false);
    EXPECT_EQ("notice False | page False | menu False | side False | camera False | input True | scenes  | under TutorialStart@500", Entry());

    // Step -1 stands for no running tutorial, so the return to the placement screen is the only
    // thing that can decide this entry.
    step = -1;
    Part("Tutorial", { &step });
    Part("ReturnToModePanel");
    Enter(false);
    EXPECT_EQ("notice False | page False | menu False | side False | camera True | input True | scenes  | under ModePanel", Entry())
        << "without the town's controller at once";

    step = 3;
    Part("Tutorial", { &step });
    // With a guard present the hub allows the start and then waits. The tutorial appears only
    // after the town has come up in the frames below, and input stays off all along.
    Part("Guard");
    Enter(false);
    EXPECT_EQ("notice False | page False | menu False | side False | camera False | input False | scenes  | under ", Entry())
        << "the tutorial's later steps wait for the town";
    EXPECT_TRUE(PartFlag("StartAllowed"));
    Frames(3, 0.1);
    EXPECT_EQ("notice False | page False | menu False | side False | camera False | input False | scenes  | under TutorialStart@500", Entry());
}

TEST_F(TownEntryTest, EachScreenSetsTheTownCameraAsItsOperationSays)
{
    Enter(false);
    struct Case { const char* operation; const char* camera; bool hidesMenu; const char* under; };
    // The camera column holds the state after opening, first with camera input on and then with it
    // off. "True False" therefore leaves it as it was, "False False" switches it off and "True
    // True" switches it on.
    const Case cases[] = {
        { "OpenPanelQ", "False False", true, "PanelQ" },
        { "OpenPanelR", "True False", true, "PanelR" },
        { "OpenSidePanel", "True True", false, "SidePanel" },
        { "OpenShop", "False False", true, "Shop" },
    };
    for (const Case& c : cases)
    {
        std::string seen;
        for (bool before : { true, false })
        {
            Enter(false);
            Part("CameraInput", { &before });
            Button(c.operation);
            std::string entry = Entry();
            // The cut starts nine characters after the match, the length of "| camera ", and ends
            // before " | input". The first pass adds the space that separates the two values.
            seen += entry.substr(entry.find("| camera ") + 9, entry.find(" | input") - entry.find("| camera ") - 9) + (seen.empty() ? " " : "");
            EXPECT_NE(std::string::npos, entry.find(std::string("menu ") + (c.hidesMenu ? "False" : "True"))) << c.operation;
            EXPECT_NE(std::string::npos, entry.find(std::string("under ") + c.under)) << c.operation << ": " << entry;
        }
        EXPECT_EQ(c.camera, seen) << c.operation << " after camera input on, then off";
    }
    auto tail = [](const std::string& entry) { return entry.substr(entry.find("input ")); };
    // The last round of the loop left its shop open, so the next panel opens beside it and both
    // names are listed.
    EXPECT_EQ("input True | scenes  | under Shop", tail(Entry()));
    Button("OpenPanelQ");
    EXPECT_EQ("input False | scenes  | under Shop,PanelQ", tail(Entry())) << "at the hub's origin; UI input off";

    // The shop is kept while it lives.
    Enter(false);
    Button("OpenShop");
    // A hidden shop must come back as the same object and a destroyed one must be made again. In
    // both cases the list shows a single Shop, not two.
    Part("HideShop");
    Button("OpenShop");
    EXPECT_EQ("input True | scenes  | under Shop", tail(Entry())) << "the kept shop shown again";
    EXPECT_TRUE(PartFlag("ShopShown"));
    Part("DestroyShop");
    Button("OpenShop");
    EXPECT_EQ("input True | scenes  | under Shop", tail(Entry())) << "a destroyed shop is made anew";
}

TEST_F(TownEntryTest, PageMessagesRunTheirCommandsAndOnlyWebLinksLeaveTheGame)
{
    struct Case { const char* message; const char* effect; };
    // Each message is paired with the one effect it must have, written in the form that the loop
    // below builds from the probe's answers.
    const Case cases[] = {
        { "notice:webpage", "scenes WebPageScene" },
        { "notice:event", "scenes EventScene" },
        { "notice:shop", "under Shop" },
        { "notice:menu", "heard menu" },
        { "notice:shopscreen", "heard shop" },
        { "notice:quest", "scenes Quest" },
        { "notice:panelq", "under PanelQ" },
        { "notice:offerwall", "commands 130" },
        { "shop:00012C", "under Shop request 00012C True" },
        { "something else", "nothing" },
    };
    for (const Case& c : cases)
    {
        Enter(false);
        // A shop kept from an earlier message would be listed under the hub and be taken for the
        // effect of this one. Only the shop screen's own message needs an open shop to hear it.
        Part("DestroyShop");
        if (std::string(c.message) == "notice:shopscreen")
            Button("OpenShop");
        // The entry may have queued commands of its own, so the queue is emptied right before the
        // message is sent.
        Part("ForgetCommands");
        Part("PageMessage", { String(c.message) });
        Frames(8, 0.1);
        std::string entry = Entry();
        std::string under = entry.substr(entry.find("under ") + 6);
        std::string scenes = entry.substr(entry.find("scenes ") + 7, entry.find(" | under") - entry.find("scenes ") - 7);
        std::string effect;
        // The first part that is not empty names the effect, in the order scenes, heard, commands,
        // objects under the hub. For "notice:shopscreen" the open shop is thus ignored in favour
        // of what it heard.
        if (!scenes.empty())
            effect = "scenes " + scenes;
        else if (!PartText("Heard").empty())
            effect = "heard " + PartText("Heard");
        else if (!Text("Commands").empty())
            effect = "commands " + Text("Commands");
        else if (!under.empty())
            effect = "under " + under + (PartText("ShopRequest") != "none False" ? " request " + PartText("ShopRequest") : "");
        else
            effect = "nothing";
        EXPECT_EQ(c.effect, effect) << c.message;
    }

    ResetExternalURLsForTesting();
    for (const char* link : { "https://127.0.0.1/news", "javascript://alert(1)", "file:///etc/passwd", "http://127.0.0.1/a" })
        Part("PageMessage", { String(link) });
    // Of the four links only the https and the http one may be opened, in the order sent. The
    // ASSERT guards the two indexed reads that follow.
    ASSERT_EQ(2u, GetOpenedExternalURLsForTesting().size());
    EXPECT_EQ("https://127.0.0.1/news", std::string(GetOpenedExternalURLsForTesting()[0].c_str()));
    EXPECT_EQ("http://127.0.0.1/a", std::string(GetOpenedExternalURLsForTesting()[1].c_str()));
}
