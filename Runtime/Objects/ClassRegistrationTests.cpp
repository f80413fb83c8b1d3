/*
 * Checks the class registry against the class table and against fixed IDs, then the object
 * features around it: creation by class ID, the flags word, names, events and the managed
 * counterpart. All but the last case share a fixture and expect the classes to be registered
 * already; the last needs an empty registry and skips itself unless it runs alone. Event callbacks
 * and scripting hooks record their calls in globals, so a test that compares them clears them
 * first.
 */
#include <algorithm>
#include <cstring>
#include "Tests/Support/ObjectModelTestFixture.h"

namespace
{
    class ClassRegistrationTest : public ObjectModelTest
    {};

    int gEventCalls = 0;
    std::vector<std::pair<int, int>> gEvents;

    // userData carries a small number instead of an address, which tells the entries of one object
    // apart and shows their order in gEvents.
    void RecordEvent(void* userData, Object* sender, int eventType)
    {
        gEvents.push_back(std::make_pair((int)(intptr_t)userData, eventType));
        EXPECT_NE(nullptr, sender);
        gEventCalls++;
    }

    void RemoveSelfEvent(void* userData, Object* sender, int)
    {
        // Function and userData together identify the entry, so the pair it was called with is
        // passed back. The entry is taken out while InvokeEvent is still at work.
        sender->RemoveEvent(&RemoveSelfEvent, userData);
        gEventCalls++;
    }
}

TEST_F(ClassRegistrationTest, RegistersThe157ClassesOfTheTable)
{
    EXPECT_EQ(157, GetRegisteredClassCount());
    // The highest ID in the table is 235, and ID 0 counts too, hence 236; the 79 IDs without a
    // class make up the difference to 157.
    EXPECT_EQ(236, GetClassCount());
    for (const ClassTableRow& row : kClassTable)
    {
        const RTTI* record = ClassIDToRTTI(row.classID);
        ASSERT_NE(nullptr, record) << row.name;
        EXPECT_STREQ(row.name, record->className);
        EXPECT_EQ(row.isAbstract, record->isAbstract) << row.name;
        // Abstract classes and no others lack a factory, which is how CreateObjectFromClassID
        // comes to refuse them.
        EXPECT_EQ(row.isAbstract, record->factory == nullptr) << row.name;
        EXPECT_EQ(row.baseClassID == kClassID_None ? nullptr : ClassIDToRTTI(row.baseClassID), record->base) << row.name;
    }
}

TEST_F(ClassRegistrationTest, ClassesHaveTheIDsNamesAndBasesOfTheEngine)
{
    struct Case
    {
        int classID;
        const char* name;
        int baseID;
        bool isAbstract;
    };
    // Written out by hand rather than taken from kClassTable, so a wrong edit of the table does
    // not change the expectation with it.
    const Case cases[] = {
        { 0, "Object", -1, true },
        { 1, "GameObject", 18, false },
        { 2, "Component", 18, false },
        { 3, "LevelGameManager", 9, true },
        { 4, "Transform", 2, false },
        { 8, "Behaviour", 2, true },
        { 21, "Material", 130, false },
        { 60, "PolygonCollider2D", 69, false },
        { 74, "AnimationClip", 207, false },
        { 114, "MonoBehaviour", 8, false },
        { 185, "ProceduralMaterial", 21, false },
        { 222, "UIRenderer", 2, false },
        { 224, "RectTransform", 2, false },
        { 229, "AnchoredJoint2D", 230, true },
        { 235, "WheelJoint2D", 229, false },
    };
    for (const Case& c : cases)
    {
        const RTTI* record = ClassIDToRTTI(c.classID);
        ASSERT_NE(nullptr, record) << c.name;
        EXPECT_STREQ(c.name, ClassIDToString(c.classID));
        EXPECT_EQ(c.classID, StringToClassID(c.name));
        // GetSuperClassID reports a missing base as 0, not as the -1 written for Object.
        EXPECT_EQ(c.baseID == -1 ? 0 : c.baseID, GetSuperClassID(c.classID)) << c.name;
        EXPECT_EQ(c.isAbstract, record->isAbstract) << c.name;
    }
}

TEST_F(ClassRegistrationTest, UnknownClassesAndNames)
{
    EXPECT_EQ(nullptr, ClassIDToRTTI(7));
    EXPECT_STREQ("", ClassIDToString(7));
    EXPECT_EQ(0, GetSuperClassID(7));
    EXPECT_EQ(0, GetSuperClassID(0));
    EXPECT_EQ(-1, StringToClassID("gameobject"));
    EXPECT_EQ(-1, StringToClassID("GameObject "));
    EXPECT_EQ(-1, StringToClassID(""));
    EXPECT_EQ(-1, StringToClassID(nullptr));
}

