#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingClassCache.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingMethodCache.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"

namespace
{
    // The runtime's answers, counted: a cache hit asks nothing.
    class CountingMethodFactory : public IScriptingMethodFactory
    {
    public:
        explicit CountingMethodFactory(IScriptingMethodFactory& inner)
            : m_Inner(inner) {}
        ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int flags) override
        {
            findCalls.push_back(mono_class_get_name(klass));
            return m_Inner.FindMethod(klass, name, flags);
        }
        ScriptingMethod* Produce(MonoMethod* method) override
        {
            produceCalls++;
            return m_Inner.Produce(method);
        }
        void Release(ScriptingMethod* method) override
        {
            releaseCalls++;
            m_Inner.Release(method);
        }
        std::vector<std::string> findCalls;
        int produceCalls = 0;
        int releaseCalls = 0;

    private:
        IScriptingMethodFactory& m_Inner;
    };

    class CountingTypeProvider : public IScriptingTypeProvider
    {
    public:
        explicit CountingTypeProvider(IScriptingTypeProvider& inner)
            : m_Inner(inner) {}
        MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) override
        {
            findCalls++;
            return m_Inner.FindClass(assemblyName, nameSpace, className);
        }
        MonoClass* Produce(MonoClass* klass) override
        {
            produceCalls++;
            return klass;
        }
        void Release(MonoClass*) override {}
        int findCalls = 0;
        int produceCalls = 0;

    private:
        IScriptingTypeProvider& m_Inner;
    };

    // Fresh caches over the process's assemblies, with counted runtime calls.
    class ScriptingLookupTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            types.reset(new CountingTypeProvider(*static_cast<IScriptingTypeProvider*>(GetMonoManager())));
            factory.reset(new CountingMethodFactory(GetMonoManager()->GetMethodFactory()));
            classes.reset(new ScriptingClassCache(*types, lock));
            methods.reset(new ScriptingMethodCache(*factory, *classes, lock));
        }
        void TearDown() override
        {
            methods.reset();
            classes.reset();
        }

        static std::string ClassOf(const ScriptingMethod* method)
        {
            return method != nullptr ? mono_class_get_name(mono_method_get_class(method->method)) : "null";
        }

        Mutex lock;
        std::unique_ptr<CountingTypeProvider> types;
        std::unique_ptr<CountingMethodFactory> factory;
        std::unique_ptr<ScriptingClassCache> classes;
        std::unique_ptr<ScriptingMethodCache> methods;
    };

    using Names = std::vector<std::string>;
}

TEST_F(ScriptingLookupTest, MethodFoundOnlyOnTheBaseIsCachedUnderBothClasses)
{
    MonoClass* derived = TestClass("DerivedBehaviour");
    MonoClass* base = TestClass("BaseBehaviour");
    ScriptingMethod* found = methods->GetMethod(derived, "OnlyOnBase", kScriptingMethodAny);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("BaseBehaviour", ClassOf(found));
    EXPECT_EQ((Names{ "DerivedBehaviour", "BaseBehaviour" }), factory->findCalls);

    factory->findCalls.clear();
    EXPECT_EQ(found, methods->GetMethod(base, "OnlyOnBase", kScriptingMethodAny));
    EXPECT_EQ(found, methods->GetMethod(derived, "OnlyOnBase", kScriptingMethodAny));
    EXPECT_EQ(Names(), factory->findCalls);
}

TEST_F(ScriptingLookupTest, MissIsCachedAfterOneWalkToTheRoot)
{
    MonoClass* derived = TestClass("DerivedBehaviour");
    EXPECT_EQ(nullptr, methods->GetMethod(derived, "Nope", kScriptingMethodAny));
    EXPECT_EQ((Names{ "DerivedBehaviour", "BaseBehaviour", "MonoBehaviour", "Behaviour", "Component", "Object", "Object" }), factory->findCalls);
    factory->findCalls.clear();
    EXPECT_EQ(nullptr, methods->GetMethod(derived, "Nope", kScriptingMethodAny));
    EXPECT_EQ(nullptr, methods->GetMethod(TestClass("BaseBehaviour"), "Nope", kScriptingMethodAny));
    EXPECT_EQ(Names(), factory->findCalls);
}

TEST_F(ScriptingLookupTest, ThisClassOnlyStopsAtTheClass)
{
    EXPECT_EQ(nullptr, methods->GetMethod(TestClass("DerivedBehaviour"), "OnlyOnBase", kScriptingMethodThisClassOnly));
    EXPECT_EQ((Names{ "DerivedBehaviour" }), factory->findCalls);
}

