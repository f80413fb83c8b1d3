/*
 * Takes script behaviours through their whole life and compares the calls their scripts recorded:
 * binding to a class, waking, enabling, starting, ticking, rebinding and destruction. A test adds
 * a behaviour to a game object, drives it with RunFrame or with a single manager, and reads the
 * text gathered since the last TakeRecorded, so the order of these steps is part of what is
 * tested. Other tests read a behaviour from stored bytes, inspect its type tree or look at the
 * logged errors and their context. The GUI list, the render object hooks and the image filter
 * hooks are shared by the process, and tests that replace hooks put them back or clear them.
 */
#include <gtest/gtest.h>
#include <set>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Mono/Behaviours/MonoBehaviourHooks.h"
#include "Runtime/Mono/Behaviours/RenderObjectHooks.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

// This binary calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

// As in the runtime's own tests: what mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its plain C name, which is why it has C linkage. The
    // pattern is matched against the function, file and module names in a leak's stack.
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    // What LifecycleRecorder records in one full frame once it has started. Calls are joined with
    // semicolons, so one comparison checks both their number and their order.
    const char* const kTicks = "FixedUpdate;Update;LateUpdate";

    class MonoBehaviourTest : public ScriptBehaviourTest
    {
    protected:
        static std::string Then(const char* first, const char* rest) { return std::string(first) + ";" + rest; }

        // Stored bytes of a behaviour: its game object and enabled flag, script and name, in
        // the non-file form where a reference is (instance ID, 0).
        static std::vector<uint8_t> StoredBehaviour(int gameObjectID, bool enabled, int scriptID, const char* name)
        {
            std::vector<uint8_t> bytes;
            // Writes the lowest byte first, so 5 becomes 05 00 00 00. The value is shifted as
            // unsigned, which gives a negative ID its two's complement bytes.
            auto put = [&bytes](int32_t value) {
                for (int i = 0; i < 4; i++)
                    bytes.push_back((uint8_t)((uint32_t)value >> (8 * i)));
            };
            put(gameObjectID);
            put(0);
            bytes.push_back(enabled ? 1 : 0);
            // The flag takes one byte, and three more bring the script reference back to a
            // multiple of four.
            bytes.insert(bytes.end(), 3, 0);
            put(scriptID);
            put(0);
            put((int32_t)strlen(name));
            bytes.insert(bytes.end(), name, name + strlen(name));
            // The name is stored as length and characters without a terminator, then filled up to
            // a multiple of four. With "Loaded" the parts are 8 + 4 + 8 + 4 + 6 = 30 bytes, so two
            // zeros follow and the whole is 32.
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
            return bytes;
        }

        static void Read(Object& object, const std::vector<uint8_t>& stored)
        {
            dynamic_array<uint8_t> bytes;
            for (uint8_t byte : stored)
                bytes.push_back(byte);
            // The reader works on the local array and the transfer on the reader, so they are
            // declared in this order and outlive one another in turn.
            MemoryCacheReader reader(bytes);
            BinaryReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
            object.VirtualRedirectTransfer(transfer);
            // The read must end exactly at the last byte. A field that was added, left out or
            // aligned differently in the transfer shows up here even if the values look right.
            EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
        }
    };
}

TEST_F(MonoBehaviourTest, EnabledBehaviourGetsAwakeOnEnableThenStartBeforeItsTicks)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    EXPECT_NE(nullptr, behaviour->GetInstance());
    EXPECT_EQ("Awake;OnEnable", TakeRecorded());
    // Start waits for the first frame and comes before all its ticks. The second frame holds the
    // ticks alone, which shows that Start is not repeated.
    RunFrame();
    EXPECT_EQ(Then("Start", kTicks), TakeRecorded());
    RunFrame();
    EXPECT_EQ(kTicks, TakeRecorded());
}

TEST_F(MonoBehaviourTest, DelayedStartRunsInTheFirstPassOfTheFrame)
{
    AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TakeRecorded();
    EXPECT_EQ(1u, GetDelayedCallManager().GetCallCount());
    m_Time->SetCurTime(m_Time->GetCurTime() + 0.02);
    // Just the delayed calls run here, without the ticks, so the record holds Start alone. The
    // single queued call belongs to that Start and is gone afterwards.
    m_Calls->Update(kRunStartupFrame);
    EXPECT_EQ("Start", TakeRecorded());
    EXPECT_EQ(0u, GetDelayedCallManager().GetCallCount());
}

