/*
 * Exercises PPtr against a live object map and a fake persistent source that records every read,
 * so a test can tell from the reads list whether a resolve stayed in memory or tried to load. The
 * cases go from null and unresolved words through loading, class mismatches and shared map buckets
 * to the resolution without a load, the serialized pair, cached type names and the link between
 * component and game object.
 */
#include <vector>
#include "Runtime/Objects/DenseHashMap.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
    class CountingSource : public PersistentObjectSource
    {
    public:
        Object* ReadObject(int instanceID) override
        {
            // Recorded before the ID is checked, so failed loads count too; the load test relies
            // on this for ID 902.
            reads.push_back(instanceID);
            if (instanceID != fileObjectID)
                return nullptr;
            return CreateObjectFromClassID(fileClassID, instanceID, kMemBaseObject, kCreateObjectDefault);
        }
        Object* ReadObjectThreaded(int instanceID) override { return ReadObject(instanceID); }
        bool IsObjectAvailable(int instanceID) override { return instanceID == fileObjectID; }
        void MakeObjectUnpersistent(int, int) override {}
        void InstanceIDToSerializedObjectIdentifier(int instanceID, int32_t& fileID, int32_t& pathID) override
        {
            // ID 40 becomes (2, 41). ID 0 would give (2, 1) here, yet the serialized-form test
            // expects (0, 0), so 0 has to be settled before the call reaches the source.
            fileID = 2;
            pathID = instanceID + 1;
        }
        // The inverse of the mapping above: path 51 in file 2 gives 50. Another file gives 0, the
        // null ID, which the (7, 7) case uses.
        int SerializedObjectIdentifierToInstanceID(int32_t fileID, int32_t pathID) override { return fileID == 2 ? pathID - 1 : 0; }

        // The one ID this source can load; while it is 0, no other ID yields an object.
        int fileObjectID = 0;
        int fileClassID = kClassID_GameObject;
        std::vector<int> reads;
    };

    class PPtrTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            SetPersistentObjectSource(&source);
        }
        // A member of the fixture, which gtest builds anew for each test, so every test starts
        // with an empty reads list.
        CountingSource source;
    };

    using GameObject = Duroz::GameObject;
    using Component = Duroz::Component;
}

TEST_F(PPtrTest, AZeroWordIsNullWithoutALookup)
{
    PPtr<Object> reference;
    EXPECT_EQ(nullptr, reference.Resolve());
    EXPECT_EQ(0, reference.GetInstanceID());
    EXPECT_TRUE(source.reads.empty());
}

TEST_F(PPtrTest, AnUnresolvedWordBecomesThePointerOnFirstUse)
{
    GameObject* gameObject = Create<GameObject>();
    PPtr<GameObject> reference = PPtr<GameObject>::FromInstanceID(gameObject->GetInstanceID());
    // The object is in memory, but FromInstanceID looks nothing up; the word stays odd until
    // Resolve.
    EXPECT_FALSE(reference.IsResolved());
    EXPECT_EQ(gameObject->GetInstanceID(), reference.GetInstanceID());
    // The cast through intptr_t sign-extends a negative ID to the width of a pointer.
    EXPECT_EQ((uintptr_t)(intptr_t)(gameObject->GetInstanceID() | 1), reference.GetWord());

    EXPECT_EQ(gameObject, reference.Resolve());
    EXPECT_TRUE(reference.IsResolved());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gameObject), reference.GetWord());
    EXPECT_EQ(gameObject->GetInstanceID(), reference.GetInstanceID());
    EXPECT_TRUE(source.reads.empty());
}

TEST_F(PPtrTest, AWordForAGoneRunTimeObjectResolvesToNullAndBecomesZero)
{
    Object* object = Create<EditorExtension>();
    // Taken before the destruction, since the object cannot be asked for its ID afterwards.
    int id = object->GetInstanceID();
    DestroySingleObject(object);
    PPtr<Object> reference = PPtr<Object>::FromInstanceID(id);
    EXPECT_EQ(nullptr, reference.Resolve());
    // ResolveAgain stores a failed lookup as word 0 and ID 0, so later uses read null without
    // asking for the old ID again.
    EXPECT_EQ(0u, reference.GetWord());
    // Negative IDs are never loaded.
    EXPECT_TRUE(source.reads.empty());
}

