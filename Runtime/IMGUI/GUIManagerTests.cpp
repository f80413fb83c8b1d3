// The dispatch of GUI events over behaviours of the test's own: which behaviour sees which event,
// in which order, and what focus and mouse state is left afterwards.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Settings a test gives one behaviour, read by the fake dispatch calls below, plus the list
    // node through which the manager meets it.
    struct FakeGUIBehaviour
    {
        std::string name;
        bool layout = true;
        int depth = 1;
        // Uses events of this type (-1: none).
        int uses = -1;
        // Runs inside the pass, after the event is recorded.
        std::function<void(GUIState&)> onGUI;
        ControlIDList ids;
        // Identified by address in FakeBehaviourOf, so a fake must stay at one place in memory
        // while it is listed.
        BehaviourListNode node;
    };

    // Maps the ID the manager works with to the fake; the pointers are borrowed from the fixture's
    // m_Fakes.
    std::map<int, FakeGUIBehaviour*> gFakeBehaviours;
    std::string gDispatchLog;
    // ID of the behaviour FakeDialog reports; 0 means no dialog is pending.
    int gFakeDialog = 0;

    // Searches by node address and answers 0 for a node no fake owns. Fake IDs start at 1002, so 0
    // cannot be mistaken for one.
    int FakeBehaviourOf(BehaviourListNode& node)
    {
        for (const auto& fake : gFakeBehaviours)
        {
            if (&fake.second->node == &node)
                return fake.first;
        }
        return 0;
    }

    FakeGUIBehaviour* FindFake(int id)
    {
        auto found = gFakeBehaviours.find(id);
        return found != gFakeBehaviours.end() ? found->second : nullptr;
    }

    bool FakeUsesLayout(int id)
    {
        FakeGUIBehaviour* fake = FindFake(id);
        return fake != nullptr && fake->layout;
    }

    // What MonoBehaviour::DoGUI does around OnGUI.
    bool FakeRun(int id, int layoutMode, int)
    {
        FakeGUIBehaviour* fake = FindFake(id);
        if (fake == nullptr)
            return false;
        GUIState& state = GetGUIState();
        state.BeginGUIPass(&fake->ids);
        // Has to follow BeginGUIPass, which resets the depth to 1. A depth a test changes between
        // dispatches reaches the manager through this line.
        state.m_Depth = fake->depth;
        InputEvent& event = *state.m_CurrentEvent;
        if (!gDispatchLog.empty())
            gDispatchLog += " ";
        // An entry is the name, the event type's number and a star for layout mode 0: "a8" is a
        // layout pass of a, "n0*" a mouse-down that n got without layout.
        gDispatchLog += fake->name + std::to_string(event.type) + (layoutMode == 0 ? "*" : "");
        if (fake->onGUI)
            fake->onGUI(state);
        // The type is compared after the callback ran, so a callback that already changed it is
        // respected. The default of -1 matches no event type.
        if (event.type == fake->uses)
            event.type = kEventUsed;
        state.EndGUIPass();
        // Reads the type from the current record again, so the answer is true whether the callback
        // or the uses setting consumed the event.
        return state.m_CurrentEvent->type == kEventUsed;
    }

    ControlIDList* FakeControlIDs(int id)
    {
        FakeGUIBehaviour* fake = FindFake(id);
        return fake != nullptr ? &fake->ids : nullptr;
    }

    int FakeDialog()
    {
        return gFakeDialog;
    }

    InputEvent MakeEvent(int type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }

    InputEvent Key(uint16_t character, int modifiers = 0)
    {
        InputEvent event = MakeEvent(kEventKeyDown);
        event.character = character;
        event.modifiers = modifiers;
        return event;
    }

    class GUIDispatchTest : public ::testing::Test
    {
    protected:
        // Starts from an empty behaviour list and empty globals, then routes the manager's calls
        // to the fakes, so that no engine behaviour or script is run.
        void SetUp() override
        {
            // AddBehaviour joins a list that does not belong to this fixture's manager. An engine
            // behaviour left in it would be a node FakeBehaviourOf cannot resolve.
            ASSERT_TRUE(MonoBehaviour::GetGUIBehaviours().IsEmptyHead()) << "no engine behaviour takes part";
            // The runtime another suite of the process started stays out: no managed master event.
            m_MonoManager = GetManagerFromContext(ManagerContext::kMonoManager);
            SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
            gFakeBehaviours.clear();
            gDispatchLog.clear();
            gFakeDialog = 0;
            m_Manager.reset(new GUIManager());
            m_Manager->SetDispatchCalls(GUIDispatchCalls{ &FakeBehaviourOf, &FakeUsesLayout, &FakeRun, &FakeControlIDs, &FakeDialog });
            // The hot control sits in the persistent state, which DestroyGUIState does not reset,
            // so a value left by an earlier test would still be there.
            GUIState::SetHotControl(0);
        }
        void TearDown() override
        {
            // Nodes leave the list before their fakes are freed; otherwise the list, which
            // outlives the test, would link to freed memory.
            for (auto& fake : m_Fakes)
                fake->node.RemoveFromList();
            m_Fakes.clear();
            gFakeBehaviours.clear();
            m_Manager.reset();
            DestroyGUIState();
            GetGUIEventQueue().Clear();
            SetManagerPtrInContext(ManagerContext::kMonoManager, m_MonoManager);
        }

        // Joins the behaviour list, as enabling a behaviour does.
        FakeGUIBehaviour& Add(const std::string& name, int depth = 1, bool layout = true)
        {
            // Allocated one by one because the ID map and the behaviour list keep addresses into
            // the fake, which must survive growth of the vector.
            m_Fakes.emplace_back(new FakeGUIBehaviour());
            FakeGUIBehaviour& fake = *m_Fakes.back();
            fake.name = name;
            fake.depth = depth;
            fake.layout = layout;
            gFakeBehaviours[m_NextID] = &fake;
            // IDs run 1002, 1004, 1006 in the order of the Add calls; the dialog test relies on
            // this to name its third behaviour.
            m_NextID += 2;
            GUIManager::AddBehaviour(fake.node);
            return fake;
        }

        // Clears the log first, so the returned text covers this one event with its layout pass.
        std::string Dispatch(const InputEvent& event, bool frontToBack = true)
        {
            gDispatchLog.clear();
            m_Manager->DispatchEvent(event, frontToBack);
            return gDispatchLog;
        }

        Object* m_MonoManager = nullptr;
        std::unique_ptr<GUIManager> m_Manager;
        std::vector<std::unique_ptr<FakeGUIBehaviour>> m_Fakes;
        int m_NextID = 1002;
    };

    // Tab cycling keeps a keyboard control between events only through the manager.
    int KeyboardControl(GUIManager& manager)
    {
        return manager.GetFocusState().keyboardControl;
    }
}

