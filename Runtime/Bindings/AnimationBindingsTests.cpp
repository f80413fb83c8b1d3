/*
 * Checks the script-facing animation API against the native engine objects behind it. Tests build
 * clips, states and curves natively, call static methods of script test classes by name, then
 * compare the returned value or text with an expected result, often reading the native object as
 * well. The Animation component made during set-up is shared by the helpers and most tests, so
 * states added to it accumulate within one test. Exceptions come back as text in the form type,
 * bar, message, so a raised error is compared like any other result.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    // Owns no cleanup of its own: objects are made through the base fixture's helpers, and the
    // component pointer is assigned again before every test.
    class AnimationBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // Returning from the base SetUp after a skip or fatal failure does not stop this
            // override, so it has to check for itself before creating objects.
            if (IsSkipped() || HasFatalFailure())
                return;
            animation = static_cast<Animation*>(AddComponent(*MakeGameObject(), Animation::kClassID, nullptr));
            ASSERT_NE(nullptr, animation);
        }

        // Builds a clip whose x position goes from 0 at start to 1 at stop, so the two key times
        // define its range. The same name is given to the clip and to the state, which is why
        // tests can look it up with GetState(name).
        AnimationClip* AddClip(const char* name, float start, float stop)
        {
            AnimationClip* clip = Make<AnimationClip>();
            clip->SetName(name);
            AnimationCurve curve;
            curve.AddKey(Keyframe(start, 0.0f));
            curve.AddKey(Keyframe(stop, 1.0f));
            clip->SetCurve("", 4, 0, "m_LocalPosition.x", &curve);
            animation->AddClip(*clip, name);
            return clip;
        }

        // Arguments follow the Mono invoke convention: value types are passed by address and
        // objects as the pointer itself. The count must match the array, and pointed-to locals
        // must outlive the call.
        static MonoObject* Call(const char* method, void** arguments, int count)
        {
            return CallTestStatic("AnimationCalls", method, arguments, count);
        }
        static std::string CallText(const char* method, void** arguments, int count)
        {
            // The cast is unchecked, so use this only for script methods that return a string. The
            // characters are copied into the std::string before the temporary dies.
            return ScriptingStringToUTF8((MonoString*)Call(method, arguments, count)).c_str();
        }
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            // A null result is recorded as a failure, and T() is returned so the test can continue
            // without unboxing null. T must match the boxed type exactly, since unboxing yields a
            // raw pointer: MonoBoolean for a bool, int for an Int32.
            EXPECT_NE(nullptr, boxed);
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
        MonoString* Text(const char* text) { return CreateScriptingStringFromCString(text); }

        Animation* animation = nullptr;
    };
}

TEST_F(AnimationBindingsTest, StateIndicesOutsideTheStatesRaise)
{
    AddClip("walk", 0.0f, 1.0f);
    MonoObject* self = GetScriptingObject(animation);
    // With one state the only valid index is 0, so -1 and 1 are the nearest values on either side.
    for (int index : { -1, 1 })
    {
        void* arguments[2] = { self, &index };
        EXPECT_EQ("RivizAdudiv.DevorIdezodera|Animation State out of bounds!", CallText("StateAtIndex", arguments, 2)) << index;
    }
    int index = 0;
    void* arguments[2] = { self, &index };
    EXPECT_EQ("none", CallText("StateAtIndex", arguments, 2));
    void* only[1] = { self };
    EXPECT_EQ(1, Unboxed<int>(Call("StateCount", only, 1)));
}

TEST_F(AnimationBindingsTest, AStateWhoseClipWasRemovedRaisesGetRef)
{
    AddClip("walk", 0.0f, 1.0f);
    void* arguments[2] = { GetScriptingObject(animation), Text("walk") };
    // Two results are joined by a semicolon, and both must be the same exception.
    EXPECT_EQ("System.NullReferenceException|GetRef;System.NullReferenceException|GetRef", CallText("ReadAfterRemovingTheClip", arguments, 2));
}

TEST_F(AnimationBindingsTest, NormalizedTimeDividesByTheStopTime)
{
    AddClip("walk", 1.0f, 3.0f);
    // The range is 1 to 3, so 1.5 / 3 gives 0.5. Dividing by the length would give 1.5 / 2 = 0.75,
    // and measuring from the start 0.5 / 2 = 0.25, so the three formulas cannot be confused.
    float time = 1.5f;
    void* arguments[3] = { GetScriptingObject(animation), Text("walk"), &time };
    EXPECT_FLOAT_EQ(0.5f, Unboxed<float>(Call("NormalizedTimeAt", arguments, 3)));
}

TEST_F(AnimationBindingsTest, AStateKeepsOneWrapperAndPlays)
{
    AddClip("walk", 0.0f, 1.0f);
    void* arguments[2] = { GetScriptingObject(animation), Text("walk") };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("SameWrapperTwice", arguments, 2)) != 0);
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PlayAndAsk", arguments, 2)) != 0);
    // Reads the native state too, so the script's answer alone is not enough to pass.
    EXPECT_TRUE(animation->GetState("walk")->GetEnabled());
}

TEST_F(AnimationBindingsTest, ANullClipRaisesAndVisibilityCullingSwitches)
{
    void* self[1] = { GetScriptingObject(animation) };
    // Full equality requires the message after the bar to be empty; tests that use find(...) == 0
    // pin only the exception type.
    EXPECT_EQ("System.NullReferenceException|", CallText("NullClip", self, 1));
    // MonoBoolean locals are used because the callee reads the argument through its address with
    // the size of a managed bool.
    MonoBoolean on = 1, off = 0;
    void* visible[2] = { self[0], &on };
    EXPECT_EQ(1, Unboxed<int>(Call("CullingAfterVisibility", visible, 2)));
    void* always[2] = { self[0], &off };
    EXPECT_EQ(0, Unboxed<int>(Call("CullingAfterVisibility", always, 2)));
}

TEST_F(AnimationBindingsTest, ACurveMadeWithKeysStoresThemByTime)
{
    // The later time is passed first, so finding 0.5 at index 0 shows ordering by time and not by
    // argument position.
    float first = 2.0f, second = 0.5f;
    void* arguments[2] = { &first, &second };
    MonoObject* wrapper = Call("CurveWithKeysAt", arguments, 2);
    ASSERT_NE(nullptr, wrapper);
    AnimationCurve* curve = GetScriptEngineValue<AnimationCurve>(wrapper);
    ASSERT_NE(nullptr, curve);
    ASSERT_EQ(2, curve->GetKeyCount());
    EXPECT_EQ(0.5f, curve->GetKey(0).time);
    EXPECT_EQ(2.0f, curve->GetKey(0).value);
    EXPECT_EQ(2.0f, curve->GetKey(1).time);
}

TEST_F(AnimationBindingsTest, CurveCallsCheckTheirArguments)
{
    const struct
    {
        int index;
        const char* raised;
    } cases[] = { { -1, "System.IndexOutOfRangeException|MoveKey" }, { 1, "System.IndexOutOfRangeException|MoveKey" }, { 0, "none" } };
    for (const auto& c : cases)
    {
        int index = c.index;
        void* arguments[1] = { &index };
        EXPECT_EQ(c.raised, CallText("MoveKeyAt", arguments, 1)) << c.index;
    }
    EXPECT_EQ(0u, CallText("SetNullKeys", nullptr, 0).find("System.NullReferenceException|"));
    EXPECT_EQ("1:2;1.5;2System.IndexOutOfRangeException|GetKey", CallText("KeysAfterEdits", nullptr, 0));
}

TEST_F(AnimationBindingsTest, CurveWrapModesStoreTheirInternalForm)
{
    const struct
    {
        // Writing and reading back is not always a round trip. Mode 2 is stored as 1 and reads 2,
        // and 4 is stored as 0 and reads 4, but 1 and 8 are both stored as 2 and both read 8.
        int mode, stored, read;
    } cases[] = { { 2, 1, 2 }, { 4, 0, 4 }, { 1, 2, 8 }, { 8, 2, 8 } };
    for (const auto& c : cases)
    {
        int mode = c.mode;
        void* arguments[1] = { &mode };
        MonoObject* wrapper = Call("CurveWithPreWrap", arguments, 1);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_EQ(c.stored, GetScriptEngineValue<AnimationCurve>(wrapper)->GetPreInfinityInternal()) << c.mode;
        void* curve[1] = { wrapper };
        EXPECT_EQ(c.read, Unboxed<int>(Call("PreWrapOf", curve, 1))) << c.mode;
    }
}

TEST_F(AnimationBindingsTest, ALentEventIsReadOnlyAndGoesOutOfScope)
{
    MonoBehaviour* receiver = AddBehaviour(MakeGameObject(), MakeScript("AnimationEventReceiver"));
    // Discards anything recorded while the behaviour was being added, so the later comparison sees
    // only what the event call produced.
    TakeRecorded();
    AnimationEvent event;
    event.functionName = "WritesLent";
    event.intParameter = 7;
    // Delivery still counts as successful although the handler's write to the event raises.
    EXPECT_TRUE(FireEvent(event, nullptr, *receiver));
    EXPECT_EQ("WritesLent/7 RivizAdudiv.DevorIdezodera|AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data", TakeRecorded());
    // The native event is still alive here, so the exception is tied to the end of the callback
    // and not to the event's destruction.
    EXPECT_EQ("System.NullReferenceException|Animation Event is out of scope", CallText("ReadLentAfterTheCall", nullptr, 0));
}

TEST_F(AnimationBindingsTest, AnEventMadeByScriptStartsEmptyAndTakesValues)
{
    EXPECT_EQ("0|||True;s3", CallText("NewEvent", nullptr, 0));
}

TEST_F(AnimationBindingsTest, ClipsMadeByScriptTakeCurvesAndEvents)
{
    void* self[1] = { GetScriptingObject(animation) };
    const std::string made = CallText("ClipMadeByScript", self, 1);
    // Only the start of the text is compared because exception messages follow; the second
    // exception is searched for separately.
    EXPECT_EQ(0u, made.find("3|1|3|10|2|1|System.NullReferenceException|")) << made;
    EXPECT_NE(std::string::npos, made.find(";System.NullReferenceException|")) << made;
    AnimationState* state = animation->GetState("made");
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(1u, state->GetClip()->GetEvents().size());
    EXPECT_EQ(1u, state->GetClip()->GetPositionCurves().size());
}

TEST_F(AnimationBindingsTest, SetCurveOnABehaviourTypeNamesTheScriptOfTheClass)
{
    AnimationClip* clip = Make<AnimationClip>();
    clip->AwakeFromLoad(kAwakeCreatedByCode);
    // The same clip and type are passed in both calls below, so the script registration between
    // them is what changes the outcome.
    void* arguments[2] = { GetScriptingObject(clip), GetScriptingTypeObject(TestClass("DerivedAnimatedFields")) };
    {
        // The inner scope ends this recorder before the second one starts, keeping the first
        // call's message out of the later empty-log check.
        FullLogRecorder log;
        CallTestStatic("AnimatedFieldCalls", "SetCurveOnType", arguments, 2);
        EXPECT_EQ(1, log.Count("The script class couldn't be found")) << log.Describe();
        EXPECT_TRUE(clip->GetFloatCurves().empty());
    }
    MonoScript* script = MakeScript("DerivedAnimatedFields");
    RegisterRuntimeScript(script);
    FullLogRecorder log;
    CallTestStatic("AnimatedFieldCalls", "SetCurveOnType", arguments, 2);
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    ASSERT_EQ(1u, clip->GetFloatCurves().size());
    const FloatCurve& record = clip->GetFloatCurves()[0];
    // The class ID is the same for any behaviour, so the record also needs the script's instance
    // ID to tell which script class the attribute belongs to.
    EXPECT_EQ(MonoBehaviour::kClassID, record.classID);
    EXPECT_EQ(script->GetInstanceID(), record.script);
    EXPECT_EQ("speed", record.attribute);
}

TEST_F(AnimationBindingsTest, ACurveSetOnABehaviourTypePlaysOnItsFields)
{
    MonoScript* script = MakeScript("AnimatedFields");
    RegisterRuntimeScript(script);
    // The behaviour goes on the same object as the Animation component, where the played clip can
    // reach its fields.
    MonoBehaviour* behaviour = AddBehaviour(animation->GetGameObject(), script);
    MonoObject* made = CallTestStatic("AnimatedFieldCalls", "MakeClip", nullptr, 0);
    AnimationClip* clip = static_cast<AnimationClip*>(GetCachedPtrFromScriptingWrapperNullSafe(made));
    ASSERT_NE(nullptr, clip);
    animation->AddClip(*clip, "drive");
    ASSERT_TRUE(animation->Play("drive", 0));
    // Play comes first so the state is active; setting the time and sampling then applies the pose
    // at 0.5 s without waiting for a frame.
    animation->GetState("drive")->SetTime(0.5f);
    animation->Sample();
    MonoObject* instance = behaviour->GetInstance();
    MonoClass* klass = mono_object_get_class(instance);
    float speed = 0.0f;
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "speed"), &speed);
    EXPECT_FLOAT_EQ(5.0f, speed);
    // mono_field_get_value copies the raw field into the buffer, so the buffer must be at least as
    // large as the field; here that is three floats.
    float offset[3] = {};
    mono_field_get_value(instance, mono_class_get_field_from_name(klass, "offset"), offset);
    EXPECT_FLOAT_EQ(-2.0f, offset[1]);
}

TEST_F(AnimationBindingsTest, CrossFadeAndBlendByNameFadeOverThreeTenthsOnTheirLayer)
{
    AddClip("walk", 0.0f, 1.0f);
    AddClip("idle", 0.0f, 1.0f);
    AddClip("wave", 0.0f, 1.0f);
    AnimationState* walk = animation->GetState("walk");
    AnimationState* idle = animation->GetState("idle");
    AnimationState* wave = animation->GetState("wave");
    // Puts wave on a different layer from walk and idle, so a fade limited to one layer can be
    // told from one that touches all.
    wave->SetLayer(1);
    for (AnimationState* state : { idle, wave })
    {
        state->SetEnabled(true);
        // Both states start enabled at full weight, so there is something to fade out if the
        // cross-fade reaches them.
        state->SetWeightImmediate(1.0f, false);
    }
    void* arguments[2] = { GetScriptingObject(animation), Text("walk") };
    Call("CrossFadeByName", arguments, 2);
    EXPECT_EQ(0.3f, walk->GetFadeLength()) << "the float nearest 0.3";
    EXPECT_TRUE(walk->IsFading());
    EXPECT_TRUE(idle->IsFading()) << "faded out on the same layer";
    EXPECT_FALSE(wave->IsFading()) << "play mode 0 leaves the other layers";
    EXPECT_TRUE(wave->GetEnabled());

    void* blend[2] = { GetScriptingObject(animation), Text("wave") };
    wave->SetWeightImmediate(0.0f, false);
    Call("BlendByName", blend, 2);
    EXPECT_EQ(0.3f, wave->GetFadeLength());
    // The step is taken from the state's last global time, so exactly 0.15 s of the 0.3 s fade
    // elapses: 0.15 / 0.3 = 0.5 of the way from 0 to 1.
    wave->UpdateAnimation(wave->GetLastGlobalTime() + 0.15, nullptr);
    EXPECT_NEAR(0.5f, wave->GetWeight(), 1e-4f) << "half way to weight 1";
}

TEST_F(AnimationBindingsTest, AddClipByNameTakesTheWholeClipWithoutALoopFrame)
{
    AnimationClip* clip = Make<AnimationClip>();
    clip->SetName("n");
    AnimationCurve curve;
    // The first key is at 0.5 and not 0, so a range that was reset to start at zero would be
    // noticed.
    curve.AddKey(Keyframe(0.5f, 0.0f));
    curve.AddKey(Keyframe(2.0f, 1.0f));
    clip->SetCurve("", 4, 0, "m_LocalPosition.x", &curve);
    // One name equals the clip's own and one differs: the first must reuse the clip, the second
    // must yield a separate clip with the same range.
    for (const char* name : { "n", "copy" })
    {
        void* arguments[3] = { GetScriptingObject(animation), GetScriptingObject(clip), Text(name) };
        Call("AddWholeClip", arguments, 3);
        AnimationState* state = animation->GetState(name);
        ASSERT_NE(nullptr, state) << name;
        EXPECT_EQ(0.5f, state->GetClip()->GetRange().first) << name;
        EXPECT_EQ(2.0f, state->GetClip()->GetRange().second) << name << ": no frame added";
    }
    EXPECT_EQ(clip, animation->GetState("n")->GetClip()) << "the whole clip under its own name is the clip itself";
    EXPECT_NE(clip, animation->GetState("copy")->GetClip());
}

TEST_F(AnimationBindingsTest, PlayOverloadsPassTheLegacyModeUnchangedAndAnswerAsTheEngineDoes)
{
    AnimationClip* walk = AddClip("walk", 0.0f, 1.0f);
    AddClip("wave", 0.0f, 1.0f);
    MonoObject* self = GetScriptingObject(animation);
    void* only[1] = { self };
    EXPECT_FALSE(Unboxed<MonoBoolean>(Call("PlayDefault", only, 1))) << "no default clip";
    void* nope[2] = { self, Text("Nope") };
    // True is the expected answer even for a name with no state, so the return value does not tell
    // whether anything started.
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PlayByName", nope, 2)));

    void* named[2] = { self, Text("walk") };
    ASSERT_TRUE(Unboxed<MonoBoolean>(Call("PlayByName", named, 2)));
    int stop = 0, queue = 1, allLayers = 4;
    void* stopArguments[3] = { self, Text("walk"), &stop };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PlayNamedLegacy", stopArguments, 3)));
    EXPECT_TRUE(animation->GetQueue().empty());
    void* queueArguments[3] = { self, Text("walk"), &queue };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PlayNamedLegacy", queueArguments, 3)));
    EXPECT_EQ(1u, animation->GetQueue().size()) << "Queue is the engine's queued play";

    // The overload without a name needs a default clip, which was absent for the first call in
    // this test. Its queued play becomes the second entry.
    animation->SetClip(walk);
    void* defaultQueue[2] = { self, &queue };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PlayLegacy", defaultQueue, 2)));
    EXPECT_EQ(2u, animation->GetQueue().size());

    AnimationState* wave = animation->GetState("wave");
    // An enabled state on another layer is stopped only if the mode covers all layers, which makes
    // the effect of 4 visible.
    wave->SetLayer(1);
    wave->SetEnabled(true);
    void* everyLayer[3] = { self, Text("walk"), &allLayers };
    EXPECT_TRUE(Unboxed<MonoBoolean>(Call("PlayNamedLegacy", everyLayer, 3)));
    EXPECT_FALSE(wave->GetEnabled()) << "4 reached the engine as all layers";
}

TEST_F(AnimationBindingsTest, CurveFactoriesAndKeyframesHoldTheirTangents)
{
    // The parameters are taken by value, so their addresses stay valid until the script call
    // returns.
    const auto keys = [this](const char* factory, float a, float b, float c, float d) {
        void* arguments[4] = { &a, &b, &c, &d };
        return CallText(factory, arguments, 4);
    };
    // Keys print as time, value, in tangent, out tangent. The slope (1 - 0) / (2 - 0) = 0.5
    // appears on the inner sides, and the outer tangents are 0.
    EXPECT_EQ("(0, 0, 0, 0.5) (2, 1, 0.5, 0)", keys("LinearKeys", 0.0f, 0.0f, 2.0f, 1.0f));
    EXPECT_EQ("(0, 0, 0, 0.333333343) (3, 1, 0.333333343, 0)", keys("LinearKeys", 0.0f, 0.0f, 3.0f, 1.0f)) << "the quotient rounded once to float";
    // Equal key times make the slope 1 / 0. The test accepts Infinity or NaN in the text, so the
    // division is expected to go through without an exception.
    const std::string vertical = keys("LinearKeys", 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(vertical.find("Infinity") != std::string::npos || vertical.find("NaN") != std::string::npos) << vertical;
    EXPECT_EQ("(0, 0, 0, 0) (1, 1, 0, 0)", keys("EaseInOutKeys", 0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ("1 2 0 0; 3 5 0", CallText("Keyframes", nullptr, 0)) << "tangentMode reads 0 after 3 is written";
    EXPECT_EQ("none 0", CallText("EmptyCurve", nullptr, 0));
}

TEST_F(AnimationBindingsTest, WalkingTheStatesReadsTheCountAtEachStepAndResetRestarts)
{
    MonoObject* self = GetScriptingObject(animation);
    void* only[1] = { self };
    EXPECT_EQ("", CallText("Walk", only, 1));
    // The index starts at -1, one before the first state, so the first step lands on 0.
    EXPECT_EQ("RivizAdudiv.Animation+Enumerator True Animation=Holder (RivizAdudiv.Animation),Int32=-1 Object", CallText("WalkerShape", only, 1));
    AddClip("walk", 0.0f, 1.0f);
    AddClip("run", 0.0f, 1.0f);
    AddClip("idle", 0.0f, 1.0f);
    EXPECT_EQ("walk,run,idle", CallText("Walk", only, 1));
    EXPECT_EQ("True walk True run True walk", CallText("WalkAndReset", only, 1));

    AnimationClip* extra = Make<AnimationClip>();
    extra->SetName("extra");
    // The clip is called extra but the state jump, and the walk lists state names. Jump appears at
    // the end although only three states existed when the walk began, so the count cannot be
    // cached at the start.
    void* adding[3] = { self, GetScriptingObject(extra), Text("jump") };
    EXPECT_EQ("walk,run,idle,jump", CallText("WalkAdding", adding, 3));
}

TEST_F(AnimationBindingsTest, GetClipIsTheStatesClipAndNullForNoStateOrADeletedOne)
{
    AnimationClip* walk = AddClip("walk", 0.0f, 1.0f);
    MonoObject* self = GetScriptingObject(animation);
    void* found[2] = { self, Text("walk") };
    // Compares object pointers, so the script must receive the very same wrapper and not an equal
    // one.
    EXPECT_EQ(GetScriptingObject(walk), Call("ClipOf", found, 2));
    void* nope[2] = { self, Text("Nope") };
    EXPECT_EQ(nullptr, Call("ClipOf", nope, 2));
    EXPECT_EQ("True True True", CallText("ClipAfterRemoving", found, 2));
}

TEST_F(AnimationBindingsTest, SampleAnimationFromBehaviourCodeWritesTheWrappedPoseOfAnObjectWithoutAnimator)
{
    // The clip moves the object from (0, 0, 0) to (4, 2, 0) over 2 s and holds a zero rotation.
    GameObject* target = MakeGameObject();
    Transform* transform = target->QueryComponent<Transform>();
    ASSERT_NE(nullptr, transform);
    AnimationClip* clip = Make<AnimationClip>();
    Vector3Curve position;
    position.path = "";
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(2.0f, Vector3f(4, 2, 0)));
    clip->GetPositionCurves().push_back(position);
    QuaternionCurve rotation;
    rotation.path = "";
    // All rotation keys are the zero quaternion, which has no direction; the sampled result is
    // expected to be the identity (0, 0, 0, 1).
    for (float time : { 0.0f, 2.0f })
        rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(time, Quaternionf(0, 0, 0, 0)));
    clip->GetRotationCurves().push_back(rotation);
    clip->SetWrapMode(kWrapModeLoop);
    // The curves were pushed straight into the clip's lists, bypassing SetCurve, so the clip must
    // be told about the change before it is sampled.
    clip->ClipWasModified();
    // Starts from a unit rotation that is not the identity (0.36 + 0.64 = 1), so the identity
    // found afterwards must come from sampling.
    transform->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));

    float time = 3.0f; // wraps to 1 s, half way
    void* arguments[3] = { GetScriptingObject(target), GetScriptingObject(clip), &time };
    EXPECT_EQ("none", CallText("SampleOnto", arguments, 3));
    // Half way between the keys, x is 4 / 2 = 2 and y is 2 / 2 = 1.
    EXPECT_NEAR(2.0f, transform->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, transform->GetLocalPosition().y, 1e-5f);
    const Quaternionf q = transform->GetLocalRotation();
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(1.0f, q.w);

    // A missing clip raises and moves nothing.
    transform->SetLocalPosition(Vector3f(7, 0, 0));
    void* noClip[3] = { GetScriptingObject(target), nullptr, &time };
    EXPECT_EQ(0u, CallText("SampleOnto", noClip, 3).find("System.NullReferenceException|"));
    EXPECT_EQ(7.0f, transform->GetLocalPosition().x);
}