TEST_F(PPtrTest, APositiveIDMissingFromTheMapIsLoadedOnce)
{
    // Even, because bit 0 of the word marks an unresolved reference and SetInstanceID clears that
    // bit from the ID.
    source.fileObjectID = 900;
    PPtr<GameObject> reference = PPtr<GameObject>::FromInstanceID(900);
    GameObject* loaded = reference;
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(900, loaded->GetInstanceID());
    EXPECT_EQ(loaded, reference.Resolve());
    EXPECT_EQ(std::vector<int>{ 900 }, source.reads);

    PPtr<GameObject> unknown = PPtr<GameObject>::FromInstanceID(902);
    EXPECT_EQ(nullptr, unknown.Resolve());
    EXPECT_EQ(0u, unknown.GetWord());
    // One read for 900 and one for the failed 902; resolving 900 a second time added none.
    EXPECT_EQ(2u, source.reads.size());
}

TEST_F(PPtrTest, AReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    Object* collider = Create<BoxCollider>();
    PPtr<GameObject> reference = PPtr<GameObject>::FromInstanceID(collider->GetInstanceID());
    EXPECT_EQ(nullptr, reference.Resolve());
    // A class mismatch is stored back as null just like a missing object, although the collider is
    // still alive.
    EXPECT_EQ(0u, reference.GetWord());

    // A base class is accepted as the expected class, so the same collider resolves as Component
    // and as Object.
    PPtr<Component> asComponent = PPtr<Component>::FromInstanceID(collider->GetInstanceID());
    EXPECT_EQ(collider, asComponent.Resolve());
    PPtr<Object> asObject = PPtr<Object>::FromInstanceID(collider->GetInstanceID());
    EXPECT_EQ(collider, asObject.Resolve());
}

namespace
{
    // A game object whose first bucket in the map is the holder's.
    Object* CreateObjectBehind(const Object& holder, uint32_t& buckets)
    {
        {
            // The inner scope releases the object-creation lock before the object is created
            // below.
            AutoLockObjectCreation lock;
            buckets = GetInstanceIDMap()->bucket_count();
        }
        // Half the ID, multiplied, modulo the bucket count picks the first bucket.
        const int behindID = holder.GetInstanceID() + (int)(2 * buckets);
        // The added 2 * buckets becomes one whole bucket count in half the ID and vanishes in the
        // modulo. With 64 buckets and holder ID -10, behindID is 118; the halves -5 and 59 are
        // both 59 modulo 64.
        return CreateObjectFromClassID(kClassID_GameObject, behindID, kMemBaseObject, kCreateObjectDefault);
    }
}

// Nearly every live object sits in its first bucket of the map; one that shares it with
// another object sits further on and is resolved all the same, typed or not.
TEST_F(PPtrTest, AnObjectBehindAnotherInItsFirstBucketIsResolved)
{
    Object* holder = Create<EditorExtension>();
    uint32_t buckets;
    // The holder has to exist first, so that it occupies the shared bucket and this object is
    // pushed to the next one.
    Object* behind = CreateObjectBehind(*holder, buckets);
    const int behindID = behind->GetInstanceID();
    {
        AutoLockObjectCreation lock;
        const InstanceIDToObjectMap* map = GetInstanceIDMap();
        // Confirms the set-up before the real checks: the second object sits one bucket after the
        // holder, wrapping at the end through the mask, which needs a power-of-two bucket count.
        // If the map's hashing changed, the test would stop here.
        ASSERT_EQ((map->find(holder->GetInstanceID()).GetBucketIndex() + 1) & (buckets - 1), map->find(behindID).GetBucketIndex());
        // A hit in the first bucket would mean that the resolves below never take the longer
        // search.
        ASSERT_EQ(nullptr, map->FindInFirstBucket(behindID));
    }
    PPtr<Object> untyped = PPtr<Object>::FromInstanceID(behindID);
    EXPECT_EQ(behind, untyped.Resolve());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(behind), untyped.GetWord());
    PPtr<GameObject> typed = PPtr<GameObject>::FromInstanceID(behindID);
    EXPECT_EQ(behind, typed.Resolve());
    PPtr<Component> wrongClass = PPtr<Component>::FromInstanceID(behindID);
    EXPECT_EQ(nullptr, wrongClass.Resolve());
    EXPECT_EQ(0u, wrongClass.GetWord());
    EXPECT_EQ(holder, PPtr<Object>::FromInstanceID(holder->GetInstanceID()).Resolve());
    EXPECT_TRUE(source.reads.empty());
}

