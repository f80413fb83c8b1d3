// The UI cameras' registry (deepest first), the camera of a layer, pointer rays through every
// live camera, and notifications, hover claims and selection changes in their order, recorded
// on the targets and on the mirror.
#include <gtest/gtest.h>
#include "Runtime/Camera/CameraRegistry.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"
#include "Tests/Support/UIToolkitTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this text at its check and passes over leaks whose call stack goes
    // through a module of that name.
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    MonoBoolean kOn = 1;
    MonoBoolean kOff = 0;
    // A mask has one bit for each layer: this one is 256, and kEverything has all bits set.
    const int kLayer8 = 1 << 8;
    const int kEverything = -1;

    // A 480 x 320 window.
    class UICameraTest : public UIToolkitHostedTest<ScriptedPhysicsTest>
    {
    protected:
        // The base class goes first because it may skip or fail the test, in which case the window
        // keeps its size. At 480 x 320 the default point of Cast, (240, 160), is the middle of the
        // window.
        void SetUp() override
        {
            UIToolkitHostedTest<ScriptedPhysicsTest>::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
        }
        void TearDown() override
        {
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            UIToolkitHostedTest<ScriptedPhysicsTest>::TearDown();
        }

        // viewportX is the left edge of the camera's view as a fraction of the window, so 0.5
        // starts it at pixel 240.
        void MakeCamera(const char* name, float depth, int mask = kEverything, float viewportX = 0.0f)
        {
            Probe("UICameraProbe", "MakeCamera", { String(name), &depth, &mask, &viewportX });
        }
        // Targets stand at x = y = 0, in the middle of a full-window view, and differ only in
        // distance and layer. Receivers get no position, since their tests cast no ray.
        void MakeTarget(const char* name, float z, int layer = 8)
        {
            float x = 0.0f, y = 0.0f;
            Probe("UICameraProbe", "MakeTarget", { String(name), &x, &y, &z, &layer });
        }
        void MakeReceiver(const char* name, int layer = 8) { Probe("UICameraProbe", "MakeReceiver", { String(name), &layer }); }
        // Gives "hit", the object and the camera, or "miss" and the last camera considered, so
        // that a miss also tells how far the search went.
        std::string Cast(float x = 240.0f, float y = 160.0f) { return ProbeText("UICameraProbe", "Cast", { &x, &y }); }
        std::string Call(const char* method) { return ProbeText("UICameraProbe", method); }
        std::string Call(const char* method, const char* name) { return ProbeText("UICameraProbe", method, { String(name) }); }
        std::string Call(const char* method, const char* name, MonoBoolean on) { return ProbeText("UICameraProbe", method, { String(name), &on }); }
        // An empty target name stands for no target at all.
        void Dispatch(const char* target, const char* message, const char* argument = "")
        {
            Probe("UICameraProbe", "Dispatch", { String(target), String(message), String(argument) });
        }
        std::string Take() { return Call("Take"); }
    };
}

TEST_F(UICameraTest, TheDeepestCameraIsFirstInEitherOrderOfRegistration)
{
    // Registering in both orders shows that the depth decides and not which camera came first.
    for (bool highFirst : { false, true })
    {
        if (highFirst)
        {
            MakeCamera("High", 5.0f);
            MakeCamera("Low", 0.0f);
        }
        else
        {
            MakeCamera("Low", 0.0f);
            MakeCamera("High", 5.0f);
        }
        MakeTarget("Button", 10.0f);
        EXPECT_EQ("High High True", Call("Dispatcher")) << "high first " << highFirst;
        EXPECT_EQ("hit Button view High", Cast()) << "high first " << highFirst;
        // A disabled camera drops out at once and the next deepest takes over. Deactivating the
        // object of the last one, below, has the same effect and leaves none.
        Call("SetEnabled", "High", kOff);
        EXPECT_EQ("Low Low True", Call("Dispatcher"));
        EXPECT_EQ("hit Button view Low", Cast());
        Call("SetActive", "Low", kOff);
        EXPECT_EQ("none none False", Call("Dispatcher"));
        EXPECT_EQ("miss view none", Cast()) << "no live camera";
        // The second pass uses the same three names, so nothing of this one may be left to be
        // found.
        for (const char* name : { "High", "Low", "Button" })
            Call("DestroyObject", name);
    }
}