TEST_F(ScriptingLookupTest, NullClassOrNameFindsNothing)
{
    EXPECT_EQ(nullptr, methods->GetMethod((MonoClass*)nullptr, "OnlyOnBase", kScriptingMethodAny));
    EXPECT_EQ(nullptr, methods->GetMethod(TestClass("BaseBehaviour"), nullptr, kScriptingMethodAny));
    EXPECT_EQ(Names(), factory->findCalls);
}

struct FlagCase
{
    int flags;
    bool found;
    bool isInstance;
    int parameterCount;
};

void PrintTo(const FlagCase& flagCase, std::ostream* out)
{
    *out << "flags_" << flagCase.flags;
}

class ScriptingLookupFlagsTest : public ScriptingLookupTest, public testing::WithParamInterface<FlagCase>
{
};

TEST_P(ScriptingLookupFlagsTest, FlagsPickAmongMethodsOfOneName)
{
    const FlagCase& flagCase = GetParam();
    ScriptingMethod* found = methods->GetMethod(TestClass("BaseBehaviour"), "Mixed", flagCase.flags);
    ASSERT_EQ(flagCase.found, found != nullptr);
    if (found == nullptr)
        return;
    EXPECT_EQ(flagCase.isInstance, found->isInstance);
    EXPECT_EQ(flagCase.parameterCount, GetScriptingMethodParameterCount(found));
}

// BaseBehaviour declares Mixed(), Mixed(int) and static Mixed(string), in that order.
INSTANTIATE_TEST_SUITE_P(Flags, ScriptingLookupFlagsTest,
                         testing::Values(FlagCase{ kScriptingMethodAny, true, true, 0 },
                                         FlagCase{ kScriptingMethodInstanceOnly, true, true, 0 },
                                         FlagCase{ kScriptingMethodStaticOnly, true, false, 1 },
                                         FlagCase{ kScriptingMethodNoParameters, true, true, 0 },
                                         FlagCase{ kScriptingMethodStaticOnly | kScriptingMethodNoParameters, false, false, 0 },
                                         FlagCase{ kScriptingMethodInstanceOnly | kScriptingMethodStaticOnly, false, false, 0 }),
                         testing::PrintToStringParamName());

TEST_F(ScriptingLookupTest, FlagsThatRejectTheCachedMethodAskAgainAndStoreNothing)
{
    MonoClass* base = TestClass("BaseBehaviour");
    ScriptingMethod* instance = methods->GetMethod(base, "Mixed", kScriptingMethodInstanceOnly);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1u, factory->findCalls.size());

    ScriptingMethod* statik = methods->GetMethod(base, "Mixed", kScriptingMethodStaticOnly);
    ASSERT_NE(nullptr, statik);
    EXPECT_FALSE(statik->isInstance);
    EXPECT_EQ(2u, factory->findCalls.size());
    EXPECT_EQ(statik, methods->GetMethod(base, "Mixed", kScriptingMethodStaticOnly));
    EXPECT_EQ(3u, factory->findCalls.size());

    EXPECT_EQ(instance, methods->GetMethod(base, "Mixed", kScriptingMethodAny));
    EXPECT_EQ(3u, factory->findCalls.size());
}

TEST_F(ScriptingLookupTest, OneRecordPerRuntimeMethod)
{
    ScriptingMethod* found = methods->GetMethod(TestClass("DerivedBehaviour"), "OnlyOnBase", kScriptingMethodAny);
    ASSERT_NE(nullptr, found);
    int produced = factory->produceCalls;
    EXPECT_EQ(found, methods->GetScriptingMethod(found->method));
    EXPECT_EQ(produced, factory->produceCalls);

    MonoMethod* describe = mono_class_get_method_from_name(TestClass("BaseBehaviour"), "Describe", 0);
    ScriptingMethod* record = methods->GetScriptingMethod(describe);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record, methods->GetScriptingMethod(describe));
    EXPECT_EQ(record, methods->GetMethod(TestClass("BaseBehaviour"), "Describe", kScriptingMethodAny));
}