// Input goes front to back (lowest depth first) after a layout pass over every behaviour in the
// order they joined; the repaint goes back to front.
TEST_F(GUIDispatchTest, InputGoesByDepthAfterALayoutPassAndTheRepaintGoesBackToFront)
{
    FakeGUIBehaviour& front = Add("a", 5);
    Add("b", 0);
    // The layout pass (8) follows joining order, a then b. The mouse-down (0) then takes b at
    // depth 0 before a at depth 5.
    EXPECT_EQ("a8 b8 b0 a0", Dispatch(MakeEvent(kEventMouseDown)));
    EXPECT_EQ("a8 b8 a7 b7", Dispatch(MakeEvent(kEventRepaint), false));

    // Stopping at the first that uses it.
    Add("c", 0).uses = kEventMouseDown;
    // c ties with b on depth and joined later, so it comes second and uses the event; a at depth 5
    // no longer gets it.
    EXPECT_EQ("a8 b8 c8 b0 c0", Dispatch(MakeEvent(kEventMouseDown)));
    // FakeRun hands the new depth over during the layout pass, and -1 sorts before the 0 of b and
    // c.
    front.depth = -1;
    EXPECT_EQ("a8 b8 c8 a0 b0 c0", Dispatch(MakeEvent(kEventMouseDown))) << "the depth set in the layout pass orders the event";
}