TEST_F(UICameraTest, TheDevicePlatformLeavesTouchOnlyAndEverythingBecomesTheCullingMask)
{
    // The culling mask is 256 + 1 = 257, the number that the hit layers show as long as they are
    // not set.
    MakeCamera("View", 0.0f, kLayer8 | 1);
    EXPECT_EQ("mouse False touch True keyboard False gamepad False multi True layers 257", Call("Settings", "View"));
    // Layer mask 4 shares no bit with 257 and is still reported as set: an explicit choice is
    // neither replaced by the culling mask nor cut down to it.
    int layers = 4;
    Probe("UICameraProbe", "SetHitLayers", { String("View"), &layers });
    EXPECT_EQ("mouse False touch True keyboard False gamepad False multi True layers 4", Call("Settings", "View"));
}

TEST_F(UICameraTest, TheCameraOfALayerMayBeDisabled)
{
    MakeCamera("Other", 3.0f, 1 << 2);
    MakeCamera("Eights", 1.0f, kLayer8);
    Call("SetEnabled", "Eights", kOff);
    // A shift by a layer number uses only its low five bits in C#, so 40 - 32 = 8 asks for the
    // same bit as 8. Other is deeper but does not draw that layer, so it is passed over.
    for (int layer : { 8, 40 })
        EXPECT_EQ("Eights", ProbeText("UICameraProbe", "FindForLayer", { &layer })) << layer;
    int two = 2, three = 3;
    EXPECT_EQ("Other", ProbeText("UICameraProbe", "FindForLayer", { &two }));
    // Neither camera draws layer 3.
    EXPECT_EQ("none", ProbeText("UICameraProbe", "FindForLayer", { &three }));
}

TEST_F(UICameraTest, APointOutsideACamerasViewportNeverHitsThroughIt)
{
    MakeCamera("Right", 0.0f, kEverything, 0.5f);
    // On the ray of the right half's camera through a point of the left half.
    float x = 100.0f, y = 160.0f, depth = 10.0f;
    int layer = 8;
    // The target lies exactly on the ray that Right would cast through x = 100 if its view were
    // not limited. Only the check against the viewport, which starts at 240, keeps it from being
    // hit.
    Probe("UICameraProbe", "MakeTargetAtScreenPoint", { String("Left"), String("Right"), &x, &y, &depth, &layer });
    EXPECT_EQ("miss view Right", Cast(100.0f, 160.0f)) << "the view of the last camera considered";
    // Being lower, Whole is considered after Right. The point is inside its view, but 140 pixels
    // left of its centre instead of 260 left of Right's, so its ray runs elsewhere and misses too.
    MakeCamera("Whole", -1.0f);
    EXPECT_EQ("miss view Whole", Cast(100.0f, 160.0f));
}

TEST_F(UICameraTest, TheRayIsAsLongAsTheSettingOrTheClipRange)
{
    MakeCamera("View", 0.0f);
    MakeTarget("Far", 60.0f);
    struct Case { float length; const char* result; };
    // The target is 60 away. Lengths of -1 and 0 fall back to the clip range and reach it, 50 ends
    // short of it and 70 goes past.
    for (Case c : { Case{ -1.0f, "hit Far view View" }, Case{ 0.0f, "hit Far view View" }, Case{ 50.0f, "miss view View" }, Case{ 70.0f, "hit Far view View" } })
    {
        Probe("UICameraProbe", "SetRayLength", { String("View"), &c.length });
        EXPECT_EQ(c.result, Cast()) << c.length;
    }
    // All layers but 8, the target's own. The ray is still 70 long from the last case, so the miss
    // comes from the layers alone.
    int notEight = ~kLayer8;
    Probe("UICameraProbe", "SetHitLayers", { String("View"), &notEight });
    EXPECT_EQ("miss view View", Cast()) << "the culling mask AND the hit layers";
}

TEST_F(UICameraTest, DispatchSendsToTheTargetAndItsMirrorOnce)
{
    MakeReceiver("Target");
    MakeReceiver("Mirror");
    Call("SetMirror", "Mirror");
    // Records from here on, so that errors logged by any dispatch below show up in the last check.
    FullLogRecorder log;
    Dispatch("", "Tapped");
    EXPECT_EQ("", Take()) << "none is no target, not even for the mirror";
    Dispatch("Target", "TextTyped", "abc");
    EXPECT_EQ("Target:TextTyped(abc)\nMirror:TextTyped(abc)\n", Take());
    Dispatch("Mirror", "Tapped");
    EXPECT_EQ("Mirror:Tapped()\n", Take()) << "a mirror that is the target gets it once";
    // Neither receiver has this method and nothing is written. Silent has no receiver either, but
    // its Tapped still reaches the mirror, which gives the single line expected below.
    Dispatch("Target", "NoSuchNotification");
    Call("MakeSilent", "Silent");
    Dispatch("Silent", "Tapped");
    EXPECT_EQ("Mirror:Tapped()\n", Take());
    // A destroyed target counts as none: the mirror hears nothing either.
    Call("DispatchToDestroyed", "Target");
    EXPECT_EQ("", Take());
    EXPECT_EQ("", log.Describe()) << "a receiver without the method is no error";
}