TEST_F(MonoBehaviourTest, DisabledBehaviourOnlyWakesUntilEnabled)
{
    // The last argument adds the behaviour disabled. Awake doesn't depend on the flag, but
    // OnEnable, Start and the ticks do, and Start then comes in the first frame after enabling.
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"), false);
    EXPECT_EQ("Awake", TakeRecorded());
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    behaviour->SetEnabled(true);
    EXPECT_EQ("OnEnable", TakeRecorded());
    RunFrame();
    EXPECT_EQ(Then("Start", kTicks), TakeRecorded());
    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable", TakeRecorded());
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(MonoBehaviourTest, DisablingAndEnablingBeforeStartStillStartsOnce)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    behaviour->SetEnabled(false);
    EXPECT_EQ(0u, GetDelayedCallManager().GetCallCount()) << "disabling cancels the pending Start";
    behaviour->SetEnabled(true);
    // Enabling queues Start again after the cancel, so there is one call and not two. Awake isn't
    // repeated, since the object has already woken.
    EXPECT_EQ(1u, GetDelayedCallManager().GetCallCount());
    EXPECT_EQ("Awake;OnEnable;OnDisable;OnEnable", TakeRecorded());
    RunFrame();
    EXPECT_EQ(Then("Start", kTicks), TakeRecorded());
    // Once Start has run, turning the behaviour off and on brings OnDisable and OnEnable but no
    // second Start.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    RunFrame();
    EXPECT_EQ(Then("OnDisable;OnEnable", kTicks), TakeRecorded());
}

TEST_F(MonoBehaviourTest, AwakeThatThrowsDisablesTheBehaviour)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("AwakeThrows"));
    // The behaviour is disabled because of the exception: OnDisable comes although OnEnable never
    // did, and the manager doesn't list it.
    EXPECT_EQ("Awake;OnDisable", TakeRecorded());
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(0u, GetDelayedCallManager().GetCallCount()) << "the pending Start was cancelled";
    std::vector<FullLogEntry> exceptions;
    for (const FullLogEntry& entry : log.entries)
    {
        if (entry.mode == kLogModeScriptingException)
            exceptions.push_back(entry);
    }
    ASSERT_EQ(1u, exceptions.size()) << log.Describe();
    // Finding the text at position 0 means that the entry begins with the exception's type and
    // message; what follows, such as the stack, is left open.
    EXPECT_EQ(0u, exceptions[0].text.find("InvalidOperationException: awake failed")) << exceptions[0].text;
    EXPECT_EQ(behaviour->GetInstanceID(), exceptions[0].context);

    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    DestroyObjectImmediate(behaviour->GetGameObject());
    EXPECT_EQ("OnDestroy", TakeRecorded()) << "it woke, so it hears of its destruction";
}

// Waking is what entitles a script to its later calls. On an inactive game object Awake doesn't
// run, so neither OnDisable nor OnDestroy follows when the object goes.
TEST_F(MonoBehaviourTest, BehaviourThatNeverWokeHearsNothingOfItsDestruction)
{
    GameObject* inactive = MakeGameObject(false);
    AddBehaviour(inactive, MakeScript("LifecycleRecorder"));
    EXPECT_EQ("", TakeRecorded());
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
    DestroyObjectImmediate(inactive);
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(MonoBehaviourTest, DestroyingAWokenBehaviourDisablesThenDestroys)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    // Fetched before the destruction, because the behaviour can't be asked for it afterwards. The
    // managed object remains, but its link to the native one is cut.
    MonoObject* instance = behaviour->GetInstance();
    TakeRecorded();
    DestroyObjectImmediate(behaviour);
    EXPECT_EQ("OnDisable;OnDestroy", TakeRecorded());
    EXPECT_FALSE(IsScriptInstanceAlive(instance)) << "the instance no longer names its behaviour";
    RunFrame();
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(MonoBehaviourTest, ActivatingTheGameObjectWakesItsBehaviours)
{
    GameObject* gameObject = MakeGameObject(false);
    AddBehaviour(gameObject, MakeScript("LifecycleRecorder"));
    EXPECT_EQ("", TakeRecorded());
    gameObject->Activate();
    EXPECT_EQ("Awake;OnEnable", TakeRecorded());
    // The object goes inactive before the first frame, so Start is still pending. Reactivating
    // brings OnEnable without another Awake, and the frame then runs that Start once.
    gameObject->SetActive(false);
    EXPECT_EQ("OnDisable", TakeRecorded());
    gameObject->SetActive(true);
    RunFrame();
    EXPECT_EQ(Then("OnEnable;Start", kTicks), TakeRecorded());
}

TEST_F(MonoBehaviourTest, MainRunsRightBeforeStart)
{
    // The class has both methods, and Main doesn't replace Start: the two run one after the other
    // before the first Update.
    AddBehaviour(MakeGameObject(), MakeScript("MainAndStart"));
    RunFrame();
    EXPECT_EQ("Main;Start;Update", TakeRecorded());
}

TEST_F(MonoBehaviourTest, CoroutineStartDoesNotHoldBackTheFirstUpdate)
{
    const int recordsBefore = GetLiveCoroutineCount();
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("CoroutineStart"));
    EXPECT_EQ(1u, GetDelayedCallManager().GetCallCount()) << "a coroutine Start is scheduled as well";
    TakeRecorded();
    // Calls the update tick directly, without the delayed calls that would normally run Start
    // first. The tick therefore has to run the pending Start by itself, and Update still follows
    // in the same pass.
    GetBehaviourManager().Update();
    EXPECT_TRUE(behaviour->DidStart()) << "a tick runs the pending Start first";
    EXPECT_EQ("Start body;Update", TakeRecorded()) << "the coroutine's first part runs inside the start";
    EXPECT_EQ(recordsBefore, GetLiveCoroutineCount()) << "a coroutine that never waits leaves no record";
    // The delayed call finds Start already done.
    RunFrame();
    EXPECT_EQ("Update", TakeRecorded());
}