TEST_F(ClassRegistrationTest, DerivationTable)
{
    EXPECT_TRUE(IsDerivedFrom(4, 2));
    EXPECT_FALSE(IsDerivedFrom(2, 4));
    // More than one step up: 185 reaches 130 through 21, and 235 reaches 8 through 229 and 230. 57
    // is Joint, which is not on that path. 1 and 2 share the base 18, but neither derives from the
    // other.
    EXPECT_TRUE(IsDerivedFrom(185, 130));
    EXPECT_TRUE(IsDerivedFrom(235, 8));
    EXPECT_FALSE(IsDerivedFrom(235, 57));
    EXPECT_FALSE(IsDerivedFrom(1, 2));
    for (const ClassTableRow& row : kClassTable)
    {
        EXPECT_TRUE(IsDerivedFrom(row.classID, row.classID)) << row.name;
        EXPECT_TRUE(IsDerivedFrom(row.classID, 0)) << row.name;
    }
    // Unused and out-of-range IDs derive from nothing.
    EXPECT_FALSE(IsDerivedFrom(7, 0));
    // 236 is one past the last row, and -1 becomes a very large number when compared as unsigned.
    // 4000 fails as a column: without the range test, 4000 + 4 * 236 = 4944 would be a bit in row
    // 20.
    EXPECT_FALSE(IsDerivedFrom(236, 0));
    EXPECT_FALSE(IsDerivedFrom(-1, 0));
    EXPECT_FALSE(IsDerivedFrom(4, 4000));
}

TEST_F(ClassRegistrationTest, FindAllDerivedClassesOfComponent)
{
    dynamic_array<int> all;
    FindAllDerivedClasses(2, all, false);
    dynamic_array<int> concrete;
    FindAllDerivedClasses(2, concrete, true);

    EXPECT_TRUE(std::is_sorted(concrete.begin(), concrete.end()));
    EXPECT_EQ(2, concrete[0]);
    // 8, 25, 56, 53 and 180 are abstract components; 1 and 130 are not components at all.
    for (int excluded : { 8, 25, 56, 53, 180, 1, 130 })
        EXPECT_EQ(concrete.end(), std::find(concrete.begin(), concrete.end(), excluded)) << excluded;
    for (int included : { 4, 23, 65, 114, 224, 235 })
        EXPECT_NE(concrete.end(), std::find(concrete.begin(), concrete.end(), included)) << included;
    for (int classID : all)
        EXPECT_TRUE(IsDerivedFrom(classID, 2));
    int abstractCount = 0;
    for (int classID : all)
        abstractCount += ClassIDToRTTI(classID)->isAbstract ? 1 : 0;
    // The two lists may differ by the abstract classes alone. Finding Behaviour (8) proves that
    // the full list does hold them.
    EXPECT_EQ(all.size(), concrete.size() + abstractCount);
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), 8));
}