// The resolution without lock or load answers what Resolve answers for objects in memory,
// wherever they sit in the map, stores nothing back, and refuses whatever needs more.
TEST_F(PPtrTest, TheResolutionWithoutALoadAnswersOnlyForObjectsInMemory)
{
    Object* holder = Create<EditorExtension>();
    uint32_t buckets;
    Object* behind = CreateObjectBehind(*holder, buckets);
    const int behindID = behind->GetInstanceID();
    Object* gone = Create<EditorExtension>();
    const int goneID = gone->GetInstanceID();
    // Leaves an ID that was valid once but is no longer in the map.
    DestroySingleObject(gone);
    source.fileObjectID = 900;

    struct Case
    {
        const char* what;
        uintptr_t word;
        int classID;
        // The expected return value; the object field is compared only when this is true.
        bool answers;
        Object* object;
    };
    // True with a null object means the reference is known to read as null, as for ID 0 or a wrong
    // class. False means that this call cannot tell: a gone object and the unloaded ID 900 look
    // alike, since neither is in the map.
    const Case cases[] = {
        { "no reference", 0, kClassID_Object, true, nullptr },
        { "instance ID 0", 1, kClassID_Object, true, nullptr },
        { "a resolved word", reinterpret_cast<uintptr_t>(holder), kClassID_Object, true, holder },
        { "an object in its first bucket", PPtrBase::InstanceIDToWord(holder->GetInstanceID()), kClassID_Object, true, holder },
        { "an object behind another", PPtrBase::InstanceIDToWord(behindID), kClassID_GameObject, true, behind },
        { "an object of another class", PPtrBase::InstanceIDToWord(behindID), kClassID_Component, true, nullptr },
        { "a gone run-time object", PPtrBase::InstanceIDToWord(goneID), kClassID_Object, false, nullptr },
        { "an object of a file not in memory", PPtrBase::InstanceIDToWord(900), kClassID_GameObject, false, nullptr },
        { "the deleted key", PPtrBase::InstanceIDToWord(-2), kClassID_Object, false, nullptr },
    };
    for (const Case& c : cases)
    {
        // A marker that no case expects, so a call that returns true without writing its result
        // fails instead of passing as null.
        Object* found = reinterpret_cast<Object*>(0x10);
        ASSERT_EQ(c.answers, PPtrBase::TryResolveLoadedWord(c.word, c.classID, found)) << c.what;
        if (c.answers)
        {
            EXPECT_EQ(c.object, found) << c.what;
        }
    }
    PPtr<GameObject> reference = PPtr<GameObject>::FromInstanceID(behindID);
    GameObject* resolved = nullptr;
    ASSERT_TRUE(reference.TryResolveLoaded(resolved));
    EXPECT_EQ(behind, resolved);
    EXPECT_FALSE(reference.IsResolved()) << "the word is left as it was";
    EXPECT_TRUE(source.reads.empty());
}

// 0 and the map's two reserved IDs (-1 empty, -2 deleted) are never found.
TEST_F(PPtrTest, TheMapsReservedIDsResolveToNull)
{
    // A destroyed object leaves a bucket marked deleted (-2) behind.
    DestroySingleObject(Create<EditorExtension>());
    // For -2 the word is -2 | 1 = -1, and clearing bit 0 gives -2 again, so the lookup really asks
    // for the reserved key. An ID of -1 would produce the very same word.
    for (int instanceID : { -2, 0 })
    {
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(instanceID);
        EXPECT_EQ(nullptr, reference.Resolve()) << instanceID;
        EXPECT_EQ(0u, reference.GetWord()) << instanceID;
    }
    EXPECT_TRUE(source.reads.empty());
}

