/*
 * Checks a scripting manager whose assemblies are already loaded: its class ID tables, the fixed
 * classes and methods it finds by name, its map of counted script cache entries, its assembly
 * paths and the serialized form of its data. The tests work on one shared manager, reached through
 * Manager(), which sits in a slot of the manager context. Making another manager takes over that
 * slot, so a test that does this has to put the shared one back and rebuild the class ID tables;
 * the transfer fixture does so for its tests. The script cache map is shared as well, so the
 * hashes used by a test have to be gone from it at the end.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    class MonoManagerTest : public HostedRuntimeTest
    {
    protected:
        // A missing class becomes the text "null", so a failed look-up shows as an ordinary
        // mismatch in the comparison. Without a namespace only the bare name is given, with no dot
        // in front.
        static std::string ClassName(MonoClass* klass)
        {
            if (klass == nullptr)
                return "null";
            std::string nameSpace = mono_class_get_namespace(klass);
            return (nameSpace.empty() ? "" : nameSpace + ".") + mono_class_get_name(klass);
        }

        static std::string ProjectFolder()
        {
            MonoClass* klass = EngineClass("StackTraceUtility");
            MonoClassField* field = mono_class_get_field_from_name(klass, "projectFolder");
            MonoString* value = nullptr;
            // Statics are kept per domain, so the read goes through the vtable for the current
            // one. The runtime writes the string reference into value.
            mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), field, &value);
            return ToText((MonoObject*)value);
        }
    };
}

TEST_F(MonoManagerTest, ManagerTakesSlotFiveWhenItIsMade)
{
    EXPECT_EQ(&Manager(), GetMonoManager());
    EXPECT_EQ(static_cast<Object*>(&Manager()), GetManagerFromContext(ManagerContext::kMonoManager));
    EXPECT_TRUE(MonoManagerExists());
    EXPECT_EQ(kClassID_MonoManager, Manager().GetClassID());
    EXPECT_STREQ("MonoManager", Manager().GetClassName());

    // Creating it takes the slot away from the shared manager, which stays alive and is put back
    // at the end of the test.
    MonoManager* second = CreateMonoManager();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, GetMonoManager()) << "a new manager answers before any reload";
    EXPECT_EQ(nullptr, second->GetAssemblyImage(0));
    EXPECT_EQ(nullptr, second->GetCommonClasses().monoBehaviour);
    DestroySingleObject(second);
    EXPECT_FALSE(MonoManagerExists()) << "a destroyed manager left its slot filled";

    // Destroying the second manager emptied the slot and did not bring the earlier one back, so
    // this has to be done by hand. Otherwise later tests would find no manager.
    SetManagerPtrInContext(ManagerContext::kMonoManager, &Manager());
    Manager().RebuildClassIDTables();
}

TEST_F(MonoManagerTest, ScriptCacheMapKeepsTheFirstEntryOfAHash)
{
    MonoScriptCache* first = DUROZ_NEW(MonoScriptCache, kMemScriptManager)(41);
    MonoScriptCache* second = DUROZ_NEW(MonoScriptCache, kMemScriptManager)(41);
    EXPECT_EQ(nullptr, Manager().FindScriptCache(41));
    Manager().RegisterScriptCache(first);
    // Both entries carry the hash 41. The map keeps the one it has and takes no reference to the
    // other, which stays with the test.
    Manager().RegisterScriptCache(second);
    EXPECT_EQ(first, Manager().FindScriptCache(41));
    EXPECT_EQ(nullptr, Manager().FindScriptCache(42));

    // The second was never in the map: its only reference goes, and so does it.
    second->Release();
    // The entry that was refused has the same hash as the one in the map, so its end must not
    // remove anything by hash alone.
    EXPECT_EQ(first, Manager().FindScriptCache(41));
    // Nobody but the map holds the first: letting go of the map's reference destroys it.
    Manager().ReleaseScriptCache(41);
    EXPECT_EQ(nullptr, Manager().FindScriptCache(41));
}

TEST_F(MonoManagerTest, ScriptCacheEntryLivesWhileAnyHolderRemains)
{
    // A new entry carries the reference the map will own; each holder adds its own.
    MonoScriptCache* entry = DUROZ_NEW(MonoScriptCache, kMemScriptManager)(77);
    entry->Retain();
    EXPECT_EQ(entry, Manager().FindScriptCache(77));
    EXPECT_EQ(2, entry->GetReferenceCount());
    entry->Retain();
    EXPECT_EQ(3, entry->GetReferenceCount());

    entry->Release();
    EXPECT_EQ(entry, Manager().FindScriptCache(77)) << "released while another holder remains";
    EXPECT_EQ(2, entry->GetReferenceCount());

    // The last outside holder goes: the map lets go and the entry is destroyed (ASan would see
    // a leak or a second free).
    entry->Release();
    EXPECT_EQ(nullptr, Manager().FindScriptCache(77));
}

// One thread takes and lets go of the entry over and over, the other holds it and takes it
// again: a look-up never takes an entry that a last release is freeing (ASan sees any such use).
TEST_F(MonoManagerTest, ScriptCacheEntriesSurviveAcquiresAndReleasesOnTwoThreads)
{
    // With a null class both threads work on the same hash and so meet at the same entry.
    const int32_t hash = GetScriptClassHash(nullptr);
    // The map must not know this hash yet, or the last check of the test would say nothing about
    // the releases made here.
    ASSERT_EQ(nullptr, Manager().FindScriptCache(hash));
    // Atomic because both threads may set it.
    std::atomic<bool> failed(false);
    // A thread with hold set keeps a reference from one round to the next. The other lets go in
    // each round, so while the holder has not started yet or has already ended, its release can be
    // the last one, which is the moment a look-up must not collide with.
    auto cycle = [&failed](int rounds, bool hold) {
        MonoScriptCache* held = hold ? AcquireMonoScriptCache(nullptr, 0, nullptr) : nullptr;
        for (int i = 0; i < rounds; i++)
        {
            MonoScriptCache* entry = AcquireMonoScriptCache(nullptr, 0, nullptr);
            // Two is the least count possible: the map's reference and the one just taken. Reading
            // count and hash also touches the entry's memory, which exposes an entry that has been
            // freed.
            if (entry == nullptr || entry->GetReferenceCount() < 2 || entry->GetHash() != GetScriptClassHash(nullptr))
                failed = true;
            if (hold)
            {
                // The new reference was taken before the old one is given up, so this thread never
                // lets the count fall to the map's reference alone between two rounds.
                held->Release();
                held = entry;
            }
            else if (entry != nullptr)
                entry->Release();
        }
        if (held != nullptr)
            held->Release();
    };
    std::thread churn(cycle, 20000, false);
    std::thread holder(cycle, 20000, true);
    // The flag is captured by reference and the last releases happen inside the threads, so both
    // have to end before the flag and the map are looked at.
    churn.join();
    holder.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(nullptr, Manager().FindScriptCache(hash)) << "the last release empties the map";
}

TEST_F(MonoManagerTest, InstantiateClassRunsNoConstructor)
{
    // A null class is answered with null.
    EXPECT_EQ(nullptr, Manager().InstantiateClass(nullptr));
    MonoObject* object = Manager().InstantiateClass(TestClass("ConstructorRecorder"));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(TestClass("ConstructorRecorder"), mono_object_get_class(object));
    // Nothing was recorded, so the object was allocated without its constructor being run.
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(MonoManagerTest, ClassIDTableGivesTheNearestManagedClass)
{
    struct Case
    {
        int classID;
        const char* managedClass;
    };
    const Case cases[] = {
        { kClassID_Object, "RivizAdudiv.Object" },
        { kClassID_GameObject, "RivizAdudiv.GameObject" },
        { kClassID_Transform, "RivizAdudiv.Transform" },
        { kClassID_Camera, "RivizAdudiv.Camera" },
        { kClassID_RenderTexture, "RivizAdudiv.RenderTexture" },
        { kClassID_Texture2D, "RivizAdudiv.Texture2D" },
        { kClassID_MonoBehaviour, "RivizAdudiv.MonoBehaviour" },
        { kClassID_Light, "RivizAdudiv.Light" },
        { kClassID_Cubemap, "RivizAdudiv.Cubemap" },
        // No managed class of their own: the nearest engine base that has one.
        { kClassID_Pipeline, "RivizAdudiv.Component" },
        { kClassID_Projector, "RivizAdudiv.Projector" },
        { kClassID_HaloLayer, "RivizAdudiv.Behaviour" },
        { kClassID_MonoScript, "RivizAdudiv.TextAsset" },
        { kClassID_MonoManager, "RivizAdudiv.Object" },
    };
    // Names are compared instead of pointers, so a mismatch prints the class that was found.
    for (const Case& c : cases)
        EXPECT_EQ(c.managedClass, ClassName(Manager().ClassIDToScriptingClass(c.classID))) << "class ID " << c.classID;
    // The table has as many entries as there are engine classes, so the ones that borrow the
    // managed class of a base are entered as well.
    EXPECT_EQ((size_t)GetClassCount(), Manager().GetClassIDTable().size());
}

TEST_F(MonoManagerTest, ReverseTableKnowsOnlyClassesUnderTheirOwnName)
{
    // The way back does not follow the borrowing: Component gives its own ID although Pipeline is
    // mapped to it too, and a class that belongs to no engine class gives -1.
    struct Case
    {
        MonoClass* klass;
        int classID;
    };
    // TestClass("Camera") shares its name with an engine class but comes from the test assembly,
    // so the name alone must not decide. DerivedBehaviour shows that a script class is not given
    // the ID of its base.
    const Case cases[] = {
        { EngineClass("Object"), kClassID_Object },
        { EngineClass("Component"), kClassID_Component },
        { EngineClass("Transform"), kClassID_Transform },
        { EngineClass("MonoBehaviour"), kClassID_MonoBehaviour },
        { EngineClass("RenderTexture"), kClassID_RenderTexture },
        { EngineClass("Texture2D"), kClassID_Texture2D },
        // No engine class of this name.
        { EngineClass("ScriptableObject"), -1 },
        { TestClass("DerivedBehaviour"), -1 },
        { TestClass("Camera"), -1 },
        { EngineClass("Vector3"), -1 },
        { nullptr, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classID, Manager().ClassIDFromScriptingClass(c.klass)) << ClassName(c.klass);
}

TEST_F(MonoManagerTest, WrapperObjectsByClassID)
{
    MonoObject* transform = CreateScriptingObjectForClassID(kClassID_Transform);
    EXPECT_EQ("RivizAdudiv.Transform", ClassName(GetScriptingObjectClass(transform)));
    EXPECT_EQ(0, GetInstanceIDFromScriptingWrapper(transform)) << "unbound until the binding";
    // Pipeline has no managed class of its own, so its wrapper is made from the class the table
    // borrowed for it.
    EXPECT_EQ("RivizAdudiv.Component", ClassName(GetScriptingObjectClass(CreateScriptingObjectForClassID(kClassID_Pipeline))));
    // No class with that ID.
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(7));
    // A negative ID and a very large one must be turned down as well, and not be used to reach
    // into a table.
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(-1));
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(100000));
}

TEST_F(MonoManagerTest, CommonClassesHoldEveryEntryTheEngineAssemblyHas)
{
    const CommonScriptingClasses& common = Manager().GetCommonClasses();
    // Reads two things in step: entry i of the description table says how something is looked up,
    // and the same index in the common classes gives what was found. The kind decides whether a
    // null is an error, allowed or required.
    for (int i = 0; i < kCommonScriptingClassCount; i++)
    {
        const CommonScriptingEntry& entry = kCommonScriptingEntries[i];
        // Untyped because an entry is a class for some kinds and a ScriptingMethod for others; the
        // kind tells which of the casts below is right.
        const void* value = GetCommonScriptingEntry(common, i);
        switch (entry.kind)
        {
            case kCommonRequiredClass:
            case kCommonEngineAttribute:
                // Has to stop the test on null, since the value is handed to the runtime right
                // after. The same holds for the other assertions in this switch.
                ASSERT_NE(nullptr, value) << "entry " << i << " " << entry.className;
                EXPECT_STREQ(entry.className, mono_class_get_name((MonoClass*)value)) << "entry " << i;
                EXPECT_STREQ(entry.nameSpace, mono_class_get_namespace((MonoClass*)value)) << "entry " << i;
                break;
            case kCommonRequiredMethod:
            {
                ASSERT_NE(nullptr, value) << "entry " << i << " " << entry.className << "." << entry.methodName;
                // The entry is the engine's ScriptingMethod, so name and class are read from the
                // runtime method inside it.
                MonoMethod* method = ((const ScriptingMethod*)value)->method;
                EXPECT_STREQ(entry.methodName, mono_method_get_name(method)) << "entry " << i;
                EXPECT_STREQ(entry.className, mono_class_get_name(mono_method_get_class(method))) << "entry " << i;
                break;
            }
            case kCommonSingleArray:
                // The runtime keeps one class per element type and rank, so asking again gives the
                // same pointer and the two can be compared directly.
                EXPECT_EQ((const void*)mono_array_class_get(mono_get_single_class(), 1), value) << "entry " << i;
                break;
            case kCommonOptionalClass:
                // Found exactly when the engine assembly has the class (Mesh does, physics,
                // networking, terrain and iAd classes do not).
                EXPECT_EQ((const void*)mono_class_from_name(TheHostedRuntime().engine, entry.nameSpace, entry.className), value)
                    << "entry " << i << " " << entry.className;
                break;
            case kCommonOptionalMethod:
            {
                // Found exactly when the engine assembly's class has the method.
                MonoClass* klass = mono_class_from_name(TheHostedRuntime().engine, entry.nameSpace, entry.className);
                // The -1 leaves the number of parameters open, so a method of that name is
                // accepted whatever it takes. A missing class is treated like a missing method.
                MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, entry.methodName, -1) : nullptr;
                // Null is the right value in this case. The break in this block leaves the whole
                // switch, so the assertion below is not reached.
                if (method == nullptr)
                {
                    EXPECT_EQ(nullptr, value) << "entry " << i << " " << entry.className << "." << entry.methodName;
                    break;
                }
                ASSERT_NE(nullptr, value) << "entry " << i << " " << entry.className << "." << entry.methodName;
                EXPECT_EQ(method, ((const ScriptingMethod*)value)->method) << "entry " << i;
                break;
            }
            // Entries of this kind may have no class name, so it is tested before it is printed.
            default:
                // Classes of modules this engine assembly does not have (physics, networking,
                // terrain, iAd, Game Center), and the entries no engine code reads.
                EXPECT_EQ(nullptr, value) << "entry " << i << " " << (entry.className != nullptr ? entry.className : "");
                break;
        }
    }
    // A few by name, against the index the engine reads them at.
    EXPECT_EQ(EngineClass("MonoBehaviour"), GetCommonScriptingEntry(common, 0));
    EXPECT_EQ(EngineClass("LayerMask"), GetCommonScriptingEntry(common, 21));
    EXPECT_EQ(mono_get_single_class(), GetCommonScriptingEntry(common, 34));
    EXPECT_EQ(EngineClass("Object"), GetCommonScriptingEntry(common, 51));
    EXPECT_EQ(EngineClass("Mesh"), common.mesh);
    // Two separate entries hold the same class.
    EXPECT_EQ(common.guiEvent, common.guiEventCopy);
    EXPECT_EQ(common.setProjectFolder, GetCommonScriptingEntry(common, 99));
    EXPECT_EQ(nullptr, GetCommonScriptingEntry(common, 100));
    EXPECT_EQ(nullptr, GetCommonScriptingEntry(common, 101));
    EXPECT_EQ(common.fireInterstitialWasLoaded, GetCommonScriptingEntry(common, 128));
}

TEST_F(MonoManagerTest, ResolvingTheCommonClassesAgainLogsNothingAndSetsTheProjectFolder)
{
    // The directory belongs to the whole process, so it is saved here and put back before the log
    // is checked.
    core::string saved = GetCurrentDirectoryString();
    LogEntryRecorder log;
    SetCurrentDirectory("/data/folder");
    // Changing the directory does not reach the managed field by itself. It is this call that
    // passes the folder on, with a slash added: "/data/folder" becomes "/data/folder/".
    Manager().SetupCommonClasses();
    EXPECT_EQ("/data/folder/", ProjectFolder());
    SetCurrentDirectory("");
    Manager().SetupCommonClasses();
    EXPECT_EQ("", ProjectFolder()) << "nothing is appended to an empty folder";
    SetCurrentDirectory(saved);
    EXPECT_EQ(0u, log.Entries().size()) << log.Describe();
}

TEST_F(MonoManagerTest, SearchFoldersArePlatformCode)
{
    struct Case
    {
        std::string path;
        bool platform;
    };
    std::string engineFolder = EngineManagedFolder();
    std::string backslashed = engineFolder;
    // Writes the same folder with backslashes, to show that both spellings are taken for one
    // folder.
    for (char& c : backslashed)
        c = c == '/' ? '\\' : c;
    // A file counts only when it lies directly in one of the search folders: "/sub/Other.dll"
    // below the engine folder does not, nor does a bare file name or an empty path.
    const Case cases[] = {
        { engineFolder + "/mscorlib.dll", true },
        { FixtureManagedFolder() + "/TestShadow.dll", true },
        { backslashed + "\\mscorlib.dll", true },
        { engineFolder + "/sub/Other.dll", false },
        { "/tmp/Other.dll", false },
        { "Other.dll", false },
        { "", false },
    };
    for (const Case& c : cases)
    {
        // A new capture for each path, so that the text compared below comes from a single call.
        ConsoleCapture console;
        EXPECT_EQ(c.platform, IsPlatformAssemblyPath(c.path.c_str())) << c.path;
        // The path is printed just as it was given, so the backslashes of the third case stay in
        // the message.
        std::string expected = (c.platform ? "Platform assembly: " : "Non platform assembly: ") + c.path + " (this message is harmless)\n";
        EXPECT_EQ(expected, console.Text());
    }
}

TEST_F(MonoManagerTest, AssemblyPathsAreRelativeToTheDataFolder)
{
    EXPECT_EQ("Managed/RivizAdudiv.dll", std::string(Manager().GetAssemblyPath(0).c_str()));
    EXPECT_EQ("Managed/TestShadow.dll", std::string(Manager().GetAssemblyPath(2).c_str()));
    // An index without a name gives an empty path and not a bare "Managed/".
    EXPECT_EQ("", std::string(Manager().GetAssemblyPath(3).c_str()));
}

namespace
{
    // A manager of its own for the transfers, leaving the process's manager in slot 5.
    class MonoManagerTransferTest : public MonoManagerTest
    {
    protected:
        // Creating a manager puts it into the slot, so the shared one is put back at once and the
        // new one lives on without a place in the context.
        MonoManager* MakeDetachedManager()
        {
            MonoManager* manager = CreateMonoManager();
            SetManagerPtrInContext(ManagerContext::kMonoManager, &Manager());
            return manager;
        }
        void TearDown() override
        {
            // The destruction comes first because it can leave the slot empty. Only then is the
            // shared manager put back, and the tables are rebuilt last, when it can be found
            // again.
            for (MonoManager* manager : m_Made)
                DestroySingleObject(manager);
            SetManagerPtrInContext(ManagerContext::kMonoManager, &Manager());
            Manager().RebuildClassIDTables();
        }
        // The fixture keeps ownership: TearDown destroys the manager, so a test must not do it.
        MonoManager* Make()
        {
            m_Made.push_back(MakeDetachedManager());
            return m_Made.back();
        }
        // Gives the IDs in the order of the set, which is ascending whatever the order of
        // insertion: 10, 2, 6 comes out as 2, 6, 10.
        static std::vector<int> ScriptIDs(MonoManager& manager)
        {
            std::vector<int> ids;
            for (const PPtr<MonoScript>& script : manager.GetScripts())
                ids.push_back(script.GetInstanceID());
            return ids;
        }
        std::vector<MonoManager*> m_Made;
    };

    // Notes each ID it is asked about and answers with a different one, so a test can tell that a
    // reference was visited and also that the answer was stored. 4 becomes 1004.
    class RemapByAdding : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, int) override
        {
            seen.push_back(instanceID);
            return instanceID + 1000;
        }
        std::vector<int> seen;
    };
}

TEST_F(MonoManagerTransferTest, ScriptsAndAssemblyNamesSurviveWriteAndRead)
{
    MonoManager* source = Make();
    // Inserted out of order, so that the expected bytes prove the order of the set and not that of
    // the insertions.
    source->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(10));
    source->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(2));
    source->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(6));
    ScriptingAssemblyNames names;
    names.push_back("RivizAdudiv.dll");
    // An empty name must keep its place, because the position of a name in the list is its index.
    names.push_back("");
    names.push_back("Game.dll");
    source->SetAssemblyNames(names);

    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetCachedWriter(sink);
        source->VirtualRedirectTransfer(transfer);
        // The bytes are compared only after the writer has finished successfully.
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // Count 3, then (instance ID, 0) per reference in set order; count 3, then each string
    // as length and bytes, aligned to 4.
    const uint8_t expected[] = {
        3,
        0,
        0,
        0,
        2,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        6,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        10,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        3,
        0,
        0,
        0,
        15,
        0,
        0,
        0,
        'R',
        'i',
        'v',
        'i',
        'z',
        'A',
        'd',
        'u',
        'd',
        'i',
        'v',
        '.',
        'd',
        'l',
        'l',
        0,
        0,
        0,
        0,
        0,
        8,
        0,
        0,
        0,
        'G',
        'a',
        'm',
        'e',
        '.',
        'd',
        'l',
        'l',
    };
    // The references take 4 + 3 * 8 = 28 bytes. The names take 4 for the count, 4 + 15 + 1 of
    // padding for the first, 4 for the empty one and 4 + 8 for the last, which makes 68 in all.
    // The size must match before memcmp may read that many bytes.
    ASSERT_EQ(sizeof(expected), bytes.size());
    EXPECT_EQ(0, memcmp(expected, bytes.data(), sizeof(expected)));

    MonoManager* target = Make();
    // This reference is not in the data, so it must be gone after reading.
    target->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(99));
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
        target->VirtualRedirectTransfer(transfer);
        // Reading has to end exactly at the last byte; a wrong size or a missed alignment would
        // leave it somewhere else.
        EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    }
    // The additional parentheses keep the commas in the braces from being taken for separators of
    // macro arguments.
    EXPECT_EQ((std::vector<int>{ 2, 6, 10 }), ScriptIDs(*target)) << "reading empties the set first";
    ASSERT_EQ(3u, target->GetAssemblyNames().size());
    EXPECT_EQ("RivizAdudiv.dll", std::string(target->GetAssemblyNames()[0].c_str()));
    EXPECT_EQ("", std::string(target->GetAssemblyNames()[1].c_str()));
    EXPECT_EQ("Game.dll", std::string(target->GetAssemblyNames()[2].c_str()));
}

TEST_F(MonoManagerTransferTest, RemapVisitsEveryScriptReference)
{
    MonoManager* manager = Make();
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(4));
    manager->GetScripts().insert(PPtr<MonoScript>::FromInstanceID(8));
    RemapByAdding functor;
    PPtrRemapTransfer transfer(0, &functor, true);
    // The same entry point as for writing and reading; the kind of transfer passed in decides what
    // happens to the fields.
    manager->VirtualRedirectTransfer(transfer);
    EXPECT_EQ((std::vector<int>{ 4, 8 }), functor.seen);
    // The answers have replaced the old references, 4 + 1000 and 8 + 1000, and neither of the old
    // IDs is left in the set.
    EXPECT_EQ((std::vector<int>{ 1004, 1008 }), ScriptIDs(*manager));
}

TEST_F(MonoManagerTransferTest, TypeTreeDescribesScriptsAndAssemblyNames)
{
    MonoManager* manager = Make();
    TypeTree tree;
    GenerateTypeTree(*manager, tree);
    EXPECT_EQ("Base", std::string(tree.m_Name.c_str()));
    EXPECT_EQ("MonoManager", std::string(tree.m_Type.c_str()));
    EXPECT_EQ(2, tree.m_Version);
    // The scripts and the assembly names are the only nodes directly below the root.
    ASSERT_EQ(2u, tree.m_Children.size());
    struct Case
    {
        const char* path;
        const char* type;
    };
    // A path goes from the root downwards with dots between the names. A container has an Array
    // node below it that holds size and data, and a string is such a container too, which is why
    // the last path goes through Array.data twice.
    const Case cases[] = {
        { "m_Scripts", "set" },
        { "m_Scripts.Array", "Array" },
        { "m_Scripts.Array.size", "int" },
        { "m_Scripts.Array.data", "PPtr<MonoScript>" },
        { "m_Scripts.Array.data.m_FileID", "int" },
        { "m_Scripts.Array.data.m_PathID", "int" },
        { "m_AssemblyNames", "vector" },
        { "m_AssemblyNames.Array.data", "string" },
        { "m_AssemblyNames.Array.data.Array.data", "char" },
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, c.path);
        // The node is read on the next line, so a path that is not found has to end the test here.
        ASSERT_NE(nullptr, node) << c.path;
        EXPECT_EQ(c.type, std::string(node->m_Type.c_str())) << c.path;
    }
}
