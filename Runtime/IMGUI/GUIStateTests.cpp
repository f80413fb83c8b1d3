// Control IDs, named controls, the event type filters and the pass bracket of the GUI state.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Objects/GameManager.h"

namespace
{
    // The hot control is set through static calls, not through the state object, so each test puts
    // it back to 0 separately, besides destroying the state.
    class GUIStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override { GUIState::SetHotControl(0); }
        void TearDown() override
        {
            // The pointer may be null, and then there is no name map to free.
            if (GUIState* state = GetGUIStatePtr())
            {
                // Lent by the manager in an event; these passes ran without one.
                if (state->m_NamedControls != nullptr)
                    DUROZ_DELETE(state->m_NamedControls, kMemInput);
                state->m_NamedControls = nullptr;
            }
            // Comes after the map is deleted, because the map is reached through the state.
            DestroyGUIState();
            GUIState::SetHotControl(0);
        }

        // One pass over the list asking for the hints, with the event type given.
        static std::vector<int> Pass(ControlIDList& list, const std::vector<int>& hints, int type = kEventLayout)
        {
            GUIState& state = GetGUIState();
            // The type is written before the pass begins, so the start of the pass and each ID
            // request in it see the same event type.
            state.m_CurrentEvent->type = type;
            state.BeginGUIPass(&list);
            std::vector<int> ids;
            // Requests the hints in the order given, all as keyboard-focusable controls. The
            // result has one ID per hint at the same index, -1 included, so callers can compare
            // whole vectors between passes.
            for (int hint : hints)
                ids.push_back(state.GetControlID(hint, kFocusKeyboard));
            state.EndGUIPass();
            return ids;
        }
    };
}

// IDs are found again by matching hints in order against the entries of the list. That is why a
// layout pass and a later repaint pass over one list must agree.
TEST_F(GUIStateTest, TheSameHintsInTheSameOrderGetTheSameIDs)
{
    const int kA = 11, kB = 22;
    ControlIDList list;
    const std::vector<int> first = Pass(list, { kA, kB, kA });
    // Only the event type differs from the first pass; the list still holds the three entries made
    // there.
    EXPECT_EQ(first, Pass(list, { kA, kB, kA }, kEventRepaint));
    EXPECT_NE(first[0], first[2]) << "a second control of a hint is a control of its own";

    // A pass that asks only for B finds B's entry; A's stays for later passes.
    ControlIDList other;
    // Makes the entries for kA and kB. The next pass asks for kB alone and must skip the kA entry
    // without dropping it, so that the third pass finds both again.
    const std::vector<int> both = Pass(other, { kA, kB });
    EXPECT_EQ(std::vector<int>{ both[1] }, Pass(other, { kB }));
    EXPECT_EQ(both, Pass(other, { kA, kB }));
    // Three passes and still two entries: skipping an entry neither removes it nor adds a second
    // one for the same hint.
    EXPECT_EQ(2u, other.entries.size());
}

TEST_F(GUIStateTest, IDsOutsideAPassAreNewEachTimeAndAUsedEventGetsNone)
{
    GUIState& state = GetGUIState();
    const int first = state.GetControlID(5, kFocusKeyboard);
    // Set with no pass open, so the request on the next line must leave the name pending instead
    // of entering it in the map.
    state.SetNextControlName("kept");
    const int second = state.GetControlID(5, kFocusKeyboard);
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(nullptr, state.m_NamedControls) << "outside a pass no name is taken";
    ASSERT_NE(nullptr, state.m_PendingControlName);

    // Permanent IDs and list IDs come from one counter.
    ControlIDList list;
    // If this gives n, the two list entries get n + 1 and n + 2 and the next permanent ID is n +
    // 3. A gap or a repeat would mean that the two kinds of ID no longer share a counter.
    const int permanent = state.GetPermanentControlID();
    const std::vector<int> ids = Pass(list, { 5, 6 });
    EXPECT_EQ(permanent + 1, ids[0]);
    EXPECT_EQ(permanent + 2, ids[1]);
    EXPECT_EQ(permanent + 3, state.GetPermanentControlID());

    // The list already has entries for both hints, yet a used event gets -1 for each instead of
    // the stored IDs.
    EXPECT_EQ((std::vector<int>{ -1, -1 }), Pass(list, { 5, 6 }, kEventUsed));
}