TEST_F(MonoBehaviourTest, ConstructorRunsOnceWhenTheInstanceIsMade)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("ConstructorRecorderBehaviour"));
    EXPECT_EQ("ctor", TakeRecorded());
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(TestClass("ConstructorRecorderBehaviour"), mono_object_get_class(instance));
    // The links are checked in both directions: the instance leads to the behaviour's address and
    // ID, and the behaviour leads back to the same instance and not to a second wrapper.
    EXPECT_EQ(behaviour, GetCachedPtrFromScriptingWrapper(instance));
    EXPECT_EQ(behaviour->GetInstanceID(), GetInstanceIDFromScriptingWrapper(instance));
    EXPECT_EQ(instance, GetScriptingObject(behaviour)) << "the wrapper of a script behaviour is its instance";
}

TEST_F(MonoBehaviourTest, MissingClassLeavesTheBehaviourSilent)
{
    FullLogRecorder log;
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(gameObject, MakeScript("NoSuchBehaviour"));
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_EQ(nullptr, behaviour->GetClass());
    EXPECT_EQ(kScriptTypeScriptMissing, behaviour->GetScriptType());
    ASSERT_NE(nullptr, behaviour->GetScriptCache());
    // A behaviour without a class still has a script cache, the one with the hash of a null class,
    // so code that reads the cache finds an object and not null.
    EXPECT_EQ(GetScriptClassHash(nullptr), behaviour->GetScriptCache()->GetHash());
    ASSERT_EQ(1, log.Count("The referenced script on this Behaviour is missing!")) << log.Describe();
    EXPECT_EQ(kLogModeWarning, log.entries[0].mode);
    EXPECT_EQ(behaviour->GetInstanceID(), log.entries[0].context);
    RunFrame();
    // Neither the frame nor the destruction may add a call: with no instance, there is nothing to
    // run.
    DestroyObjectImmediate(gameObject);
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(MonoBehaviourTest, UnusableClassesGiveTheirLoadErrorAndNoInstance)
{
    struct Case
    {
        const char* className;
        const char* warning;
    };
    const Case cases[] = {
        { "AbstractBehaviour", "The class named 'DurozTests.AbstractBehaviour' is abstract. The script class can't be abstract!" },
        { "Counter", "The class named 'DurozTests.Counter' is not derived from MonoBehaviour or ScriptableObject!" },
    };
    for (const Case& c : cases)
    {
        // The recorder is made anew for each class, and the whole list of warnings is compared, so
        // a second warning or one left from the other case would fail.
        FullLogRecorder log;
        MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript(c.className));
        EXPECT_EQ(nullptr, behaviour->GetInstance()) << c.className;
        EXPECT_EQ(std::vector<std::string>{ c.warning }, log.Texts(kLogModeWarning)) << log.Describe();
    }
}

