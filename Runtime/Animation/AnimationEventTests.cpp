/*
 * Fires events at a scripted receiver and compares the text its methods record with the expected
 * calls. The fixture provides a game object with one receiver, and Event builds an event with a
 * distinct value in each parameter field. TakeRecorded returns the record and empties it, so every
 * check sees just what happened since the previous one. The last test goes through a clip, to
 * cover which events a step of playback crosses.
 */
#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    class AnimationEventTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // The base fixture may have skipped or failed, and the objects below need its script
            // runtime.
            if (IsSkipped() || HasFatalFailure())
                return;
            holder = MakeGameObject();
            receiver = AddBehaviour(holder, MakeScript("AnimationEventReceiver"));
            // Drops whatever was recorded while the behaviour was created.
            TakeRecorded();
        }

        static AnimationEvent Event(const char* name)
        {
            AnimationEvent event;
            event.functionName = name;
            event.floatParameter = 1.5f;
            event.intParameter = 7;
            event.data = "s";
            return event;
        }

        GameObject* holder = nullptr;
        MonoBehaviour* receiver = nullptr;
    };
}

TEST_F(AnimationEventTest, BehavioursRunInComponentOrder)
{
    AddBehaviour(holder, MakeScript("AnimationEventSecond"));
    TakeRecorded();
    // The receiver was added first, so its entry comes before that of the second script.
    EXPECT_TRUE(FireEvent(Event("NoArgument"), nullptr, *receiver));
    EXPECT_EQ("NoArgument;Second", TakeRecorded());
}

TEST_F(AnimationEventTest, TheOneParameterIsFilledByItsType)
{
    const struct
    {
        const char* method;
        const char* recorded;
    } cases[] = {
        { "TakesFloat", "TakesFloat(1.5)" },
        { "TakesInt", "TakesInt(7)" },
        { "TakesEnum", "TakesEnum(7)" },
        { "TakesString", "TakesString(s)" },
        { "TakesObject", "TakesObject(null)" },
    };
    // The enum and int cases share the value 7 because both read intParameter. The object is null
    // because the event's reference ID was left at 0.
    for (const auto& c : cases)
    {
        EXPECT_TRUE(FireEvent(Event(c.method), nullptr, *receiver));
        EXPECT_EQ(c.recorded, TakeRecorded()) << c.method;
    }
}

TEST_F(AnimationEventTest, UnsupportedParametersLogAndCallNothing)
{
    for (const char* method : { "TakesBool", "TakesTwo" })
    {
        FullLogRecorder log;
        // One method has a parameter type that cannot be filled, the other has two parameters.
        // Firing still returns true, as the result reflects only the object's active state.
        EXPECT_TRUE(FireEvent(Event(method), nullptr, *receiver));
        EXPECT_EQ("", TakeRecorded());
        EXPECT_EQ(1, log.Count(std::string("Failed to call AnimationEvent ") + method +
                               " of class AnimationEventReceiver.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent."))
            << log.Describe();
    }
}

TEST_F(AnimationEventTest, LentEventIsClearedAfterTheCall)
{
    EXPECT_TRUE(FireEvent(Event("TakesEvent"), nullptr, *receiver));
    // The second method looks at the event object kept by the first, whose pointer must be null by
    // now.
    EXPECT_TRUE(FireEvent(Event("CheckLent"), nullptr, *receiver));
    EXPECT_EQ("TakesEvent(set);Lent(null)", TakeRecorded());
}

TEST_F(AnimationEventTest, AnEnumeratorStartsACoroutine)
{
    EXPECT_TRUE(FireEvent(Event("Routine"), nullptr, *receiver));
    EXPECT_EQ("Routine", TakeRecorded());
    // The body runs up to its first yield during the event; the rest needs a frame.
    RunFrame();
    EXPECT_EQ("Routine resumed", TakeRecorded());
}

TEST_F(AnimationEventTest, ImmediateDestructionIsRefused)
{
    FullLogRecorder log;
    EXPECT_TRUE(FireEvent(Event("DestroysItsObject"), nullptr, *receiver));
    EXPECT_NE(nullptr, FindObjectByInstanceID(receiver->GetInstanceID()));
    // The block on immediate destruction must end with the call.
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

TEST_F(AnimationEventTest, InactiveObjectsGetNothing)
{
    GameObject* inactive = MakeGameObject(false);
    MonoBehaviour* behaviour = AddBehaviour(inactive, MakeScript("AnimationEventReceiver"));
    TakeRecorded();
    EXPECT_FALSE(FireEvent(Event("NoArgument"), nullptr, *behaviour));
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(AnimationEventTest, ClipFiresCrossedEventsInOrder)
{
    const auto fire = [&](std::initializer_list<float> times, float from, float to) {
        // A new clip for each call, so events do not pile up. The float parameter repeats the
        // time, which makes the record show which event fired.
        AnimationClip* clip = Make<AnimationClip>();
        for (float time : times)
        {
            AnimationEvent event = Event("TakesFloat");
            event.time = time;
            event.floatParameter = time;
            clip->AddEvent(event);
        }
        clip->FireAnimationEvents(from, to, *receiver);
        return TakeRecorded();
    };
    // An event exactly on either end fires, and the two events at 0 are expected to give one call.
    EXPECT_EQ("TakesFloat(0);TakesFloat(0.5)", fire({ 0.0f, 0.0f, 0.5f }, 0.0f, 0.5f));
    // Going from 0.9 to 0.1 means playback wrapped: first the events up to the end, then those
    // from the start, leaving out 0.5.
    EXPECT_EQ("TakesFloat(0.95);TakesFloat(0.05)", fire({ 0.05f, 0.5f, 0.95f }, 0.9f, 0.1f));
    // A step of no length fires nothing, even with an event right on it.
    EXPECT_EQ("", fire({ 0.05f, 0.5f, 0.95f }, 0.5f, 0.5f));
}
