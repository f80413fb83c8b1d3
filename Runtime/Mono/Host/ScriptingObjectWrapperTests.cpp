/*
 * Exercises the wrapper functions on a live Mono runtime with real engine objects, looking at the
 * native side (pointer, instance ID, GC handle) and, for equality, also at the answers of managed
 * probe methods. Objects come from Create, and the fixture destroys those left over after a test,
 * so test bodies need not clean them up. Tests about objects that come back from storage install a
 * RecordingObjectSource, whose list of reads shows whether a lookup got that far. Extra threads
 * attach to a domain before they touch managed objects and detach before they end.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Tests/Support/RecordingObjectSource.h"

namespace
{
    class ScriptingObjectWrapperTest : public HostedRuntimeTest
    {
    protected:
        void TearDown() override
        {
            // A test's source is a local of its body and no longer exists here, so the pointer to
            // it has to go before anything looks up an object.
            SetPersistentObjectSource(nullptr);
            dynamic_array<Object*> live(kMemTempAlloc);
            FindObjectsOfType(kClassID_Object, &live, false);
            for (Object* object : live)
            {
                // The manager is an engine object as well, but it belongs to the hosted runtime
                // and has to stay for the tests that follow.
                if (object != TheHostedRuntime().manager)
                    DestroySingleObject(object);
            }
        }

        // With the default of 0 the object receives a nonzero ID of its own. A fixed ID such as
        // 2000 is for tests in which the object source is asked for that ID later.
        static Object* Create(int classID, int instanceID = 0)
        {
            return CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
        }

        static std::string ClassNameOf(MonoObject* object)
        {
            return object != nullptr ? mono_class_get_name(mono_object_get_class(object)) : "null";
        }

        static bool ManagedProbe(const char* method, MonoObject* a, MonoObject* b)
        {
            // Object references go into the argument array as they are, and a null entry arrives
            // as a null reference. The managed bool comes back boxed; no result at all reads as
            // false.
            void* arguments[2] = { a, b };
            MonoObject* result = CallTestStatic("WrapperProbes", method, arguments);
            return result != nullptr && *(MonoBoolean*)mono_object_unbox(result) != 0;
        }
        static bool ManagedExists(MonoObject* a)
        {
            void* arguments[1] = { a };
            MonoObject* result = CallTestStatic("WrapperProbes", "Exists", arguments);
            return result != nullptr && *(MonoBoolean*)mono_object_unbox(result) != 0;
        }
    };

    // A native record as GetOrCreateRecordWrapper expects it: the GC handle first.
    struct Record
    {
        uint32_t handle;
        int payload;
    };
}

TEST_F(ScriptingObjectWrapperTest, WrapperIsMadeOnceAndCarriesTheObject)
{
    Object* gameObject = Create(kClassID_GameObject);
    MonoObject* wrapper = GetScriptingObject(gameObject);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ("GameObject", ClassNameOf(wrapper));
    EXPECT_EQ(gameObject->GetInstanceID(), GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ((void*)gameObject, GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(wrapper, gameObject->GetCachedScriptingObject());
    EXPECT_NE(0u, gameObject->GetScriptingGCHandle());

    // The handle is compared besides the wrapper, because a second handle to the same wrapper
    // would go unnoticed if only the pointers were checked.
    uint32_t handle = gameObject->GetScriptingGCHandle();
    EXPECT_EQ(wrapper, GetScriptingObject(gameObject));
    EXPECT_EQ(handle, gameObject->GetScriptingGCHandle()) << "the second request made a new handle";
    EXPECT_EQ(nullptr, GetScriptingObject(nullptr));
}

TEST_F(ScriptingObjectWrapperTest, ClassWithoutManagedCounterpartGetsItsNearestBase)
{
    // Pipeline has no managed class of its own; Component is the nearest base that does.
    Object* pipeline = Create(kClassID_Pipeline);
    EXPECT_EQ("Component", ClassNameOf(GetScriptingObject(pipeline)));
    // Transform has a managed class of its own, so here the search does not move up to Component.
    EXPECT_EQ("Transform", ClassNameOf(GetScriptingObjectForComponent(static_cast<Duroz::Component*>(Create(kClassID_Transform)))));
}

TEST_F(ScriptingObjectWrapperTest, ScriptBehaviourGetsNoWrapperMadeForIt)
{
    Object* behaviour = Create(kClassID_MonoBehaviour);
    EXPECT_EQ(nullptr, GetScriptingObject(behaviour));
    // The refused request must leave the cache empty; otherwise the behaviour's script instance
    // could no longer be the first to bind.
    EXPECT_EQ(nullptr, behaviour->GetCachedScriptingObject());
}

TEST_F(ScriptingObjectWrapperTest, FirstBinderWins)
{
    Object* gameObject = Create(kClassID_GameObject);
    // InstantiateScriptingObject only allocates. ID and pointer are filled in by
    // BindScriptingObject, which is why the loser below still shows 0 and null.
    MonoObject* first = InstantiateScriptingObject(EngineClass("GameObject"));
    MonoObject* second = InstantiateScriptingObject(EngineClass("GameObject"));
    EXPECT_EQ(first, BindScriptingObject(first, gameObject));
    EXPECT_EQ(first, BindScriptingObject(second, gameObject));
    EXPECT_EQ(first, GetScriptingObject(gameObject));
    // The loser stays unbound.
    EXPECT_EQ(0, GetInstanceIDFromScriptingWrapper(second));
    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(second));
}

// Native code runs outside the managed state (the embedding thread and every internal call); a
// wrapper made there may be the allocation that fills the nursery, and the collection it starts
// must not end the process. Byte arrays, whose allocation enters the managed state itself,
// measure the nursery and fill it up to a few wrappers' room.
TEST_F(ScriptingObjectWrapperTest, WrappersMadeOutsideTheManagedStateMayStartACollection)
{
    // The arrays must be small enough for the nursery. SGen puts large objects into a separate
    // space, where they would not fill it.
    const uintptr_t kChunk = 4000;
    // Allocates arrays, dropping each one at once, until a collection happens or the limit is
    // reached, and returns how many were made. A count below the limit means that a collection
    // came first.
    auto fill = [&](int limit) {
        const int collections = mono_gc_collection_count(0);
        int chunks = 0;
        while (chunks < limit && mono_gc_collection_count(0) == collections)
        {
            mono_array_new(mono_domain_get(), mono_get_byte_class(), kChunk);
            chunks++;
        }
        return chunks;
    };
    // The first run starts at an unknown fill level and only brings the nursery to a fresh
    // collection. The second starts from there, so its count measures the whole capacity.
    fill(1 << 20);
    const int capacity = fill(1 << 20);
    // The fill below stops four arrays short of the capacity, which makes sense only if the
    // capacity is clearly larger than that.
    ASSERT_GT(capacity, 8);

    Object* gameObject = Create(kClassID_GameObject);
    int collections = 0;
    int made = 0;
    for (int attempt = 0; attempt < 3 && made == 0; attempt++)
    {
        // If a collection cut the fill short, the nursery is fresh again and the next attempt
        // starts over. With a capacity of 1000, for instance, 996 arrays leave about 4 * 4000 =
        // 16000 bytes for wrappers.
        if (fill(capacity - 4) < capacity - 4)
            continue;
        collections = mono_gc_collection_count(0);
        // The upper bound ends the loop when no collection ever comes; the checks after it then
        // fail instead of the test hanging.
        for (; made < 1000000 && mono_gc_collection_count(0) == collections; made++)
        {
            // Without clearing the cache, each later pass would get the same wrapper back and
            // allocate nothing.
            gameObject->SetCachedScriptingObject(nullptr);
            ASSERT_NE(nullptr, GetScriptingObject(gameObject));
        }
    }
    ASSERT_GT(made, 0) << "the nursery filled before the wrappers";
    EXPECT_GT(mono_gc_collection_count(0), collections);
    EXPECT_LT(made, 100000) << "the nursery was not filled first";
    // The wrapper made last has to come through the collection with its native pointer intact.
    EXPECT_EQ(gameObject, GetCachedPtrFromScriptingWrapper(GetScriptingObject(gameObject)));
}

// Two threads binding wrappers of their own to one object at once: both get the same wrapper.
TEST_F(ScriptingObjectWrapperTest, TwoThreadsBindingOneObjectEndWithOneWrapper)
{
    // Fetched on the test's own thread, which already has a current domain; the new threads need
    // it in order to attach.
    MonoDomain* domain = mono_domain_get();
    MonoClass* klass = EngineClass("GameObject");
    // A single round may miss the race, so it is run repeatedly, with a new object each time.
    for (int round = 0; round < 20; round++)
    {
        Object* gameObject = Create(kClassID_GameObject);
        MonoObject* bound[2] = { nullptr, nullptr };
        std::atomic<int> ready(0);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; i++)
        {
            // The index is captured by value because the loop moves on while the thread runs. What
            // is captured by reference lives until the end of the round, after both threads are
            // joined.
            threads.emplace_back([&, i]() {
                MonoThread* thread = mono_thread_attach(domain);
                MonoObject* wrapper = InstantiateScriptingObject(klass);
                ready++;
                // Both threads spin until each has its own wrapper, so the two binds start as
                // close together as possible. Without this the first could be done before the
                // second begins, and nothing would compete.
                while (ready.load() < 2)
                {
                }
                bound[i] = BindScriptingObject(wrapper, gameObject);
                mono_thread_detach(thread);
            });
        }
        // The results are read only after both joins; until then the threads may still be writing
        // their slots.
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_NE(nullptr, bound[0]);
        EXPECT_EQ(bound[0], bound[1]) << "round " << round;
        EXPECT_EQ(bound[0], GetScriptingObject(gameObject));
        EXPECT_EQ(gameObject, GetCachedPtrFromScriptingWrapper(bound[0]));
    }
}

TEST_F(ScriptingObjectWrapperTest, DestroyedObjectEqualsNullAndOtherDestroyedObjects)
{
    Object* kept = Create(kClassID_GameObject);
    Object* destroyedA = Create(kClassID_GameObject);
    Object* destroyedB = Create(kClassID_Transform);
    // The wrappers are taken while the objects still exist, as a destroyed object can no longer be
    // asked for one. One of the two doomed objects is a Transform, so that dead objects of
    // different classes are compared too.
    MonoObject* live = GetScriptingObject(kept);
    MonoObject* deadA = GetScriptingObject(destroyedA);
    MonoObject* deadB = GetScriptingObject(destroyedB);
    MonoObject* other = GetScriptingObject(Create(kClassID_GameObject));
    DestroySingleObject(destroyedA);
    DestroySingleObject(destroyedB);

    EXPECT_EQ(nullptr, GetCachedPtrFromScriptingWrapper(deadA));
    EXPECT_NE(0, GetInstanceIDFromScriptingWrapper(deadA)) << "the ID stays on a destroyed object's wrapper";
    // The pointer is gone but the ID is not, so the answer comes from looking up the ID, which
    // finds nothing since no object source is installed.
    EXPECT_FALSE(IsNativeObjectAlive(deadA));
    EXPECT_TRUE(IsNativeObjectAlive(live));

    struct Case
    {
        const char* what;
        MonoObject* a;
        MonoObject* b;
        bool equal;
    };
    // Mixed pairs are listed in both orders, because CompareBaseObjects treats a null second
    // argument in a branch of its own.
    const Case cases[] = {
        { "destroyed == null", deadA, nullptr, true },
        { "null == destroyed", nullptr, deadA, true },
        { "destroyed == destroyed", deadA, deadB, true },
        { "live == destroyed", live, deadA, false },
        { "destroyed == live", deadA, live, false },
        { "live == null", live, nullptr, false },
        { "null == live", nullptr, live, false },
        { "null == null", nullptr, nullptr, true },
        { "live == itself", live, live, true },
        { "live == other live", live, other, false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, CompareBaseObjects(c.a, c.b)) << c.what;
        // Behaviour code's operators go through the registered internal call.
        EXPECT_EQ(c.equal, ManagedProbe("Equal", c.a, c.b)) << "managed " << c.what;
        EXPECT_EQ(!c.equal, ManagedProbe("NotEqual", c.a, c.b)) << "managed " << c.what;
    }
    EXPECT_TRUE(ManagedExists(live));
    EXPECT_FALSE(ManagedExists(deadA));
    EXPECT_FALSE(ManagedExists(nullptr));
    EXPECT_TRUE(ManagedProbe("EqualsMethod", live, live));
    // An argument that is not an engine object must give false, not an exception or a match.
    EXPECT_FALSE(ManagedProbe("EqualsMethod", live, (MonoObject*)CreateScriptingStringFromCString("not an engine object")));
}

TEST_F(ScriptingObjectWrapperTest, WrapperWithoutPointerIsAliveWhileItsObjectCanBeFound)
{
    RecordingObjectSource source(kClassID_GameObject);
    SetPersistentObjectSource(&source);

    // In memory, pointer not yet known: the map finds it.
    Object* inMemory = Create(kClassID_GameObject);
    MonoObject* wrapper = GetScriptingObject(inMemory);
    // Clearing the pointer by hand while the object stays in memory forces the check onto the
    // instance ID. The empty read list afterwards shows that memory was enough.
    SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
    EXPECT_TRUE(IsNativeObjectAlive(wrapper));
    EXPECT_TRUE(source.reads.empty());

    // An asset unloaded from memory comes back through its file.
    Object* asset = Create(kClassID_GameObject, 2000);
    MonoObject* assetWrapper = GetScriptingObject(asset);
    DestroySingleObject(asset);
    // The check itself performs the load: the source sees one read for 2000, and afterwards the
    // object is found in memory again.
    EXPECT_TRUE(IsNativeObjectAlive(assetWrapper));
    EXPECT_EQ(std::vector<int>{ 2000 }, source.reads);
    EXPECT_NE(nullptr, FindObjectByInstanceID(2000));

    // A run-time object is never loaded.
    Object* runtime = Create(kClassID_GameObject);
    MonoObject* runtimeWrapper = GetScriptingObject(runtime);
    DestroySingleObject(runtime);
    // The source is still installed at this point, so the negative answer is not due to a missing
    // one.
    EXPECT_FALSE(IsNativeObjectAlive(runtimeWrapper));
}

TEST_F(ScriptingObjectWrapperTest, ScriptBehaviourThatWentAwayIsNotAlive)
{
    Object* behaviour = Create(kClassID_MonoBehaviour);
    // A behaviour's wrapper is its script instance, bound by the behaviour itself.
    MonoObject* instance = InstantiateScriptingObject(TestClass("BaseBehaviour"));
    ASSERT_EQ(instance, BindScriptingObject(instance, behaviour));
    EXPECT_TRUE(IsNativeObjectAlive(instance));
    // The instance lets go of its pointer while the behaviour still exists.
    SetCachedPtrOnScriptingWrapper(instance, nullptr);
    // The behaviour can still be found by its ID, yet the class test in IsNativeObjectAlive turns
    // the answer to false. A GameObject in the same state counts as alive.
    EXPECT_FALSE(IsNativeObjectAlive(instance));
    EXPECT_TRUE(CompareBaseObjects(instance, nullptr));
}

TEST_F(ScriptingObjectWrapperTest, InstanceIDToScriptingObject)
{
    RecordingObjectSource source(kClassID_GameObject);
    SetPersistentObjectSource(&source);
    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(0));
    EXPECT_TRUE(source.reads.empty()) << "ID 0 looked something up";

    Object* gameObject = Create(kClassID_GameObject);
    // Compares wrappers rather than IDs: an object in memory must give back the wrapper it already
    // holds.
    EXPECT_EQ(GetScriptingObject(gameObject), InstanceIDToScriptingObject(gameObject->GetInstanceID()));

    // No object with this ID is in memory, so the lookup goes through the source and the wrapper
    // is made for the object just loaded.
    MonoObject* loaded = InstanceIDToScriptingObject(3000);
    EXPECT_EQ(std::vector<int>{ 3000 }, source.reads);
    EXPECT_EQ(3000, GetInstanceIDFromScriptingWrapper(loaded));
    // Nothing is found for this ID even with a source installed, and the null passes on through
    // GetScriptingObject.
    EXPECT_EQ(nullptr, InstanceIDToScriptingObject(-4000000));
}

TEST_F(ScriptingObjectWrapperTest, ClassIDOfManagedClasses)
{
    struct Case
    {
        MonoClass* klass;
        int classID;
    };
    const Case cases[] = {
        { EngineClass("Transform"), kClassID_Transform },
        { EngineClass("GameObject"), kClassID_GameObject },
        { EngineClass("Camera"), kClassID_Camera },
        { EngineClass("MonoBehaviour"), kClassID_MonoBehaviour },
        // Script objects are script behaviours natively.
        { EngineClass("ScriptableObject"), kClassID_MonoBehaviour },
        { TestClass("Settings"), kClassID_MonoBehaviour },
        { TestClass("DerivedBehaviour"), kClassID_MonoBehaviour },
        // Named like an engine class, but a behaviour.
        { TestClass("Camera"), kClassID_MonoBehaviour },
        { EngineClass("Object"), kClassID_Object },
        { mono_get_object_class(), -1 },
        { TestClass("Counter"), -1 },
        { EngineClass("Vector3"), -1 },
        { nullptr, -1 },
    };
    // The null row never enters the walk up the bases, and its message needs a text of its own
    // because there is no class to take a name from.
    for (const Case& c : cases)
        EXPECT_EQ(c.classID, GetClassIDFromScriptingClass(c.klass)) << (c.klass != nullptr ? mono_class_get_name(c.klass) : "null");
    EXPECT_EQ(EngineClass("Transform"), ClassIDToScriptingClass(kClassID_Transform));
}

TEST_F(ScriptingObjectWrapperTest, RecordWrapperIsKeptInTheRecordsHandle)
{
    // A handle of 0 marks a record that has no wrapper yet.
    Record record = { 0, 7 };
    MonoClass* klass = TestClass("RecordWrapper");
    MonoObject* wrapper = GetOrCreateRecordWrapper(&record, klass);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_NE(0u, record.handle);
    EXPECT_EQ("", TakeRecorded()) << "a constructor ran";
    MonoClassField* field = mono_class_get_field_from_name(klass, "m_Record");
    void* stored = nullptr;
    mono_field_get_value(wrapper, field, &stored);
    EXPECT_EQ((void*)&record, stored);
    // The second call must find the wrapper through the handle in the record, as nothing else
    // links the two.
    EXPECT_EQ(wrapper, GetOrCreateRecordWrapper(&record, klass));
    EXPECT_EQ(nullptr, GetOrCreateRecordWrapper(nullptr, klass));
    // The record is a plain local that frees nothing, so the handle would otherwise keep the
    // wrapper alive after the test.
    FreeScriptingGCHandle(record.handle);
}

TEST_F(ScriptingObjectWrapperTest, RecordWhoseWrapperIsGoneGetsANewOne)
{
    Record record = { 0, 7 };
    MonoClass* klass = TestClass("RecordWrapper");
    // A wrapper of an earlier domain: only a weak handle is left, and its target is collected.
    std::thread earlier([&record, klass]() {
        MonoThread* thread = mono_thread_attach(GetScriptingRootDomain());
        // A weak handle does not hold its target, so the record is left with a nonzero handle
        // whose target can vanish.
        record.handle = mono_gchandle_new_weakref(InstantiateScriptingObject(klass), false);
        mono_thread_detach(thread);
    });
    earlier.join();
    // Runs after the join, when the other thread's stack is gone, and covers the oldest generation
    // so that the wrapper is collected wherever it lies.
    mono_gc_collect(mono_gc_max_generation());
    ASSERT_EQ(nullptr, GetScriptingGCHandleTarget(record.handle)) << "the collector kept the earlier wrapper";

    MonoObject* wrapper = GetOrCreateRecordWrapper(&record, klass);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_NE(0u, record.handle);
    // Goes by the target and not by the number, since a freed handle's number may be given out
    // again.
    EXPECT_EQ(wrapper, GetScriptingGCHandleTarget(record.handle));
    FreeScriptingGCHandle(record.handle);
}

TEST_F(ScriptingObjectWrapperTest, StringLengthsAndCopies)
{
    EXPECT_EQ(0, GetScriptingStringLength(nullptr));
    EXPECT_EQ(0, GetScriptingStringLength(CreateScriptingStringFromCString("")));
    // Five units, six bytes of UTF-8.
    MonoString* text = CreateScriptingStringFromCString("h\xC3\xA9llo");
    EXPECT_EQ(5, GetScriptingStringLength(text));
    // The old text shows that the call replaces the contents rather than appending, and that a
    // null string empties them.
    core::string copy = "stale";
    ScriptingStringToStdString(copy, text);
    EXPECT_EQ("h\xC3\xA9llo", std::string(copy.c_str()));
    ScriptingStringToStdString(copy, nullptr);
    EXPECT_EQ("", std::string(copy.c_str()));
}