TEST_F(MonoBehaviourTest, BehaviourReadFromStoredBytesBindsToItsScript)
{
    MonoScript* script = MakeScript("LifecycleRecorder");
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* behaviour = Make<MonoBehaviour>();
    // Reading makes the instance but runs none of its messages. Those wait for AwakeFromLoad
    // below, when the behaviour has joined its game object.
    Read(*behaviour, StoredBehaviour(gameObject->GetInstanceID(), true, script->GetInstanceID(), "Loaded"));
    EXPECT_EQ(script->GetInstanceID(), behaviour->GetScript().GetInstanceID());
    EXPECT_EQ(TestClass("LifecycleRecorder"), behaviour->GetClass());
    EXPECT_NE(nullptr, behaviour->GetInstance()) << "reading the script reference binds the behaviour";
    EXPECT_EQ("", TakeRecorded());

    gameObject->AddComponentNoNotify(*behaviour);
    behaviour->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_EQ("Awake;OnEnable", TakeRecorded());
    RunFrame();
    EXPECT_EQ(Then("Start", kTicks), TakeRecorded());

    // Reading the same script again keeps the instance.
    MonoObject* instance = behaviour->GetInstance();
    // The comparison is by address: a rebind to the same script would make a new object and lose
    // the state its fields hold.
    Read(*behaviour, StoredBehaviour(gameObject->GetInstanceID(), true, script->GetInstanceID(), "Loaded"));
    EXPECT_EQ(instance, behaviour->GetInstance());
}

TEST_F(MonoBehaviourTest, StoredBehaviourWithoutScriptIsReportedMissing)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = Make<MonoBehaviour>();
    // A script ID of 0 is a null reference. The missing script is reported during the read, yet
    // the name stored after the reference still arrives.
    Read(*behaviour, StoredBehaviour(0, false, 0, "Script"));
    EXPECT_EQ(1, log.Count("The referenced script on this Behaviour is missing!")) << log.Describe();
    EXPECT_STREQ("Script", behaviour->GetName());
    EXPECT_EQ(nullptr, behaviour->GetInstance());
}

TEST_F(MonoBehaviourTest, RebindingKeepsTheAwakeAndStartOfTheBehaviour)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    RunFrame();
    MonoObject* first = behaviour->GetInstance();
    TakeRecorded();
    // Whether Awake and Start have run is remembered by the behaviour, not by the instance. The
    // new class would record its Awake and throw from it, but it gets OnEnable and then Update
    // only.
    behaviour->SetScript(PPtr<MonoScript>(MakeScript("AwakeThrows")));
    EXPECT_EQ("OnDisable;OnEnable", TakeRecorded()) << "OnDisable of the old instance, OnEnable of the new";
    EXPECT_NE(first, behaviour->GetInstance());
    EXPECT_FALSE(IsScriptInstanceAlive(first));
    EXPECT_EQ(TestClass("AwakeThrows"), behaviour->GetClass());
    RunFrame();
    EXPECT_EQ("Update", TakeRecorded());
}

TEST_F(MonoBehaviourTest, AThrowingUpdateIsLoggedWithItsBehaviourAndTheTicksGoOn)
{
    MonoBehaviour* thrower = AddBehaviour(MakeGameObject(), MakeScript("UpdateThrows"));
    AddBehaviour(MakeGameObject(), MakeScript("TaggedUpdate"));
    FullLogRecorder log;
    GetBehaviourManager().Update();
    GetBehaviourManager().Update();
    // Two ticks over two behaviours give four entries: the exception of the first neither stops
    // the second in the same tick nor takes the first out of the next. The space after "Update" is
    // followed by an empty label.
    EXPECT_EQ("UpdateThrows;Update ;UpdateThrows;Update ", TakeRecorded());
    // The line is looked up in the script's source, so the test survives edits to that file. A
    // failed lookup ends the test here instead of comparing with a wrong position.
    const int line = ThrowSiteLine("UpdateThrows", "Lifecycle.cs");
    ASSERT_GT(line, 0);
    const std::string at = "DurozTests.UpdateThrows.Update () (at " + BehaviourSourcePath("Lifecycle.cs") + ":" + std::to_string(line) + ")";
    int logged = 0;
    for (const FullLogEntry& entry : log.entries)
    {
        if (entry.mode != kLogModeScriptingException)
            continue;
        logged++;
        EXPECT_EQ(0u, entry.text.find("InvalidOperationException: thrown by Update\n")) << entry.text;
        EXPECT_NE(std::string::npos, entry.text.find(at)) << entry.text;
        // The stack should show script code alone, without the wrapper frames through which the
        // engine enters it.
        EXPECT_EQ(std::string::npos, entry.text.find("wrapper")) << "no frame of the engine's way in: " << entry.text;
        EXPECT_EQ(thrower->GetInstanceID(), entry.context);
    }
    EXPECT_EQ(2, logged) << log.Describe();
}

