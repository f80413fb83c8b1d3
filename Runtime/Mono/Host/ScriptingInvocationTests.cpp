#include <gtest/gtest.h>
#include <cstring>
#include <thread>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

namespace
{
    class ScriptingInvocationTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            TakeRecorded();
        }

        static ScriptingMethod* Method(const char* className, const char* methodName, int flags = kScriptingMethodAny)
        {
            return GetMonoManager()->GetScriptingMethodCache().GetMethod(TestClass(className), methodName, flags);
        }
        static MonoObject* NewObject(const char* className)
        {
            MonoObject* object = InstantiateScriptingObject(TestClass(className));
            MonoException* exception = nullptr;
            InvokeDefaultConstructor(object, &exception);
            EXPECT_EQ(nullptr, exception);
            return object;
        }
        static int UnboxInt(MonoObject* boxed) { return *(int32_t*)mono_object_unbox(boxed); }
        static float UnboxFloat(MonoObject* boxed) { return *(float*)mono_object_unbox(boxed); }
    };
}

TEST_F(ScriptingInvocationTest, ArgumentsOfEveryKindArrive)
{
    ScriptingInvocation invocation(Method("Arguments", "Describe"));
    MonoArray* values = CreateScriptingArray(mono_get_int32_class(), 3);
    for (int i = 0; i < 3; i++)
        *(int32_t*)ScriptingArrayElementAddressSized(values, sizeof(int32_t), i) = i + 1;
    invocation.arguments.AddBoolean(true);
    invocation.arguments.AddInt(-42);
    invocation.arguments.AddFloat(1.5f);
    invocation.arguments.AddString("t\xc3\xa9xt");
    invocation.arguments.AddObject(NewObject("Counter"));
    invocation.arguments.AddArray(values);
    EXPECT_EQ(6, invocation.arguments.GetCount());
    const int tags[] = { 0, 1, 2, 3, 4, 6 };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(tags[i], invocation.arguments.GetTag(i));
    ASSERT_TRUE(invocation.Check());
    EXPECT_EQ("True|-42|1.5|t\xc3\xa9xt|Counter|1,2,3", ToText(invocation.Invoke()));
}

TEST_F(ScriptingInvocationTest, FalseReachesManagedCodeAsFalse)
{
    ScriptingInvocation invocation(Method("Arguments", "Describe"));
    invocation.arguments.AddBoolean(false);
    invocation.arguments.AddInt(0);
    invocation.arguments.AddFloat(-0.25f);
    invocation.arguments.AddString(nullptr);
    invocation.arguments.AddObject(nullptr);
    invocation.arguments.AddArray(nullptr);
    EXPECT_EQ("False|0|-0.25||null|null", ToText(invocation.Invoke()));
}

TEST_F(ScriptingInvocationTest, ReturnValuesOfEveryKind)
{
    {
        ScriptingInvocation invocation(Method("Arguments", "Not"));
        invocation.arguments.AddBoolean(true);
        EXPECT_FALSE(IsBoxedTrue(invocation.Invoke()));
    }
    {
        ScriptingInvocation invocation(Method("Arguments", "Not"));
        invocation.arguments.AddBoolean(false);
        MonoException* exception = nullptr;
        EXPECT_TRUE(invocation.InvokeBool(&exception));
        EXPECT_EQ(nullptr, exception);
    }
    {
        ScriptingInvocation invocation(Method("Arguments", "Add"));
        invocation.arguments.AddInt(40);
        invocation.arguments.AddInt(2);
        EXPECT_EQ(42, UnboxInt(invocation.Invoke()));
    }
    {
        ScriptingInvocation invocation(Method("Arguments", "Half"));
        invocation.arguments.AddFloat(3.0f);
        EXPECT_FLOAT_EQ(1.5f, UnboxFloat(invocation.Invoke()));
    }
    {
        ScriptingInvocation invocation(Method("Arguments", "Echo"));
        invocation.arguments.AddString("\xe6\x97\xa5\xe6\x9c\xac");
        EXPECT_EQ("\xe6\x97\xa5\xe6\x9c\xac", ToText(invocation.Invoke()));
    }
    {
        ScriptingInvocation invocation(Method("Arguments", "Sum"));
        MonoArray* values = CreateScriptingArray(mono_get_int32_class(), 4);
        for (int i = 0; i < 4; i++)
            *(int32_t*)ScriptingArrayElementAddressSized(values, sizeof(int32_t), i) = 10 * (i + 1);
        invocation.arguments.AddArray(values);
        EXPECT_EQ(100, UnboxInt(invocation.Invoke()));
    }
    {
        MonoObject* counter = NewObject("Counter");
        ScriptingInvocation invocation(Method("Counter", "Increment"));
        invocation.object = counter;
        EXPECT_EQ(1, UnboxInt(invocation.Invoke()));
        EXPECT_EQ(2, UnboxInt(invocation.Invoke()));
    }
}