// A pending name waits for the next control that can take one. It goes into the map with the ID of
// that control, and FocusControl later turns the name back into the ID.
TEST_F(GUIStateTest, ANamedControlIsTheNextOneThatMayBeNamed)
{
    GUIState& state = GetGUIState();
    ControlIDList list;
    state.BeginGUIPass(&list);
    EXPECT_EQ("", state.GetNameOfFocusedControl()) << "no map yet";
    state.SetNextControlName("field");
    // A native control does not take the pending name. "field" passes on to the passive control
    // after it, which the lookup by name confirms further down.
    const int native = state.GetControlID(1, kFocusNative);
    const int field = state.GetControlID(2, kFocusPassive);
    state.SetNextControlName("zeta");
    const int zeta = state.GetControlID(3, kFocusKeyboard);
    state.SetNextControlName("alpha");
    state.SetNextControlName("beta"); // replaces the pending name
    const int beta = state.GetControlID(4, kFocusKeyboard);
    // No control follows in this pass, so the name is still pending when the pass ends.
    state.SetNextControlName("same");
    state.EndGUIPass();
    EXPECT_EQ(nullptr, state.m_PendingControlName) << "the pass end frees a pending name";

    ASSERT_NE(nullptr, state.m_NamedControls);
    // "alpha" was replaced by "beta" before any control was requested, so it did not reach the
    // map.
    EXPECT_EQ(0u, state.m_NamedControls->count("alpha"));
    EXPECT_NE(native, field);
    state.FocusControl("field");
    EXPECT_EQ(field, state.m_KeyboardControl);
    EXPECT_EQ(-1, state.GetFocusedWindowID());
    EXPECT_EQ("field", state.GetNameOfFocusedControl());
    state.FocusControl("zeta");
    EXPECT_EQ(zeta, state.m_KeyboardControl);
    state.FocusControl("beta");
    EXPECT_EQ(beta, state.m_KeyboardControl);

    // Two names of one control: the first in name order.
    (*state.m_NamedControls)["also"].controlID = beta;
    // "beta" and "also" now both map to the same ID, and "also" sorts first.
    EXPECT_EQ("also", state.GetNameOfFocusedControl());
    // A name that is not in the map takes keyboard control away (0) instead of leaving it with
    // "beta".
    state.FocusControl("unknown");
    EXPECT_EQ(0, state.m_KeyboardControl);
    EXPECT_EQ("", state.GetNameOfFocusedControl());
}

TEST_F(GUIStateTest, KeyDownPassesRecordTheFocusableNeighboursOfTheKeyboardControl)
{
    GUIState& state = GetGUIState();
    ControlIDList list;
    // A first pass in layout learns the IDs, because the keyboard control has to be chosen before
    // the key-down pass runs.
    const std::vector<int> ids = Pass(list, { 1, 2, 3, 4 });
    state.m_KeyboardControl = ids[2];
    Pass(list, { 1, 2, 3, 4 }, kEventKeyDown);
    EXPECT_TRUE(list.hasKeyboardControl);
    // With the third of four controls focused, the first is ids[0], the previous ids[1], and
    // ids[3] is both next and last.
    EXPECT_EQ(ids[0], list.firstFocusable);
    EXPECT_EQ(ids[1], list.previousFocusable);
    EXPECT_EQ(ids[3], list.nextFocusable);
    EXPECT_EQ(ids[3], list.lastFocusable);

    // Other events, or a disabled GUI, record nothing.
    Pass(list, { 1, 2, 3, 4 }, kEventRepaint);
    // The repaint pass also clears what the key-down pass had recorded, so old neighbours do not
    // survive into it.
    EXPECT_FALSE(list.hasKeyboardControl);
    EXPECT_EQ(-1, list.firstFocusable);
    state.m_CurrentEvent->type = kEventKeyDown;
    state.BeginGUIPass(&list);
    // Must come after BeginGUIPass, which sets m_Enabled back to 1.
    state.m_Enabled = 0;
    state.GetControlID(1, kFocusKeyboard);
    state.EndGUIPass();
    EXPECT_EQ(-1, list.firstFocusable);
}

TEST_F(GUIStateTest, ARectIsKeptForFocusableControlsOutsideLayout)
{
    GUIState& state = GetGUIState();
    ControlIDList list;
    const Rectf rect(1.0f, 2.0f, 3.0f, 4.0f);
    // Each kind serves as its own hint as well, so the two controls get separate entries: index 0
    // for keyboard, index 1 for passive.
    const int kinds[] = { kFocusKeyboard, kFocusPassive };
    // Layout runs first on the fresh list, so its check sees that no rectangle was stored; repaint
    // then fills in the entry that layout made. An x of -1 marks a rectangle that was not kept.
    for (int type : { (int)kEventLayout, (int)kEventRepaint })
    {
        state.m_CurrentEvent->type = type;
        state.BeginGUIPass(&list);
        for (int focus : kinds)
            state.GetControlID(focus, focus, rect);
        state.EndGUIPass();
        EXPECT_EQ(type == kEventRepaint ? 1.0f : -1.0f, list.entries[0].rect.x) << "type " << type;
        EXPECT_EQ(-1.0f, list.entries[1].rect.x) << "a passive control keeps none";
    }
}