TEST_F(MonoBehaviourTest, AnUpdateThatDestroysItsBehaviourAndThrowsIsLoggedWithTheBehavioursID)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("UpdateDestroysItselfAndThrows"));
    // Saved in advance, because the update destroys the behaviour and the pointer must not be used
    // after it.
    const int instanceID = behaviour->GetInstanceID();
    FullLogRecorder log;
    GetBehaviourManager().Update();
    // The object is already gone when the log is examined, so the context of the entry must have
    // been taken before the script was called.
    EXPECT_EQ(nullptr, FindObjectByInstanceID(instanceID));
    ASSERT_EQ(1u, log.Texts(kLogModeScriptingException).size()) << log.Describe();
    for (const FullLogEntry& entry : log.entries)
    {
        if (entry.mode == kLogModeScriptingException)
        {
            EXPECT_NE(std::string::npos, entry.text.find("thrown after the destroy")) << entry.text;
            EXPECT_EQ(instanceID, entry.context) << "the stale ID names the behaviour";
        }
    }
    GetBehaviourManager().Update();
    EXPECT_EQ(1u, log.Texts(kLogModeScriptingException).size()) << "the destroyed behaviour left the list";
}

// Compiled code belongs to a domain: an Update in a new domain runs that domain's code.
TEST_F(MonoBehaviourTest, AnUpdateRunsTheCodeOfTheDomainItIsMadeIn)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("CountedUpdate"));
    GetBehaviourManager().Update();
    GetBehaviourManager().Update();
    EXPECT_EQ("update:1;update:2", TakeRecorded());
    // Removes the old behaviour before its domain is left, so the tick in the new domain meets
    // only the one made there.
    DestroyObjectImmediate(behaviour->GetGameObject());

    m_Domain.Leave();
    ASSERT_TRUE(m_Domain.Enter());
    // The count begins again at 1, since static and instance data of the script belong to the
    // domain. Going on with code of the old domain would show up as a wrong count or a failed
    // call.
    AddBehaviour(MakeGameObject(), MakeScript("CountedUpdate"));
    GetBehaviourManager().Update();
    EXPECT_EQ("update:1", TakeRecorded());
}

TEST_F(MonoBehaviourTest, ExecutionOrderOfTheScriptOrdersTheUpdates)
{
    GameObject* gameObject = MakeGameObject();
    // The script with order 5 is added first on purpose. Ticks in the order of adding would give
    // late before early; the lower number has to win instead.
    MonoBehaviour* late = AddBehaviour(gameObject, MakeScript("TaggedUpdate", 5));
    MonoBehaviour* early = AddBehaviour(gameObject, MakeScript("TaggedUpdate", -5));
    struct Tag
    {
        MonoBehaviour* behaviour;
        const char* text;
    };
    for (const Tag& tag : { Tag{ late, "late" }, Tag{ early, "early" } })
    {
        MonoObject* instance = tag.behaviour->GetInstance();
        ASSERT_NE(nullptr, instance);
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), "label");
        // For a field of a reference type, mono_field_set_value takes the object itself and not
        // the address of a variable holding it.
        mono_field_set_value(instance, field, mono_string_new(mono_domain_get(), tag.text));
    }
    EXPECT_EQ(5, late->GetExecutionOrder());
    EXPECT_EQ(-5, early->GetExecutionOrder());
    RunFrame();
    EXPECT_EQ("Update early;Update late", TakeRecorded());
    // The order can also be found through the instance ID alone, and must agree with what the
    // behaviour reports.
    EXPECT_EQ(-5, GetScriptExecutionOrder(early->GetInstanceID()));
}

TEST_F(MonoBehaviourTest, ScriptObjectWakesAtLoadAndDisablesAtDestroy)
{
    // A script object has no game object and no enabled pass of its own: AwakeFromLoad gives both
    // Awake and OnEnable.
    MonoBehaviour* settings = Make<MonoBehaviour>();
    settings->SetScript(PPtr<MonoScript>(MakeScript("SettingsAsset")));
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, settings->GetScriptType());
    settings->SetName("Settings");
    EXPECT_STREQ("Settings", settings->GetName());
    settings->AwakeFromLoad(kAwakeCreatedByCode);
    EXPECT_EQ("Awake;OnEnable", TakeRecorded());
    // For a script object this one call brings OnDisable and OnDestroy. For a component, as the
    // next test shows, it brings OnDestroy alone.
    settings->WillDestroyComponent();
    EXPECT_EQ("OnDisable;OnDestroy", TakeRecorded());
}

