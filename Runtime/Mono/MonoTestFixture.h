// Shared by the tests of this folder: the runtime, started once per process the way the
// player starts it (the build's Data/Managed first, then the "managed" fixture folder), with a
// scripting manager that holds the engine assembly and the test assemblies and has resolved its
// class tables; and a log listener that keeps what a test needs to see of each entry.
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Tests/Support/ObjectModelTestFixture.h"

// CTest runs the tests in the build folder.
inline std::string TestBuildFolder()
{
    const char* binary = getenv("DUROZ_BINARY_DIR");
    return binary != nullptr ? std::string(binary) : std::filesystem::current_path().string();
}

inline std::string EngineManagedFolder() { return TestBuildFolder() + "/Data/Managed"; }
inline std::string FixtureManagedFolder() { return TestBuildFolder() + "/fixtures/managed/Managed"; }

// Defined by the exception tests: the internal calls of the test assembly.
void RegisterTestInternalCalls();

// Assemblies opened by the fixture and handed to a manager, or none: the tests of the
// assembly reload load them through a manager of their own.
enum HostedRuntimeMode
{
    kHostedWithAssemblies,
    kHostedBare
};

struct HostedRuntime
{
    bool started = false;
    HostedRuntimeMode mode = kHostedWithAssemblies;
    // What start-up printed to the console.
    std::string startUpOutput;
    // What was in place when the test calls were bound, right after the engine's: the domain,
    // the engine's registrations, and no engine assembly yet.
    bool bindingsRegisteredWithDomain = false;
    size_t engineCallsBeforeTestCalls = 0;
    bool engineAssemblyLoadedAtRegistration = true;
    MonoImage* engine = nullptr;
    MonoImage* behaviours = nullptr;
    MonoImage* shadow = nullptr;
    // Assemblies a test binary asks for before the runtime starts (AddHostedAssembly), after
    // the three above in the manager's list.
    std::vector<std::string> addedFiles;
    std::vector<MonoImage*> added;
    MonoManager* manager = nullptr;
};

inline HostedRuntime& TheHostedRuntime()
{
    static HostedRuntime runtime;
    return runtime;
}

// Also hosts the assembly file, when called before the process's runtime starts.
inline void AddHostedAssembly(const std::string& path)
{
    HostedRuntime& runtime = TheHostedRuntime();
    if (!runtime.started && std::find(runtime.addedFiles.begin(), runtime.addedFiles.end(), path) == runtime.addedFiles.end())
        runtime.addedFiles.push_back(path);
}

inline void RegisterTestAssemblyCalls()
{
    HostedRuntime& runtime = TheHostedRuntime();
    runtime.bindingsRegisteredWithDomain = mono_domain_get() != nullptr;
    runtime.engineCallsBeforeTestCalls = GetRegisteredScriptingInternalCalls().size();
    runtime.engineAssemblyLoadedAtRegistration = mono_image_loaded("RivizAdudiv") != nullptr;
    RegisterTestInternalCalls();
}

// The engine's classes, registered once per process: the scripting manager is one of them and
// the class-ID tables are built from them.
inline void RegisterEngineClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterAllClassesOnce();
    SetupManagerClassIDsForContext();
}

// A full collection whose finalizers have run (on the runtime's finalizer thread) when it returns.
inline void CollectGarbageAndFinalize()
{
    mono_gc_collect(mono_gc_max_generation());
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* wait = gc != nullptr ? mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0) : nullptr;
    if (wait != nullptr)
        mono_runtime_invoke(wait, nullptr, nullptr, nullptr);
}

inline MonoManager* CreateMonoManager()
{
    RegisterEngineClassesOnce();
    return static_cast<MonoManager*>(CreateObjectFromClassID(kClassID_MonoManager, 0, kMemBaseObject, kCreateObjectDefault));
}

