/*
 * Checks that animation reaches the fields of managed script objects. Fields are driven in three
 * ways: by legacy clips sampled through an Animation, by curve IDs resolved in the binder, and by
 * hashed bindings resolved in the binding cache. Results are read back through Mono rather than
 * through the binding, so a write to the wrong place shows up. Bound curves point into one managed
 * instance, so two tests replace that instance and check that the old one is left alone. The
 * binding cache and the callback hooks are shared by the whole process, so tests that count tables
 * or install hooks have to allow for earlier state.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
    // A raw buffer for struct fields: Mono copies the whole struct into it, so a field read this
    // way must fit in 16 bytes. The index is the position of the float, for example tint.a in v[3]
    // and pair.share in v[1].
    struct ManagedFloats
    {
        float v[4];
    };

    // Behaviours of the test class "AnimatedFields" played by a legacy Animation on their own
    // game object.
    class AnimationScriptFieldTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // ASSERT and skip in the base set-up only leave that function, so the result has to be
            // tested before scripts are used.
            if (IsSkipped() || HasFatalFailure())
                return;
            script = MakeScript("AnimatedFields");
            owner = MakeGameObject();
            behaviour = AddBehaviour(owner, script);
            // Field bindings point into the managed instance, so no test here makes sense without
            // one.
            ASSERT_NE(nullptr, behaviour->GetInstance());
            root = static_cast<Transform*>(owner->QueryComponentExactType(kClassID_Transform));
            animation = static_cast<Animation*>(AddComponent(*owner, Animation::kClassID, nullptr));
            ASSERT_NE(nullptr, animation);
        }

        // Linear from a at 0 to b at 1.
        static AnimationCurve Ramp(float a, float b)
        {
            AnimationCurve curve;
            Keyframe first(0.0f, a), last(1.0f, b);
            // The keys are one second apart, so b - a is the exact slope and the curve is a
            // straight line: Ramp(0, 10) gives 2.5 at 0.25.
            first.inSlope = first.outSlope = last.inSlope = last.outSlope = b - a;
            curve.AddKey(first);
            curve.AddKey(last);
            return curve;
        }

        AnimationClip* MakeClip(const char* name, std::initializer_list<std::pair<const char*, AnimationCurve>> curves, MonoScript* of = nullptr)
        {
            AnimationClip* clip = Make<AnimationClip>();
            clip->SetName(name);
            clip->AwakeFromLoad(kAwakeCreatedByCode);
            // The empty path is the object that carries the Animation. The script's instance ID
            // tells which behaviour on it is meant; without an explicit script it is the fixture's
            // own.
            for (const auto& entry : curves)
                clip->SetCurve("", MonoBehaviour::kClassID, (of != nullptr ? of : script)->GetInstanceID(), entry.first, &entry.second);
            animation->AddClip(*clip, name);
            return clip;
        }

        // The state at the time, alone at full weight, sampled once.
        void SampleAt(const char* name, float time)
        {
            // A failed ASSERT here leaves only this helper, and the calling test goes on to its
            // own checks.
            ASSERT_TRUE(animation->Play(name, 0));
            AnimationState* state = animation->GetState(name);
            ASSERT_NE(nullptr, state);
            // Set after Play and right before the sample, so the curves are evaluated at exactly
            // this time.
            state->SetTime(time);
            animation->Sample();
        }

        static MonoClassField* Field(MonoBehaviour* of, const char* name)
        {
            // Looked up in the class of the live instance, and Mono also searches its base
            // classes. A missing field fails the test and gives null, on which Read and Write do
            // nothing.
            MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(of->GetInstance()), name);
            EXPECT_NE(nullptr, field) << name;
            return field;
        }
        template<class T>
        static T Read(MonoBehaviour* of, const char* name)
        {
            // Zeroed first, so a missing field reads as zero, as do floats beyond the end of a
            // shorter struct. T has to match the managed layout, because the bytes are copied
            // without conversion.
            T value = T();
            if (MonoClassField* field = Field(of, name))
                mono_field_get_value(of->GetInstance(), field, &value);
            return value;
        }
        template<class T>
        static void Write(MonoBehaviour* of, const char* name, T value)
        {
            if (MonoClassField* field = Field(of, name))
                mono_field_set_value(of->GetInstance(), field, &value);
        }
        static MonoObject* Leaf(MonoBehaviour* of)
        {
            // For a field of reference type Mono stores the object pointer itself.
            MonoObject* leaf = nullptr;
            if (MonoClassField* field = Field(of, "leaf"))
                mono_field_get_value(of->GetInstance(), field, &leaf);
            return leaf;
        }

        MonoScript* script = nullptr;
        GameObject* owner = nullptr;
        Transform* root = nullptr;
        MonoBehaviour* behaviour = nullptr;
        Animation* animation = nullptr;
    };
}

TEST_F(AnimationScriptFieldTest, ALegacyClipWritesTheScriptFieldsAtEachSample)
{
    MakeClip("drive", { { "speed", Ramp(0.0f, 10.0f) },
                        { "flag", Ramp(0.0f, 1.0f) },
                        { "offset.y", Ramp(0.0f, -4.0f) },
                        { "tint.g", Ramp(0.0f, 1.0f) },
                        { "tint.a", Ramp(1.0f, 0.0f) },
                        { "pair.share", Ramp(2.0f, 4.0f) } });
    // Halfway through, speed is 5, offset.y is -2, both tint curves are at 0.5 and pair.share is
    // 3. The flag curve is also at 0.5, which counts as on.
    SampleAt("drive", 0.5f);
    EXPECT_FLOAT_EQ(5.0f, Read<float>(behaviour, "speed"));
    // A managed bool is one byte, so it is read as a byte.
    EXPECT_EQ(1, Read<uint8_t>(behaviour, "flag"));
    const ManagedFloats offset = Read<ManagedFloats>(behaviour, "offset");
    // Components without a curve keep their value; writing y must not touch x or z.
    EXPECT_FLOAT_EQ(0.0f, offset.v[0]);
    EXPECT_FLOAT_EQ(-2.0f, offset.v[1]);
    EXPECT_FLOAT_EQ(0.0f, offset.v[2]);
    const ManagedFloats tint = Read<ManagedFloats>(behaviour, "tint");
    EXPECT_FLOAT_EQ(0.5f, tint.v[1]);
    EXPECT_FLOAT_EQ(0.5f, tint.v[3]);
    EXPECT_FLOAT_EQ(0.0f, tint.v[0]);
    EXPECT_FLOAT_EQ(3.0f, Read<ManagedFloats>(behaviour, "pair").v[1]);
    // One notification per sample for the run of curves that wrote into the behaviour.
    EXPECT_EQ(1, Read<int>(behaviour, "applied"));

    // The flag switches off at |value| <= 0.001.
    SampleAt("drive", 0.0005f);
    // At 0.0005 the flag curve has the value 0.0005, below the threshold, while speed has already
    // moved to 0.005.
    EXPECT_EQ(0, Read<uint8_t>(behaviour, "flag"));
    EXPECT_NEAR(0.005f, Read<float>(behaviour, "speed"), 1e-6f);
    SampleAt("drive", 0.25f);
    EXPECT_FLOAT_EQ(2.5f, Read<float>(behaviour, "speed"));
    EXPECT_EQ(1, Read<uint8_t>(behaviour, "flag"));
    EXPECT_FLOAT_EQ(-1.0f, Read<ManagedFloats>(behaviour, "offset").v[1]);
    // Three samples so far, so three notifications, however many curves each one wrote.
    EXPECT_EQ(3, Read<int>(behaviour, "applied"));
}

TEST_F(AnimationScriptFieldTest, EachAnimationUpdateWritesTheFieldsAtThePlayedTime)
{
    MakeClip("drive", { { "speed", Ramp(0.0f, 10.0f) }, { "tint.b", Ramp(1.0f, 0.0f) } });
    animation->SetWrapMode(kWrapModeLoop);
    animation->BuildStates();
    ASSERT_TRUE(animation->Play("drive", 0));
    // Playback advances by the difference from the last global time, so starting that at 0 makes
    // the update times equal the clip times.
    animation->ResetStatesLastGlobalTime(0.0);
    for (double t : { 0.1, 0.4, 1.3 })
    {
        animation->UpdateAnimation(t);
        // The clip lasts one second and loops, so 1.3 plays at 0.3: speed is 3 and tint.b is 0.7.
        const float played = float(t - std::floor(t));
        EXPECT_NEAR(10.0f * played, Read<float>(behaviour, "speed"), 1e-4f) << t;
        EXPECT_NEAR(1.0f - played, Read<ManagedFloats>(behaviour, "tint").v[2], 1e-5f) << t;
    }
    EXPECT_EQ(3, Read<int>(behaviour, "applied"));
}

TEST_F(AnimationScriptFieldTest, OnlyFloatAndFlagFieldsInsideTheInstanceBind)
{
    struct Case
    {
        const char* attribute;
        int kind;
    };
    // A dotted name reaches into a struct stored within the object. The name of the struct alone
    // is not a float and does not bind.
    const Case cases[] = {
        { "speed", kBindFloat },     { "flag", kBindFloatToBool }, { "offset.x", kBindFloat },  { "offset.z", kBindFloat },
        { "tint.r", kBindFloat },    { "pair.share", kBindFloat },  { "m_Enabled", kBindFloatToBool },
        // Other kinds, a value in another object, and fields the class lacks.
        { "count", kUnbound },       { "precise", kUnbound },      { "pair.whole", kUnbound },  { "label", kUnbound },
        { "leaf.inner", kUnbound },  { "offset", kUnbound },       { "missing", kUnbound },     { "offset.q", kUnbound },
    };
    MonoObject* instance = behaviour->GetInstance();
    const char* base = reinterpret_cast<const char*>(instance);
    for (const Case& c : cases)
    {
        CurveID id("", MonoBehaviour::kClassID, c.attribute, script->GetInstanceID(), 0);
        id.CalculateHash();
        BoundCurve bound;
        const bool bound_ = GetAnimationBinder().BindCurve(id, bound, *root);
        // The result and the kind must agree: a refused curve is left with kind kUnbound.
        EXPECT_EQ(c.kind != kUnbound, bound_) << c.attribute;
        EXPECT_EQ(c.kind, bound.GetKind()) << c.attribute;
        if (c.kind == kUnbound)
            continue;
        EXPECT_EQ(behaviour, bound.targetObject) << c.attribute;
        EXPECT_EQ(instance, bound.scriptInstance) << c.attribute;
        // Apart from m_Enabled, the target must lie within the managed object's own memory. It is
        // strictly above the base because the object header comes first.
        if (std::string(c.attribute) != "m_Enabled")
        {
            const char* at = static_cast<const char*>(bound.target);
            EXPECT_TRUE(at > base && at < base + mono_class_instance_size(mono_object_get_class(instance))) << c.attribute;
        }
    }
    // The leaf object exists, so "leaf.inner" was refused because it lives in another object and
    // not because the reference was null.
    ASSERT_NE(nullptr, Leaf(behaviour));

    // Writing through a bound field reaches the managed value.
    CurveID id("", MonoBehaviour::kClassID, "offset.z", script->GetInstanceID(), 0);
    id.CalculateHash();
    BoundCurve bound;
    ASSERT_TRUE(GetAnimationBinder().BindCurve(id, bound, *root));
    EXPECT_TRUE(SetBoundCurveFloatValue(bound, 7.5f));
    EXPECT_FLOAT_EQ(7.5f, Read<ManagedFloats>(behaviour, "offset").v[2]);
}

TEST_F(AnimationScriptFieldTest, TheScriptPicksTheBehaviourByClassOrBaseClass)
{
    GameObject* other = MakeGameObject();
    // Added first, so the search has to pass over a behaviour of an unrelated class before it gets
    // to the derived one.
    AddBehaviour(other, MakeScript("LifecycleRecorder"));
    MonoBehaviour* derived = AddBehaviour(other, MakeScript("DerivedAnimatedFields"));
    Transform* otherRoot = static_cast<Transform*>(other->QueryComponentExactType(kClassID_Transform));
    struct Case
    {
        int script;
        Object* expected;
    };
    const Case cases[] = {
        // A script of a base class finds a behaviour of a derived class, after one of another class.
        { script->GetInstanceID(), derived },
        // Only a script asset counts.
        { owner->GetInstanceID(), nullptr },
        { 0, nullptr },
    };
    // The second ID belongs to a game object and the third to nothing. Both must fail and leave
    // the target null.
    for (const Case& c : cases)
    {
        CurveID id("", MonoBehaviour::kClassID, "speed", c.script, 0);
        id.CalculateHash();
        BoundCurve bound;
        EXPECT_EQ(c.expected != nullptr, GetAnimationBinder().BindCurve(id, bound, *otherRoot)) << c.script;
        EXPECT_EQ(c.expected, bound.targetObject) << c.script;
    }
    // The derived class's own field, through the base class's script: not a field of the
    // base class, yet a field of the behaviour found.
    CurveID extra("", MonoBehaviour::kClassID, "extra", script->GetInstanceID(), 0);
    extra.CalculateHash();
    BoundCurve bound;
    // The script only selects the behaviour; the field is then looked up in the class that
    // behaviour really has.
    EXPECT_TRUE(GetAnimationBinder().BindCurve(extra, bound, *otherRoot));
}

TEST_F(AnimationScriptFieldTest, StatesOnOneLayerBlendTheFieldByWeight)
{
    // The curves are constant, so the sampled time does not matter and the results depend on the
    // weights alone.
    MakeClip("slow", { { "speed", Ramp(2.0f, 2.0f) }, { "offset.x", Ramp(-1.0f, -1.0f) } });
    MakeClip("fast", { { "speed", Ramp(10.0f, 10.0f) } });
    AnimationState* slow = animation->GetState("slow");
    AnimationState* fast = animation->GetState("fast");
    ASSERT_NE(nullptr, slow);
    ASSERT_NE(nullptr, fast);
    // Enabled directly rather than through Play, so that both states take part in the same sample.
    slow->SetEnabled(true);
    fast->SetEnabled(true);
    slow->SetWeight(0.25f);
    fast->SetWeight(0.75f);
    animation->Sample();
    // 0.25 * 2 + 0.75 * 10 = 8.
    EXPECT_FLOAT_EQ(0.25f * 2.0f + 0.75f * 10.0f, Read<float>(behaviour, "speed"));
    // A field only one of the states animates takes that state's full value.
    EXPECT_FLOAT_EQ(-1.0f, Read<ManagedFloats>(behaviour, "offset").v[0]);
    // Weights that add up to more than 1 are scaled down: 3 and 1 become 0.75 and 0.25, which
    // gives 4.
    slow->SetWeight(3.0f);
    fast->SetWeight(1.0f);
    animation->Sample();
    EXPECT_FLOAT_EQ(0.75f * 2.0f + 0.25f * 10.0f, Read<float>(behaviour, "speed"));
}

TEST_F(AnimationScriptFieldTest, ANewInstanceOfTheBehaviourIsBoundAgain)
{
    MakeClip("drive", { { "speed", Ramp(0.0f, 10.0f) } });
    SampleAt("drive", 0.5f);
    EXPECT_FLOAT_EQ(5.0f, Read<float>(behaviour, "speed"));
    MonoObject* first = behaviour->GetInstance();
    // The pinned handle keeps the old instance alive and in place, so it can still be inspected
    // after the behaviour has dropped it.
    const uint32_t keep = mono_gchandle_new(first, true);

    // What a script reload does to a behaviour: the old instance goes, a new one comes.
    behaviour->SetClassAndInstance(script->GetClass(), nullptr);
    ASSERT_NE(first, behaviour->GetInstance());
    float zero = 0.0f;
    // Overwrites the 5 from the first sample, so any later write into the old instance would be
    // seen.
    mono_field_set_value(first, Field(behaviour, "speed"), &zero);
    SampleAt("drive", 0.25f);
    EXPECT_FLOAT_EQ(2.5f, Read<float>(behaviour, "speed"));
    float old = -1.0f;
    // The field comes from the new instance's class and fits the old object because both were made
    // from the same script class.
    mono_field_get_value(first, Field(behaviour, "speed"), &old);
    EXPECT_FLOAT_EQ(0.0f, old) << "the old instance is no longer written";
    mono_gchandle_free(keep);
}

TEST_F(AnimationScriptFieldTest, GenericBindingsFindScriptFieldsByPathHash)
{
    struct Case
    {
        const char* attribute;
        int kind;
    };
    const Case cases[] = {
        { "speed", kBoundFloatProperty }, { "flag", kBoundBoolProperty }, { "offset.y", kBoundFloatProperty },
        { "tint.b", kBoundFloatProperty }, { "pair.share", kBoundFloatProperty },
        { "count", kUnboundProperty },    { "label", kUnboundProperty },  { "leaf.inner", kUnboundProperty },
        { "missing", kUnboundProperty },  { "precise", kUnboundProperty },
    };
    AnimationBindingCache& cache = GetAnimationBindingCache();
    // The cache outlives single tests; emptied here, the table count at the end covers only the
    // lookups below.
    cache.ReleaseScriptFieldTables();
    for (const Case& c : cases)
    {
        GenericBinding binding;
        binding.attribute = AnimationNameHash(c.attribute);
        binding.script = script->GetInstanceID();
        binding.classID = MonoBehaviour::kClassID;
        GenericBoundCurve out;
        // A stale value that a failed bind has to replace with 0.
        out.bindType = 99;
        EXPECT_EQ(c.kind, cache.BindGenericBinding(binding, *root, out)) << c.attribute;
        if (c.kind == kUnboundProperty)
        {
            EXPECT_EQ(0, out.bindType) << c.attribute;
            continue;
        }
        EXPECT_TRUE(IsFieldBinding(out)) << c.attribute;
        EXPECT_EQ(behaviour, out.targetObject) << c.attribute;
        SetGenericBoundCurveValue(out, 0.75f);
        // 0.75 is above the on threshold, so a flag reads back as 1, while a float returns what
        // was written.
        EXPECT_FLOAT_EQ(c.kind == kBoundBoolProperty ? 1.0f : 0.75f, GetGenericBoundCurveValue(out)) << c.attribute;
    }
    EXPECT_FLOAT_EQ(0.75f, Read<float>(behaviour, "speed"));
    EXPECT_EQ(1, Read<uint8_t>(behaviour, "flag"));
    EXPECT_FLOAT_EQ(0.75f, Read<ManagedFloats>(behaviour, "tint").v[2]);
    // One table for the class, however many lookups.
    EXPECT_EQ(1u, cache.GetScriptFieldTableCount());

    // Without a script asset, without a behaviour of the class: nothing.
    for (int scriptID : { 0, owner->GetInstanceID(), MakeScript("LifecycleRecorder")->GetInstanceID() })
    {
        GenericBinding binding;
        binding.attribute = AnimationNameHash("speed");
        binding.script = scriptID;
        binding.classID = MonoBehaviour::kClassID;
        GenericBoundCurve out;
        EXPECT_EQ(kUnboundProperty, cache.BindGenericBinding(binding, *root, out)) << scriptID;
        EXPECT_EQ(0, out.bindType);
    }
}

TEST_F(AnimationScriptFieldTest, ScriptClassChangesDropTheScriptTables)
{
    // The hooks are global and the install call replaces them, so they are saved here and put back
    // at the end.
    const LevelLoadHooks savedLevel = GetLevelLoadHooks();
    const EngineLifecycleHooks savedLifecycle = GetEngineLifecycleHooks();
    const ScriptClassLifetimeHooks savedScripts = GetScriptClassLifetimeHooks();
    // Has to precede the notification below, which is then expected to empty the script tables.
    InstallGlobalCallbackHooks();

    AnimationBindingCache& cache = GetAnimationBindingCache();
    GenericBinding binding;
    binding.attribute = AnimationNameHash("speed");
    binding.script = script->GetInstanceID();
    binding.classID = MonoBehaviour::kClassID;
    GenericBoundCurve out;
    ASSERT_EQ(kBoundFloatProperty, cache.BindGenericBinding(binding, *root, out));
    // At least one rather than exactly one, since earlier tests may have left tables in the shared
    // cache.
    EXPECT_LE(1u, cache.GetScriptFieldTableCount());

    NotifyScriptClassesWillChange();
    EXPECT_EQ(0u, cache.GetScriptFieldTableCount());

    // A curve bound to the old instance neither writes nor reads once the behaviour has a new
    // one; bound again, it reaches the new instance.
    MonoObject* first = behaviour->GetInstance();
    // Keeps the old instance readable after the swap, to show that the stale curve did not write
    // to it.
    const uint32_t keep = mono_gchandle_new(first, true);
    behaviour->SetClassAndInstance(script->GetClass(), nullptr);
    ASSERT_NE(first, behaviour->GetInstance());
    // A known value that is neither the 9 written next nor the 0 a stale read returns.
    Write<float>(behaviour, "speed", 1.5f);
    // The binding still belongs to the first instance, so the write is dropped and the read gives
    // 0 instead of the new instance's 1.5.
    SetGenericBoundCurveValue(out, 9.0f);
    EXPECT_EQ(0.0f, GetGenericBoundCurveValue(out));
    float old = -1.0f;
    mono_field_get_value(first, Field(behaviour, "speed"), &old);
    EXPECT_NE(9.0f, old);
    EXPECT_FLOAT_EQ(1.5f, Read<float>(behaviour, "speed"));
    mono_gchandle_free(keep);

    ASSERT_EQ(kBoundFloatProperty, cache.BindGenericBinding(binding, *root, out));
    // Exactly one now, because the notification had emptied the cache and this bind built the
    // table again.
    EXPECT_EQ(1u, cache.GetScriptFieldTableCount());
    SetGenericBoundCurveValue(out, 4.0f);
    EXPECT_FLOAT_EQ(4.0f, Read<float>(behaviour, "speed"));

    GetLevelLoadHooks() = savedLevel;
    GetEngineLifecycleHooks() = savedLifecycle;
    GetScriptClassLifetimeHooks() = savedScripts;
}