TEST_F(MonoBehaviourTest, SecondDestroyOfABehaviourIsRefused)
{
    FullLogRecorder log;
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TakeRecorded();
    behaviour->WillDestroyComponent();
    // The repeated call must be harmless: OnDestroy is recorded once, and the second attempt
    // leaves an error in the log.
    behaviour->WillDestroyComponent();
    EXPECT_EQ("OnDestroy", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour" },
              log.Texts(kLogModeError));
}

TEST_F(MonoBehaviourTest, BoundToAClassTheBehaviourUsesItsRegisteredScript)
{
    MonoClass* klass = TestClass("MainAndStart");
    MonoScript* script = CreateMonoScriptForClass(klass);
    m_Made.push_back(script->GetInstanceID());
    MonoBehaviour* behaviour = Make<MonoBehaviour>();
    // Binding by class first looks for a script registered for that class, so the behaviour ends
    // up with a script reference although none was given.
    behaviour->SetClass(klass);
    EXPECT_EQ(script->GetInstanceID(), behaviour->GetScript().GetInstanceID());
    EXPECT_EQ(klass, behaviour->GetClass());

    // Without a registered script the class itself is bound.
    MonoBehaviour* direct = Make<MonoBehaviour>();
    direct->SetClass(TestClass("LifecycleRecorder"));
    // The reference stays null here, but class, class name and instance are all available, so a
    // null script alone doesn't mean an unbound behaviour.
    EXPECT_TRUE(direct->GetScript().IsNull());
    EXPECT_EQ(TestClass("LifecycleRecorder"), direct->GetClass());
    EXPECT_EQ("DurozTests.LifecycleRecorder", std::string(direct->GetScriptClassName().c_str()));
    EXPECT_NE(nullptr, direct->GetInstance());
}

TEST_F(MonoBehaviourTest, TypeTreeHoldsTheBehaviourPartScriptAndName)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    EXPECT_EQ("MonoBehaviour", std::string(tree.m_Type.c_str()));
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The order counts as much as the names, because the fields are stored in this order;
    // StoredBehaviour above writes its bytes to match.
    EXPECT_EQ((std::vector<std::string>{ "m_GameObject", "m_Enabled", "m_Script", "m_Name" }), names);
    const TypeTree* script = FindTypeTreeByPath(tree, "m_Script");
    ASSERT_NE(nullptr, script);
    EXPECT_EQ("PPtr<MonoScript>", std::string(script->m_Type.c_str()));
    const TypeTree* name = FindTypeTreeByPath(tree, "m_Name");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(1, name->m_MetaFlag & 1);
}

TEST_F(MonoBehaviourTest, RequiredComponentsComeFromTheClassAttributes)
{
    // The attribute gives an array of three entries, and readers have to expect null among them. A
    // class without the attribute, or no class, gives a null result and not an empty array.
    MonoArray* required = MonoBehaviour::GetRequiredComponents(TestClass("RequiresTransform"));
    ASSERT_NE(nullptr, required);
    // The attribute's three type slots, unused ones null.
    ASSERT_EQ(3u, GetScriptingArrayLength(required));
    EXPECT_EQ(nullptr, ScriptingArrayGetObject(required, 1));
    EXPECT_EQ(EngineClass("Transform"), GetScriptingClassFromType((MonoReflectionType*)ScriptingArrayGetObject(required, 0)));
    EXPECT_EQ(nullptr, MonoBehaviour::GetRequiredComponents(TestClass("LifecycleRecorder")));
    EXPECT_EQ(nullptr, MonoBehaviour::GetRequiredComponents(nullptr));
}

// The script reset belongs to editing; the player always plays, so a script object made by
// code wakes without it.
TEST_F(MonoBehaviourTest, ScriptObjectMadeByCodeWakesWithoutTheScriptResetWhilePlaying)
{
    MonoBehaviour* made = Make<MonoBehaviour>();
    made->SetScript(PPtr<MonoScript>(MakeScript("ResetRecorder")));
    ASSERT_NE(nullptr, made->GetInstance());
    TakeRecorded();
    // ResetRecorder would record its reset, so a record of just Awake and OnEnable shows that the
    // reset was left out.
    made->ResetAndAwake();
    EXPECT_EQ("Awake;OnEnable", TakeRecorded());
}