inline MonoImage* OpenTestAssembly(const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(GetScriptingRootDomain(), path.c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}

inline HostedRuntime& StartHostedRuntime(HostedRuntimeMode mode = kHostedWithAssemblies)
{
    HostedRuntime& runtime = TheHostedRuntime();
    if (runtime.started)
        return runtime;
    runtime.mode = mode;
    ScriptingPathList paths;
    paths.push_back(EngineManagedFolder().c_str());
    paths.push_back(FixtureManagedFolder().c_str());
    {
        ConsoleCapture console;
        runtime.started = PlayerInitializeScriptingRuntime(paths, EngineManagedFolder().c_str(), &RegisterTestAssemblyCalls);
        runtime.startUpOutput = console.Text();
    }
    if (!runtime.started || mode == kHostedBare)
        return runtime;
    runtime.engine = OpenTestAssembly(EngineManagedFolder() + "/RivizAdudiv.dll");
    runtime.behaviours = OpenTestAssembly(FixtureManagedFolder() + "/TestBehaviours.dll");
    runtime.shadow = OpenTestAssembly(FixtureManagedFolder() + "/TestShadow.dll");

    runtime.manager = CreateMonoManager();
    ScriptingAssemblyNames names;
    names.push_back("RivizAdudiv.dll");
    names.push_back("TestBehaviours.dll");
    names.push_back("TestShadow.dll");
    runtime.manager->SetAssemblyNames(names);
    runtime.manager->SetAssemblyImage(0, runtime.engine);
    runtime.manager->SetAssemblyImage(1, runtime.behaviours);
    runtime.manager->SetAssemblyImage(2, runtime.shadow);
    for (const std::string& file : runtime.addedFiles)
    {
        MonoImage* image = OpenTestAssembly(file);
        runtime.added.push_back(image);
        if (image == nullptr)
            continue;
        names.push_back(file.substr(file.rfind('/') + 1).c_str());
        runtime.manager->SetAssemblyNames(names);
        runtime.manager->SetAssemblyImage(int(names.size()) - 1, image);
    }
    runtime.manager->RebuildClassIDTables();
    runtime.manager->SetupCommonClasses();
    return runtime;
}

// A child domain for one case, holding the process's assemblies (their images are shared with
// the root domain, so classes and methods stay what the engine's caches hold). What the case
// left in managed statics and objects goes when the domain is unloaded. The engine's own
// reload cannot serve here: it loads into the root domain and may run once per process.
class ScriptingCaseDomain
{
public:
    bool Enter()
    {
        HostedRuntime& runtime = TheHostedRuntime();
        m_Root = mono_domain_get();
        m_Domain = mono_domain_create_appdomain((char*)"Duroz Child Domain", nullptr);
        if (m_Domain == nullptr || !mono_domain_set(m_Domain, false))
            return false;
        std::vector<MonoImage*> images = { runtime.engine, runtime.behaviours, runtime.shadow };
        images.insert(images.end(), runtime.added.begin(), runtime.added.end());
        for (MonoImage* image : images)
        {
            if (image == nullptr || mono_domain_assembly_open(m_Domain, mono_image_get_filename(image)) == nullptr)
                return false;
        }
        // The class-ID vtables and the engine's statics belong to a domain.
        RebuildDomainTables();
        return true;
    }

    // After the case's objects went: wrappers made in the domain go with it.
    void Leave()
    {
        if (m_Domain == nullptr)
            return;
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfType(kClassID_Object, &objects, false);
        for (Object* object : objects)
        {
            if (object->GetCachedScriptingObject() != nullptr)
                object->SetCachedScriptingObject(nullptr);
        }
        NotifyScriptClassesWillChange();
        mono_domain_set(m_Root, false);
        mono_domain_unload(m_Domain);
        m_Domain = nullptr;
        // Coroutine records whose managed halves the unload finalized.
        DrainScriptingReleaseQueue();
        RebuildDomainTables();
    }

private:
    static void RebuildDomainTables()
    {
        TheHostedRuntime().manager->RebuildClassIDTables();
        TheHostedRuntime().manager->SetupCommonClasses();
    }

    MonoDomain* m_Root = nullptr;
    MonoDomain* m_Domain = nullptr;
};

class HostedRuntimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        HostedRuntime& runtime = StartHostedRuntime();
        if (runtime.mode != kHostedWithAssemblies)
            GTEST_SKIP() << "the runtime of this process was started without assemblies; run one test per process";
        ASSERT_TRUE(runtime.started) << runtime.startUpOutput;
        ASSERT_NE(nullptr, runtime.manager);
        ASSERT_NE(nullptr, runtime.engine) << "RivizAdudiv.dll not built into " << EngineManagedFolder();
        ASSERT_NE(nullptr, runtime.behaviours) << "TestBehaviours.dll not built into " << FixtureManagedFolder();
        ASSERT_NE(nullptr, runtime.shadow);
        for (size_t i = 0; i < runtime.added.size(); i++)
            ASSERT_NE(nullptr, runtime.added[i]) << runtime.addedFiles[i] << " could not be opened";
        if (m_FreshDomain)
        {
            ASSERT_TRUE(m_Domain.Enter()) << "no child domain for the case";
        }
        m_Objects.Begin();
    }

    // The objects the case made go, so the next case of the process sees those from before;
    // also when a fixture's own TearDown does not call this one.
    void TearDown() override
    {
        m_Objects.DestroyMade();
        m_Domain.Leave();
    }
    ~HostedRuntimeTest() override { HostedRuntimeTest::TearDown(); }

    // Each case runs in a child domain of its own, unless it tests the root domain itself.
    bool m_FreshDomain = true;
    ScriptingCaseDomain m_Domain;
    EngineObjectsOfCase m_Objects;

    static MonoManager& Manager() { return *TheHostedRuntime().manager; }
    static MonoClass* TestClass(const char* name, const char* nameSpace = "DurozTests")
    {
        return mono_class_from_name(TheHostedRuntime().behaviours, nameSpace, name);
    }
    static MonoClass* EngineClass(const char* name)
    {
        return mono_class_from_name(TheHostedRuntime().engine, "RivizAdudiv", name);
    }
    static MonoMethod* TestMethod(const char* className, const char* methodName, int parameterCount = -1)
    {
        MonoClass* klass = TestClass(className);
        return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, parameterCount) : nullptr;
    }
    // A static method of the test assembly, called without the engine's layers.
    static MonoObject* CallTestStatic(const char* className, const char* methodName, void** arguments = nullptr, int parameterCount = -1)
    {
        MonoObject* raised = nullptr;
        MonoObject* result = mono_runtime_invoke(TestMethod(className, methodName, parameterCount), nullptr, arguments, &raised);
        EXPECT_EQ(nullptr, raised) << className << "." << methodName << " threw";
        return result;
    }
    static std::string TakeRecorded()
    {
        return ScriptingStringToUTF8((MonoString*)CallTestStatic("Recorder", "Take")).c_str();
    }
    static std::string ToText(MonoObject* string)
    {
        return ScriptingStringToUTF8((MonoString*)string).c_str();
    }
};