TEST_F(GUIDispatchTest, EqualDepthsKeepTheOrderTheyJoinedForInputAndTheReverseForTheRepaint)
{
    Add("a", 2);
    Add("b", 2);
    Add("c", 2);
    EXPECT_EQ("a8 b8 c8 a4 b4 c4", Dispatch(MakeEvent(kEventKeyDown)));
    // With all depths at 2 the repaint is the exact reverse of the input order, so what is drawn
    // last is what gets input first.
    EXPECT_EQ("a8 b8 c8 c7 b7 a7", Dispatch(MakeEvent(kEventRepaint), false));
}

// A behaviour that does not use GUI layout runs at once with the real event; once one of them used
// it, the later ones and every layout behaviour miss it, but the layout pass still runs.
TEST_F(GUIDispatchTest, ANonLayoutBehaviourThatUsesTheEventHidesItFromTheRest)
{
    Add("a", 1);
    Add("n", 1, false).uses = kEventMouseDown;
    Add("m", 1, false);
    Add("b", 1);
    // n runs before the layout pass and uses the mouse-down, so m is skipped; a and b still get
    // their layout event but no 0.
    EXPECT_EQ("n0* a8 b8", Dispatch(MakeEvent(kEventMouseDown)));
    EXPECT_TRUE(m_Manager->GetMouseUsed()) << "a used mouse-down covers the mouse";
    // n uses mouse-downs, not mouse-ups, so this event reaches all four: n and m first, though a
    // joined before them, then a and b after their layout pass.
    EXPECT_EQ("n1* m1* a8 b8 a1 b1", Dispatch(MakeEvent(kEventMouseUp)));
}

TEST_F(GUIDispatchTest, WithoutBehavioursAnEventOnlyClearsTheMouseUsedFlag)
{
    FakeGUIBehaviour& user = Add("a");
    user.uses = kEventMouseDown;
    // Gives the state a keyboard control to lose. The mouse-down is used, so the manager keeps the
    // 7.
    user.onGUI = [](GUIState& state) { state.m_KeyboardControl = 7; };
    Dispatch(MakeEvent(kEventMouseDown));
    ASSERT_TRUE(m_Manager->GetMouseUsed());
    ASSERT_EQ(7, KeyboardControl(*m_Manager));
    // Empties the behaviour list while the manager keeps its focus state, which is what the rest
    // of the test looks at.
    user.node.RemoveFromList();

    EXPECT_EQ("", Dispatch(MakeEvent(kEventMouseDown)));
    EXPECT_FALSE(m_Manager->GetMouseUsed());
    EXPECT_EQ(7, KeyboardControl(*m_Manager)) << "keyboard focus is kept";
}

TEST_F(GUIDispatchTest, TheMouseUsedFlagAndKeyboardControlFollowWhatTheEventsDid)
{
    FakeGUIBehaviour& a = Add("a");
    a.onGUI = [](GUIState& state) {
        if (state.m_CurrentEvent->type == kEventKeyDown)
            state.m_KeyboardControl = 9;
    };
    Dispatch(MakeEvent(kEventKeyDown));
    ASSERT_EQ(9, KeyboardControl(*m_Manager));

    // From here a uses mouse-ups alone, so the following mouse-down passes unused and the mouse-up
    // is the event that sets the flag.
    a.uses = kEventMouseUp;
    Dispatch(MakeEvent(kEventMouseDown));
    EXPECT_EQ(0, KeyboardControl(*m_Manager)) << "a mouse-down no control uses takes keyboard focus away";
    EXPECT_FALSE(m_Manager->GetMouseUsed());
    Dispatch(MakeEvent(kEventMouseUp));
    EXPECT_TRUE(m_Manager->GetMouseUsed());
    Dispatch(MakeEvent(kEventMouseDrag));
    EXPECT_TRUE(m_Manager->GetMouseUsed()) << "other events leave it";
    Dispatch(MakeEvent(kEventRepaint), false);
    EXPECT_FALSE(m_Manager->GetMouseUsed()) << "the repaint clears it";
}