TEST_F(ScriptingLookupTest, GetMethodsListsDerivedMethodsFirst)
{
    ScriptingMethodVector all;
    methods->GetMethods(TestClass("DerivedBehaviour"), all, kScriptingMethodAny);
    Names names;
    for (ScriptingMethod* method : all)
        names.push_back(ClassOf(method) + "." + mono_method_get_name(method->method));
    auto position = [&names](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(position("DerivedBehaviour.OnlyOnDerived"), (long)names.size());
    EXPECT_LT(position("DerivedBehaviour.OnlyOnDerived"), position("BaseBehaviour.OnlyOnBase"));
    EXPECT_LT(position("BaseBehaviour.OnlyOnBase"), position("Object.GetInstanceID"));
    EXPECT_LT(position("Object.GetInstanceID"), (long)names.size());

    ScriptingMethodVector own;
    methods->GetMethods(TestClass("DerivedBehaviour"), own, kScriptingMethodThisClassOnly);
    for (ScriptingMethod* method : own)
        EXPECT_EQ("DerivedBehaviour", ClassOf(method));
    EXPECT_FALSE(own.empty());

    ScriptingMethodVector statics;
    methods->GetMethods(TestClass("BaseBehaviour"), statics, kScriptingMethodStaticOnly | kScriptingMethodThisClassOnly);
    ASSERT_EQ(1u, statics.size());
    EXPECT_STREQ("Mixed", mono_method_get_name(statics[0]->method));
}

TEST_F(ScriptingLookupTest, ClearReleasesEveryRecordOnce)
{
    methods->GetMethod(TestClass("DerivedBehaviour"), "OnlyOnBase", kScriptingMethodAny);
    methods->GetMethod(TestClass("BaseBehaviour"), "Describe", kScriptingMethodAny);
    methods->GetScriptingMethod(mono_class_get_method_from_name(TestClass("BaseBehaviour"), "Describe", 0));
    methods->Clear();
    EXPECT_EQ(2, factory->releaseCalls);
    factory->findCalls.clear();
    EXPECT_NE(nullptr, methods->GetMethod(TestClass("DerivedBehaviour"), "OnlyOnBase", kScriptingMethodAny));
    EXPECT_EQ(2u, factory->findCalls.size());
}

TEST_F(ScriptingLookupTest, ClassCacheKeysOnAssemblyAndQualifiedName)
{
    MonoClass* counter = classes->GetType("TestBehaviours.dll", "DurozTests", "Counter");
    ASSERT_EQ(TestClass("Counter"), counter);
    EXPECT_EQ(1, types->findCalls);
    EXPECT_EQ(counter, classes->GetType("TestBehaviours.dll", "DurozTests", "Counter"));
    EXPECT_EQ(1, types->findCalls);

    // The assembly name is part of the key but does not steer the search.
    EXPECT_EQ(counter, classes->GetType("Other.dll", "DurozTests", "Counter"));
    EXPECT_EQ(2, types->findCalls);

    // Without the namespace the qualified name differs: another key, and no such class.
    EXPECT_EQ(nullptr, classes->GetType("TestBehaviours.dll", "", "Counter"));
    EXPECT_EQ(3, types->findCalls);
    // The dotted name is the same key as namespace and name.
    EXPECT_EQ(counter, classes->GetType("TestBehaviours.dll", "", "DurozTests.Counter"));
    EXPECT_EQ(3, types->findCalls);

    EXPECT_EQ(nullptr, classes->GetType("TestBehaviours.dll", "DurozTests", "Nope"));
    EXPECT_EQ(nullptr, classes->GetType("TestBehaviours.dll", "DurozTests", "Nope"));
    EXPECT_EQ(4, types->findCalls);

    classes->Clear();
    EXPECT_EQ(counter, classes->GetType("TestBehaviours.dll", "DurozTests", "Counter"));
    EXPECT_EQ(5, types->findCalls);
}

TEST_F(ScriptingLookupTest, ClassCacheKeepsRuntimeClassesItWasAskedFor)
{
    MonoClass* inner = TestClass("Inner");
    int produced = types->produceCalls;
    EXPECT_EQ(inner, classes->GetClass(inner));
    EXPECT_EQ(produced + 1, types->produceCalls);
    EXPECT_EQ(inner, classes->GetClass(inner));
    EXPECT_EQ(produced + 1, types->produceCalls);
}

TEST_F(ScriptingLookupTest, MethodByAssemblyAndNamesGoesThroughTheClassCache)
{
    ScriptingMethod* found = methods->GetMethod("TestBehaviours.dll", "DurozTests", "DerivedBehaviour", "OnlyOnBase", kScriptingMethodAny);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("BaseBehaviour", ClassOf(found));
    EXPECT_EQ(nullptr, methods->GetMethod("TestBehaviours.dll", "DurozTests", "Missing", "OnlyOnBase", kScriptingMethodAny));
}

TEST_F(ScriptingLookupTest, RequireScriptingMethodLogsAMiss)
{
    LogEntryRecorder log;
    EXPECT_EQ(nullptr, RequireScriptingMethod("RivizAdudiv.dll", "RivizAdudiv", "MonoBehaviour", "Nope"));
    EXPECT_EQ(1, log.Count("Unable to find method Nope in [RivizAdudiv.dll]RivizAdudiv.MonoBehaviour", kLogModeError)) << log.Describe();
    EXPECT_NE(nullptr, RequireScriptingMethod("TestBehaviours.dll", "DurozTests", "DerivedBehaviour", "OnlyOnBase"));
    EXPECT_EQ(1u, log.Entries().size()) << log.Describe();
}

TEST_F(ScriptingLookupTest, RequireScriptingClassLogsAMiss)
{
    LogEntryRecorder log;
    EXPECT_EQ(nullptr, RequireScriptingClass("RivizAdudiv.dll", "RivizAdudiv", "Nope"));
    EXPECT_EQ(1, log.Count("Unable to find type [RivizAdudiv.dll]RivizAdudiv.Nope", kLogModeError)) << log.Describe();
    EXPECT_EQ(EngineClass("Behaviour"), RequireScriptingClass("RivizAdudiv.dll", "RivizAdudiv", "Behaviour"));
    EXPECT_EQ(1u, log.Entries().size());
}

// The loading thread fills the caches while the main thread reads them. Each trial starts
// from empty caches and releases every thread at once, so that the first insertions race.
TEST_F(ScriptingLookupTest, CachesServeSeveralThreadsAtOnce)
{
    static const char* const kNames[] = { "OnlyOnBase", "Describe", "Mixed", "OnlyOnDerived", "GetInstanceID", "Nope", "ToString", "Equals" };
    const size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
    const int kThreads = 4;
    MonoClass* derived = TestClass("DerivedBehaviour");
    for (int trial = 0; trial < 40; trial++)
    {
        methods.reset();
        classes.reset(new ScriptingClassCache(*types, lock));
        methods.reset(new ScriptingMethodCache(*factory, *classes, lock));

        std::atomic<int> waiting(kThreads);
        std::atomic<int> failures(0);
        std::vector<std::vector<ScriptingMethod*>> seen(kThreads);
        std::vector<MonoClass*> counters(kThreads, nullptr);
        auto lookUp = [&](int t) {
            waiting--;
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < 3; round++)
            {
                for (size_t i = 0; i < kNameCount; i++)
                {
                    ScriptingMethod* method = methods->GetMethod(derived, kNames[i], kScriptingMethodAny);
                    if (round == 0)
                        seen[t].push_back(method);
                    else if (seen[t][i] != method)
                        failures++;
                }
                MonoClass* type = classes->GetType("TestBehaviours.dll", "DurozTests", "Counter");
                if (round == 0)
                    counters[t] = type;
                else if (counters[t] != type)
                    failures++;
            }
        };
        std::vector<std::thread> workers;
        for (int t = 1; t < kThreads; t++)
        {
            workers.emplace_back([&, t]() {
                if (AcquireScriptingThreadAttachment(GetScriptingRootDomain()) == nullptr)
                {
                    failures++;
                    waiting--;
                    return;
                }
                lookUp(t);
                ReleaseScriptingThreadAttachment();
            });
        }
        lookUp(0);
        for (std::thread& worker : workers)
            worker.join();

        ASSERT_EQ(0, failures.load()) << "trial " << trial;
        for (int t = 1; t < kThreads; t++)
        {
            ASSERT_EQ(kNameCount, seen[t].size());
            for (size_t i = 0; i < kNameCount; i++)
                ASSERT_EQ(seen[0][i], seen[t][i]) << kNames[i] << ", trial " << trial << ": every thread gets the one cached method";
            ASSERT_EQ(counters[0], counters[t]);
        }
        ASSERT_EQ(nullptr, seen[0][5]);
        ASSERT_EQ(ClassOf(seen[0][0]), "BaseBehaviour");
        ASSERT_NE(nullptr, counters[0]);
    }
}
