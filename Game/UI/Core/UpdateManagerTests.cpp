// The update manager on the fake clock: the order of its three lists, owners destroyed,
// disabled and inactive, the real-time step and its carry, delayed destructions, and the
// manager's own object coming and going.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    MonoBoolean kOwned = 1;
    MonoBoolean kUnowned = 0;

    // The helpers call methods of the scripted UpdateOwner by name, strings going in as objects
    // and numbers by address. Registered callbacks write lines such as A:real(0.0200) to a log on
    // that side; Take hands over the lines since the last Take, so an expectation covers just the
    // frames in between.
    class UpdateManagerTest : public UIToolkitTest
    {
    protected:
        void Make(const char* name) { Probe("UpdateOwner", "Make", { String(name) }); }
        void Register(const char* name, const char* list, int order, MonoBoolean owned = kOwned)
        {
            Probe("UpdateOwner", "Register", { String(name), String(list), &order, &owned });
        }
        void Call(const char* method, const char* name) { Probe("UpdateOwner", method, { String(name) }); }
        void Switch(const char* method, const char* name, MonoBoolean on) { Probe("UpdateOwner", method, { String(name), &on }); }
        std::string Take() { return ProbeText("UpdateOwner", "Take"); }
        std::string Census() { return ProbeText("UpdateOwner", "Census"); }
        // 0 means that there is no manager. A probe call that returns no object becomes -1
        // instead, so it cannot pass for that.
        int InstanceID()
        {
            MonoObject* id = Probe("UpdateOwner", "InstanceID");
            return id != nullptr ? *static_cast<int*>(mono_object_unbox(id)) : -1;
        }
        void DestroyLater(float delay) { Probe("UpdateOwner", "DestroyLater", { &delay }); }
        void SetTimeScale(float scale) { Probe("UpdateOwner", "SetTimeScale", { &scale }); }
        // Two frames of 20 ms so that the manager has started and its real-time step runs; what
        // they wrote is dropped.
        void Settle()
        {
            FrameAfter(0.02);
            FrameAfter(0.02);
            Take();
        }
    };
}

TEST_F(UpdateManagerTest, EachListRunsSmallerOrdersFirstAndOrderZeroAppends)
{
    for (const char* list : { "update", "late", "real" })
    {
        SCOPED_TRACE(list);
        // The list is part of each name, so the three passes never share an owner, although those
        // of one pass are destroyed without a frame before the next.
        const std::string a = std::string("A") + list, b = std::string("B") + list, c = std::string("C") + list, d = std::string("D") + list;
        for (const std::string& name : { a, b, c, d })
            Make(name.c_str());
        // Registered as 2, 5, 1: running in the order of registration would give A, B, C, while
        // the sorted order is C (1), A (2), B (5).
        Register(a.c_str(), list, 2);
        Register(b.c_str(), list, 5);
        Register(c.c_str(), list, 1);
        Settle();
        const std::string step = "0.0200";
        const std::string sorted = c + ":" + list + "(" + step + ")\n" + a + ":" + list + "(" + step + ")\n" + b + ":" + list + "(" + step + ")\n";
        for (int frame = 0; frame < 2; frame++)
        {
            FrameAfter(0.02);
            EXPECT_EQ(sorted, Take()) << "frame " << frame;
        }
        // Order 0 is appended without a sort, so it runs first; a second registration is none.
        Register(d.c_str(), list, 0);
        // A already stands in this list with order 2. Were the 9 taken, A would run after B or
        // twice; the expected text has it once, still between C and B.
        Register(a.c_str(), list, 9);
        FrameAfter(0.02);
        EXPECT_EQ(d + ":" + list + "(" + step + ")\n" + sorted, Take());
        for (const std::string& name : { a, b, c, d })
            Call("Destroy", name.c_str());
    }
}

TEST_F(UpdateManagerTest, DestroyedOwnersGoDisabledAndInactiveOnesWait)
{
    for (const char* name : { "Kept", "Disabled", "Inactive", "Destroyed", "Free" })
        Make(name);
    // Order 0 only appends and the last entry runs first, so these four and then Free would run as
    // Free, Destroyed, Inactive, Disabled, Kept.
    for (const char* name : { "Kept", "Disabled", "Inactive", "Destroyed" })
        Register(name, "update", 0);
    Register("Free", "update", 0, kUnowned);
    Settle();
    Switch("SetEnabled", "Disabled", 0);
    Switch("SetActive", "Inactive", 0);
    Switch("SetEnabled", "Free", 0);
    Call("Destroy", "Destroyed");
    FrameAfter(0.02);
    EXPECT_EQ("Free:update(0.0200)\nKept:update(0.0200)\n", Take()) << "an entry without owner always runs";
    // The waiting owners kept their entries: without a new registration they come back in their
    // old places between Free and Kept.
    Switch("SetEnabled", "Disabled", 1);
    Switch("SetActive", "Inactive", 1);
    FrameAfter(0.02);
    EXPECT_EQ("Free:update(0.0200)\nInactive:update(0.0200)\nDisabled:update(0.0200)\nKept:update(0.0200)\n", Take());
}

