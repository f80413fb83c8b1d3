/*
 * Pins down what a native call sees when a managed wrapper's object is destroyed, is of another
 * class or has lost its cached pointer, and that a raising call changes nothing. Small probe
 * natives are registered under DurozTests.FrameProbes, and the tests reach them through managed
 * methods whose result or exception is turned into text. StorePositive leaves its traces in two
 * globals, which the last test compares before and after.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/RecordingObjectSource.h"

namespace
{
    int gStoredValue = 0;
    // Never reset, so a test compares it with a value taken beforehand.
    int gGuardsDestroyed = 0;

    struct FrameProbeGuard
    {
        ~FrameProbeGuard() { gGuardsDestroyed++; }
    };

    // The 0 only fills the return value: when the conversion gives null, the exception is already
    // pending and is what the managed caller gets.
    int32_t FrameProbes_InstanceIDOfThis(MonoObject* self)
    {
        Transform* transform = ScriptingObjectToObjectOrRaise<Transform>(self);
        return transform != nullptr ? transform->GetInstanceID() : 0;
    }

    // Uses the conversion that does not raise, so a null, a destroyed object and an object of
    // another class all answer 1.
    MonoBoolean FrameProbes_ArrivesAsNull(MonoObject* optional)
    {
        return ScriptingObjectToObject<Transform>(optional) == nullptr ? 1 : 0;
    }

    void FrameProbes_StorePositive(int32_t value)
    {
        // Made before the check, so that the raising path also has a destructor to run.
        FrameProbeGuard guard;
        if (value <= 0)
        {
            // Raising only sets the exception pending and comes back here. Without the return, the
            // bad value would be stored.
            RaiseArgumentException("%d is not positive", value);
            return;
        }
        gStoredValue = value;
    }

    const ScriptingInternalCall kFrameProbeCalls[] = {
        { "DurozTests.FrameProbes::InstanceIDOfThis", &FrameProbes_InstanceIDOfThis },
        { "DurozTests.FrameProbes::ArrivesAsNull", &FrameProbes_ArrivesAsNull },
        { "DurozTests.FrameProbes::StorePositive", &FrameProbes_StorePositive },
    };

    class BindingFrameTest : public HostedRuntimeTest
    {
    protected:
        void TearDown() override
        {
            // The source is a local of the test body and is gone by now, so its pointer is cleared
            // before the base class tears down.
            SetPersistentObjectSource(nullptr);
            HostedRuntimeTest::TearDown();
        }

        // Gives "id N" on success, or the exception's type and message with a bar between them.
        static std::string ThisOf(MonoObject* wrapper)
        {
            void* arguments[1] = { wrapper };
            return ToText(CallTestStatic("FrameProbes", "ThisOf", arguments));
        }
        static bool OptionalIsNull(MonoObject* wrapper)
        {
            void* arguments[1] = { wrapper };
            return *(MonoBoolean*)mono_object_unbox(CallTestStatic("FrameProbes", "OptionalIsNull", arguments)) != 0;
        }
        // Without an ID the object counts as a run-time one. A test passes a positive ID to stand
        // for an object of a loaded file.
        static Object* Create(int classID, int instanceID = 0)
        {
            return CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
        }
        static std::string IdText(Object* object) { return "id " + std::to_string(object->GetInstanceID()); }
    };
}

// The physics calls under test names (PhysicsBindingsTests.cpp).
void BindPhysicsCallProbes();

// The runtime looks a call up when managed code first calls it, so both sets must be registered
// before that.
void RegisterTestInternalCalls()
{
    BindScriptingInternalCalls(kFrameProbeCalls);
    BindPhysicsCallProbes();
}

TEST_F(BindingFrameTest, ADestroyedThisRaisesWithoutMessageAndADestroyedArgumentIsNull)
{
    Object* transform = Create(kClassID_Transform);
    MonoObject* wrapper = GetScriptingObject(transform);
    EXPECT_EQ(IdText(transform), ThisOf(wrapper));
    EXPECT_FALSE(OptionalIsNull(wrapper));

    DestroySingleObject(transform);
    // Nothing follows the bar: the message must be empty. The null reference below gives the same
    // text.
    EXPECT_EQ("System.NullReferenceException|", ThisOf(wrapper));
    EXPECT_TRUE(OptionalIsNull(wrapper));
    EXPECT_EQ("System.NullReferenceException|", ThisOf(nullptr));
    EXPECT_TRUE(OptionalIsNull(nullptr));
}

// Without its cached pointer a wrapper goes by its instance ID: an object of a loaded file comes
// back through the file, a run-time object does not.
TEST_F(BindingFrameTest, AWrapperWithoutPointerResolvesItsIDAndOnlyFileObjectsComeBack)
{
    RecordingObjectSource source(kClassID_Transform);
    SetPersistentObjectSource(&source);

    Object* live = Create(kClassID_Transform);
    MonoObject* liveWrapper = GetScriptingObject(live);
    // Cuts the wrapper off while its object still lives, so the ID must lead to the live object
    // without a read from the source.
    SetCachedPtrOnScriptingWrapper(liveWrapper, nullptr);
    EXPECT_EQ(IdText(live), ThisOf(liveWrapper));
    EXPECT_TRUE(source.reads.empty());

    Object* fileObject = Create(kClassID_Transform, 3000);
    MonoObject* fileWrapper = GetScriptingObject(fileObject);
    DestroySingleObject(fileObject);
    // Destroying the object clears the wrapper's pointer, which is what sends the next call down
    // the ID path.
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(fileWrapper));
    EXPECT_EQ("id 3000", ThisOf(fileWrapper));
    EXPECT_EQ(std::vector<int>{ 3000 }, source.reads);
    // The object read for the call before is alive again, so this call adds no second read; the
    // last check of the test still finds one.
    EXPECT_FALSE(OptionalIsNull(fileWrapper));

    Object* runtimeObject = Create(kClassID_Transform);
    MonoObject* runtimeWrapper = GetScriptingObject(runtimeObject);
    DestroySingleObject(runtimeObject);
    EXPECT_EQ("System.NullReferenceException|", ThisOf(runtimeWrapper));
    EXPECT_TRUE(OptionalIsNull(runtimeWrapper));
    EXPECT_EQ(std::vector<int>{ 3000 }, source.reads) << "a run-time ID was read from a file";
}

TEST_F(BindingFrameTest, AnObjectOfAnotherClassIsNullOnBothPaths)
{
    Object* camera = Create(kClassID_Camera);
    MonoObject* wrapper = GetScriptingObject(camera);
    // Makes sure that the first two checks go through the cached pointer. Clearing it below sends
    // the same checks through the ID.
    ASSERT_NE(nullptr, GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ("System.NullReferenceException|", ThisOf(wrapper));
    EXPECT_TRUE(OptionalIsNull(wrapper));

    SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
    EXPECT_EQ("System.NullReferenceException|", ThisOf(wrapper));
    EXPECT_TRUE(OptionalIsNull(wrapper));
    // The wrapper still carries the camera's ID, so it was refused for its class and not for a
    // lost ID.
    EXPECT_EQ(IdText(camera), "id " + std::to_string(GetInstanceIDFromScriptingWrapper(wrapper)));
}

// The binding checks before it changes anything, raises and returns, so its destructors run.
TEST_F(BindingFrameTest, ARaisingCallRunsItsDestructorsAndChangesNothing)
{
    // A value the call could not have written by itself, so any store on the raising path would
    // show.
    gStoredValue = 7;
    const int guards = gGuardsDestroyed;
    int32_t value = -3;
    // Holds the address of value, so setting value to 9 below changes the argument without a new
    // array.
    void* arguments[1] = { &value };
    EXPECT_EQ("System.ArgumentException|-3 is not positive", ToText(CallTestStatic("FrameProbes", "Store", arguments)));
    EXPECT_EQ(7, gStoredValue);
    EXPECT_EQ(guards + 1, gGuardsDestroyed);

    value = 9;
    EXPECT_EQ("stored", ToText(CallTestStatic("FrameProbes", "Store", arguments)));
    EXPECT_EQ(9, gStoredValue);
    // One more than after the raising call: the guard runs once on either path.
    EXPECT_EQ(guards + 2, gGuardsDestroyed);
}
