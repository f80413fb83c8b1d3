/*
 * Checks how a managed class becomes a shared cache entry and how MonoScript objects hold,
 * replace, store and rebuild their link to it. A class is reduced to a key and a hash, the manager
 * files one reference-counted entry under that hash, and the entry carries the script type and the
 * method slots, with signature errors logged while the slots are filled. Later tests cover runtime
 * lookup by class or name, the serialized bytes and the type tree. Several tests depend on
 * reference counts or log entries, so the slot tables destroy their script after each row.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    const int kSignatureErrorMode = 0x804;

    class MonoScriptCacheTest : public ScriptBehaviourTest
    {
    protected:
        // Gives the class that declares the method, not the one whose slot was asked: for
        // DerivedUpdate the LateUpdate slot answers BaseUpdate, which is how the slot table tells
        // an inherited method from a hiding one. An empty slot becomes the word none, so a table
        // row can expect it as plain text.
        static std::string DeclaringClass(ScriptingMethod* method)
        {
            return method != nullptr ? mono_class_get_name(mono_method_get_class(method->method)) : "none";
        }

        // Message slots follow the fixed ones in a single index range, so message ID 0 is slot
        // kMethodSlotCount. A negative ID would make the sum point back into the fixed slots; the
        // message table therefore asserts that the ID is at least 0 before it calls this.
        static int MessageSlot(const char* message)
        {
            return kMethodSlotCount + GetMessageHandler().MessageNameToID(message);
        }
    };
}

TEST_F(MonoScriptCacheTest, KeyAndHashNameTheClassByImageNamespaceAndName)
{
    // A null class has a fixed key and hash of its own, so an entry for a missing class can be
    // filed like any other.
    EXPECT_EQ("ClassNotFound", std::string(GetScriptClassKey(nullptr).c_str()));
    EXPECT_EQ("TestBehaviours:DurozTests:LifecycleRecorder", std::string(GetScriptClassKey(TestClass("LifecycleRecorder")).c_str()));
    // From the reference implementation of the hash, seed 0xD00DD00D.
    EXPECT_EQ((int32_t)0xca838bda, GetScriptClassHash(nullptr));
    // The hash is a signed 32-bit value, so the expected literals are cast: the one for the null
    // class lies above the signed range and turns negative.
    EXPECT_EQ((int32_t)0x5e9cac6a, GetScriptClassHash(TestClass("LifecycleRecorder")));
}

TEST_F(MonoScriptCacheTest, ScriptTypeSaysWhetherTheClassCanBeUsed)
{
    struct Case
    {
        MonoClass* klass;
        int scriptType;
    };
    // The two derived kinds are usable, and each other row is refused for a reason of its own. The
    // suffix on GenericBehaviour is the metadata spelling of one type parameter; a lookup without
    // it would miss the class.
    const Case cases[] = {
        { TestClass("LifecycleRecorder"), kScriptTypeMonoBehaviourDerived },
        { TestClass("DerivedBehaviour"), kScriptTypeMonoBehaviourDerived },
        { TestClass("SettingsAsset"), kScriptTypeScriptableObjectDerived },
        { TestClass("AbstractBehaviour"), kScriptTypeClassIsAbstract },
        { TestClass("GenericBehaviour`1"), kScriptTypeClassIsGeneric },
        { TestClass("Counter"), kScriptTypeClassNotDerivedFromMonoBehaviour },
        { nullptr, kScriptTypeScriptMissing },
    };
    FullLogRecorder log;
    for (const Case& c : cases)
    {
        // An entry comes back even for a refused or null class, with the reason in scriptType. The
        // reference obtained here belongs to this loop, which gives it back with Release at the
        // end of the round.
        MonoScriptCache* entry = AcquireMonoScriptCache(c.klass, 0, nullptr);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.scriptType, entry->scriptType) << GetScriptClassKey(c.klass).c_str();
        EXPECT_EQ(c.klass, entry->klass);
        // Only usable classes get their methods and slots.
        const bool usable = c.scriptType == kScriptTypeMonoBehaviourDerived || c.scriptType == kScriptTypeScriptableObjectDerived;
        EXPECT_EQ(usable, !entry->methods.empty()) << GetScriptClassKey(c.klass).c_str();
        EXPECT_EQ(usable, !entry->methodsByName.empty()) << GetScriptClassKey(c.klass).c_str();
        entry->Release();
    }
    EXPECT_EQ("", log.Describe()) << "building an entry logs no load error";
}

TEST_F(MonoScriptCacheTest, FixedSlotsHoldOnlyMethodsOfTheAllowedShape)
{
    struct Case
    {
        const char* className;
        int slot;
        const char* declaringClass;
        // The signature errors of the whole class, not just of this slot, because one recorder
        // sees the building of the entire entry. Texts are compared in full and in order, spacing
        // included, and a method reported for two slots is listed twice.
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        { "LifecycleRecorder", kSlotUpdate, "LifecycleRecorder", {} },
        { "LifecycleRecorder", kSlotStart, "LifecycleRecorder", {} },
        { "LifecycleRecorder", kSlotCoroutineStart, "LifecycleRecorder", {} },
        { "LifecycleRecorder", kSlotMain, "none", {} },
        { "LifecycleRecorder", kSlotOnDestroy, "LifecycleRecorder", {} },
        { "Foo", kSlotUpdate, "none", { "Script error (Foo): Update() can not be a coroutine." } },
        { "CoroutineAwake", kSlotAwake, "none", { "Script error (CoroutineAwake): Awake() can not be a coroutine." } },
        // A coroutine Start is started through its coroutine slot only, silently.
        { "CoroutineStart", kSlotStart, "none", {} },
        { "CoroutineStart", kSlotCoroutineStart, "CoroutineStart", {} },
        { "ParameterisedUpdate", kSlotUpdate, "none", { "Script error (ParameterisedUpdate): Update() can not take parameters." } },
        // Reported for both of its slots.
        { "ParameterisedStart", kSlotCoroutineStart, "none", { "Script error (ParameterisedStart): Start() can not take parameters.", "Script error (ParameterisedStart): Start() can not take parameters." } },
        // The expected RenderTexture derives from the declared Texture.
        { "RenderImageWithTextures", kSlotRenderImageFilter, "RenderImageWithTextures", {} },
        { "RenderImageWithOneTexture", kSlotRenderImageFilter, "none", { "Script error (RenderImageWithOneTexture): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored." } },
        { "RenderImageWithCameras", kSlotRenderImageFilter, "none", { "Script error(RenderImageWithCameras): OnRenderImage.\nThe function parameters have to be of type: RenderTexture and RenderTexture.\nThe function will be ignored." } },
        { "SerializeNetworkViewWithout", kSlotSerializeNetView, "none", { "Script error (SerializeNetworkViewWithout): OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\nThe function will be ignored." } },
        // The derived class's Update hides the base's; the base's LateUpdate stays visible.
        { "DerivedUpdate", kSlotUpdate, "DerivedUpdate", {} },
        { "DerivedUpdate", kSlotLateUpdate, "BaseUpdate", {} },
        { "StaticUpdate", kSlotUpdate, "none", {} },
    };
    for (const Case& c : cases)
    {
        MonoScript* script = nullptr;
        // The recorder must exist before MakeScript, since the entry is built and its errors are
        // logged in there.
        FullLogRecorder log;
        script = MakeScript(c.className);
        ASSERT_NE(nullptr, script->GetScriptCache()) << c.className;
        EXPECT_EQ(c.declaringClass, DeclaringClass(script->GetScriptCache()->GetMethod(c.slot))) << c.className << " slot " << c.slot;
        EXPECT_EQ(c.errors, log.Texts(kSignatureErrorMode)) << c.className << "\n"
                                                            << log.Describe();
        for (const FullLogEntry& entry : log.entries)
        {
            EXPECT_EQ(script->GetInstanceID(), entry.context) << entry.text;
            EXPECT_EQ(Manager().GetInstanceID(), entry.identifier) << entry.text;
        }
        // Destroying the last script of a class drops its entry, so a later row naming the same
        // class, as the LifecycleRecorder rows do, builds a new one and logs into its own
        // recorder.
        DestroySingleObject(script);
    }
}

TEST_F(MonoScriptCacheTest, SignatureErrorsAreReportedOncePerEntryNotPerScript)
{
    FullLogRecorder log;
    MonoScript* first = MakeScript("Foo");
    MonoScript* second = MakeScript("Foo");
    // The second script finds the entry the first one built, so the slots are not filled again and
    // the error is not repeated. The refused Update leaves its slot null.
    EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache());
    EXPECT_EQ(1, log.Count("Script error (Foo): Update() can not be a coroutine.")) << log.Describe();
    EXPECT_EQ(nullptr, first->GetScriptCache()->GetMethod(kSlotUpdate));
}

TEST_F(MonoScriptCacheTest, MessageSlotsCheckTheOneParameterAgainstTheMessage)
{
    const std::string ignored = "\nThe message will be ignored.";
    struct Case
    {
        const char* className;
        const char* message;
        bool accepted;
        std::string error;
    };
    // The type errors name the expected class, except in the PauseWithInt row, where the type is
    // left blank and the line break follows directly after the colon and space.
    const Case cases[] = {
        { "CollisionWithCollider", "OnCollisionEnter", false, "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision" + ignored },
        { "CollisionWithObject", "OnCollisionEnter", true, "" },
        // A base class of the message's class is accepted, an unrelated class is not.
        { "TriggerWithComponent", "OnTriggerEnter", true, "" },
        { "TriggerWithCollider", "OnTriggerEnter", true, "" },
        { "TriggerWithCamera", "OnTriggerEnter", false, "Script error: OnTriggerEnter\nThis message parameter has to be of type: Collider" + ignored },
        { "PauseWithBool", "OnApplicationPause", true, "" },
        { "PauseWithInt", "OnApplicationPause", false, "Script error: OnApplicationPause\nThis message parameter has to be of type: " + ignored },
        { "JointBreakWithFloat", "OnJointBreak", true, "" },
        { "VisibleWithParameter", "OnBecameVisible", false, "Script error: OnBecameVisible\nThe message may not have any parameters." + ignored },
        { "QuitWithTwoParameters", "OnApplicationQuit", false, "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters." + ignored },
    };
    for (const Case& c : cases)
    {
        FullLogRecorder log;
        MonoScript* script = MakeScript(c.className);
        ASSERT_NE(nullptr, script->GetScriptCache()) << c.className;
        ASSERT_GE(GetMessageHandler().MessageNameToID(c.message), 0) << c.message;
        EXPECT_EQ(c.accepted, script->GetScriptCache()->GetMethod(MessageSlot(c.message)) != nullptr) << c.className;
        // An accepted row leaves this list empty and so demands that no signature error was
        // logged; pushing the empty text instead would demand one entry without text.
        std::vector<std::string> expected;
        if (!c.error.empty())
            expected.push_back(c.error);
        EXPECT_EQ(expected, log.Texts(kSignatureErrorMode)) << c.className << "\n"
                                                            << log.Describe();
        DestroySingleObject(script);
    }
}

TEST_F(MonoScriptCacheTest, TwoScriptsOfOneClassShareTheEntryUntilTheLastGoes)
{
    MonoScript* first = MakeScript("LifecycleRecorder");
    MonoScript* second = MakeScript("LifecycleRecorder");
    MonoScriptCache* entry = first->GetScriptCache();
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry, second->GetScriptCache());
    // Copied now because the entry is gone after the second destroy, when the hash is still needed
    // to ask the manager.
    const int32_t hash = entry->GetHash();
    EXPECT_EQ(entry, Manager().FindScriptCache(hash));
    // The map's reference and one per script.
    EXPECT_EQ(3, entry->GetReferenceCount());

    DestroySingleObject(first);
    EXPECT_EQ(entry, Manager().FindScriptCache(hash)) << "released while the other script holds it";
    EXPECT_EQ(2, entry->GetReferenceCount());
    EXPECT_EQ(TestClass("LifecycleRecorder"), second->GetClass());
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, second->GetScriptType());

    DestroySingleObject(second);
    // The map's own reference does not keep an entry alive: once the last script lets go and only
    // that one would remain, the entry is taken out of the map.
    EXPECT_EQ(nullptr, Manager().FindScriptCache(hash));
}

TEST_F(MonoScriptCacheTest, AScriptOfAMissingClassHasTheClassNotFoundEntry)
{
    MonoScript* script = MakeScript("NoSuchBehaviour");
    // The entry exists although GetClass is null, so a caller has to test the class or the script
    // type, not the entry. It is the one filed under the hash of the null class, not under a hash
    // of the name asked for.
    ASSERT_NE(nullptr, script->GetScriptCache());
    EXPECT_EQ(nullptr, script->GetClass());
    EXPECT_EQ(kScriptTypeScriptMissing, script->GetScriptType());
    EXPECT_EQ(GetScriptClassHash(nullptr), script->GetScriptCache()->GetHash());
    EXPECT_EQ(script->GetScriptCache(), Manager().FindScriptCache(GetScriptClassHash(nullptr)));
}

TEST_F(MonoScriptCacheTest, AssigningAnotherClassReleasesTheOldEntry)
{
    MonoScript* script = MakeScript("LifecycleRecorder");
    // Read before AssignClass, which drops the script's reference and with it the old entry.
    const int32_t oldHash = script->GetScriptCache()->GetHash();
    script->AssignClass(TestClass("MainAndStart"));
    EXPECT_EQ(TestClass("MainAndStart"), script->GetClass());
    EXPECT_EQ(nullptr, Manager().FindScriptCache(oldHash)) << "the script was the entry's only holder";
    script->AssignClass(nullptr);
    EXPECT_EQ(kScriptTypeScriptMissing, script->GetScriptType());
}

TEST_F(MonoScriptCacheTest, LoadErrorsNameTheClass)
{
    struct Case
    {
        int scriptType;
        const char* className;
        const char* message;
    };
    // The types are written as numbers to fix which value gives which text. The values -1 to -7
    // are errors, while 0, 1 and -8 give an empty text. An empty class name is shown as Unknown,
    // and the text for -7 carries no name at all.
    const Case cases[] = {
        { -1, "Foo", "The class named 'Foo' is not yet initialized!" },
        { -2, "Foo", "The class named 'Foo' is not derived from MonoBehaviour or ScriptableObject!" },
        { -3, "Foo", "The class named 'Foo' does not exist!" },
        { -4, "Foo", "The class named 'Foo' is abstract. The script class can't be abstract!" },
        { -5, "Foo", "The class named 'Foo' is an interface. The script can't be an interface!" },
        { -6, "", "The class named 'Unknown' is generic. Generic MonoBehaviours are not supported!" },
        { -7, "Foo", "The referenced script on this Behaviour is missing!" },
        { 0, "Foo", "" },
        { 1, "Foo", "" },
        { -8, "Foo", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, std::string(FormatScriptLoadError(c.scriptType, c.className).c_str())) << c.scriptType;
}

TEST_F(MonoScriptCacheTest, ScriptAnswersItsNames)
{
    MonoScript* inNamespace = MakeScript("LifecycleRecorder");
    // Namespace and name are joined with a dot here, where the cache key uses colons; with an
    // empty namespace the dot goes too, as Counter shows below.
    EXPECT_EQ("DurozTests.LifecycleRecorder", std::string(inNamespace->GetFullClassName().c_str()));
    EXPECT_EQ("LifecycleRecorder", std::string(inNamespace->GetDeclaredName().c_str()));
    MonoScript* global = MakeScript("Counter", 0, "");
    EXPECT_EQ("Counter", std::string(global->GetFullClassName().c_str()));
    EXPECT_EQ(nullptr, global->GetClass()) << "no class Counter in the global namespace";
    // NotInitialized is the answer before any entry was built; once a lookup has failed it is
    // ScriptMissing.
    MonoScript* unbuilt = Make<MonoScript>();
    EXPECT_EQ(kScriptTypeNotInitialized, unbuilt->GetScriptType());
    EXPECT_EQ(nullptr, unbuilt->GetClass());
}

TEST_F(MonoScriptCacheTest, ScriptMadeForAClassIsRegisteredAndFound)
{
    MonoClass* klass = TestClass("MainAndStart");
    EXPECT_EQ(nullptr, FindRuntimeScript(klass));
    MonoScript* script = CreateMonoScriptForClass(klass);
    ASSERT_NE(nullptr, script);
    // The script was not made through the fixture's helpers, so its ID is entered in m_Made by
    // hand.
    m_Made.push_back(script->GetInstanceID());
    EXPECT_EQ("MainAndStart", std::string(script->GetScriptClassName().c_str()));
    EXPECT_EQ("DurozTests", std::string(script->GetNameSpace().c_str()));
    EXPECT_EQ("TestBehaviours.dll", std::string(script->GetAssemblyName().c_str()));
    EXPECT_EQ(0u, script->GetPropertiesHash());
    EXPECT_FALSE(script->IsEditorScript());
    EXPECT_EQ(klass, script->GetClass());
    EXPECT_EQ(1u, Manager().GetScripts().count(PPtr<MonoScript>::FromInstanceID(script->GetInstanceID())));
    EXPECT_EQ(script, FindRuntimeScript(klass));
    EXPECT_EQ(nullptr, FindRuntimeScript(nullptr));

    // A destroyed script's reference is pruned by the next search.
    const int instanceID = script->GetInstanceID();
    // The ID was copied first, since after this the pointer may no longer be read and the set can
    // only be asked by ID.
    DestroySingleObject(script);
    EXPECT_EQ(nullptr, FindRuntimeScript(klass));
    EXPECT_EQ(0u, Manager().GetScripts().count(PPtr<MonoScript>::FromInstanceID(instanceID)));
}

TEST_F(MonoScriptCacheTest, RuntimeScriptsAreFoundByTheirNames)
{
    MonoScript* recorder = CreateMonoScriptForClass(TestClass("LifecycleRecorder"));
    ASSERT_NE(nullptr, recorder);
    m_Made.push_back(recorder->GetInstanceID());
    MonoScript* other = CreateMonoScriptForClass(TestClass("MainAndStart"));
    ASSERT_NE(nullptr, other);
    m_Made.push_back(other->GetInstanceID());

    EXPECT_EQ(recorder, FindRuntimeScript(core::string("LifecycleRecorder")));
    EXPECT_EQ(other, FindRuntimeScript(core::string("MainAndStart")));
    EXPECT_EQ(nullptr, FindRuntimeScript(core::string("lifecyclerecorder"))) << "names compare exactly";
    struct Case
    {
        const char* name;
        const char* nameSpace;
        const char* assembly;
        bool found;
    };
    // After the matching row each row spoils one name and keeps the other two: an empty namespace
    // is not a wildcard, and the assembly needs its .dll.
    const Case cases[] = {
        { "LifecycleRecorder", "DurozTests", "TestBehaviours.dll", true },
        { "LifecycleRecorder", "Game", "TestBehaviours.dll", false },
        { "LifecycleRecorder", "", "TestBehaviours.dll", false },
        { "LifecycleRecorder", "DurozTests", "Game.dll", false },
        { "LifecycleRecorder", "DurozTests", "TestBehaviours", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found ? recorder : nullptr, FindRuntimeScript(core::string(c.name), core::string(c.nameSpace), core::string(c.assembly)))
            << c.name << " " << c.nameSpace << " " << c.assembly;

    // A destroyed script no longer answers, and its entry goes from the set.
    const int instanceID = recorder->GetInstanceID();
    DestroySingleObject(recorder);
    EXPECT_EQ(nullptr, FindRuntimeScript(core::string("LifecycleRecorder")));
    EXPECT_EQ(0u, Manager().GetScripts().count(PPtr<MonoScript>::FromInstanceID(instanceID)));
}

TEST_F(MonoScriptCacheTest, ScriptIsStoredWithoutItsTextAndRebuildsOnRead)
{
    MonoScript* source = MakeScript("LifecycleRecorder", 7);
    source->SetName("Recorder");
    // The value has four different bytes so that the byte order shows: 0x01020304 is expected as
    // 4, 3, 2, 1, low byte first.
    source->SetPropertiesHash(0x01020304u);
    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetCachedWriter(sink);
        source->VirtualRedirectTransfer(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // Each string as length and bytes, aligned to 4; the flag byte last, not aligned.
    const uint8_t expected[] = {
        8,
        0,
        0,
        0,
        'R',
        'e',
        'c',
        'o',
        'r',
        'd',
        'e',
        'r',
        7,
        0,
        0,
        0,
        4,
        3,
        2,
        1,
        17,
        0,
        0,
        0,
        'L',
        'i',
        'f',
        'e',
        'c',
        'y',
        'c',
        'l',
        'e',
        'R',
        'e',
        'c',
        'o',
        'r',
        'd',
        'e',
        'r',
        0,
        0,
        0,
        10,
        0,
        0,
        0,
        'D',
        'u',
        'r',
        'o',
        'z',
        'T',
        'e',
        's',
        't',
        's',
        0,
        0,
        18,
        0,
        0,
        0,
        'T',
        'e',
        's',
        't',
        'B',
        'e',
        'h',
        'a',
        'v',
        'i',
        'o',
        'u',
        'r',
        's',
        '.',
        'd',
        'l',
        'l',
        0,
        0,
        0,
    };
    // The sizes add up to 85: name 4 + 8, execution order 4, hash 4, class name 4 + 17 + 3
    // padding, namespace 4 + 10 + 2, assembly 4 + 18 + 2 and the flag 1. A field added, dropped or
    // moved shows up here.
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + sizeof(expected)), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    MonoScript* target = Make<MonoScript>();
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        target->VirtualRedirectTransfer(transfer);
        // The read has to end exactly at the last byte, so a field the reader skips or takes twice
        // is noticed even when the values look right.
        EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    }
    EXPECT_EQ(nullptr, target->GetScriptCache()) << "reading alone builds nothing";
    target->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_STREQ("Recorder", target->GetName());
    EXPECT_EQ(7, target->GetExecutionOrder());
    EXPECT_EQ(0x01020304u, target->GetPropertiesHash());
    EXPECT_EQ(TestClass("LifecycleRecorder"), target->GetClass());
    EXPECT_EQ(source->GetScriptCache(), target->GetScriptCache());

    // Loaded on the loading thread: the threaded hook built it, the awake leaves it.
    MonoScript* threaded = Make<MonoScript>();
    threaded->Initialize("MainAndStart", "DurozTests", "TestBehaviours.dll", false);
    // Run ahead of the hook here, so the null entry after it proves that this awake mode builds
    // nothing; building is left to AwakeOnLoadingThread.
    threaded->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_EQ(nullptr, threaded->GetScriptCache());
    threaded->AwakeOnLoadingThread();
    EXPECT_EQ(TestClass("MainAndStart"), threaded->GetClass());
}

TEST_F(MonoScriptCacheTest, ScriptTypeTreeNamesItsFields)
{
    MonoScript* script = MakeScript("LifecycleRecorder");
    TypeTree tree;
    GenerateTypeTree(*script, tree);
    EXPECT_EQ("Base", std::string(tree.m_Name.c_str()));
    EXPECT_EQ("MonoScript", std::string(tree.m_Type.c_str()));
    EXPECT_EQ(4, tree.m_Version);
    struct Case
    {
        const char* path;
        const char* type;
        int metaFlag;
    };
    const Case cases[] = {
        { "m_ExecutionOrder", "int", 16 },
        { "m_PropertiesHash", "unsigned int", 16 },
        { "m_ClassName", "string", 16 },
        { "m_Namespace", "string", 16 },
        { "m_AssemblyName", "string", 16 },
        { "m_IsEditorScript", "bool", 1 },
    };
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name.c_str());
    // The order is that of the stored bytes: name, execution order, hash, the three class strings,
    // flag. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{ "m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace", "m_AssemblyName", "m_IsEditorScript" }), names);
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, c.path);
        ASSERT_NE(nullptr, node) << c.path;
        EXPECT_EQ(c.type, std::string(node->m_Type.c_str())) << c.path;
        // Only the listed bit must be set and others are left open: a flag of 17 would pass for
        // 16, since 17 & 16 is 16.
        EXPECT_EQ(c.metaFlag, node->m_MetaFlag & c.metaFlag) << c.path;
    }
}