TEST_F(MonoBehaviourTest, WillUnloadScriptObjectDisablesOnlyScriptObjects)
{
    MonoBehaviour* unbound = Make<MonoBehaviour>();
    // Nothing is bound, so there is nothing to disable, and the answer is still true. All three
    // cases answer true; they differ in what the script hears.
    EXPECT_TRUE(unbound->WillUnloadScriptObject());

    MonoBehaviour* component = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TakeRecorded();
    EXPECT_TRUE(component->WillUnloadScriptObject());
    EXPECT_EQ("", TakeRecorded()) << "a component is no script object";

    MonoBehaviour* scriptObject = Make<MonoBehaviour>();
    scriptObject->SetScript(PPtr<MonoScript>(MakeScript("ResetRecorder")));
    scriptObject->AwakeFromLoad(kAwakeCreatedByCode);
    TakeRecorded();
    EXPECT_TRUE(scriptObject->WillUnloadScriptObject());
    // The script hears OnDisable and then OnDisableINTERNAL, but no OnDestroy: unloading is not
    // treated as destruction.
    EXPECT_EQ("OnDisable;OnDisableINTERNAL", TakeRecorded());
}

TEST_F(MonoBehaviourTest, RemovingABehaviourWhoseInstanceIsNoLongerAliveCallsNoOnDisable)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TakeRecorded();
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(nullptr, instance);
    // What destroying the behaviour does to its instance first.
    SetCachedPtrOnScriptingWrapper(instance, nullptr);
    // The behaviour is disabled as usual, but with the link cut the instance counts as no longer
    // alive, so no script code may run on it.
    behaviour->SetEnabled(false);
    EXPECT_EQ("", TakeRecorded());
    // The link is put back so that the same behaviour can show the normal case, where disabling
    // does call OnDisable.
    SetCachedPtrOnScriptingWrapper(instance, behaviour);
    behaviour->SetEnabled(true);
    // "OnEnable" has 8 characters. Taking that many compares the first call and leaves open what
    // is recorded after it.
    EXPECT_EQ("OnEnable", TakeRecorded().substr(0, 8));
    behaviour->SetEnabled(false);
    EXPECT_EQ("OnDisable", TakeRecorded());
}

TEST_F(MonoBehaviourTest, TheOldClassIdentifierAndSkinFieldNamesAreRegisteredAsRenames)
{
    // A persistent manager that went earlier in the process took every rename with it; the
    // class's start-up registers these.
    MonoBehaviour::InitializeClass();
    const struct
    {
        const char* className;
        const char* newName;
        const char* oldName;
    } renames[] = {
        { "MonoBehaviour", "m_ScriptingClassIdentifier", "m_EditorClassIdentifier" },
        { "GUISkin", "m_CustomStyles", "customStyles" },
    };
    for (const auto& rename : renames)
    {
        std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> oldNames;
        ASSERT_TRUE(GetFieldRenames(rename.className, rename.newName, oldNames)) << rename.className;
        // One old name is expected, so registering a rename again, if the class was started up
        // before, must not add a second entry.
        ASSERT_EQ(1u, oldNames.size()) << rename.className;
        EXPECT_EQ(rename.oldName, oldNames.front());
    }
}

namespace
{
    // The list is a ring closed by its head. The walk starts after the head and stops on reaching
    // it again, so an empty list, whose next is the head itself, ends at once.
    bool IsListed(const BehaviourListNode& head, const MonoBehaviour* behaviour)
    {
        for (const BehaviourListNode* node = head.next; node != &head; node = node->next)
        {
            if (node->owner == behaviour)
                return true;
        }
        return false;
    }

    // What the camera registry would list, through its table.
    std::set<const MonoBehaviour*> gRenderObjectListed;
    void RecordRenderObjectAdd(MonoBehaviour& behaviour) { gRenderObjectListed.insert(&behaviour); }
    void RecordRenderObjectRemove(MonoBehaviour& behaviour) { gRenderObjectListed.erase(&behaviour); }
}

