/*
 * Tests raising from native code, and the extraction and logging of managed exceptions, inside a
 * hosted runtime. Raise and CheckNull are bound as internal calls of DurozTests.NativeRaises; the
 * raising tests invoke managed methods of that class and compare the text these give back about
 * what they caught. Further tests hand exception objects straight to the extraction and logging
 * functions and read the outcome through a LogEntryRecorder. The last group calls no managed code:
 * it feeds written traces to ExtractFileAndLineFromStackTrace under a fixed current directory.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    // Counts up across tests and is not reset, so a test compares it with the value it read
    // beforehand.
    int gDestroyedAtRaise = 0;

    // Alive while the internal call raises: it must still be destroyed.
    struct OwnsSomething
    {
        ~OwnsSomething() { gDestroyedAtRaise++; }
    };

    // Kind picks the raising function and has to agree with the numbers in the Kinds list below. A
    // kind without a case, such as 99, raises nothing, so managed code sees a normal return.
    void Raise(int32_t kind, MonoString* managedMessage)
    {
        OwnsSomething owner;
        core::string message = ScriptingStringToUTF8(managedMessage);
        switch (kind)
        {
            // The text goes in as the argument of "%s", so a percent sign in it is not taken for a
            // conversion.
            case 0: RaiseNullException("%s", message.c_str()); return;
            case 1: RaiseOutOfRangeException("%s", message.c_str()); return;
            case 2: RaiseArgumentException("%s", message.c_str()); return;
            case 3: RaiseSecurityException("%s", message.c_str()); return;
            case 4: RaiseDevorIdezodera("%s", message.c_str()); return;
            case 5: RaiseSystemException("InvalidCastException", "%s", message.c_str()); return;
            case 6: RaiseManagedException("System.IO", "FileNotFoundException", "%s", message.c_str()); return;
            case 7: RaiseNullExceptionNoMessage(); return;
            // Has a second argument, to show that the variable arguments reach the formatting:
            // "went wrong" becomes "went wrong and 42".
            case 8: RaiseArgumentException("%s and %d", message.c_str(), 42); return;
            default: return;
        }
    }

    int32_t CheckNull(MonoBoolean giveNull)
    {
        static int32_t value = 5;
        // Both arms of the conditional give an int32_t*, so T is deduced even when null is passed.
        int32_t* pointer = CheckNullOrRaise(giveNull ? nullptr : &value);
        // Raising does not leave this function, so the null must be tested before the dereference
        // below. The 0 is a filler: managed code gets the pending exception instead of it.
        if (pointer == nullptr)
            return 0;
        return *pointer;
    }

    class ScriptingExceptionsTest : public HostedRuntimeTest
    {
    protected:
        // Answers "full class name|message" for a caught exception, or "none" when the internal
        // call returned normally.
        static std::string Catch(int kind, const std::string& message)
        {
            int32_t managedKind = kind;
            // The runtime's invoke takes the address of a value-type argument, but the object
            // pointer itself for a reference such as a string.
            void* arguments[2] = { &managedKind, CreateScriptingStringFromCString(message.c_str()) };
            return ToText(CallTestStatic("NativeRaises", "Catch", arguments));
        }
        static int MessageLength(int kind, const std::string& message)
        {
            int32_t managedKind = kind;
            void* arguments[2] = { &managedKind, CreateScriptingStringFromCString(message.c_str()) };
            return *(int32_t*)mono_object_unbox(CallTestStatic("NativeRaises", "MessageLength", arguments));
        }
        // Hands back the exception object that the invocation stored. Logging is off, so the throw
        // itself adds no entry to the log that tests inspect.
        static MonoObject* ThrownException()
        {
            ScriptingInvocation invocation(GetMonoManager()->GetScriptingMethodCache().GetMethod(TestClass("Thrower"), "Throw", kScriptingMethodAny));
            invocation.logException = false;
            invocation.Invoke();
            return (MonoObject*)invocation.exception;
        }
    };

    struct RaiseCase
    {
        int kind;
        const char* expected;
    };

    // gtest finds this by argument-dependent lookup, and PrintToStringParamName makes the test's
    // name from it. The text may therefore hold just letters, digits and underscores, and must
    // differ for each case: kind 7 gives "kind_7".
    void PrintTo(const RaiseCase& raiseCase, std::ostream* out)
    {
        *out << "kind_" << raiseCase.kind;
    }

    // The fixture base already derives from testing::Test, so the parameter interface alone is
    // added; TestWithParam would bring in a second testing::Test.
    class ScriptingRaiseTest : public ScriptingExceptionsTest, public testing::WithParamInterface<RaiseCase>
    {
    };
}

// Kept outside the unnamed namespace so that code elsewhere can call it. The calls have to be
// bound before managed code first uses them, or the runtime finds no native function for them.
void RegisterTestInternalCalls()
{
    // A name is the class with its namespace, then "::" and the method, the same form that
    // GetScriptingInternalCallName builds.
    static const ScriptingInternalCall kCalls[] = {
        { "DurozTests.NativeRaises::Raise", &Raise },
        { "DurozTests.NativeRaises::CheckNull", &CheckNull },
    };
    BindScriptingInternalCalls(kCalls);
}

// The count must rise by exactly one: the local object in Raise is destroyed although an exception
// is pending, and equally for kind 99, where none is.
TEST_P(ScriptingRaiseTest, ManagedCodeCatchesWhatNativeCodeRaised)
{
    int destroyed = gDestroyedAtRaise;
    EXPECT_EQ(GetParam().expected, Catch(GetParam().kind, "went wrong"));
    EXPECT_EQ(destroyed + 1, gDestroyedAtRaise);
}

// Kind 7 ignores the text it is given, so nothing follows the bar.
INSTANTIATE_TEST_SUITE_P(Kinds, ScriptingRaiseTest,
                         testing::Values(RaiseCase{ 0, "System.NullReferenceException|went wrong" },
                                         RaiseCase{ 1, "System.IndexOutOfRangeException|went wrong" },
                                         RaiseCase{ 2, "System.ArgumentException|went wrong" },
                                         RaiseCase{ 3, "System.Security.SecurityException|went wrong" },
                                         RaiseCase{ 4, "RivizAdudiv.DevorIdezodera|went wrong" },
                                         RaiseCase{ 5, "System.InvalidCastException|went wrong" },
                                         RaiseCase{ 6, "System.IO.FileNotFoundException|went wrong" },
                                         RaiseCase{ 7, "System.NullReferenceException|" },
                                         RaiseCase{ 8, "System.ArgumentException|went wrong and 42" },
                                         RaiseCase{ 99, "none" }),
                         testing::PrintToStringParamName());

TEST_F(ScriptingExceptionsTest, LongMessageIsCutAtTheBufferSize)
{
    // The terminator takes one of the 5120 bytes, which leaves 5119 for text: 6000 characters are
    // cut to 5119, while a message of exactly 5119 still fits whole.
    EXPECT_EQ(5119, MessageLength(0, std::string(6000, 'x')));
    EXPECT_EQ(5119, MessageLength(2, std::string(5119, 'y')));
    EXPECT_EQ(100, MessageLength(2, std::string(100, 'y')));
    // A cut inside a two-byte character drops the whole character.
    EXPECT_EQ(5118, MessageLength(0, std::string(5118, 'x') + "\xc3\xa9"));
    // 5119 bytes end inside the 2560th "é": 2559 characters, valid text.
    std::string accents;
    for (int i = 0; i < 6000; i++)
        accents += "\xc3\xa9";
    EXPECT_EQ(2559, MessageLength(0, accents));
}

TEST_F(ScriptingExceptionsTest, CheckNullOrRaisePassesPointersAndRaisesForNull)
{
    MonoBoolean giveNull = 0;
    void* arguments[1] = { &giveNull };
    EXPECT_EQ("returned 5", ToText(CallTestStatic("NativeRaises", "CatchCheckNull", arguments)));
    // The argument array holds the address of giveNull, so changing the variable is enough to
    // change what the second call receives.
    giveNull = 1;
    EXPECT_EQ("System.NullReferenceException|(null)", ToText(CallTestStatic("NativeRaises", "CatchCheckNull", arguments)));
}

TEST_F(ScriptingExceptionsTest, ExceptionInfoHasMessageTracesFileAndLine)
{
    MonoObject* exception = ThrownException();
    ASSERT_NE(nullptr, exception);
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(exception, info);
    int line = ThrowSiteLine("Throw");
    std::string position = ThrowerSourcePath() + ":" + std::to_string(line);
    EXPECT_EQ("InvalidOperationException: boom", std::string(info.message.c_str()));
    // The raw trace writes a position as "in file:line", the processed one as "(at file:line)".
    // The second form is the one ExtractFileAndLineFromStackTrace looks for.
    EXPECT_NE(std::string::npos, std::string(info.rawStackTrace.c_str()).find("in " + position)) << info.rawStackTrace.c_str();
    EXPECT_NE(std::string::npos, std::string(info.stackTrace.c_str()).find("(at " + position + ")")) << info.stackTrace.c_str();
    EXPECT_EQ(ThrowerSourcePath(), info.file.c_str());
    EXPECT_EQ(line, info.line);
    EXPECT_EQ(0, info.errorNumber);
}

// The same exception object is logged twice, so this also shows that logging it once does not
// change what a later entry says.
TEST_F(ScriptingExceptionsTest, PrefixGoesStraightBeforeTheMessage)
{
    MonoObject* exception = ThrownException();
    LogEntryRecorder log;
    LogManagedException(exception, 9, "While loading: ");
    LogManagedException(exception, 0, "");
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("While loading: InvalidOperationException: boom", entries[0].message);
    EXPECT_EQ(9, entries[0].context);
    EXPECT_EQ(0x20104, entries[0].mode);
    EXPECT_EQ("InvalidOperationException: boom", entries[1].message);
    EXPECT_EQ(0, entries[1].context);
}

// A Counter object is passed where an exception is expected, which makes the managed extraction
// throw an ArgumentException. The record gets values other than its defaults first, so that any
// overwriting would show.
TEST_F(ScriptingExceptionsTest, FailingExtractionIsLoggedAndLeavesTheRecord)
{
    MonoObject* notAnException = InstantiateScriptingObject(TestClass("Counter"));
    ScriptingExceptionInfo info;
    info.message = "kept";
    info.line = 3;
    LogEntryRecorder log;
    EXPECT_FALSE(ExtractScriptingExceptionInfo(notAnException, info));
    EXPECT_EQ("kept", std::string(info.message.c_str()));
    EXPECT_EQ(3, info.line);
    EXPECT_EQ(1, log.Count("Couldn't extract exception string from exception (another exception of class 'ArgumentException' was thrown "
                           "while processing the stack trace)",
                           kLogModeError))
        << log.Describe();
}

// The single entry comes from the failed extraction, so the prefix given here must not turn up in
// it.
TEST_F(ScriptingExceptionsTest, LoggingWhatCannotBeExtractedLeavesOnlyTheExtractionsEntry)
{
    MonoObject* notAnException = InstantiateScriptingObject(TestClass("Counter"));
    LogEntryRecorder log;
    LogManagedException(notAnException, 4, "prefix: ");
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("Couldn't extract exception string from exception (another exception of class 'ArgumentException' was thrown "
              "while processing the stack trace)",
              entries[0].message);
}

// Never thrown, so no frame has a position.
TEST_F(ScriptingExceptionsTest, AnExceptionWithoutPositionsIsLoggedWithLineMinusOne)
{
    MonoException* exception = CreateScriptingException(mono_class_from_name(mono_get_corlib(), "System", "InvalidOperationException"), "unthrown");
    ASSERT_NE(nullptr, exception);
    LogEntryRecorder log;
    LogManagedException((MonoObject*)exception, 0, "");
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ("InvalidOperationException: unthrown", entries[0].message);
    EXPECT_EQ("", entries[0].file);
    // With no frame to read, the file stays empty and -1 marks the missing line.
    EXPECT_EQ(-1, entries[0].line);
}

TEST_F(ScriptingExceptionsTest, TheEnginesExceptionComesFromTheEngineAssembly)
{
    int32_t kind = 4;
    void* arguments[1] = { &kind };
    EXPECT_EQ("RivizAdudiv.DevorIdezodera|engine", ToText(CallTestStatic("NativeRaises", "CatchAssembly", arguments)));
}

// The engine's exception types: one default message, the same HResult from the three public
// constructors, and the serialization constructor keeps what was stored.
TEST_F(ScriptingExceptionsTest, TheFourEngineExceptionTypesShareMessageAndResult)
{
    for (const char* name : { "DevorIdezodera", "EngineAssertionException", "ScriptSetupException", "NativeCallException" })
    {
        void* arguments[1] = { CreateScriptingStringFromCString(name) };
        // Semicolons divide the constructors' results. Three carry HResult 80004003; the
        // deserialised one shows the stored 00000005, so reading it back must not reset the result
        // to the class's own.
        EXPECT_EQ("A Duroz engine exception occurred.|80004003;text|80004003;text|80004003+inner;stored|00000005;System.Exception",
                  ToText(CallTestStatic("StackProbes", "Constructed", arguments)))
            << name;
    }
}

TEST_F(ScriptingExceptionsTest, NestedExceptionsShowTheInnermostMessage)
{
    MonoClass* invalid = mono_class_from_name(mono_get_corlib(), "System", "InvalidOperationException");
    MonoMethod* constructor = mono_class_get_method_from_name(invalid, ".ctor", 2);
    // Allocation runs no constructor, so the object is not a usable exception until the
    // constructor has been invoked on it below.
    MonoObject* outer = mono_object_new(mono_domain_get(), invalid);
    void* arguments[2] = { CreateScriptingStringFromCString("outer"), ThrownException() };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(constructor, outer, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(outer, info);
    EXPECT_EQ("InvalidOperationException: boom", std::string(info.message.c_str()));
    // The outer message is not lost: it moves into the raw trace, while message and line come from
    // the inner exception.
    EXPECT_NE(std::string::npos, std::string(info.rawStackTrace.c_str()).find("Rethrow as InvalidOperationException: outer"));
    EXPECT_EQ(ThrowSiteLine("Throw"), info.line);
}

// The fields file and line are what must hold after the call. For a trace without a usable frame
// they are the test's own start values, "untouched" and -7.
struct FileLineCase
{
    const char* name;
    const char* trace;
    bool result;
    const char* file;
    int line;
};

void PrintTo(const FileLineCase& fileLineCase, std::ostream* out)
{
    *out << fileLineCase.name;
}

// Which frame is chosen depends on the current directory, so a known one is set for each test and
// the old one put back for the tests that follow.
class ExtractFileAndLineTest : public testing::TestWithParam<FileLineCase>
{
protected:
    void SetUp() override
    {
        m_Saved = GetCurrentDirectoryString();
        SetCurrentDirectory("/data/project");
    }
    void TearDown() override { SetCurrentDirectory(m_Saved); }

private:
    core::string m_Saved;
};

TEST_P(ExtractFileAndLineTest, FindsTheFrameToReport)
{
    const FileLineCase& c = GetParam();
    // Start values that no trace contains, so an output left alone can be told from one that was
    // written.
    core::string file = "untouched";
    int line = -7;
    EXPECT_EQ(c.result, ExtractFileAndLineFromStackTrace(c.trace, line, file));
    EXPECT_EQ(c.file, std::string(file.c_str()));
    EXPECT_EQ(c.line, line);
}

// In later_relative_frame the first frame lies outside /data/project and /lib/A.cs is absolute
// too, so Game/Town.cs:7 replaces the first and the answer is true. The case only_absolute_frames
// also answers true but keeps its first frame, so true does not prove that the file is relative.
INSTANTIATE_TEST_SUITE_P(
    Traces, ExtractFileAndLineTest,
    testing::Values(FileLineCase{ "no_frame", "Game.Town:Build()\nGame.Town:Start()\n", false, "untouched", -7 },
                    FileLineCase{ "no_colon", "Game.Town:Build() (at nowhere", false, "untouched", -7 },
                    FileLineCase{ "relative_first", "Game.Town:Build() (at Game/Town.cs:41)\n", false, "Game/Town.cs", 41 },
                    FileLineCase{ "inside_current_directory", "Game.Town:Build() (at /data/project/Game/Town.cs:41)\n(at Other.cs:7)\n", false, "/data/project/Game/Town.cs", 41 },
                    FileLineCase{ "later_relative_frame", "Engine:Call() (at /usr/src/Engine.cs:12)\nGame.Town:Build() (at /lib/A.cs:3)\nGame.Town:Start() (at Game/Town.cs:7)\n",
                                  true, "Game/Town.cs", 7 },
                    FileLineCase{ "only_absolute_frames", "Engine:Call() (at /usr/src/Engine.cs:12)\nEngine:Run() (at /usr/src/Run.cs:5)\n", true, "/usr/src/Engine.cs", 12 },
                    FileLineCase{ "backslashes", "Game:Run() (at Game\\Sub\\Run.cs:9)\n", false, "Game/Sub/Run.cs", 9 }),
    testing::PrintToStringParamName());