TEST_F(UpdateManagerTest, AStepBelowAMillisecondIsCarriedIntoALaterFrame)
{
    Make("A");
    Register("A", "real", 0);
    Settle();
    // Half a millisecond calls nothing but is kept, so the next step is 0.0005 + 0.02 = 0.0205.
    FrameAfter(0.0005);
    EXPECT_EQ("", Take());
    FrameAfter(0.02);
    EXPECT_EQ("A:real(0.0205)\n", Take());
    // Real time at time scale 0, with game time standing.
    Register("A", "update", 0);
    // One owner may stand in two lists. Its update callback now gets a step of 0, while the
    // real-time one, which runs after it, still gets the whole 16 ms.
    SetTimeScale(0.0f);
    FrameAfter(0.016);
    EXPECT_EQ("A:update(0.0000)\nA:real(0.0160)\n", Take());
}

TEST_F(UpdateManagerTest, DelayedDestructionsFollowRealTime)
{
    DestroyLater(0.0f);
    // The first number counts managers, the second the objects awaiting destruction. Without a
    // delay the object still lasts until the frame has run.
    EXPECT_EQ("0 1", Census()) << "no manager for a destruction without delay";
    FrameAfter(0.02);
    EXPECT_EQ("0 0", Census());

    SetTimeScale(0.0f);
    DestroyLater(0.15f);
    EXPECT_EQ("1 1", Census());
    // Seven frames reach 140 ms, short of the 150 asked for; the eighth, at 160 ms, is the first
    // past it. Game time stands still meanwhile, so a countdown on it would never end.
    for (int frame = 1; frame <= 7; frame++)
    {
        FrameAfter(0.02);
        ASSERT_EQ("1 1", Census()) << "at " << frame * 20 << " ms";
    }
    FrameAfter(0.02);
    EXPECT_EQ("0 0", Census()) << "at 160 ms the object went, and the manager with nothing left";
}

TEST_F(UpdateManagerTest, TheManagerGoesWithItsLastOwnerAndComesBackForTheNext)
{
    Make("A");
    Register("A", "real", 0);
    Settle();
    const int first = InstanceID();
    EXPECT_NE(0, first);
    Call("Destroy", "A");
    FrameAfter(0.02);
    EXPECT_EQ("0 0", Census());
    EXPECT_EQ(0, InstanceID());

    Make("B");
    Register("B", "real", 0);
    // Registering makes the manager at once, before any frame, and its new ID shows that it is
    // another object, not the first one revived.
    EXPECT_EQ("1 0", Census());
    EXPECT_NE(first, InstanceID());
    Settle();
    FrameAfter(0.02);
    EXPECT_EQ("B:real(0.0200)\n", Take());
}

// The manager decides to go in the real-time step after Update; a registration in the same
// frame's LateUpdate makes a new one instead of joining it.
TEST_F(UpdateManagerTest, ARegistrationInTheFrameTheManagerEmptiedIsKept)
{
    Make("A");
    Make("Late");
    Register("A", "real", 0);
    Settle();
    // Late registers only when the coming frame reaches LateUpdate, but A is destroyed before that
    // frame starts, so the real-time step finds nothing left to run.
    Call("RegisterFromLateUpdate", "Late");
    Call("Destroy", "A");
    FrameAfter(0.02);
    EXPECT_EQ("1 0", Census()) << "the old manager went at the end of the frame, a new one came";
    // The search below asks only that Late got a full step, not how many times the new manager has
    // called it by then.
    for (int frame = 0; frame < 3; frame++)
        FrameAfter(0.02);
    EXPECT_NE(std::string::npos, Take().find("Late:real(0.0200)\n"));
}

TEST_F(UpdateManagerTest, AManagerPlacedInTheSceneRemovesItself)
{
    Probe("UpdateOwner", "PlaceManager");
    FrameAfter(0.02);
    MonoObject* placed = Probe("UpdateOwner", "PlacedCount");
    // Ends the test here on null, because the next line reads through the unboxed pointer.
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(0, *static_cast<int*>(mono_object_unbox(placed)));
    EXPECT_EQ(0, InstanceID());
}