inline std::string BehaviourSourcePath(const std::string& file)
{
    return std::string(DUROZ_SOURCE_DIR) + "/Tests/Managed/Behaviours/" + file;
}

// The line of the test assembly's source that carries "// throw site: <name>".
inline int ThrowSiteLine(const std::string& name, const std::string& file = "Thrower.cs")
{
    std::ifstream in(BehaviourSourcePath(file));
    std::string line;
    std::string marker = "// throw site: " + name;
    for (int number = 1; std::getline(in, line); number++)
    {
        size_t at = line.find(marker);
        if (at != std::string::npos && at + marker.size() == line.size())
            return number;
    }
    return -1;
}

inline std::string ThrowerSourcePath()
{
    return BehaviourSourcePath("Thrower.cs");
}

// Every log entry with its mode, context and position, from any thread.
class LogEntryRecorder
{
public:
    struct Entry
    {
        std::string message;
        std::string stackTrace;
        std::string file;
        int line;
        int mode;
        int context;
    };

    LogEntryRecorder()
    {
        Current() = this;
        SetLogEntryListener(Listen);
    }
    ~LogEntryRecorder()
    {
        SetLogEntryListener(nullptr);
        Current() = nullptr;
    }

    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }
    int Count(const std::string& message, int mode)
    {
        int count = 0;
        for (const Entry& entry : Entries())
            count += entry.message == message && entry.mode == mode ? 1 : 0;
        return count;
    }
    std::string Describe()
    {
        std::string all;
        for (const Entry& entry : Entries())
            all += "[" + std::to_string(entry.mode) + " ctx " + std::to_string(entry.context) + "] " + entry.message + "\n";
        return all;
    }

private:
    static LogEntryRecorder*& Current()
    {
        static LogEntryRecorder* current = nullptr;
        return current;
    }

    // The listener gets the message, a line break and the stack trace.
    static void Listen(const char* text, int, const char* file, int line, int mode, int context, int)
    {
        LogEntryRecorder* recorder = Current();
        if (recorder == nullptr)
            return;
        std::string all(text);
        size_t lineBreak = all.find('\n');
        Entry entry;
        entry.message = all.substr(0, lineBreak);
        entry.stackTrace = lineBreak == std::string::npos ? "" : all.substr(lineBreak + 1);
        entry.file = file;
        entry.line = line;
        entry.mode = mode;
        entry.context = context;
        std::lock_guard<std::mutex> lock(recorder->m_Mutex);
        recorder->m_Entries.push_back(entry);
    }

    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};