TEST_F(MonoBehaviourTest, RenderingAndGUIPassesRunThePendingStartFirst)
{
    FullLogRecorder log;
    MonoScript* script = MakeScript("RenderAndGUI");
    // Each pass gets a behaviour of its own, because Start runs once per behaviour and the first
    // pass would use it up for the others.
    MonoBehaviour* rendered = AddBehaviour(MakeGameObject(), script);
    MonoBehaviour* drawn = AddBehaviour(MakeGameObject(), script);
    MonoBehaviour* filtered = AddBehaviour(MakeGameObject(), script);
    TakeRecorded();

    rendered->CallOnRenderObject();
    EXPECT_EQ("Start;OnRenderObject", TakeRecorded());
    rendered->CallOnRenderObject();
    EXPECT_EQ("OnRenderObject", TakeRecorded()) << "Start runs once";
    EXPECT_FALSE(drawn->DoGUI(1, 0)) << "no GUI marks the event used";
    EXPECT_EQ("Start;OnGUI", TakeRecorded());
    filtered->RenderImageFilter(nullptr, nullptr);
    EXPECT_EQ("Start;OnRenderImage(null)", TakeRecorded());

    MonoBehaviour* plain = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TakeRecorded();
    // LifecycleRecorder still has its Start pending here. The empty record below shows that a
    // class without OnGUI is turned away before that Start is run.
    EXPECT_FALSE(plain->DoGUI(1, 0)) << "no OnGUI: nothing happens";
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(MonoBehaviourTest, EnabledBehavioursJoinTheGUIAndRenderObjectLists)
{
    // The table is shared by the process, so the original is kept and put back at the end of the
    // test.
    const RenderObjectHooks saved = GetRenderObjectHooks();
    GetRenderObjectHooks() = RenderObjectHooks{ &RecordRenderObjectAdd, &RecordRenderObjectRemove };
    gRenderObjectListed.clear();
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("RenderAndGUI"));
    MonoBehaviour* plain = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    EXPECT_TRUE(IsListed(MonoBehaviour::GetGUIBehaviours(), behaviour));
    EXPECT_EQ(1u, gRenderObjectListed.count(behaviour));
    EXPECT_FALSE(IsListed(MonoBehaviour::GetGUIBehaviours(), plain)) << "only classes with OnGUI";
    EXPECT_EQ(0u, gRenderObjectListed.count(plain));
    // Membership follows the enabled state both ways: disabling takes the behaviour out of both
    // lists, and enabling puts it back without the script being bound again.
    behaviour->SetEnabled(false);
    EXPECT_FALSE(IsListed(MonoBehaviour::GetGUIBehaviours(), behaviour));
    EXPECT_EQ(0u, gRenderObjectListed.count(behaviour));
    behaviour->SetEnabled(true);
    EXPECT_TRUE(IsListed(MonoBehaviour::GetGUIBehaviours(), behaviour));
    EXPECT_EQ(1u, gRenderObjectListed.count(behaviour));
    GetRenderObjectHooks() = saved;
}

namespace
{
    std::vector<std::string> gFilterCalls;
}

// A behaviour with OnRenderImage on a game object with a camera joins the camera's image effects
// while it is enabled.
TEST_F(MonoBehaviourTest, OnRenderImageJoinsTheCamerasImageEffectsWhileEnabled)
{
    gFilterCalls.clear();
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    // The lambdas capture nothing and write to gFilterCalls instead. The two flags add a suffix
    // only when set, so the plain "add Camera" expected below also says that both were false.
    hooks.addImageFilter = [](Duroz::Component& camera, MonoBehaviour&, bool toLDR, bool opaque) {
        gFilterCalls.push_back(std::string("add ") + camera.GetClassName() + (toLDR ? " ldr" : "") + (opaque ? " opaque" : ""));
    };
    hooks.removeImageFilter = [](Duroz::Component& camera, MonoBehaviour&) { gFilterCalls.push_back(std::string("remove ") + camera.GetClassName()); };
    GameObject* holder = MakeGameObject();
    // The camera is added first, so that it is there when enabling the behaviour looks for one on
    // the same game object.
    ASSERT_NE(nullptr, AddComponent(*holder, kClassID_Camera, nullptr));
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("RenderAndGUI"));
    AddBehaviour(holder, MakeScript("LifecycleRecorder"));
    behaviour->SetEnabled(false);
    // This behaviour has OnRenderImage but no camera beside it, so it must add no entry, just as
    // the LifecycleRecorder beside the camera must not.
    AddBehaviour(MakeGameObject(), MakeScript("RenderAndGUI"));
    // Clears the hooks before the comparison, so removals after this point are not recorded and
    // later tests don't meet these lambdas.
    hooks = MonoBehaviourHooks{};
    EXPECT_EQ((std::vector<std::string>{ "add Camera", "remove Camera" }), gFilterCalls) << "only the behaviour with OnRenderImage, only with a camera";
}
