#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report. So are coroutine records that a managed Coroutine object still
// owns at exit (its finalizer releases them, and the runtime runs none at exit; the mono heap
// is invisible to the leak checker): the live-record counts of the coroutine tests catch real
// leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\nleak:MonoBehaviour::StartCoroutineFromEnumerator\n";
}

namespace
{
    // The start-up's own root domain.
    class ScriptingRuntimeTest : public HostedRuntimeTest
    {
    protected:
        ScriptingRuntimeTest() { m_FreshDomain = false; }
    };

    std::string Where(MonoClass* klass)
    {
        MonoMethod* method = mono_class_get_method_from_name(klass, "Where", 0);
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, nullptr, &raised);
        return raised == nullptr ? ScriptingStringToUTF8((MonoString*)result).c_str() : "threw";
    }
}

TEST_F(ScriptingRuntimeTest, StartUpPrintsEverySearchPathThenTheConfigPath)
{
    std::string expected = "Mono path[0] = '" + EngineManagedFolder() + "'\n" +
        "Mono path[1] = '" + FixtureManagedFolder() + "'\n" +
        "Mono config path = '" + EngineManagedFolder() + "'\n";
    EXPECT_EQ(expected, TheHostedRuntime().startUpOutput);
}

TEST_F(ScriptingRuntimeTest, RootDomainIsTheDurozRootDomain)
{
    ASSERT_NE(nullptr, mono_domain_get());
    EXPECT_EQ(GetScriptingRootDomain(), mono_domain_get());
    EXPECT_STREQ("Duroz Root Domain", mono_domain_get_friendly_name(mono_domain_get()));
    EXPECT_STREQ("v2.0.50727", kScriptingRuntimeVersionRequested);
    EXPECT_STREQ("v4.0.30319", kScriptingRuntimeVersion);
}

TEST_F(ScriptingRuntimeTest, CoreLibraryComesFromTheManagedFolder)
{
    EXPECT_EQ(EngineManagedFolder() + "/mscorlib.dll", mono_image_get_filename(mono_get_corlib()));
}

TEST_F(ScriptingRuntimeTest, EngineAssemblyHasDebugInformationForStackTraces)
{
    MonoMethod* method = mono_class_get_method_from_name(EngineClass("StackTraceUtility"), "PostprocessStacktrace", 2);
    ASSERT_NE(nullptr, method);
    EXPECT_NE(nullptr, mono_debug_lookup_method(method)) << "no .mdb beside RivizAdudiv.dll";
    EXPECT_TRUE(mono_debug_enabled());
}

TEST_F(ScriptingRuntimeTest, PlatformFoldersAreTheSearchPaths)
{
    const ScriptingPathList* folders = GetScriptingPlatformFolders();
    ASSERT_NE(nullptr, folders);
    ASSERT_EQ(2u, folders->size());
    EXPECT_EQ(EngineManagedFolder(), (*folders)[0].c_str());
    EXPECT_EQ(FixtureManagedFolder(), (*folders)[1].c_str());
}

// The player's bring-up registers every call after the root domain is made and before any
// assembly loads; the host's own calls come last.
TEST_F(ScriptingRuntimeTest, CallsAreRegisteredAfterTheDomainAndBeforeTheEngineAssembly)
{
    const HostedRuntime& runtime = TheHostedRuntime();
    EXPECT_TRUE(runtime.bindingsRegisteredWithDomain);
    EXPECT_FALSE(runtime.engineAssemblyLoadedAtRegistration);
    EXPECT_NE(nullptr, mono_image_loaded("RivizAdudiv")) << "the probe would not see the engine assembly";
    EXPECT_GT(runtime.engineCallsBeforeTestCalls, 0u);
    EXPECT_EQ(runtime.engineCallsBeforeTestCalls, GetRegisteredScriptingInternalCalls().size()) << "a registration came after the bring-up";
}

TEST_F(ScriptingRuntimeTest, SecondStartIsRefusedAndChangesNothing)
{
    MonoDomain* domain = GetScriptingRootDomain();
    ScriptingPathList paths;
    paths.push_back("/nowhere");
    ConsoleCapture console;
    EXPECT_FALSE(InitializeScriptingRuntime(paths, "/nowhere"));
    EXPECT_EQ("", console.Text());
    EXPECT_EQ(domain, GetScriptingRootDomain());
    EXPECT_TRUE(IsScriptingRuntimeInitialized());
}

TEST_F(ScriptingRuntimeTest, FindClassByNamePrefersTheCoreLibraryThenLowerAssemblies)
{
    MonoManager* lookup = GetMonoManager();
    MonoClass* random = lookup->FindClassByName("System", "Random");
    ASSERT_NE(nullptr, random);
    EXPECT_EQ(mono_get_corlib(), mono_class_get_image(random));

    MonoClass* shadowed = lookup->FindClassByName("DurozTests", "Shadowed");
    ASSERT_NE(nullptr, shadowed);
    EXPECT_EQ("TestBehaviours", Where(shadowed));

    MonoClass* onlyInShadow = lookup->FindClassByName("DurozTests", "OnlyInShadow");
    ASSERT_NE(nullptr, onlyInShadow);
    EXPECT_EQ("TestShadow", Where(onlyInShadow));

    EXPECT_EQ(nullptr, lookup->FindClassByName("DurozTests", "Nope"));
}

