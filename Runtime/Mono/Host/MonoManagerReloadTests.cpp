/*
 * Checks what a scripting manager loads, prints, logs and resolves when it reloads its assemblies,
 * and what a second reload does to wrappers and bound behaviours. A test makes one fixture folder
 * the current directory, builds a manager from a list of assembly names, reloads it, and then
 * compares the captured console lines, the log entries and the manager's tables. Folder, manager
 * and recorder have to be set up before the reload, since the assembly paths are resolved against
 * the current directory and output is only seen while something captures it. The runtime and the
 * current directory are shared by the whole process, so the fixture skips a test when the runtime
 * was started in another mode.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"

// The assembly reload as the player runs it: the runtime holds no assemblies until a scripting
// manager loads them from the "Managed" folder of the current data folder. Each data folder is a
// fixture of the build (Tests/Managed/CMakeLists.txt).
namespace
{
    using Lines = std::vector<std::string>;

    // The helpers are static and keep nothing between calls. The one thing the fixture remembers
    // is the directory that has to be put back after the test.
    class ScriptAssemblyReloadTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The call can hand back a runtime that was already started in another mode, so the
            // mode is compared before anything else is asserted. Such a process reports a skip and
            // not a failure.
            HostedRuntime& runtime = StartHostedRuntime(kHostedBare);
            if (runtime.mode != kHostedBare)
                GTEST_SKIP() << "the runtime of this process holds assemblies already; run one test per process";
            ASSERT_TRUE(runtime.started) << runtime.startUpOutput;
            // Saved before the test body calls UseDataFolder, which replaces the current directory
            // of the whole process.
            m_SavedDirectory = GetCurrentDirectoryString();
        }

        void TearDown() override
        {
            SetCurrentDirectory(m_SavedDirectory);
        }

        // The data folder of the fixture, made the current directory as start-up does.
        static std::string UseDataFolder(const char* fixture)
        {
            std::string folder = TestBuildFolder() + "/fixtures/" + fixture;
            // Has to happen before the reload: the manager names its files relatively, as in
            // "Managed/RivizAdudiv.dll", and they are found under the current directory. The
            // returned folder is what the tests put in front of the absolute paths they expect.
            SetCurrentDirectory(folder.c_str());
            return folder;
        }

        // The position of a name is the index under which its image is asked for later. With {
        // "RivizAdudiv.dll", "Unused.dll", "TestShadow.dll" } the last one is image 2, so a name
        // that is never loaded still has to be listed to keep the ones behind it in place. No
        // assembly is loaded yet when this returns.
        static MonoManager* MakeManager(const Lines& names)
        {
            MonoManager* manager = CreateMonoManager();
            ScriptingAssemblyNames list;
            for (const std::string& name : names)
                list.push_back(name.c_str());
            manager->SetAssemblyNames(list);
            return manager;
        }

        // Reloads with the console captured; answers whether the reload failed.
        static bool ReloadCapturingConsole(MonoManager& manager, std::string& console)
        {
            // The capture must exist before the reload starts, or the Begin line would be lost,
            // and its text is copied out while it is still alive.
            ConsoleCapture capture;
            const bool failed = manager.ReloadAssembly();
            console = capture.Text();
            return failed;
        }

        // The reload's own lines, in the order printed.
        static Lines ReloadLines(const std::string& console)
        {
            Lines lines;
            std::istringstream in(console);
            std::string line;
            while (std::getline(in, line))
            {
                // rfind with a start position of 0 can match only at the beginning, which makes
                // each call a prefix test. The slash in "Loading /" admits only lines with an
                // absolute path. Other output of the runtime is dropped, so the line counts in the
                // tests are counts of these four kinds alone.
                if (line.rfind("Begin MonoManager ReloadAssembly", 0) == 0 || line.rfind("Loading /", 0) == 0 ||
                    line.rfind("Failed loading assembly", 0) == 0 || line.rfind("- Completed reload", 0) == 0)
                    lines.push_back(line);
            }
            return lines;
        }

        // "- Completed reload, in %6.3f seconds": at least six characters, three decimals.
        static bool IsCompletedLine(const std::string& line)
        {
            const std::string prefix = "- Completed reload, in ";
            const std::string suffix = " seconds";
            // The size is checked first because the subtractions here and in the substr below are
            // unsigned and would wrap around on a shorter line. The 6 is the least width of %6.3f.
            if (line.size() < prefix.size() + 6 + suffix.size() || line.compare(0, prefix.size(), prefix) != 0 ||
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
                return false;
            // "- Completed reload, in  0.012 seconds" leaves " 0.012" here, with the padding blank
            // still in front.
            std::string number = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
            size_t dot = number.find('.');
            // In " 0.012" the dot is at 2, and 6 - 2 - 1 gives the three decimals asked for.
            if (dot == std::string::npos || number.size() - dot - 1 != 3)
                return false;
            // A dot is known to be present, so there is a character that is not a blank and first
            // is a valid index.
            size_t first = number.find_first_not_of(' ');
            for (size_t i = first; i < number.size(); i++)
            {
                // Only the leading blanks were passed over, so a sign, a letter or a blank further
                // in makes the line invalid.
                if (i != dot && (number[i] < '0' || number[i] > '9'))
                    return false;
            }
            // At least one digit must stand before the dot: in "  .012" both first and dot are 2,
            // and the line is turned down.
            return first < dot;
        }

        // Asks the runtime and not the manager, so an assembly that was loaded without getting a
        // place in the manager's table is noticed too. The look-up loads nothing by itself. The
        // name is the simple one, without ".dll".
        static bool IsLoaded(const char* assemblyName)
        {
            MonoAssemblyName* name = mono_assembly_name_new(assemblyName);
            MonoAssembly* assembly = mono_assembly_loaded(name);
            mono_assembly_name_free(name);
            return assembly != nullptr;
        }

        // Fits static methods without parameters that return a string: the look-up asks for zero
        // parameters, the call passes no object, and the result is cast unchecked. A managed
        // exception is handed back in raised and fails the test, where it would otherwise unwind
        // through this native code.
        static std::string CallText(MonoClass* klass, const char* method)
        {
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(klass, method, 0), nullptr, nullptr, &raised);
            EXPECT_EQ(nullptr, raised);
            return ScriptingStringToUTF8((MonoString*)result).c_str();
        }

        static std::string ProjectFolder(MonoManager& manager)
        {
            MonoClass* klass = manager.FindEngineClass("StackTraceUtility", false);
            MonoClassField* field = mono_class_get_field_from_name(klass, "projectFolder");
            MonoString* value = nullptr;
            // A static field's value belongs to a class within a domain, so it is read through the
            // vtable for the current domain. For a reference field the runtime stores the object
            // pointer, which is why the address of value is passed.
            mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), field, &value);
            return ScriptingStringToUTF8(value).c_str();
        }

        core::string m_SavedDirectory;
    };
}

TEST_F(ScriptAssemblyReloadTest, LoadsTheEngineAssemblyFirstThenTheListedOnesThatExist)
{
    std::string data = UseDataFolder("reload");
    // Index 1 is never loaded, even when its file exists; "Absent.dll" has no file; Unlisted.dll
    // lies in the folder without being listed.
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll", "Corrupt.dll", "TestShadow.dll", "Absent.dll", "TestBehaviours.dll" });
    // Recording starts before the reload, so that any error logged while assemblies are loaded and
    // classes are resolved counts against the zero entries expected below.
    LogEntryRecorder log;
    std::string console;
    {
        ConsoleCapture capture;
        // No explicit call of ReloadAssembly is made here: the captured lines prove that awaking
        // the manager runs the reload.
        manager->AwakeFromLoad(kAwakeLoadedOnMainThread);
        console = capture.Text();
    }

    Lines lines = ReloadLines(console);
    // One Begin line, three loads and the completion line make five. The entries at index 1 and 3
    // are passed over without a line of their own. The assertion also guards the indexing that
    // follows.
    ASSERT_EQ(5u, lines.size()) << console;
    EXPECT_EQ("Begin MonoManager ReloadAssembly", lines[0]);
    EXPECT_EQ("Loading " + data + "/Managed/RivizAdudiv.dll into Duroz Child Domain", lines[1]);
    EXPECT_EQ("Loading " + data + "/Managed/TestShadow.dll into Duroz Child Domain", lines[2]);
    EXPECT_EQ("Loading " + data + "/Managed/TestBehaviours.dll into Duroz Child Domain", lines[3]);
    EXPECT_TRUE(IsCompletedLine(lines[4])) << lines[4];
    // Every class and method the engine resolves by name was found.
    EXPECT_EQ(0u, log.Entries().size()) << log.Describe();

    EXPECT_NE(nullptr, manager->GetAssemblyImage(0));
    // A skipped name leaves a null at its index and does not move the later images down:
    // TestBehaviours.dll is found at 4, not at 2.
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(1));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(2));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(3));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(4));
    EXPECT_FALSE(IsLoaded("Unlisted"));
    EXPECT_STREQ("RivizAdudiv", mono_image_get_name(manager->GetAssemblyImage(0)));

    // The class tables and the fixed classes come from the loaded engine assembly.
    MonoClass* transform = mono_class_from_name(manager->GetAssemblyImage(0), "RivizAdudiv", "Transform");
    // The table is checked in both directions against a class fetched straight from the image, so
    // an error shared by both look-ups would still show.
    EXPECT_EQ(transform, manager->ClassIDToScriptingClass(kClassID_Transform));
    EXPECT_EQ(kClassID_Transform, manager->ClassIDFromScriptingClass(transform));
    EXPECT_EQ(mono_class_from_name(manager->GetAssemblyImage(0), "RivizAdudiv", "MonoBehaviour"), manager->GetCommonClasses().monoBehaviour);
    EXPECT_NE(nullptr, manager->GetCommonClasses().layerMask);
    // This call takes no manager, so it also shows that the manager made by this test is the one
    // the engine consults.
    EXPECT_EQ("GameObject", std::string(mono_class_get_name(GetScriptingObjectClass(CreateScriptingObjectForClassID(kClassID_GameObject)))));

    // The engine's hooks ran: the unhandled-exception catcher and the project folder.
    MonoClass* catchers = manager->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "UnhandledCatchers");
    ASSERT_NE(nullptr, catchers);
    EXPECT_EQ("UnhandledExceptionHandler.HandleUnhandledException", CallText(catchers, "Names"));
    // The managed side keeps the folder with a closing slash, which data does not have.
    EXPECT_EQ(data + "/", ProjectFolder(*manager));

    // The class library's console writes to the engine's console, unchanged.
    MonoClass* systemConsole = mono_class_from_name(mono_get_corlib(), "System", "Console");
    MonoMethod* writeLine = nullptr;
    void* iterator = nullptr;
    // The iterator has to start as null; the runtime keeps its place in it from call to call and
    // returns null after the last method.
    while (MonoMethod* method = mono_class_get_methods(systemConsole, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        void* parameters = nullptr;
        // Console.WriteLine has several overloads with one parameter, so name and count do not
        // single out the string one. The count is tested before the type because without a
        // parameter there would be no type to read.
        if (strcmp(mono_method_get_name(method), "WriteLine") == 0 && mono_signature_get_param_count(signature) == 1 &&
            mono_type_get_type(mono_signature_get_params(signature, &parameters)) == MONO_TYPE_STRING)
            writeLine = method;
    }
    ASSERT_NE(nullptr, writeLine);
    ConsoleCapture capture;
    // A reference argument is passed as the object pointer itself; only value types would need the
    // address of their value.
    void* arguments[] = { mono_string_new(mono_domain_get(), "x") };
    mono_runtime_invoke(writeLine, nullptr, arguments, nullptr);
    // The newline is the one WriteLine adds; nothing else may be put around the text.
    EXPECT_EQ("x\n", capture.Text());
}

TEST_F(ScriptAssemblyReloadTest, EngineAssemblyWithoutLayerMaskLogsExactlyThatType)
{
    UseDataFolder("reload_nolayermask");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll" });
    LogEntryRecorder log;
    // False is the answer of a reload that succeeded. A type that cannot be found is logged but
    // does not make the reload fail.
    EXPECT_FALSE(manager->ReloadAssembly());

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    // Exactly one entry also proves that the absent optional classes and the unused entries below
    // were passed over without a message.
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("Unable to find type [RivizAdudiv.dll]RivizAdudiv.LayerMask", entries[0].message);
    EXPECT_EQ(kLogModeError, entries[0].mode);

    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(nullptr, common.layerMask);
    // Resolving goes on after the missing type: the other entries are filled as usual and only
    // layerMask stays null.
    EXPECT_NE(nullptr, common.serializeField);
    EXPECT_NE(nullptr, common.renderTexture);
    // Optional entries are looked for silently: found where the assembly has them, else null.
    EXPECT_NE(nullptr, common.adBannerView);
    EXPECT_NE(nullptr, common.fireBannerWasClicked);
    EXPECT_NE(nullptr, common.fireBannerWasLoaded);
    EXPECT_EQ(nullptr, common.unused100);
    EXPECT_EQ(nullptr, common.unused101);
}

// The Game Center answers are looked for in the engine assembly only; without the class one line
// says so, and the records it would carry are looked for silently.
TEST_F(ScriptAssemblyReloadTest, EngineAssemblyWithoutTheGameCenterPlatformLogsExactlyThatType)
{
    UseDataFolder("reload_nosocial");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll" });
    LogEntryRecorder log;
    manager->ReloadAssembly();

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("Unable to find type [RivizAdudiv.dll]RivizAdudiv.SocialPlatforms.GameCenter.GameCenterPlatform", entries[0].message);
    EXPECT_EQ(kLogModeError, entries[0].mode);
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(nullptr, common.gameCenterPlatform);
    EXPECT_EQ(nullptr, common.gcScoreData);
    EXPECT_NE(nullptr, common.layerMask);
}

TEST_F(ScriptAssemblyReloadTest, EngineAssemblyWithoutAMethodLogsExactlyThatMethod)
{
    UseDataFolder("reload_nomethod");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll" });
    LogEntryRecorder log;
    EXPECT_FALSE(manager->ReloadAssembly());

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("Unable to find method CheckIsEditorScript in [RivizAdudiv.dll]RivizAdudiv.AttributeHelperEngine", entries[0].message);
    EXPECT_EQ(kLogModeError, entries[0].mode);
    // Only the entry of the missing method stays null, and the other methods are still resolved.
    // As with a missing class, the reload itself counts as successful.
    EXPECT_EQ(nullptr, manager->GetCommonClasses().checkIsEditorScript);
    EXPECT_NE(nullptr, manager->GetCommonClasses().invokeMember);
}

// Wrappers could not carry their object: the engine assembly is refused with one line, and
// nothing of it stays.
TEST_F(ScriptAssemblyReloadTest, EngineObjectWithoutItsPointerFieldIsRefused)
{
    UseDataFolder("reload_nocachedptr");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll" });
    LogEntryRecorder log;
    // Here the reload does fail, unlike with a missing class or method, which only costs one
    // entry.
    EXPECT_TRUE(manager->ReloadAssembly());

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("The engine assembly \"Managed/RivizAdudiv.dll\" cannot be used: it needs the IntPtr field m_CachedPtr of RivizAdudiv.Object",
              entries[0].message);
    EXPECT_EQ(kLogModeError, entries[0].mode);
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(0));
    EXPECT_TRUE(manager->GetClassIDTable().empty());
    // With the class table empty there is no managed class to instantiate, so the request is
    // answered with null.
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(kClassID_Transform));
}

TEST_F(ScriptAssemblyReloadTest, MissingEngineAssemblyStopsTheReload)
{
    UseDataFolder("reload_noengine");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll", "Unused.dll", "TestShadow.dll" });
    LogEntryRecorder log;
    std::string console;
    EXPECT_TRUE(ReloadCapturingConsole(*manager, console));
    // Neither a Loading line nor the completion line may appear, as the reload ends right after
    // the engine assembly has failed.
    EXPECT_EQ(Lines{ "Begin MonoManager ReloadAssembly" }, ReloadLines(console)) << console;

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size()) << log.Describe();
    EXPECT_EQ("Loading script assembly \"Managed/RivizAdudiv.dll\" failed!", entries[0].message);
    EXPECT_EQ(0x44, entries[0].mode);
    // The catcher is asked for after an engine-assembly load, whether or not it succeeded.
    EXPECT_EQ("Couldn't call method RegisterUECatcher because the class UnhandledExceptionHandler or method couldn't be found.", entries[1].message);

    EXPECT_FALSE(IsLoaded("TestShadow"));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(0));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2));
    EXPECT_TRUE(manager->GetClassIDTable().empty());
    EXPECT_EQ(nullptr, manager->ClassIDToScriptingClass(kClassID_Transform));
    EXPECT_EQ(nullptr, CreateScriptingObjectForClassID(kClassID_Transform));
    // Goes through the whole table, including core-library entries such as the one at index 34.
    // These would not need the engine assembly, so their being null shows that the fixed classes
    // are not resolved at all after this failure.
    for (int i = 0; i < kCommonScriptingClassCount; i++)
        EXPECT_EQ(nullptr, GetCommonScriptingEntry(manager->GetCommonClasses(), i)) << "entry " << i;
}

TEST_F(ScriptAssemblyReloadTest, CorruptListedAssemblyFailsAloneAndTheRestLoads)
{
    std::string data = UseDataFolder("reload");
    // Corrupt.dll has to stand at index 2 or later. At index 1 it would be passed over, as in the
    // first test, and its failure would never be seen.
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll", "Unused.dll", "Corrupt.dll", "TestShadow.dll" });
    LogEntryRecorder log;
    std::string console;
    // One assembly that fails makes the whole reload answer true, even though the ones behind it
    // are still loaded.
    EXPECT_TRUE(ReloadCapturingConsole(*manager, console));
    Lines lines = ReloadLines(console);
    ASSERT_EQ(5u, lines.size()) << console;
    EXPECT_EQ("Loading " + data + "/Managed/RivizAdudiv.dll into Duroz Child Domain", lines[1]);
    // The failure line carries the relative path, while the Loading lines carry the absolute one.
    EXPECT_EQ("Failed loading assembly Managed/Corrupt.dll", lines[2]);
    EXPECT_EQ("Loading " + data + "/Managed/TestShadow.dll into Duroz Child Domain", lines[3]);
    EXPECT_TRUE(IsCompletedLine(lines[4])) << lines[4];

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("Loading script assembly \"Managed/Corrupt.dll\" failed!", entries[0].message);
    EXPECT_EQ(0x44, entries[0].mode);
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(3));
}

TEST_F(ScriptAssemblyReloadTest, EmptyListLoadsNothingButStillPrintsBothLines)
{
    UseDataFolder("reload");
    MonoManager* manager = MakeManager({});
    LogEntryRecorder log;
    std::string console;
    // Having nothing to load is not a failure.
    EXPECT_FALSE(ReloadCapturingConsole(*manager, console));
    Lines lines = ReloadLines(console);
    ASSERT_EQ(2u, lines.size()) << console;
    EXPECT_EQ("Begin MonoManager ReloadAssembly", lines[0]);
    EXPECT_TRUE(IsCompletedLine(lines[1])) << lines[1];
    EXPECT_FALSE(IsLoaded("RivizAdudiv"));
    // Index 0 lies past the end of the empty list and is answered with null.
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(0));
    // The catcher is not asked for; the fixed classes are still resolved, against nothing.
    EXPECT_EQ(0, log.Count("Couldn't call method RegisterUECatcher because the class UnhandledExceptionHandler or method couldn't be found.", kLogModeError));
    // Only this one message is counted and not the whole log, because other engine types go
    // unfound here as well.
    EXPECT_EQ(1, log.Count("Unable to find type [RivizAdudiv.dll]RivizAdudiv.MonoBehaviour", kLogModeError)) << log.Describe();
    EXPECT_NE(nullptr, manager->GetCommonClasses().int32) << "core-library classes need no script assembly";
}

TEST_F(ScriptAssemblyReloadTest, SecondReloadDropsEveryWrapperAndReloadsAnyway)
{
    UseDataFolder("reload");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll" });
    ASSERT_FALSE(manager->ReloadAssembly());

    Object* gameObject = CreateObjectFromClassID(kClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    MonoObject* wrapper = GetScriptingObject(gameObject);
    ASSERT_NE(nullptr, wrapper);
    // The two objects are tied to managed code in different ways: the game object gets its wrapper
    // on request, the behaviour has an existing instance bound to it. The reload has to cut both
    // ties.
    Object* behaviour = CreateObjectFromClassID(kClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
    MonoObject* instance = InstantiateScriptingObject(manager->GetCommonClasses().monoBehaviour);
    ASSERT_EQ(instance, BindScriptingObject(instance, behaviour));
    // The reload drops the engine's own handles. Pinning keeps the collector from freeing or
    // moving the two objects, which are read through plain pointers afterwards.
    uint32_t pinned[2] = { mono_gchandle_new(wrapper, true), mono_gchandle_new(instance, true) };

    // Tables kept per class hear of the reload while the old classes and instances still stand.
    static Object* sBehaviour;
    static int sStillBound;
    // The hook below captures nothing, so what it works on has to be static. Plain assignments set
    // the values, so a repeated run in the same process starts from 0 again.
    sBehaviour = behaviour;
    sStillBound = 0;
    const ScriptClassLifetimeHooks savedHooks = GetScriptClassLifetimeHooks();
    // Adds 1 while the old instance is still bound and 100 once it is gone. A sum of 1 therefore
    // proves one call, made in time: no call gives 0, two early calls give 2, and a late one gives
    // 100.
    GetScriptClassLifetimeHooks().scriptClassesWillChange = []() { sStillBound += sBehaviour->GetCachedScriptingObject() != nullptr ? 1 : 100; };

    LogEntryRecorder log;
    // The complaint about a second call is only logged; the reload is carried out all the same and
    // answers false.
    EXPECT_FALSE(manager->ReloadAssembly());
    // The hooks are shared by the process, so they are put back before any check is made.
    GetScriptClassLifetimeHooks() = savedHooks;
    EXPECT_EQ(1, sStillBound);
    EXPECT_EQ(1, log.Count("Reload Assembly may not be called multiple times in the player", kLogModeError)) << log.Describe();
    // The behaviour still exists when the reload ends.
    EXPECT_EQ(1, log.Count("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0", kLogModeError)) << log.Describe();
    EXPECT_EQ(2u, log.Entries().size()) << log.Describe();

    // Both sides have to let go: the native object forgets its wrapper and handle, and the pointer
    // inside the wrapper is cleared, so managed code that still holds the wrapper cannot get to
    // the native object through it.
    EXPECT_EQ(nullptr, gameObject->GetCachedScriptingObject());
    EXPECT_EQ(0u, gameObject->GetScriptingGCHandle());
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(nullptr, behaviour->GetCachedScriptingObject());
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(instance));
    EXPECT_EQ(0, GetInstanceIDFromScriptingWrapper(instance));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(0));

    // Later requests make new wrappers.
    MonoObject* again = GetScriptingObject(gameObject);
    EXPECT_NE(nullptr, again);
    // The old wrapper is still pinned and its address cannot have been used again, so a different
    // pointer does mean a different object. The handles are freed only after this.
    EXPECT_NE(wrapper, again);
    mono_gchandle_free(pinned[0]);
    mono_gchandle_free(pinned[1]);
    DestroySingleObject(behaviour);
    DestroySingleObject(gameObject);
}

TEST_F(ScriptAssemblyReloadTest, BoundBehaviourLetsGoOfItsEntryAndRebindsToAFreshOne)
{
    UseDataFolder("reload");
    MonoManager* manager = MakeManager({ "RivizAdudiv.dll", "Corrupt.dll", "TestBehaviours.dll" });
    ASSERT_FALSE(manager->ReloadAssembly());
    MonoScript* script = CreateMonoScriptForClass(manager->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "LifecycleRecorder"));
    ASSERT_NE(nullptr, script);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(CreateObjectFromClassID(kClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(PPtr<MonoScript>(script));
    // A plain pointer that adds no reference. It can be read again after the reload because the
    // script still holds the entry then.
    MonoScriptCache* before = behaviour->GetScriptCache();
    ScriptingMethod* oldUpdate = behaviour->GetMethod(kSlotUpdate);
    MonoObject* oldInstance = behaviour->GetInstance();
    ASSERT_NE(nullptr, oldUpdate);
    ASSERT_NE(nullptr, oldInstance);
    // Keeps the old instance in place, so that its cleared fields can be read once the behaviour
    // has let go of it.
    const uint32_t pinned = mono_gchandle_new(oldInstance, true);

    {
        // The reload runs once per player; a second one only logs that it should not.
        LogEntryRecorder log;
        EXPECT_FALSE(manager->ReloadAssembly());
    }
    // Nothing of the old binding is left to read: the slots were released with the method cache.
    EXPECT_EQ(nullptr, behaviour->GetScriptCache());
    EXPECT_EQ(nullptr, behaviour->GetMethod(kSlotUpdate));
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_EQ(0, GetInstanceIDFromScriptingWrapper(oldInstance));
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(oldInstance));
    EXPECT_EQ(1, before->GetReferenceCount()) << "only the script holds the old entry";

    // The reload leaves the behaviour unbound. This call fetches a cache entry and an instance
    // again, and the method slots are filled along with them.
    behaviour->RebuildInstance(nullptr, nullptr);
    // Looked up after the second reload, so that the slot is compared with the class the manager
    // knows now.
    MonoClass* klass = manager->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "LifecycleRecorder");
    ASSERT_NE(nullptr, behaviour->GetScriptCache());
    EXPECT_NE(before, behaviour->GetScriptCache()) << "the stale entry was handed out again";
    ScriptingMethod* update = behaviour->GetMethod(kSlotUpdate);
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(mono_class_get_method_from_name(klass, "Update", 0), update->method);
    MonoClass* recorder = manager->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "Recorder");
    // Takes away whatever was recorded up to here, so that the next Take holds the Update call
    // alone.
    CallText(recorder, "Take");
    EXPECT_TRUE(behaviour->CallMethod(update));
    EXPECT_EQ("Update", CallText(recorder, "Take"));

    mono_gchandle_free(pinned);
    // The behaviour goes before the script it refers to.
    DestroySingleObject(behaviour);
    DestroySingleObject(script);
}