TEST_F(ClassRegistrationTest, CreatesObjectsByClassIDWithTheirFlagsWord)
{
    Object* object = CreateObjectFromClassID(kClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(kClassID_GameObject, object->GetClassID());
    EXPECT_EQ(kMemBaseObject, object->GetMemoryLabel());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_STREQ("GameObject", object->GetClassName());
    EXPECT_TRUE(object->IsDerivedFrom(kClassID_EditorExtension));
    EXPECT_FALSE(object->IsDerivedFrom(kClassID_Component));

    // 0x1D is binary 11101 and 13 is 1101, so the fifth bit is dropped. The later checks make sure
    // that changing the hide flags or the persistent flag leaves the class ID and the memory label
    // alone, and that clearing the persistent flag keeps the hide flags.
    object->SetHideFlags(0x1D);
    EXPECT_EQ(13, object->GetHideFlags());
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(kClassID_GameObject, object->GetClassID());
    EXPECT_EQ(kMemBaseObject, object->GetMemoryLabel());
    object->SetIsPersistent(false);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(13, object->GetHideFlags());
}

TEST_F(ClassRegistrationTest, EveryConcreteClassCanBeCreated)
{
    for (const ClassTableRow& row : kClassTable)
    {
        Object* object = CreateObjectFromClassID(row.classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (row.isAbstract)
        {
            EXPECT_EQ(nullptr, object) << row.name;
            continue;
        }
        ASSERT_NE(nullptr, object) << row.name;
        EXPECT_EQ(row.classID, object->GetClassID());
        // Two ways of asking for the class must agree, and creation must also have entered the
        // object into the instance-ID map.
        EXPECT_EQ(row.classID, object->GetClassIDVirtual());
        EXPECT_EQ(object, FindObjectByInstanceIDLocked(object->GetInstanceID()));
        DestroySingleObject(object);
    }
}

TEST_F(ClassRegistrationTest, AbstractAndUnusedClassesGiveNullAndTakeNoInstanceID)
{
    Object* before = Create<EditorExtension>();
    EXPECT_EQ(nullptr, CreateObjectFromClassID(kClassID_Behaviour, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, CreateObjectFromClassID(kClassID_Object, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, CreateObjectFromClassID(7, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, CreateObjectFromClassID(5000, 0, kMemBaseObject, kCreateObjectDefault));
    Object* after = Create<EditorExtension>();
    // Two allocations in a row lie 2 apart, going down. Had one of the four failed calls taken an
    // ID, the gap would be larger.
    EXPECT_EQ(before->GetInstanceID() - 2, after->GetInstanceID());
}

TEST_F(ClassRegistrationTest, ANewObjectHasClearFlagsWhateverTheMemoryHeld)
{
    alignas(16) unsigned char memory[sizeof(EditorExtension)];
    // Filled with ones so that a field the constructor forgets to set shows up as nonzero.
    memset(memory, 0xFF, sizeof(memory));
    EditorExtension* object = new (memory) EditorExtension(kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(0, object->GetInstanceID());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(kMemBaseObject, object->GetMemoryLabel());
    EXPECT_EQ(nullptr, object->GetCachedScriptingObject());
    // The storage is a local array, so the destructor is called directly and the memory is not
    // deleted.
    object->~EditorExtension();
}

TEST_F(ClassRegistrationTest, ASecondRegistrationOfAClassIDIsReported)
{
    testing::internal::CaptureStdout();
    RegisterObjectClassCallbacks_Transform();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("ClassID: 4 is already registered. ClassID's have to be unique")) << output;
}

TEST_F(ClassRegistrationTest, ManagersAreNamedAfterTheirClass)
{
    Object* time = CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault);
    Object* scene = CreateObjectFromClassID(kClassID_SceneSettings, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_STREQ("TimeManager", time->GetName());
    EXPECT_STREQ("SceneSettings", scene->GetName());
    // A plain EditorExtension has an empty name, so the class name is particular to the managers
    // and not a default for all objects.
    EXPECT_STREQ("", Create<EditorExtension>()->GetName());
}

TEST_F(ClassRegistrationTest, EventsRunHeadToTailAndTheDestroyEventIsSentOnce)
{
    gEvents.clear();
    Object* object = Create<EditorExtension>();
    object->AddEvent(&RecordEvent, (void*)1);
    object->AddEvent(&RecordEvent, (void*)2);
    object->AddEvent(&RecordEvent, (void*)3);
    EXPECT_TRUE(object->HasEvent(&RecordEvent, (void*)2));
    object->RemoveEvent(&RecordEvent, (void*)2);
    EXPECT_FALSE(object->HasEvent(&RecordEvent, (void*)2));
    EXPECT_TRUE(object->HasEvent(&RecordEvent, (void*)3));

    object->InvokeEvent(kObjectEventBecameVisible);
    ASSERT_EQ(2u, gEvents.size());
    // The last added runs first: 3, then 1. The 0 in each pair is the event type of
    // kObjectEventBecameVisible.
    EXPECT_EQ(std::make_pair(3, 0), gEvents[0]);
    EXPECT_EQ(std::make_pair(1, 0), gEvents[1]);

    gEvents.clear();
    DestroySingleObject(object);
    // Two entries are left, and two calls mean that each got the destroy event once.
    ASSERT_EQ(2u, gEvents.size());
    EXPECT_EQ(std::make_pair(3, (int)kObjectEventWillDestroy), gEvents[0]);
    EXPECT_EQ(std::make_pair(1, (int)kObjectEventWillDestroy), gEvents[1]);
}

TEST_F(ClassRegistrationTest, AnEventCallbackMayRemoveItself)
{
    gEventCalls = 0;
    Object* object = Create<EditorExtension>();
    object->AddEvent(&RemoveSelfEvent, (void*)1);
    object->AddEvent(&RemoveSelfEvent, (void*)2);
    object->InvokeEvent(kObjectEventBecameInvisible);
    // Both entries ran although each removed itself during its call; the second InvokeEvent finds
    // none left, so the count stays at 2.
    EXPECT_EQ(2, gEventCalls);
    EXPECT_FALSE(object->HasEvent(&RemoveSelfEvent, (void*)1));
    object->InvokeEvent(kObjectEventBecameInvisible);
    EXPECT_EQ(2, gEventCalls);
}

namespace
{
    std::vector<std::string> gScriptingCalls;
    uint32_t FakeCreateHandle(ScriptingObjectPtr)
    {
        gScriptingCalls.push_back("create");
        // An arbitrary nonzero handle that must come back in FakeFreeHandle.
        return 77;
    }
    void FakeFreeHandle(uint32_t handle) { gScriptingCalls.push_back("free " + std::to_string(handle)); }
    void FakeSetCachedPtr(ScriptingObjectPtr, void* native) { gScriptingCalls.push_back(native == nullptr ? "clear" : "set"); }
}

TEST_F(ClassRegistrationTest, TheManagedCounterpartIsKeptAliveAndReleased)
{
    SetScriptingObjectHooks(ScriptingObjectHooks{ &FakeCreateHandle, &FakeFreeHandle, &FakeSetCachedPtr });
    gScriptingCalls.clear();
    ScriptingObjectPtr wrapper = reinterpret_cast<ScriptingObjectPtr>(0x1000);

    Object* object = Create<EditorExtension>();
    object->SetCachedScriptingObject(wrapper);
    EXPECT_EQ(wrapper, object->GetCachedScriptingObject());
    EXPECT_EQ(77u, object->GetScriptingGCHandle());
    object->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(nullptr, object->GetCachedScriptingObject());
    EXPECT_EQ(0u, object->GetScriptingGCHandle());

    object->SetCachedScriptingObject(wrapper);
    DestroySingleObject(object);
    // Both ways of letting go, setting null and destroying the object, clear the native pointer
    // before they free the handle. No "set" appears: attaching a wrapper creates a handle and does
    // not call the pointer hook.
    std::vector<std::string> expected = { "create", "clear", "free 77", "create", "clear", "free 77" };
    EXPECT_EQ(expected, gScriptingCalls);
    // The hooks outlive this test; left in place, the fakes would be called for objects of later
    // ones.
    SetScriptingObjectHooks(ScriptingObjectHooks{ nullptr, nullptr, nullptr });
}

TEST_F(ClassRegistrationTest, ToLowerCopyLowersOnlyAsciiCapitals)
{
    EXPECT_EQ(core::string("library/duroz default resources"), ToLowerCopy(core::string("Library/Duroz Default Resources")));
    // @ and [ stand next to A and Z in ASCII, ` and { next to a and z, which catches a range that
    // is off by one. The last two bytes are a capital letter in UTF-8 and must pass unchanged.
    EXPECT_EQ(core::string("az@[`{\xC3\x84"), ToLowerCopy(core::string("AZ@[`{\xC3\x84")));
}

// A subclass's register callback brings its bases in first. Checked when this test has the
// process to itself, as it has under CTest, so that no class is registered yet.
TEST(ClassRegistrationOrder, RegisteringASubclassFirstRegistersItsBases)
{
    if (testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "other tests in this process have registered the classes";
    ASSERT_EQ(0, GetRegisteredClassCount());
    // One call adds four records: Transform, Component, EditorExtension and Object.
    RegisterObjectClassRTTI<ClassIDToType<kClassID_Transform>::Type>();
    EXPECT_EQ(4, GetRegisteredClassCount());
    ASSERT_NE(nullptr, ClassIDToRTTI(kClassID_Transform));
    const RTTI* component = ClassIDToRTTI(kClassID_Transform)->base;
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(kClassID_Component, component->classID);
    ASSERT_NE(nullptr, component->base);
    EXPECT_EQ(kClassID_EditorExtension, component->base->classID);
    ASSERT_NE(nullptr, component->base->base);
    EXPECT_EQ(kClassID_Object, component->base->base->classID);
    EXPECT_EQ(nullptr, component->base->base->base);
    EXPECT_EQ(nullptr, ClassIDToRTTI(kClassID_Object)->factory);

    // RegisterAllClasses is not called in this test, so the derivation bits come from these four
    // records.
    InitializeAllClasses();
    EXPECT_TRUE(IsDerivedFrom(kClassID_Transform, kClassID_EditorExtension));
    EXPECT_FALSE(IsDerivedFrom(kClassID_Component, kClassID_Transform));
}