TEST_F(GUIDispatchTest, WhileAnAuthorizationRequestIsPendingOnlyItsDialogGetsEvents)
{
    Add("a");
    Add("n", 1, false);
    Add("d", 3, false);
    // 1006 is d, the third behaviour added after 1002 and 1004.
    gFakeDialog = 1006;
    // d was added without layout, yet it gets a layout event and its entries carry no star; a and
    // n get nothing at all.
    EXPECT_EQ("d8 d0", Dispatch(MakeEvent(kEventMouseDown))) << "run as a layout behaviour";
    gFakeDialog = 0;
    // With no dialog pending d runs without layout again, which the star shows, and a and n take
    // part as before.
    EXPECT_EQ("n0* d0* a8 a0", Dispatch(MakeEvent(kEventMouseDown)));
}

namespace
{
    // Differs from the ordinary screen manager in one answer: the cursor is reported as locked.
    class LockedCursorScreen : public ScreenManager
    {
    public:
        bool GetLockCursor() const override { return true; }
    };
}

TEST_F(GUIDispatchTest, ALockedCursorMovesTheMouseOutOfEveryControl)
{
    // Overwritten on each pass, so after a dispatch it holds the position seen by the event
    // itself, which comes after the layout pass.
    Vector2f seen;
    Add("a").onGUI = [&seen](GUIState& state) { seen = state.m_CurrentEvent->mousePosition; };
    // The first dispatch runs without a screen manager and shows the position passing through
    // unchanged, as a baseline for the locked case.
    ReleaseScreenManager();
    Dispatch(MakeEvent(kEventMouseDown, 3.0f, 4.0f));
    EXPECT_EQ(Vector2f(3.0f, 4.0f), seen);
    InstallScreenManager(DUROZ_NEW(LockedCursorScreen, kMemDefault)());
    Dispatch(MakeEvent(kEventMouseDown, 3.0f, 4.0f));
    // Taken out again so that the locked cursor does not reach later tests.
    ReleaseScreenManager();
    EXPECT_EQ(Vector2f(-10000.0f, -10000.0f), seen);
}

// Mouse moves are never dispatched, but the last queued event, whatever it is, places the mouse
// of the repaints until another frame queues events.
TEST_F(GUIDispatchTest, QueuedEventsButMouseMovesAreDispatchedAndTheLastPlacesTheRepaint)
{
    Vector2f seen;
    Add("a").onGUI = [&seen](GUIState& state) { seen = state.m_CurrentEvent->mousePosition; };
    GUIEventQueue& queue = GetGUIEventQueue();
    queue.Push(MakeEvent(kEventMouseDown, 1.0f, 1.0f));
    queue.Push(MakeEvent(kEventMouseMove, 2.0f, 2.0f));
    queue.Push(MakeEvent(kEventMouseUp, 3.0f, 3.0f));
    queue.Push(MakeEvent(kEventMouseMove, 4.0f, 5.0f));
    gDispatchLog.clear();
    m_Manager->ProcessInputEvents();
    // Of four queued events the two moves leave no entries; the mouse-down gives "a8 a0" and the
    // mouse-up "a8 a1".
    EXPECT_EQ("a8 a0 a8 a1", gDispatchLog);
    EXPECT_EQ(4, queue.Count()) << "the player loop clears the queue";
    queue.Clear();
    // Processing an empty queue must not forget the remembered mouse position, which the repaint
    // below still needs.
    m_Manager->ProcessInputEvents();
    gDispatchLog.clear();
    m_Manager->Repaint();
    EXPECT_EQ("a8 a7", gDispatchLog);
    // The position comes from the last queued event, a mouse move that no behaviour was ever
    // given.
    EXPECT_EQ(Vector2f(4.0f, 5.0f), seen);
}