TEST_F(ScriptingInvocationTest, TenArgumentsInOrderAndNoEleventh)
{
    ScriptingInvocation invocation(Method("Arguments", "Ten"));
    for (int i = 0; i < 10; i++)
        invocation.arguments.AddInt(i * 11);
    LogEntryRecorder log;
    invocation.arguments.AddInt(999);
    invocation.arguments.AddString("eleventh");
    EXPECT_EQ(10, invocation.arguments.GetCount());
    EXPECT_EQ(2, log.Count("A managed call takes at most 10 arguments", kLogModeError)) << log.Describe();
    ASSERT_TRUE(invocation.Check());
    EXPECT_EQ("0,11,22,33,44,55,66,77,88,99", ToText(invocation.Invoke()));
}

TEST_F(ScriptingInvocationTest, StaticMethodWithATargetIsRefusedByTheCheck)
{
    ScriptingInvocation invocation(Method("Counter", "Touch"));
    invocation.object = NewObject("Counter");
    invocation.logContext = 77;
    LogEntryRecorder log;
    EXPECT_FALSE(invocation.Check());
    EXPECT_EQ(nullptr, invocation.InvokeChecked());
    EXPECT_EQ("", TakeRecorded());
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("Failed to call static function Touch because an object was provided", entries[0].message);
    EXPECT_EQ(kLogModeError, entries[0].mode);
    EXPECT_EQ(77, entries[0].context);

    // Invoke itself does not check: the target is ignored and the call made.
    invocation.Invoke();
    EXPECT_EQ("Counter.Touch", TakeRecorded());
}

TEST_F(ScriptingInvocationTest, InstanceMethodWithoutTargetAndMissingMethodAreRefused)
{
    LogEntryRecorder log;
    ScriptingInvocation instance(Method("Counter", "Increment"));
    instance.logContext = 5;
    EXPECT_FALSE(instance.Check());
    ScriptingInvocation none;
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(nullptr, none.InvokeChecked());
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(3u, entries.size()) << log.Describe();
    EXPECT_EQ("Failed to call instance function Increment because the no object was provided", entries[0].message);
    EXPECT_EQ(5, entries[0].context);
    EXPECT_EQ("Failed to call function because it was null", entries[1].message);
    EXPECT_EQ(kLogModeError, entries[1].mode);
}

TEST_F(ScriptingInvocationTest, ArgumentCountMustMatchUntilAdjusted)
{
    ScriptingInvocation invocation(Method("Arguments", "OneParameter"));
    invocation.arguments.AddInt(5);
    invocation.arguments.AddInt(6);
    EXPECT_FALSE(invocation.Check());
    invocation.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(1, invocation.arguments.GetCount());
    EXPECT_TRUE(invocation.Check());
    invocation.Invoke();
    EXPECT_EQ("OneParameter(5)", TakeRecorded());
}

TEST_F(ScriptingInvocationTest, ObjectArgumentsMustFitTheParameterClass)
{
    struct Case
    {
        const char* className;
        bool passes;
    };
    const Case cases[] = { { "DerivedBehaviour", true }, { "BaseBehaviour", true }, { "UnrelatedBehaviour", false }, { nullptr, true } };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(Method("Arguments", "TakesBase"));
        invocation.arguments.AddObject(c.className != nullptr ? InstantiateScriptingObject(TestClass(c.className)) : nullptr);
        EXPECT_EQ(c.passes, invocation.Check()) << (c.className != nullptr ? c.className : "null");
    }
    // Only object arguments are checked.
    ScriptingInvocation text(Method("Arguments", "TakesText"));
    text.arguments.AddInt(3);
    EXPECT_TRUE(text.Check());
}