TEST_F(PPtrTest, TheSerializedFormIsTwoInt32)
{
    struct Case
    {
        int flags;
        int instanceID;
        int32_t fileID;
        int32_t pathID;
    };
    // Without the flag the pair is the instance ID and 0; with it, the pair comes from the
    // source's mapping. ID 0 gives (0, 0) either way.
    const Case cases[] = {
        { 0, -40, -40, 0 },
        { 0, 0, 0, 0 },
        { PPtrBase::kSerializedFileTransferFlag, 40, 2, 41 },
        { PPtrBase::kSerializedFileTransferFlag, 0, 0, 0 },
    };
    for (const Case& c : cases)
    {
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(c.instanceID);
        // Differs from every expected value, so an output left unwritten is caught.
        int32_t fileID = -99, pathID = -99;
        reference.GetSerializedIdentifier(c.flags, fileID, pathID);
        EXPECT_EQ(c.fileID, fileID) << c.instanceID;
        EXPECT_EQ(c.pathID, pathID) << c.instanceID;
        // Writing does not resolve.
        EXPECT_FALSE(reference.IsResolved());
    }
}

TEST_F(PPtrTest, AReadReferenceStaysUnresolvedUntilFirstUse)
{
    PPtr<Object> reference;
    reference.SetFromSerializedIdentifier(PPtrBase::kSerializedFileTransferFlag, 2, 51);
    // Path 51 in file 2 is instance ID 50, and the unresolved word for it is 50 | 1 = 51.
    EXPECT_EQ(PPtrBase::InstanceIDToWord(50), reference.GetWord());
    // Without the flag the first number is the instance ID itself and the second is ignored.
    reference.SetFromSerializedIdentifier(0, -30, 0);
    EXPECT_EQ(-30, reference.GetInstanceID());
    EXPECT_FALSE(reference.IsResolved());

    // An ID that comes out as 0 is stored as the word 1 and resolves to null.
    reference.SetFromSerializedIdentifier(PPtrBase::kSerializedFileTransferFlag, 7, 7);
    EXPECT_EQ(1u, reference.GetWord());
    EXPECT_EQ(nullptr, reference.Resolve());
    EXPECT_EQ(0u, reference.GetWord());
}

TEST_F(PPtrTest, TypeNamesAreBuiltOncePerClass)
{
    EXPECT_STREQ("PPtr<GameObject>", PPtr<GameObject>::GetTypeString());
    EXPECT_STREQ("PPtr<Component>", PPtr<Component>::GetTypeString());
    // Compares pointers, not text: both calls must return the one cached string of the class.
    EXPECT_EQ(PPtr<GameObject>::GetTypeString(), PPtrBase::GetTypeName(kClassID_GameObject));
}

TEST_F(PPtrTest, AComponentResolvesItsGameObjectAndKeepsThePointer)
{
    GameObject* gameObject = Create<GameObject>();
    Component* component = Create<BoxCollider>();
    EXPECT_EQ(nullptr, component->GetGameObject());
    // Has to set both directions, the component's reference to the game object and the entry in
    // the game object's own component list; the checks below cover each.
    gameObject->AddComponentNoNotify(*component);
    EXPECT_EQ(gameObject, component->GetGameObject());
    EXPECT_EQ(gameObject->GetInstanceID(), component->GetGameObjectInstanceID());
    EXPECT_EQ(0, gameObject->GetComponentIndex(component));
    EXPECT_EQ(kClassID_BoxCollider, gameObject->GetComponentClassIDAtIndex(0));

    // Removal undoes both directions but does not destroy the component, which is still queried
    // below.
    gameObject->RemoveComponentAtIndex(0);
    EXPECT_EQ(nullptr, component->GetGameObject());
    EXPECT_EQ(-1, gameObject->GetComponentIndex(component));
}