// The pool's blocks hold a whole entry: many entries, every one dispatched, nothing refused.
TEST_F(GUIDispatchTest, EveryBehaviourGetsADispatchEntry)
{
    // Captures what is logged during the dispatch, so an entry refused with a message would fail
    // the test.
    LogEntryCapture log;
    for (int i = 0; i < 40; i++)
        Add("x", 1);
    const std::string seen = Dispatch(MakeEvent(kEventKeyDown));
    int keyDowns = 0;
    // The log holds an "x8" and an "x4" for each behaviour; counting "x4" counts key-downs and
    // leaves the layout pass out.
    for (size_t at = seen.find("x4"); at != std::string::npos; at = seen.find("x4", at + 1))
        keyDowns++;
    EXPECT_EQ(40, keyDowns);
    EXPECT_TRUE(log.Entries().empty());
}

namespace
{
    // Focusable controls of hints 1, 2 and 3, then a passive one.
    void ThreeFocusable(GUIState& state)
    {
        for (int hint = 1; hint <= 3; hint++)
            state.GetControlID(hint, kFocusKeyboard);
        // Tab has to pass over this one: from hint 3 it goes on to the next list.
        state.GetControlID(4, kFocusPassive);
    }
}

TEST_F(GUIDispatchTest, TabMovesKeyboardFocusOverTheLayoutBehavioursAndWraps)
{
    FakeGUIBehaviour& a = Add("a", 1);
    FakeGUIBehaviour& b = Add("b", 1);
    FakeGUIBehaviour& n = Add("n", 1, false);
    a.onGUI = b.onGUI = n.onGUI = &ThreeFocusable;
    // Fills the ID lists so that the expected IDs can be read. The steps below need the controls
    // to keep these IDs from event to event.
    Dispatch(MakeEvent(kEventLayout));
    const int a1 = a.ids.entries[0].id, a3 = a.ids.entries[2].id;
    const int b1 = b.ids.entries[0].id, b2 = b.ids.entries[1].id, b3 = b.ids.entries[2].id;

    struct Step
    {
        uint16_t character;
        int modifiers;
        int expected;
    };
    // Characters 9 and 25 act alike and modifier 1 picks the direction: 25 without it goes from
    // a's second control to a3, 25 with it from b2 to b1. Each step starts where the previous one
    // ended, and n, which has no layout, is never a stop.
    const Step steps[] = {
        { 9, 0, a1 },  // no keyboard control: the first focusable of the first list
        { 9, 0, a.ids.entries[1].id }, { 25, 0, a3 }, { 9, 0, b1 }, // on into the next list
        { 9, 0, b2 }, { 9, 0, b3 }, { 9, 0, a1 },                  // the last of the last wraps
        { 9, 1, b3 },                                               // backwards wraps too
        { 9, 1, b2 }, { 25, 1, b1 }, { 9, 1, a3 },
    };
    for (const Step& step : steps)
    {
        Dispatch(Key(step.character, step.modifiers));
        EXPECT_EQ(step.expected, KeyboardControl(*m_Manager)) << "character " << step.character << " modifiers " << step.modifiers;
    }
    a.uses = kEventKeyDown;
    Dispatch(Key(9));
    EXPECT_EQ(a3, KeyboardControl(*m_Manager)) << "a used Tab moves nothing";
    a.uses = -1;
    Dispatch(Key(10));
    EXPECT_EQ(a3, KeyboardControl(*m_Manager)) << "other characters move nothing";
}

TEST_F(GUIDispatchTest, TabWithoutFocusableControlsLeavesNoKeyboardControl)
{
    Add("a").onGUI = [](GUIState& state) {
        state.GetControlID(1, kFocusPassive);
        state.GetControlID(2, kFocusNative);
    };
    // n has focusable controls, but a behaviour without layout is no candidate for Tab, so they do
    // not help.
    Add("n", 1, false).onGUI = &ThreeFocusable;
    // A stale value, set so that the 0 expected below must come from the Tab and not from the
    // initial state.
    m_Manager->GetFocusState().keyboardControl = 55;
    Dispatch(Key(9));
    EXPECT_EQ(0, KeyboardControl(*m_Manager));
}
