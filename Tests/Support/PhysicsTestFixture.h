// Test support for 3D physics: the started object model, the kit started for each case with
// its test control reset, a physics manager in the manager table and the loop hooks physics
// handed over. The kit and its scenes go at the end of every case, after the case's objects.
#pragma once

#include "Platform/Foundation/ProcessorInfo.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/SerializedFixtureObjects.h"

// An object of the generated physics-settings file, by its note.
inline SerializedFixtureObject StoredPhysicsObject(const std::string& note)
{
    std::vector<SerializedFixtureObject> objects;
    std::string error;
    EXPECT_TRUE(ReadSerializedFixtureObjects("v9_le_physics_settings", objects, error)) << error;
    for (SerializedFixtureObject& object : objects)
    {
        if (object.note == note)
            return std::move(object);
    }
    ADD_FAILURE() << "no stored object " << note;
    return SerializedFixtureObject();
}

// What physics handed to the player loop; null while physics is not running.
inline const PhysicsLoopHooks*& InstalledPhysicsHooks()
{
    static const PhysicsLoopHooks* hooks = nullptr;
    return hooks;
}

inline void RecordPhysicsHooks(const PhysicsLoopHooks* hooks)
{
    InstalledPhysicsHooks() = hooks;
}

// The kit started, with its test control reset and colliders taking their layer messages, for
// as long as it lives; physics stops with it.
class PhysicsRunning
{
public:
    PhysicsRunning()
    {
        PhysicsKit::TestControl::Reset();
        EnablePhysicsStartUp(&RecordPhysicsHooks);
        ColliderForward() = &Collider::OnLayersChanged;
        started = InitializePhysics();
    }
    ~PhysicsRunning()
    {
        ColliderForward() = nullptr;
        CleanupPhysics();
        PhysicsKit::TestControl::Reset();
    }
    PhysicsRunning(const PhysicsRunning&) = delete;
    PhysicsRunning& operator=(const PhysicsRunning&) = delete;

    bool started;
};

// For fixtures that make their own objects (the scripted ones): their manager into the manager
// table, awoken; and, at the end, out of it again with physics stopped.
inline void InstallPhysicsManager(PhysicsManager* manager)
{
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
    manager->AwakeFromLoad(kAwakeCreatedByCode);
}

inline void StopPhysics(PhysicsRunning*& running)
{
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    delete running;
    running = nullptr;
}

class PhysicsTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_Running = new PhysicsRunning();
        ASSERT_TRUE(m_Running->started);
        m_Manager = MakeManager();
    }

    void TearDown() override
    {
        HierarchyTest::TearDown();
        delete m_Running;
        m_Running = nullptr;
        SetProcessorCountForTesting(0);
    }

    // Shuts the kit down and starts it again (with whatever test control says), without a
    // manager.
    bool RestartPhysics()
    {
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
        m_Manager = nullptr;
        CleanupPhysics();
        return InitializePhysics();
    }

    // A manager in the manager table, awoken.
    PhysicsManager* MakeManager()
    {
        PhysicsManager* manager = Create<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        manager->AwakeFromLoad(kAwakeCreatedByCode);
        return manager;
    }

    static PhysicMaterial* MakeMaterial(const char* name)
    {
        PhysicMaterial* material = Create<PhysicMaterial>();
        material->Reset();
        material->SetName(name);
        material->AwakeFromLoad(kAwakeCreatedByCode);
        return material;
    }

    static PhysicsKit::Scene* MainScene() { return GetDynamicsScene(); }

    // A kit box in the main scene.
    static PhysicsKit::Actor* MakeKitBox(const Vector3f& position, const Vector3f& halfExtents, bool dynamic, int group)
    {
        PhysicsKit::ShapeDescription shape;
        shape.halfExtents = halfExtents;
        shape.group = group;
        PhysicsKit::ActorDescription actor;
        actor.globalPose.position = position;
        actor.dynamic = dynamic;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return PhysicsKit::CreateActor(MainScene(), actor);
    }

    PhysicsManager* m_Manager = nullptr;

private:
    PhysicsRunning* m_Running = nullptr;
};

// With a time manager of fixed step 0.02 s: components added as the player adds them, and
// physics stepped through the fixed-step hook.
class FixedStepPhysicsTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        m_Time = Create<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->SetFixedDeltaTime(0.02f);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        PhysicsTest::TearDown();
    }

    template<class T>
    static T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
    }

    static void Step() { InstalledPhysicsHooks()->fixedStep(); }

    TimeManager* m_Time = nullptr;
};
