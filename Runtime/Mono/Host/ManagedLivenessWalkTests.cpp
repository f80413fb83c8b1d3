/*
 * Tests ManagedLivenessWalk from two sides. Some tests drive a walk directly with recording
 * callbacks and compare what was reported; the others run the whole unused-asset unload and see
 * whether a texture survived. In both, managed test classes hold the objects in chosen shapes,
 * often from static fields that outlive a single test, so the fixture empties them before and
 * after. Survival is looked up by instance ID, taken before the unload, because the native object
 * may be gone afterwards.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Mono/Host/ManagedLivenessWalk.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/UnloadUnusedAssetsImmediate.h"

namespace
{
    // Stands for a native GUI style: one background reference.
    struct FakeNativeStyle
    {
        PPtr<Object> background;
    };

    // Global and never reset by the fixture, so a test sets it to 0 right before the unload it
    // measures.
    int gStyleTransfers = 0;

    void TransferFakeStyleReferences(void* nativeStyle, PPtrRemapTransfer& transfer)
    {
        gStyleTransfers++;
        // Passing the reference through the collector's transfer is what makes the background
        // count as reached. The cast relies on the style having been given the address of a
        // FakeNativeStyle.
        transfer.Transfer(static_cast<FakeNativeStyle*>(nativeStyle)->background, "m_Background");
    }

    // Batches stay separate so that a test can check their sizes as well as their joined content:
    // sizes 2, 2 and 1 come out of All as five values in arrival order.
    struct Batches
    {
        std::vector<std::vector<void*>> batches;
        std::vector<void*> All() const
        {
            std::vector<void*> all;
            for (const std::vector<void*>& batch : batches)
                all.insert(all.end(), batch.begin(), batch.end());
            return all;
        }
    };

    void RecordBatch(void** values, int count, void* userData)
    {
        // Copies the values, so the record does not depend on the caller's array after the
        // callback returns. The user data must be a Batches.
        static_cast<Batches*>(userData)->batches.push_back(std::vector<void*>(values, values + count));
    }

    // Records the instance IDs of each batch, then lets the collector run: what the walk still
    // holds must not have moved.
    void RecordThenCollect(void** values, int count, void* userData)
    {
        // IDs are kept rather than object addresses: a collection cannot change an integer that
        // was already recorded.
        std::vector<int>& ids = *static_cast<std::vector<int>*>(userData);
        for (int i = 0; i < count; i++)
            ids.push_back(GetInstanceIDFromScriptingWrapper(static_cast<MonoObject*>(values[i])));
        // Generation 0 is the youngest one, where freshly allocated objects are the likeliest to
        // be moved.
        mono_gc_collect(0);
    }

    class ManagedLivenessWalkTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure in the base SetUp only returns from that function, so it has
            // to be checked here before managed code is called.
            if (IsSkipped() || HasFatalFailure())
                return;
            ClearRoots();
        }
        void TearDown() override
        {
            // TearDown also runs after a skipped or failed SetUp, when there may be no runtime to
            // call into.
            if (TheHostedRuntime().manager != nullptr)
                ClearRoots();
            // Reset whether or not the runtime started, since the installed transfer is shared
            // beyond this fixture.
            SetGUIStyleReferenceTransfer(nullptr);
            ScriptBehaviourTest::TearDown();
        }

        void ClearRoots()
        {
            CallTestStatic("LivenessRoots", "Clear");
            CallTestStatic("LivenessStyles", "Clear");
        }

        Object* MakeTexture()
        {
            Object* texture = CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
            // Records the ID and not the pointer, as many tests have the texture destroyed before
            // they end.
            m_Made.push_back(texture->GetInstanceID());
            return texture;
        }

        // Returns void because ASSERT_NE requires it. A failed assertion leaves only this helper;
        // the calling test goes on.
        static void Hold(const char* className, const char* method, Object* target)
        {
            void* arguments[1] = { GetScriptingObject(target) };
            ASSERT_NE(nullptr, arguments[0]) << "no wrapper for class " << target->GetClassID();
            CallTestStatic(className, method, arguments);
        }

        static bool Alive(int instanceID) { return FindObjectByInstanceIDLocked(instanceID) != nullptr; }

        static void Unload(bool managed)
        {
            ScopedLogCapture log;
            UnloadUnusedAssetsImmediate(managed);
        }

        // Uses EXPECT because a function that returns a value cannot use ASSERT, so after a
        // failure the caller still receives the null.
        MonoObject* Instance(MonoBehaviour* behaviour)
        {
            MonoObject* instance = behaviour->GetInstance();
            EXPECT_NE(nullptr, instance);
            return instance;
        }

        static void SetInstanceField(MonoObject* instance, const char* name, MonoObject* value)
        {
            MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
            ASSERT_NE(nullptr, field) << name;
            // For a field of reference type Mono takes the object pointer itself, not the address
            // of a variable holding it.
            mono_field_set_value(instance, field, value);
        }
    };

    struct Shape
    {
        const char* className;
        const char* method;
    };
}

// Each shape is one way for a static field to lead to the texture. The second unload, without
// managed references, proves that the managed path alone had kept it.
TEST_F(ManagedLivenessWalkTest, AnAssetOnlyAStaticFieldReachesStaysWithManagedReferencesAndGoesWithout)
{
    const Shape shapes[] = {
        { "LivenessRoots", "HoldDirect" },
        { "LivenessRoots", "HoldInChain" },
        { "LivenessRoots", "HoldInArray" },
        { "LivenessRoots", "HoldInCycle" },
        { "LivenessRoots", "HoldInStruct" },
        { "LivenessRoots", "HoldInStructArray" },
        { "LivenessRoots", "HoldInList" },
        { "LivenessRoots", "HoldBoxed" },
        { "LivenessRoots", "HoldPrivately" },
        { "LivenessRoots", "HoldPerThread" },
        { "LivenessGenericUser", "Hold" },
    };
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.method);
        ClearRoots();
        Object* held = MakeTexture();
        Object* loose = MakeTexture();
        const int heldID = held->GetInstanceID();
        const int looseID = loose->GetInstanceID();
        Hold(shape.className, shape.method, held);

        Unload(true);
        EXPECT_TRUE(Alive(heldID)) << shape.className << "." << shape.method;
        EXPECT_FALSE(Alive(looseID)) << "what nothing reaches still goes";

        Unload(false);
        EXPECT_FALSE(Alive(heldID)) << "without managed references the static field keeps nothing";
    }
}

TEST_F(ManagedLivenessWalkTest, ReadingStaticsRunsNoClassConstructor)
{
    // Discards earlier records, so that the empty result below speaks for the unload alone.
    TakeRecorded();
    Unload(true);
    EXPECT_EQ("", TakeRecorded());
}

// Seven slots hold six distinct objects: five wrappers, the array itself in slot 5 and the first
// wrapper again in slot 6. The array is visited but is no engine object, so five values are
// reported.
TEST_F(ManagedLivenessWalkTest, AWalkReportsEachEngineObjectOnceInBatchesOfTheCapacity)
{
    std::vector<Object*> textures;
    MonoArray* array = CreateScriptingArray(mono_get_object_class(), 7);
    for (int i = 0; i < 5; i++)
    {
        textures.push_back(MakeTexture());
        ScriptingArraySetObject(array, i, GetScriptingObject(textures.back()));
    }
    // The array holds itself and one texture twice.
    ScriptingArraySetObject(array, 5, (MonoObject*)array);
    ScriptingArraySetObject(array, 6, GetScriptingObject(textures[0]));

    Batches batches;
    {
        ManagedLivenessWalk walk(ClassIDToScriptingClass(kClassID_Object), 2, &RecordBatch, &batches);
        walk.WalkFromObject((MonoObject*)array);
        EXPECT_EQ(6u, walk.GetVisitedCount()) << "the array and the five wrappers";
        // The array is already visited, so the second walk adds nothing and the total stays at
        // three batches.
        walk.WalkFromObject((MonoObject*)array);
    }
    ASSERT_EQ(3u, batches.batches.size());
    EXPECT_EQ(2u, batches.batches[0].size());
    EXPECT_EQ(2u, batches.batches[1].size());
    EXPECT_EQ(1u, batches.batches[2].size()) << "the end of a walk sends what is left";
    std::vector<void*> expected;
    for (Object* texture : textures)
        expected.push_back(GetScriptingObject(texture));
    std::vector<void*> reported = batches.All();
    // Order is not part of the check, but duplicates are: a texture reported twice would make six
    // entries against five.
    std::sort(reported.begin(), reported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, reported);

    Batches unfiltered;
    {
        ManagedLivenessWalk walk(nullptr, 10, &RecordBatch, &unfiltered);
        walk.WalkFromObject((MonoObject*)array);
    }
    EXPECT_TRUE(unfiltered.batches.empty()) << "without a filter class nothing is reported";
}

// A stale pointer would show up as a missing, repeated or wrong ID among the 40, if the walk did
// not crash first.
TEST_F(ManagedLivenessWalkTest, CollectionsDuringTheWalkMoveNothingItHolds)
{
    const int kCount = 40;
    std::vector<int> expected;
    MonoArray* targets = CreateScriptingArray(EngineClass("Object"), kCount);
    for (int i = 0; i < kCount; i++)
    {
        Object* texture = MakeTexture();
        expected.push_back(texture->GetInstanceID());
        ScriptingArraySetObject(targets, i, GetScriptingObject(texture));
    }
    void* arguments[1] = { targets };
    MonoObject* head = CallTestStatic("LivenessRoots", "HoldChainOf", arguments);
    ASSERT_NE(nullptr, head);

    std::vector<int> reported;
    {
        // One value per batch: the collector runs after every engine object the walk reaches,
        // while the rest of the fresh chain is still to be followed.
        ManagedLivenessWalk walk(ClassIDToScriptingClass(kClassID_Object), 1, &RecordThenCollect, &reported);
        walk.WalkFromObject(head);
    }
    std::sort(reported.begin(), reported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, reported);
}

TEST_F(ManagedLivenessWalkTest, AStyleOfAMarkedClassHasItsNativeReferencesVisited)
{
    // Installed before the unmarked case too, so that its count of 0 comes from the missing mark
    // and not from a missing transfer.
    SetGUIStyleReferenceTransfer(&TransferFakeStyleReferences);
    // Lives on the stack while the managed style stores its address, so it must outlast the
    // unloads below.
    FakeNativeStyle native;
    Object* background = MakeTexture();
    const int backgroundID = background->GetInstanceID();
    native.background = PPtr<Object>(background);
    long long address = (long long)(intptr_t)&native;
    void* arguments[1] = { &address };
    MonoObject* style = CallTestStatic("LivenessStyles", "Hold", arguments);
    ASSERT_NE(nullptr, style);

    gStyleTransfers = 0;
    Unload(true);
    EXPECT_EQ(0, gStyleTransfers) << "an unmarked class is walked like any other";
    EXPECT_FALSE(Alive(backgroundID));

    // Made only now, because the first unload would have destroyed it along with the first
    // background.
    Object* second = MakeTexture();
    const int secondID = second->GetInstanceID();
    native.background = PPtr<Object>(second);
    // The mark applies to the object's class, so it still holds for the style created further
    // down.
    MarkManagedClassForLiveness(style);
    EXPECT_TRUE(IsManagedClassMarkedForLiveness(mono_object_get_class(style)));
    Unload(true);
    EXPECT_EQ(1, gStyleTransfers);
    EXPECT_TRUE(Alive(secondID));

    // A style whose native pointer is gone visits nothing.
    long long none = 0;
    void* noneArguments[1] = { &none };
    CallTestStatic("LivenessStyles", "Hold", noneArguments);
    gStyleTransfers = 0;
    Unload(true);
    EXPECT_EQ(0, gStyleTransfers);
    // The native struct still names this texture, but no reached style points to the struct any
    // more.
    EXPECT_FALSE(Alive(secondID));
}

TEST_F(ManagedLivenessWalkTest, AScriptObjectNothingReachesIsNotifiedAndGoes)
{
    MonoScript* script = MakeScript("LivenessScriptObject");
    MonoBehaviour* unused = Make<MonoBehaviour>();
    unused->SetScript(PPtr<MonoScript>(script));
    MonoBehaviour* held = Make<MonoBehaviour>();
    held->SetScript(PPtr<MonoScript>(script));
    // The expected notification depends on this script type; a component would get none.
    ASSERT_EQ(kScriptTypeScriptableObjectDerived, held->GetScriptType());
    const int unusedID = unused->GetInstanceID();
    const int heldID = held->GetInstanceID();
    // What the kept script object's fields reach stays too.
    Object* texture = MakeTexture();
    const int textureID = texture->GetInstanceID();
    // The texture hangs two steps from the static field: the field holds the instance, whose own
    // field holds the wrapper.
    SetInstanceField(Instance(held), "held", GetScriptingObject(texture));
    void* arguments[1] = { Instance(held) };
    CallTestStatic("LivenessRoots", "HoldDirect", arguments);
    TakeRecorded();

    Unload(true);
    EXPECT_FALSE(Alive(unusedID));
    EXPECT_TRUE(Alive(heldID));
    EXPECT_TRUE(Alive(textureID));
    EXPECT_EQ("LivenessScriptObject.OnDisable", TakeRecorded()) << "only the unloaded script object is told";
}

TEST_F(ManagedLivenessWalkTest, UnloadDisableTellsOnlyScriptObjects)
{
    MonoBehaviour* unbound = Make<MonoBehaviour>();
    EXPECT_TRUE(CallUnloadDisable(*unbound)) << "no managed instance: nothing to tell, nothing destroyed";
    EXPECT_EQ("", TakeRecorded());

    GameObject* holder = MakeGameObject();
    MonoBehaviour* component = AddBehaviour(holder, MakeScript("LivenessBehaviour"));
    // Drops whatever adding the component recorded, leaving only what the call below causes.
    TakeRecorded();
    EXPECT_TRUE(CallUnloadDisable(*component));
    EXPECT_EQ("", TakeRecorded()) << "a component is no script object";

    MonoBehaviour* scriptObject = Make<MonoBehaviour>();
    scriptObject->SetScript(PPtr<MonoScript>(MakeScript("LivenessScriptObject")));
    EXPECT_TRUE(CallUnloadDisable(*scriptObject));
    EXPECT_EQ("LivenessScriptObject.OnDisable", TakeRecorded());
}

// No static field is involved: the path runs from the behaviour's instance through the node to its
// payload, the texture.
TEST_F(ManagedLivenessWalkTest, AMarkedBehaviourKeepsWhatItsInstanceReaches)
{
    GameObject* holder = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("LivenessBehaviour"));
    Object* texture = MakeTexture();
    const int textureID = texture->GetInstanceID();
    MonoObject* node = InstantiateScriptingObject(TestClass("LivenessNode"));
    SetInstanceField(node, "payload", GetScriptingObject(texture));
    SetInstanceField(Instance(behaviour), "held", node);

    Unload(true);
    EXPECT_TRUE(Alive(textureID)) << "walked from the scene behaviour's instance";
    Unload(false);
    EXPECT_FALSE(Alive(textureID));
}

TEST_F(ManagedLivenessWalkTest, ASuspendedCoroutineKeepsWhatItsEnumeratorHolds)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LivenessCoroutineBehaviour"));
    Object* texture = MakeTexture();
    const int textureID = texture->GetInstanceID();
    // The argument is the only managed path to the texture, kept by the enumerator while the
    // coroutine is suspended.
    ASSERT_NE(nullptr, behaviour->StartCoroutineByName("Hold", GetScriptingObject(texture)));

    Unload(true);
    EXPECT_TRUE(Alive(textureID)) << "walked from the behaviour's coroutine list";
    behaviour->StopAllCoroutines();
    Unload(true);
    EXPECT_FALSE(Alive(textureID)) << "a stopped coroutine holds nothing";
}
