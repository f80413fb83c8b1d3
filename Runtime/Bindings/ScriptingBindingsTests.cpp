/*
 * Checks the registered native calls against the extern methods that managed assemblies declare,
 * then runs a few of them through the runtime. The data folder's assemblies must give no fault,
 * while a probe assembly with deliberate mistakes must give an exact list of them. In both cases a
 * pending list is parsed first and passed to the check with the images and registrations, and
 * parser and check append to one fault list. The pending list's syntax has a test of its own that
 * needs no runtime.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingInternalCallCheck.h"

// As in the runtime's own tests: what mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// What the probe assembly imports from "__Internal"; the test binary exports it as the player
// exports its plugin entry points.
extern "C" __attribute__((visibility("default"))) int duroz_call_probe_exported()
{
    // Default visibility keeps the symbol findable by name even in a build that hides symbols. The
    // probe test expects a fault for duroz_call_probe_not_exported and none for this one.
    return 1;
}

namespace
{
    // One fault per line. The text serves as the failure message and is also searched for exact
    // wordings.
    std::string Describe(const ScriptingCallFaults& faults)
    {
        std::string text;
        for (const ScriptingCallFault& fault : faults)
            text += std::string(fault.text.c_str()) + "\n";
        return text;
    }

    MonoImage* OpenAssembly(const std::string& path)
    {
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
        return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }

    std::string ReadSourceFile(const std::string& relative)
    {
        // A file that cannot be opened gives an empty string, not an error, so the pending list
        // would then count as empty.
        std::ifstream in(std::string(DUROZ_SOURCE_DIR) + "/" + relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class InternalCallCheck : public HostedRuntimeTest
    {
    };

    class ScriptingBindingsTest : public HostedRuntimeTest
    {
    };

    // Probe natives: only their types matter, nothing calls them.
    MonoBoolean Matching(MonoBoolean, int8_t, int16_t, uint16_t, int32_t, int64_t, float, double, MonoString*, MonoObject*, MonoArray*,
                         MonoReflectionType*, void*, Vector3f*, int32_t*, MonoObject**, void**, int32_t)
    {
        return 0;
    }
    // The 12-byte result is registered through ScriptingResultOut, while the smaller and the
    // larger result are registered as they are. The check accepts all three.
    Vector3f ReturnsAValue(const Quaternionf*) { return Vector3f(); }
    Vector2f ReturnsASmallValue(const Quaternionf*) { return Vector2f(); }
    struct BoundsMirror
    {
        Vector3f center;
        Vector3f extents;
    };
    // This probe does run, at the end of the probe test. It scales in place before it sums, so the
    // caller sees both the changed vector and the sum of the changed values.
    float Raw(Vector3f* position, float scale)
    {
        *position *= scale;
        return position->x + position->y + position->z;
    }
    // Registered raw and still expected as a signature fault: the raw flag does not exempt an
    // entry from the type check.
    void RawWrongType(int32_t) {}
    // Four bytes where the managed bool has one, so the check must tell integer widths apart.
    int32_t BoolAsInt(int32_t) { return 0; }
    // Takes the 12 bytes themselves where the managed method passes their address.
    void RefAsValue(Vector3f) {}
    void WrongCount(int32_t) {}
    void NoArguments() {}
    int32_t Instance(MonoObject*, float) { return 0; }
    struct ProbeValueMirror
    {
        int32_t value;
    };
    int32_t Add(const ProbeValueMirror*, int32_t) { return 0; }
    Matrix4x4f ReturnsALargeValue(ProbeValueMirror, BoundsMirror) { return Matrix4x4f(); }
}

TEST_F(InternalCallCheck, EveryAssemblyOfTheDataFolderMatchesTheRegistrations)
{
    auto files = ListCheckedAssemblies(EngineManagedFolder().c_str());
    std::string listed;
    for (const core::string& file : files)
        listed += std::string(file.c_str()) + "\n";
    // The slash before and the newline after make each search match a whole file name, so a name
    // that merely ends in Game.dll does not count.
    EXPECT_NE(std::string::npos, listed.find("/RivizAdudiv.dll\n")) << listed;
    EXPECT_NE(std::string::npos, listed.find("/Game.dll\n")) << listed;
    EXPECT_EQ(std::string::npos, listed.find("/mscorlib.dll\n")) << "the runtime's class library is checked";

    ScriptingImages images;
    for (const core::string& file : files)
    {
        MonoImage* image = OpenAssembly(file.c_str());
        EXPECT_NE(nullptr, image) << file.c_str();
        images.push_back(image);
    }
    ScriptingCallFaults faults;
    ScriptingPendingCalls pending;
    // Parsing writes into the same fault list as the check, so a malformed line in the pending
    // file fails this test too.
    ParsePendingScriptingCalls(ReadSourceFile("Tests/Bindings/pending_internal_calls.txt").c_str(), pending, faults);
    const ScriptingInternalCallList& registered = GetRegisteredScriptingInternalCalls();
    // Stops here when the table is nearly empty, rather than reporting a fault for each declared
    // call.
    ASSERT_GT(registered.size(), 100u);
    CheckScriptingInternalCalls(images, registered.data(), registered.size(), pending, faults);
    EXPECT_TRUE(faults.empty()) << Describe(faults);
}

// Each kind of fault on the probe assembly, named by its call; the right registrations and the
// pending entry that is not registered yet say nothing.
TEST_F(InternalCallCheck, EachFaultOfTheProbeAssemblyIsReportedByItsCall)
{
    MonoImage* probes = OpenAssembly(TestBuildFolder() + "/fixtures/callprobes/Managed/CallProbes.dll");
    ASSERT_NE(nullptr, probes);
    // The names are what the check matches on: a slash separates a nested class from its outer
    // one, and Twice stands here two times on purpose.
    const ScriptingInternalCall calls[] = {
        { "DurozProbes.CallProbe::Matching", &Matching },
        { "DurozProbes.CallProbe::ReturnsAValue", ScriptingResultOut<&ReturnsAValue> },
        { "DurozProbes.CallProbe::ReturnsASmallValue", &ReturnsASmallValue },
        { "DurozProbes.CallProbe::ReturnsALargeValue", &ReturnsALargeValue },
        { "DurozProbes.CallProbe::Raw", &Raw, kScriptingCallRaw },
        { "DurozProbes.CallProbe::RawWrongType", &RawWrongType, kScriptingCallRaw },
        { "DurozProbes.CallProbe::BoolAsInt", &BoolAsInt },
        { "DurozProbes.CallProbe::RefAsValue", &RefAsValue },
        { "DurozProbes.CallProbe::WrongCount", &WrongCount },
        { "DurozProbes.CallProbe::StillPending", &NoArguments },
        { "DurozProbes.CallProbe::Twice", &NoArguments },
        { "DurozProbes.CallProbe::Twice", &NoArguments },
        { "DurozProbes.CallProbe::Orphan", &NoArguments },
        { "DurozProbes.CallProbe/Nested::Instance", &Instance },
        // The runtime names a class by its nearest outer class only, so this full name never binds.
        { "DurozProbes.CallProbe/Nested/Deeper::Deepest", &NoArguments },
        { "DurozProbes.ProbeValue::Add", &Add },
    };
    // Binding comes before the check, which expects Deepest alone to be unresolved by the runtime.
    // The managed call of Raw at the end depends on it as well.
    BindScriptingInternalCalls(calls);

    ScriptingCallFaults faults;
    ScriptingPendingCalls pending;
    // Pending is declared and not registered, so its entry silences it. StillPending is registered
    // and Gone is not declared, so both entries are faults themselves. The two value probes are
    // reported although they are listed: being pending does not excuse how a struct is passed or
    // returned.
    ParsePendingScriptingCalls("# probes\n"
                               "DurozProbes.CallProbe::StillPending   the probe's own issue\n"
                               "DurozProbes.CallProbe::Pending\t2D physics\n"
                               "DurozProbes.CallProbe::ReturnsAMiddleValue   the probe's own issue\n"
                               "DurozProbes.CallProbe::TakesAFloatValue   the probe's own issue\n"
                               "DurozProbes.CallProbe::Gone   navigation\n",
                               pending, faults);
    // A parse fault would mix with the expected ones below, so the test ends here if there is one.
    ASSERT_TRUE(faults.empty()) << Describe(faults);
    ScriptingImages images;
    images.push_back(probes);
    CheckScriptingInternalCalls(images, calls, sizeof(calls) / sizeof(calls[0]), pending, faults);

    std::vector<std::pair<int, std::string>> found;
    for (const ScriptingCallFault& fault : faults)
    {
        // Only kind and call are compared as a list; the wording is checked separately for a few
        // faults.
        found.emplace_back(fault.kind, fault.call.c_str());
        EXPECT_EQ(0u, fault.text.find(fault.call)) << "the text starts with the call: " << fault.text.c_str();
    }
    // Both lists are sorted, so the order in which the check reports its faults does not matter.
    std::sort(found.begin(), found.end());
    // The list is complete, so what it leaves out must stay silent, such as Matching, Raw,
    // Nested::Instance and ProbeValue::Add. Twice appears once although it has two registrations:
    // the fault is counted per name, not per entry.
    std::vector<std::pair<int, std::string>> expected = {
        { kCallDeclaredWithoutRegistration, "DurozProbes.CallProbe::Missing" },
        { kCallRegisteredWithoutDeclaration, "DurozProbes.CallProbe::Orphan" },
        { kCallRegisteredTwice, "DurozProbes.CallProbe::Twice" },
        { kCallNotResolvedByRuntime, "DurozProbes.CallProbe/Nested/Deeper::Deepest" },
        { kCallSignatureDiffers, "DurozProbes.CallProbe::BoolAsInt" },
        { kCallSignatureDiffers, "DurozProbes.CallProbe::RefAsValue" },
        { kCallSignatureDiffers, "DurozProbes.CallProbe::RawWrongType" },
        { kCallSignatureDiffers, "DurozProbes.CallProbe::WrongCount" },
        { kCallValueInvokedApart, "DurozProbes.CallProbe::ReturnsAMiddleValue" },
        { kCallValueInvokedApart, "DurozProbes.CallProbe::TakesAFloatValue" },
        { kCallImportNotExported, "DurozProbes.CallProbe::duroz_call_probe_not_exported" },
        { kCallPendingButRegistered, "DurozProbes.CallProbe::StillPending" },
        { kCallPendingButNotDeclared, "DurozProbes.CallProbe::Gone" },
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found) << Describe(faults);

    std::string text = Describe(faults);
    // A signature reads as result(arguments): i4 is a four-byte integer, i1 a one-byte one, v12 a
    // struct of 12 bytes, and & marks an address.
    EXPECT_NE(std::string::npos, text.find("DurozProbes.CallProbe::BoolAsInt: the native function is i4(i4), the managed method i1(i1)")) << text;
    EXPECT_NE(std::string::npos, text.find("DurozProbes.CallProbe::RefAsValue: the native function is void(v12), the managed method void(&v12)")) << text;
    EXPECT_NE(std::string::npos, text.find("DurozProbes.CallProbe::WrongCount: the native function is void(i4), the managed method void(i4, i4)")) << text;
    EXPECT_NE(std::string::npos, text.find("DurozProbes.CallProbe::ReturnsAMiddleValue returns a struct of 16 bytes")) << text;
    EXPECT_NE(std::string::npos, text.find("DurozProbes.CallProbe::TakesAFloatValue takes a Color by value")) << text;

    // A raw entry is bound like the others and carries its arguments alike.
    MonoMethod* raw = mono_class_get_method_from_name(mono_class_from_name(probes, "DurozProbes", "CallProbe"), "Raw", 2);
    ASSERT_NE(nullptr, raw);
    Vector3f position(1.0f, -2.0f, 3.0f);
    float scale = 2.0f;
    // mono_runtime_invoke wants the address of each value argument. A ref argument takes the
    // address of the variable too, so the native writes straight into position.
    void* arguments[] = { &position, &scale };
    MonoObject* raised = nullptr;
    MonoObject* result = mono_runtime_invoke(raw, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    EXPECT_EQ(Vector3f(2.0f, -4.0f, 6.0f), position);
    // (1, -2, 3) times 2 is (2, -4, 6), whose sum is 4. The float comes back boxed and has to be
    // unboxed.
    EXPECT_EQ(4.0f, *(float*)mono_object_unbox(result));
}

TEST(PendingInternalCalls, LinesNeedANameAndAnOwnerAndComeOnce)
{
    ScriptingPendingCalls pending;
    ScriptingCallFaults faults;
    ParsePendingScriptingCalls("\n  # comment\nA.B::C  terrain\nA.B::D\nnot-a-call owner\nA.B::C again\n   A.B::E\t\tlegacy network  \n", pending, faults);
    ASSERT_EQ(2u, pending.size());
    EXPECT_EQ("A.B::C", pending[0].call);
    EXPECT_EQ("terrain", pending[0].owner);
    EXPECT_EQ("A.B::E", pending[1].call);
    // The owner is the rest of the line, trimmed at its ends, so it may contain spaces.
    EXPECT_EQ("legacy network", pending[1].owner);
    ASSERT_EQ(3u, faults.size()) << Describe(faults);
    EXPECT_NE(core::string::npos, faults[0].text.find("line 4")) << faults[0].text.c_str();
    EXPECT_NE(core::string::npos, faults[1].text.find("line 5")) << faults[1].text.c_str();
    EXPECT_EQ("pending list line 6: A.B::C is listed twice", faults[2].text);
}

// The runtime binds a registered call when managed code first calls it.
TEST_F(ScriptingBindingsTest, RegisteredCallsAreBoundByTheRuntime)
{
    MonoClass* object = EngineClass("Object");
    MonoMethod* compare = mono_class_get_method_from_name(object, "CompareBaseObjectsInternal", 2);
    ASSERT_NE(nullptr, compare);
    // References are passed as they are, not by address, so a null entry is a null reference.
    void* arguments[2] = { nullptr, nullptr };
    MonoObject* raised = nullptr;
    MonoObject* result = mono_runtime_invoke(compare, nullptr, arguments, &raised);
    // The message is evaluated only when the assertion fails, that is, when raised is not null, so
    // asking for its class is valid there.
    ASSERT_EQ(nullptr, raised) << mono_class_get_name(mono_object_get_class(raised));
    EXPECT_TRUE(*(MonoBoolean*)mono_object_unbox(result)) << "null equals null";
}

TEST_F(ScriptingBindingsTest, DebugLogEntryTakesTheErrorMode)
{
    // Stands before both calls, so that both entries are logged while it exists.
    LogEntryRecorder log;
    MonoMethod* logError = mono_class_get_method_from_name(EngineClass("Debug"), "LogError", 1);
    ASSERT_NE(nullptr, logError);
    void* arguments[1] = { CreateScriptingStringFromCString("from behaviour code") };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(logError, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    // The array is used again with a null message, which must be logged as the text "Null" in the
    // same error mode and not raise.
    arguments[0] = nullptr;
    mono_runtime_invoke(logError, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    EXPECT_EQ(1, log.Count("from behaviour code", kLogModeScriptingError)) << log.Describe();
    EXPECT_EQ(1, log.Count("Null", kLogModeScriptingError)) << log.Describe();
}