TEST_F(ScriptingRuntimeTest, FindClassInAssemblyUsesTheNamedAssembly)
{
    MonoManager* lookup = GetMonoManager();
    EXPECT_EQ("TestShadow", Where(lookup->FindClassInAssembly("TestShadow.dll", "DurozTests", "Shadowed")));
    EXPECT_EQ("TestBehaviours", Where(lookup->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "Shadowed")));
    EXPECT_EQ(nullptr, lookup->FindClassInAssembly("TestShadow.dll", "DurozTests", "Counter"));

    // Not listed: an assembly the runtime loaded itself, named without its last ".dll".
    MonoClass* string = lookup->FindClassInAssembly("mscorlib.dll", "System", "String");
    EXPECT_EQ(mono_get_string_class(), string);
    EXPECT_EQ(nullptr, lookup->FindClassInAssembly("mscorlib.dll.dll", "System", "String"));
    EXPECT_EQ(nullptr, lookup->FindClassInAssembly("NotLoaded.dll", "System", "String"));
}

TEST_F(ScriptingRuntimeTest, AssemblyIndexIsAnExactMatch)
{
    MonoManager* lookup = GetMonoManager();
    EXPECT_EQ(0, lookup->GetAssemblyIndexFromAssemblyName("RivizAdudiv.dll"));
    EXPECT_EQ(2, lookup->GetAssemblyIndexFromAssemblyName("TestShadow.dll"));
    EXPECT_EQ(-1, lookup->GetAssemblyIndexFromAssemblyName("testshadow.dll"));
    EXPECT_EQ(-1, lookup->GetAssemblyIndexFromAssemblyName("TestShadow"));
    EXPECT_EQ(1, lookup->GetAssemblyIndexFromImage(TheHostedRuntime().behaviours));
    EXPECT_EQ(-1, lookup->GetAssemblyIndexFromImage(mono_get_corlib()));
}

TEST_F(ScriptingRuntimeTest, AListedAssemblyWithoutImageHasNoClasses)
{
    MonoManager* lookup = GetMonoManager();
    ScriptingAssemblyNames names = lookup->GetAssemblyNames();
    ScriptingAssemblyNames extended = names;
    extended.push_back("Later.dll");
    lookup->SetAssemblyNames(extended);
    EXPECT_EQ(nullptr, lookup->FindClassInAssembly("Later.dll", "System", "String"));
    lookup->SetAssemblyNames(names);
}

TEST_F(ScriptingRuntimeTest, FindEngineClassLogsAMissingClassUnlessOptional)
{
    MonoManager* lookup = GetMonoManager();
    LogEntryRecorder log;
    EXPECT_EQ(EngineClass("MonoBehaviour"), lookup->FindEngineClass("MonoBehaviour", false));
    EXPECT_EQ(nullptr, lookup->FindEngineClass("Nope", true));
    EXPECT_EQ(0u, log.Entries().size()) << log.Describe();
    EXPECT_EQ(nullptr, lookup->FindEngineClass("Nope", false));
    EXPECT_EQ(1, log.Count("Mono Class Nope couldn't be found! This might lead to random crashes later on!", kLogModeError)) << log.Describe();
    // Only the engine assembly counts, even where another assembly uses the namespace.
    EXPECT_EQ(nullptr, lookup->FindEngineClass("NamespaceProbe", true));
}

TEST_F(ScriptingRuntimeTest, PostprocessTurnsRuntimeFramesIntoFileAndLine)
{
    core::string processed;
    PostprocessManagedStackTrace("  at Game.Town.Build (System.Int32 size) [0x0000c] in /src/Game/Town.cs:41 \n"
                                 "  at (wrapper managed-to-native) System.Object.__icall_wrapper (intptr)\n"
                                 "  at Game.Town.Start () [0x00001] in <4b1f2c0ed5a0491f9a2c8d2a5d6e1b2c>:0 \n",
                                 processed);
    EXPECT_EQ("Game.Town.Build (System.Int32 size) (at /src/Game/Town.cs:41)\n"
              "Game.Town.Start ()\n",
              std::string(processed.c_str()));
}

TEST_F(ScriptingRuntimeTest, PostprocessOnAnUnattachedThreadIsRefused)
{
    LogEntryRecorder log;
    core::string processed = "untouched";
    std::thread foreign([&processed]() { PostprocessManagedStackTrace("  at A.B () [0x0] in /a.cs:1 \n", processed); });
    foreign.join();
    EXPECT_EQ("", std::string(processed.c_str()));
    EXPECT_EQ(1, log.Count("Thread is not attached to scripting runtime", 0x40001)) << log.Describe();
}

// The runtime stops once; afterwards it cannot start again. Run in a child process of its own.
TEST_F(ScriptingRuntimeTest, CleanupStopsTheRuntimeForGood)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CleanupScriptingRuntime();
            bool stopped = !IsScriptingRuntimeInitialized() && GetScriptingRootDomain() == nullptr &&
                GetScriptingPlatformFolders() == nullptr;
            ScriptingPathList paths;
            paths.push_back(EngineManagedFolder().c_str());
            bool restarted = InitializeScriptingRuntime(paths, EngineManagedFolder().c_str());
            std::_Exit(stopped && !restarted ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