TEST_F(UICameraTest, HoverClaimsAreCountedAndTheLastReleaseTells)
{
    MakeReceiver("Item");
    MakeReceiver("Other");
    // The count must not go below zero here, or the first claim after it would only bring it back
    // to zero and tell nothing.
    Call("ClaimHover", "Item", kOff);
    EXPECT_EQ("", Take()) << "a release without a claim";
    Call("ClaimHover", "Item", kOn);
    Call("ClaimHover", "Item", kOn);
    // Two claims less one release leave one, so the log has a single HoverChanged(True) and Item
    // is still claimed.
    Call("ClaimHover", "Item", kOff);
    EXPECT_EQ("Item:HoverChanged(True)\n", Take());
    EXPECT_EQ("True", Call("IsHoverClaimed", "Item"));
    Call("ClaimHover", "Item", kOff);
    EXPECT_EQ("Item:HoverChanged(False)\n", Take());
    EXPECT_EQ("False", Call("IsHoverClaimed", "Item"));

    // The claim outlives its object. It is dropped when the next claim is made, here the one on
    // Other, and nothing is told about the destroyed object.
    Call("ClaimThenDestroy", "Item");
    Take();
    EXPECT_EQ("True", Call("IsKeptClaimed")) << "until the next claim";
    Call("ClaimHover", "Other", kOn);
    EXPECT_EQ("False", Call("IsKeptClaimed"));
    EXPECT_EQ("Other:HoverChanged(True)\n", Take());
}

TEST_F(UICameraTest, SelectionChangesTellTheOldObjectFirst)
{
    MakeCamera("View", 0.0f, kLayer8);
    MakeReceiver("First");
    MakeReceiver("Second");
    Call("SetSelection", "First");
    EXPECT_EQ("First:SelectionChanged(True)\n", Take()) << "no hover claims without keyboard or gamepad";
    Call("SetSelection", "First");
    EXPECT_EQ("", Take());
    Call("SetSelection", "");
    EXPECT_EQ("First:SelectionChanged(False)\n", Take());

    // From now on selecting an object also claims its hover, which adds the HoverChanged lines
    // below.
    Call("SetAcceptKeyboard", "View", kOn);
    Call("SetSelection", "First");
    MakeReceiver("Mirror");
    Call("SetMirror", "Mirror");
    // Makes each log line end with the current event camera, as in "@View".
    Probe("UICameraProbe", "NoteEventCamera", { &kOn });
    Take();
    Call("SetSelection", "Second");
    // The old object loses the selection and then the hover claim; the new one gains the claim and
    // then the selection. The mirror hears each step right after the target, before the next step
    // begins.
    EXPECT_EQ("First:SelectionChanged(False) @View\nMirror:SelectionChanged(False) @View\n"
              "First:HoverChanged(False) @View\nMirror:HoverChanged(False) @View\n"
              "Second:HoverChanged(True) @View\nMirror:HoverChanged(True) @View\n"
              "Second:SelectionChanged(True) @View\nMirror:SelectionChanged(True) @View\n",
        Take());
    // The event camera is set only while the change is being told and is gone once it has
    // returned.
    EXPECT_EQ("none", Call("EventCamera"));
    EXPECT_EQ("Second", Call("Selection"));
}

TEST_F(UICameraTest, AnObjectNoCameraDrawsIsSelectedSilently)
{
    MakeCamera("View", 0.0f, kLayer8);
    // With the keyboard accepted a selection would normally claim hover, so the missing claim
    // comes from the layer: View draws only 8 and Unseen is on 3.
    Call("SetAcceptKeyboard", "View", kOn);
    MakeReceiver("Unseen", 3);
    Call("SetSelection", "Unseen");
    EXPECT_EQ("Unseen", Call("Selection"));
    EXPECT_EQ("False", Call("IsHoverClaimed", "Unseen"));
    EXPECT_EQ("", Take());
}
