// Test helper: a scripted scene (behaviour code hosted) with physics started and its own
// physics manager installed; physics stops after the scene is torn down.
#pragma once

#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Support/PhysicsTestFixture.h"

class ScriptedPhysicsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Running = new PhysicsRunning();
        ASSERT_TRUE(m_Running->started);
        m_Physics = Make<PhysicsManager>();
        InstallPhysicsManager(m_Physics);
    }

    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        StopPhysics(m_Running);
    }

    // An active game object at the position, under the parent when there is one.
    GameObject* Placed(const Vector3f& position, Transform* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObject();
        Transform* transform = gameObject->QueryComponent<Transform>();
        if (parent != nullptr)
            transform->SetParent(parent);
        transform->SetPosition(position);
        return gameObject;
    }

    template<class T>
    T* Add(GameObject* gameObject)
    {
        return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
    }

    PhysicsRunning* m_Running = nullptr;
    PhysicsManager* m_Physics = nullptr;
};