TEST_F(GUIStateTest, TheTypeAControlSeesDependsOnTheHotControlTheClipAndEnabled)
{
    GUIState& state = GetGUIState();
    const int kHot = 5, kKeyboard = 6, kOther = 7;
    state.m_KeyboardControl = kKeyboard;
    // "seen" is what GetTypeForControl gives for the control, "filtered" what FilterEventType
    // gives, which takes no control. They agree in the rows without a hot control. With one they
    // can differ: a mouse-down outside the clip reaches hot control 5 but is filtered to ignore.
    struct Case
    {
        int hot;
        bool enabled, inClip;
        int type, control, seen, filtered;
    };
    const Case cases[] = {
        // With a hot control: key events outside the clip reach it and the keyboard control.
        { kHot, true, false, kEventKeyDown, kHot, kEventKeyDown, kEventKeyDown },
        { kHot, true, false, kEventKeyUp, kKeyboard, kEventKeyUp, kEventKeyUp },
        { kHot, true, false, kEventScrollWheel, kOther, kEventIgnore, kEventScrollWheel },
        { kHot, true, true, kEventKeyDown, kOther, kEventKeyDown, kEventKeyDown },
        // Mouse events outside the clip reach the hot control only.
        { kHot, true, false, kEventMouseDown, kHot, kEventMouseDown, kEventIgnore },
        { kHot, true, false, kEventMouseDrag, kKeyboard, kEventIgnore, kEventMouseDrag },
        { kHot, true, true, kEventMouseUp, kOther, kEventMouseUp, kEventMouseUp },
        { kHot, false, true, kEventMouseDown, kHot, kEventIgnore, kEventIgnore },
        { kHot, false, true, kEventRepaint, kOther, kEventRepaint, kEventRepaint },
        { kHot, false, true, 9, kOther, 9, kEventIgnore },
        // Without one: disabled sees only repaint, layout and used; outside the clip the mouse
        // buttons and types 9 and 10 are ignored.
        { 0, false, true, kEventLayout, kOther, kEventLayout, kEventLayout },
        { 0, false, true, kEventUsed, kOther, kEventUsed, kEventUsed },
        { 0, false, true, kEventKeyDown, kKeyboard, kEventIgnore, kEventIgnore },
        { 0, true, false, kEventMouseUp, kOther, kEventIgnore, kEventIgnore },
        { 0, true, false, 10, kOther, kEventIgnore, kEventIgnore },
        { 0, true, false, kEventMouseDrag, kOther, kEventMouseDrag, kEventMouseDrag },
        { 0, true, true, kEventMouseDown, kOther, kEventMouseDown, kEventMouseDown },
    };
    for (const Case& c : cases)
    {
        GUIState::SetHotControl(c.hot);
        state.m_Enabled = c.enabled ? 1 : 0;
        // Sets the flag directly, so no clip needs to be pushed and no mouse position worked out.
        state.m_ClipStack.SetMouseInsideClip(c.inClip);
        InputEvent event;
        event.type = c.type;
        EXPECT_EQ(c.seen, state.GetTypeForControl(event, c.control)) << "hot " << c.hot << " enabled " << c.enabled << " in clip " << c.inClip << " type " << c.type << " control " << c.control;
        EXPECT_EQ(c.filtered, state.FilterEventType(event)) << "filtered, hot " << c.hot << " enabled " << c.enabled << " in clip " << c.inClip << " type " << c.type;
    }
}

