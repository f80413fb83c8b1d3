// Test support for 2D physics: the started object model, the 2D physics module made for each
// case (its loop hooks recorded), a time manager of fixed step 0.02 s and reset settings in the
// manager table. The module goes at the end of every case, after the case's objects.
#pragma once

#include <box2d/box2d.h>
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include <cstring>
#include "Runtime/Serialization/TransferUtility.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

// An object of a generated 2D physics file (settings, materials and bodies by default), by its
// note.
inline SerializedFixtureObject Stored2DObject(const std::string& note, const char* caseName = "v9_le_physics2d")
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    EXPECT_TRUE(ReadSerializedFixtureObjects(caseName, objects, error)) << error;
    for (SerializedFixtureObject& object : objects)
    {
        if (object.note == note)
            return std::move(object);
    }
    ADD_FAILURE() << "no stored object " << note;
    return SerializedFixtureObject();
}

// The stored bytes read into a new object of the class, corrected, and written back unchanged.
template<class T>
void ExpectStoredBytesRoundTrip(const char* note, const char* caseName = "v9_le_physics2d")
{
    const SerializedFixtureObject stored = Stored2DObject(note, caseName);
    T* loaded = static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBuffer(*loaded, stored.bytes);
    loaded->CheckConsistency();
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*loaded, written);
    ASSERT_EQ(stored.bytes.size(), written.size()) << note;
    EXPECT_EQ(0, memcmp(stored.bytes.data(), written.data(), written.size())) << note;
}

// What the module handed to the player loop; null while it does not run.
inline const Physics2DLoopHooks*& InstalledPhysics2DHooks()
{
    static const Physics2DLoopHooks* hooks = nullptr;
    return hooks;
}

inline void RecordPhysics2DHooks(const Physics2DLoopHooks* hooks)
{
    InstalledPhysics2DHooks() = hooks;
}

class Physics2DTest : public HierarchyTest
{
protected:
    using GameObject = Duroz::GameObject;

    void SetUp() override
    {
        HierarchyTest::SetUp();
        EnablePhysics2DStartUp(&RecordPhysics2DHooks);
        InitializePhysics2DModule();
        m_Time = Create<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->SetFixedDeltaTime(0.02f);
        m_Settings = Create<Physics2DSettings>();
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
        m_Settings->AwakeFromLoad(kAwakeCreatedByCode);
    }

    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        HierarchyTest::TearDown();
        CleanupPhysics2DModule();
    }

    static b2World& World() { return *GetPhysics2DWorld(); }
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }
    static void Step() { InstalledPhysics2DHooks()->fixedStep(); }

    template<class T>
    static T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
    }

    static GameObject* Placed(const char* name, const Vector3f& position, GameObject* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObject(name);
        if (parent != nullptr)
            TransformOf(gameObject)->SetParent(TransformOf(parent));
        TransformOf(gameObject)->SetPosition(position);
        return gameObject;
    }

    static Rigidbody2D* BodyAt(const char* name, const Vector3f& position, GameObject* parent = nullptr)
    {
        return Add<Rigidbody2D>(Placed(name, position, parent));
    }

    // A box shape put on the body through Box2D itself, then the body's mass rule.
    static b2Fixture* AttachBox(Rigidbody2D* rigidbody, float halfWidth, float halfHeight, const b2Vec2& center, float density,
                                bool sensor = false)
    {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight, center, 0.0f);
        b2FixtureDef definition;
        definition.shape = &box;
        definition.density = density;
        definition.isSensor = sensor;
        b2Fixture* fixture = rigidbody->GetBody()->CreateFixture(&definition);
        rigidbody->UpdateMassData();
        return fixture;
    }

    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};