TEST_F(ScriptingInvocationTest, ThrownExceptionIsLoggedWithContextAndStackTrace)
{
    ScriptingInvocation invocation(Method("Thrower", "Throw"));
    invocation.logContext = 1234;
    LogEntryRecorder log;
    ConsoleCapture console;
    MonoException* exception = nullptr;
    EXPECT_EQ(nullptr, invocation.Invoke(&exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(exception, invocation.exception);

    int line = ThrowSiteLine("Throw");
    ASSERT_GT(line, 0);
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    const LogEntryRecorder::Entry& entry = entries[0];
    EXPECT_EQ("InvalidOperationException: boom", entry.message);
    EXPECT_EQ(0x20104, entry.mode);
    EXPECT_EQ(1234, entry.context);
    EXPECT_EQ(ThrowerSourcePath(), entry.file);
    EXPECT_EQ(line, entry.line);
    std::string at = "DurozTests.Thrower.Throw () (at " + ThrowerSourcePath() + ":" + std::to_string(line) + ")";
    EXPECT_NE(std::string::npos, entry.stackTrace.find(at)) << entry.stackTrace;
    EXPECT_NE(std::string::npos, console.Text().find("Thrower.cs:" + std::to_string(line))) << console.Text();
}

TEST_F(ScriptingInvocationTest, ExceptionOfAnInstanceMethodWithArguments)
{
    ScriptingInvocation invocation(Method("Thrower", "ThrowFromInstance"));
    invocation.object = InstantiateScriptingObject(TestClass("Thrower"));
    invocation.logContext = -20;
    invocation.arguments.AddString("bad input");
    LogEntryRecorder log;
    ASSERT_TRUE(invocation.Check());
    EXPECT_EQ(nullptr, invocation.Invoke());
    ASSERT_NE(nullptr, invocation.exception);
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("ArgumentException: bad input", entries[0].message);
    EXPECT_EQ(-20, entries[0].context);
    EXPECT_EQ(ThrowSiteLine("ThrowFromInstance"), entries[0].line);
}

// The per-frame messages' call takes the method's native entry point; what it logs of an
// exception must not tell the two ways apart.
TEST_F(ScriptingInvocationTest, APlainCallLogsItsExceptionAsTheRuntimesInvokeDoes)
{
    ScriptingMethod* tick = Method("Ticker", "Tick");
    ASSERT_NE(nullptr, GetScriptingPlainEntryPoint(tick));
    EXPECT_TRUE(ScriptingInvokeWithoutArguments(tick, NewObject("Ticker"), 5));
    EXPECT_EQ("Ticker.Tick", TakeRecorded());

    ScriptingMethod* method = Method("Thrower", "ThrowPlain");
    ASSERT_NE(nullptr, GetScriptingPlainEntryPoint(method));
    MonoObject* thrower = InstantiateScriptingObject(TestClass("Thrower"));
    LogEntryRecorder log;
    std::string printed;
    {
        ConsoleCapture console;
        EXPECT_FALSE(ScriptingInvokeWithoutArguments(method, thrower, 77));
        printed = console.Text();
    }
    EXPECT_NE(std::string::npos, printed.find("plain call failed")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("wrapper")) << printed;
    ScriptingInvocation invocation(method);
    invocation.object = thrower;
    invocation.logContext = 77;
    EXPECT_EQ(nullptr, invocation.Invoke());
    ASSERT_NE(nullptr, invocation.exception);

    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(2u, entries.size()) << log.Describe();
    const int line = ThrowSiteLine("ThrowPlain");
    ASSERT_GT(line, 0);
    EXPECT_EQ("InvalidOperationException: plain call failed", entries[0].message);
    EXPECT_EQ(77, entries[0].context);
    EXPECT_EQ(ThrowerSourcePath(), entries[0].file);
    EXPECT_EQ(line, entries[0].line);
    const std::string at = "DurozTests.Thrower.ThrowPlain () (at " + ThrowerSourcePath() + ":" + std::to_string(line) + ")";
    EXPECT_NE(std::string::npos, entries[0].stackTrace.find(at)) << entries[0].stackTrace;
    EXPECT_EQ(entries[1].message, entries[0].message);
    EXPECT_EQ(entries[1].stackTrace, entries[0].stackTrace);
    EXPECT_EQ(entries[1].mode, entries[0].mode);
    EXPECT_EQ(entries[1].context, entries[0].context);
    EXPECT_EQ(entries[1].file, entries[0].file);
    EXPECT_EQ(entries[1].line, entries[0].line);
}

TEST_F(ScriptingInvocationTest, NullDereferenceInManagedCodeBecomesAManagedException)
{
    ScriptingInvocation caught(Method("Thrower", "CatchNullDereference"));
    EXPECT_EQ("caught", ToText(caught.Invoke()));

    ScriptingInvocation uncaught(Method("Thrower", "ReadThroughNull"));
    uncaught.arguments.AddObject(nullptr);
    LogEntryRecorder log;
    EXPECT_EQ(nullptr, uncaught.Invoke());
    ASSERT_NE(nullptr, uncaught.exception);
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(0, entries[0].message.find("NullReferenceException")) << entries[0].message;
    EXPECT_EQ(ThrowSiteLine("ReadThroughNull"), entries[0].line);
}

TEST_F(ScriptingInvocationTest, ClearedLogFlagOnlyStoresTheException)
{
    ScriptingInvocation invocation(Method("Thrower", "Throw"));
    invocation.logException = false;
    LogEntryRecorder log;
    MonoException* exception = nullptr;
    invocation.Invoke(&exception);
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(exception, invocation.exception);
    EXPECT_EQ(0u, log.Entries().size()) << log.Describe();
}

TEST_F(ScriptingInvocationTest, SuccessfulCallLeavesAnEarlierExceptionInPlace)
{
    ScriptingInvocationNoArgs invocation(Method("Thrower", "Throw"));
    invocation.logException = false;
    invocation.Invoke();
    MonoException* first = invocation.exception;
    ASSERT_NE(nullptr, first);
    invocation.method = Method("Counter", "Touch");
    MonoException* exception = nullptr;
    invocation.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(first, invocation.exception);
    EXPECT_EQ("Counter.Touch", TakeRecorded());
}

TEST_F(ScriptingInvocationTest, InvokeBoolIsFalseAfterAnException)
{
    ScriptingInvocation invocation(Method("Thrower", "ThrowBool"));
    invocation.logException = false;
    MonoException* exception = nullptr;
    EXPECT_FALSE(invocation.InvokeBool(&exception));
    EXPECT_NE(nullptr, exception);
}

TEST_F(ScriptingInvocationTest, ConstructedFromClassAndNameFindsBaseMethods)
{
    ScriptingInvocation invocation(TestClass("DerivedBehaviour"), "OnlyOnBase");
    ASSERT_NE(nullptr, invocation.method);
    invocation.object = InstantiateScriptingObject(TestClass("DerivedBehaviour"));
    EXPECT_TRUE(invocation.Check());
    invocation.Invoke();
    EXPECT_EQ("BaseBehaviour.OnlyOnBase", TakeRecorded());

    ScriptingInvocation missing(TestClass("DerivedBehaviour"), "Nope");
    EXPECT_EQ(nullptr, missing.method);
}

TEST_F(ScriptingInvocationTest, StaticCallsByClassNameSearchTheEngineNamespacesInOrder)
{
    EXPECT_EQ("RivizAdudiv", ToText(CallStaticMethodByClassName("NamespaceProbe", "Where", nullptr)));
    EXPECT_EQ("DurozEditor", ToText(CallStaticMethodByClassName("EditorOnlyProbe", "Where", nullptr)));
    EXPECT_EQ("DurozEditorInternal", ToText(CallStaticMethodByClassName("InternalOnlyProbe", "Where", nullptr)));

    LogEntryRecorder log;
    EXPECT_EQ(nullptr, CallStaticMethodByClassName("Shadowed", "Where", nullptr));
    EXPECT_EQ(nullptr, CallStaticMethodByClassName("NamespaceProbe", "Nowhere", nullptr));
    EXPECT_EQ(1, log.Count("Couldn't call method Where because the class Shadowed or method couldn't be found.", kLogModeError)) << log.Describe();
    EXPECT_EQ(1, log.Count("Couldn't call method Nowhere because the class NamespaceProbe or method couldn't be found.", kLogModeError));
}

TEST_F(ScriptingInvocationTest, StaticCallsByMethodName)
{
    void* arguments[2];
    int32_t a = 20;
    int32_t b = 22;
    arguments[0] = &a;
    arguments[1] = &b;
    EXPECT_EQ(42, UnboxInt(CallMethodByName(TestClass("Arguments"), "Add", arguments)));

    LogEntryRecorder log;
    EXPECT_EQ(nullptr, CallMethodByName(TestClass("Counter"), "Nope", nullptr));
    EXPECT_EQ(1, log.Count("Couldn't call method Nope in class Counter because it wasn't found.", kLogModeError)) << log.Describe();

    MonoException* exception = nullptr;
    EXPECT_EQ(nullptr, CallMethodByName(TestClass("Thrower"), "Throw", nullptr, &exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(1, log.Count("InvalidOperationException: boom", 0x20104)) << log.Describe();
}

TEST_F(ScriptingInvocationTest, UnattachedThreadMakesNoCall)
{
    ScriptingMethod* touch = Method("Counter", "Touch");
    // A plain method has a native entry point, which would attach the thread itself.
    ScriptingMethod* tick = Method("Ticker", "Tick");
    MonoObject* ticker = NewObject("Ticker");
    LogEntryRecorder log;
    MonoObject* invoked = reinterpret_cast<MonoObject*>(1);
    MonoObject* called = reinterpret_cast<MonoObject*>(1);
    std::thread foreign([&]() {
        ScriptingInvocation invocation(touch);
        invoked = invocation.Invoke();
        MonoException* exception = nullptr;
        called = CallScriptingMethod(touch->method, nullptr, &exception);
        ScriptingInvokeWithoutArguments(tick, ticker, 0);
    });
    foreign.join();
    EXPECT_EQ(nullptr, invoked);
    EXPECT_EQ(nullptr, called);
    EXPECT_EQ(3, log.Count("Thread is not attached to scripting runtime", 0x40001)) << log.Describe();
    EXPECT_EQ("", TakeRecorded());
}