// Settings of an outer pass must not leak into a nested one. The outer pass therefore gets values
// unlike the starting ones before the inner pass begins.
TEST_F(GUIStateTest, APassStartsWithFreshColoursAndEndsWithoutItsNameAndTooltips)
{
    GUIState& state = GetGUIState();
    EXPECT_EQ(0, state.m_Depth);
    EXPECT_EQ(kEventIgnore, state.m_CurrentEvent->type);
    ControlIDList outer, inner;
    // The return value is the nesting level, 1 here and 2 for the inner pass; EndGUIPass counts
    // m_Nesting down again.
    EXPECT_EQ(1, state.BeginGUIPass(&outer));
    state.m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    state.m_ContentColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    state.m_Enabled = 0;
    state.m_Changed = 1;
    state.m_Depth = 4;
    EXPECT_EQ(2, state.BeginGUIPass(&inner));
    EXPECT_EQ(&inner, state.m_CurrentControlList);
    EXPECT_EQ(1.0f, state.m_Color.a);
    EXPECT_EQ(1.0f, state.m_ContentColor.r);
    EXPECT_EQ(1.0f, state.m_BackgroundColor.g);
    EXPECT_EQ(1, state.m_Enabled);
    EXPECT_EQ(0, state.m_Changed);
    EXPECT_EQ(1, state.m_Depth);

    state.SetNextControlName("pending");
    // Both tooltips are handed over to the state. The test keeps no pointer of its own, and the
    // end of the pass has to clear them.
    state.m_MouseTooltip = DUROZ_NEW(UTF16String, kMemUTF16String)("under the mouse");
    state.m_KeyboardTooltip = DUROZ_NEW(UTF16String, kMemUTF16String)("focused");
    state.EndGUIPass();
    EXPECT_EQ(nullptr, state.m_PendingControlName);
    EXPECT_EQ(nullptr, state.m_MouseTooltip);
    EXPECT_EQ(nullptr, state.m_KeyboardTooltip);
    // Ending the inner pass leaves no current list; it does not go back to the outer one, although
    // the outer pass is still open at nesting level 1.
    EXPECT_EQ(nullptr, state.m_CurrentControlList);
    EXPECT_EQ(1, state.m_Nesting);
    state.EndGUIPass();
    EXPECT_EQ(0, state.m_Nesting);
}

TEST_F(GUIStateTest, WithoutTheRuntimeAnEventIsCopiedIntoTheStatesOwnRecord)
{
    // The runtime another suite of the process started stays out.
    Object* monoManager = GetManagerFromContext(ManagerContext::kMonoManager);
    // Without this manager SetCurrentEvent copies into the record the state owns. The old pointer
    // is put back at the end of the test.
    SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
    GUIState& state = GetGUIState();
    InputEvent elsewhere;
    // The state first points at another event, so the checks show that SetCurrentEvent switches
    // back to its own record and leaves this one untouched.
    state.SetCurrentEventPointer(&elsewhere);
    InputEvent event;
    event.type = kEventKeyDown;
    event.SetCommandName("Copy");
    state.SetCurrentEvent(event);
    EXPECT_EQ(state.GetOwnEvent(), state.m_CurrentEvent);
    EXPECT_EQ(kEventKeyDown, state.m_CurrentEvent->type);
    EXPECT_STREQ("Copy", state.m_CurrentEvent->GetCommandName());
    EXPECT_EQ(kEventIgnore, elsewhere.type);
    // Reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave the
    // test.
    SetManagerPtrInContext(ManagerContext::kMonoManager, monoManager);
}

// NextKeyboardControl is static and works only on the lists handed to it, so no fixture is needed.
TEST(GUINextKeyboardControlTest, TheSearchGoesRoundTheListsFromTheHolder)
{
    ControlIDList empty, a, b;
    a.firstFocusable = 1, a.lastFocusable = 3;
    b.firstFocusable = 4, b.lastFocusable = 6;
    ControlIDList* lists[] = { &empty, &a, &b };
    EXPECT_EQ(1, GUIState::NextKeyboardControl(lists, 3, true)) << "no holder: the first list that has a focusable";
    EXPECT_EQ(6, GUIState::NextKeyboardControl(lists, 3, false)) << "backwards from the last list";
    // b holds the keyboard control but has no neighbours set. Forwards the search leaves b, skips
    // the empty list and takes the first of a, 1; backwards it takes the last of a, 3.
    b.hasKeyboardControl = true;
    EXPECT_EQ(1, GUIState::NextKeyboardControl(lists, 3, true)) << "past the end wraps, over the empty list";
    EXPECT_EQ(3, GUIState::NextKeyboardControl(lists, 3, false));
    // A neighbour inside the holder's own list comes before any other list: 5 forwards, 4
    // backwards.
    b.nextFocusable = 5;
    b.previousFocusable = 4;
    EXPECT_EQ(5, GUIState::NextKeyboardControl(lists, 3, true));
    EXPECT_EQ(4, GUIState::NextKeyboardControl(lists, 3, false));
    // With nothing focusable the answer is 0 in both directions, as it is for a null array with a
    // count of 0.
    ControlIDList* none[] = { &empty };
    EXPECT_EQ(0, GUIState::NextKeyboardControl(none, 1, true));
    EXPECT_EQ(0, GUIState::NextKeyboardControl(none, 1, false));
    EXPECT_EQ(0, GUIState::NextKeyboardControl(nullptr, 0, true));
}
