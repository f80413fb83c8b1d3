// Test support for the navigation classes: the object model started, a time manager and reset
// navigation layers in the manager table, NavMesh assets over generated tile sets, and scene
// settings that hand them to the navigation manager. Everything goes at the end of each case.
#pragma once

#include <cstring>
#include <string>
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/GameObjectTestFixture.h"
#include "Tests/Support/NavMeshFixtures.h"

class NavigationTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_Time = Create<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Layers = Create<NavMeshLayers>();
        m_Layers->Reset();
        SetManagerPtrInContext(ManagerContext::kNavMeshLayers, m_Layers);
        m_Clock = 1.0;
        m_Time->SetTime(m_Clock);
    }

    void TearDown() override
    {
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->ReleaseCrowd();
        HierarchyTest::TearDown();
        SetManagerPtrInContext(ManagerContext::kNavMeshSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kNavMeshLayers, nullptr);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    }

    // An asset over a generated tile set (empty bytes for ""), created as loading creates it.
    NavMesh* MakeNavMesh(const std::string& set)
    {
        NavMesh* navMesh = Create<NavMesh>();
        if (!set.empty())
        {
            const std::vector<uint8_t> bytes = ReadNavigationFixture(set);
            navMesh->SetMeshData(bytes.data(), bytes.size());
        }
        navMesh->Create();
        return navMesh;
    }

    // Scene settings naming the asset, in slot 21, loaded.
    NavMeshSettings* LoadSettings(NavMesh* navMesh)
    {
        NavMeshSettings* settings = Create<NavMeshSettings>();
        settings->SetNavMesh(navMesh);
        SetManagerPtrInContext(ManagerContext::kNavMeshSettings, settings);
        settings->AwakeFromLoad(kAwakeLoadedOnMainThread);
        return settings;
    }

    // A game object at a point with an enabled agent.
    NavMeshAgent* MakeAgent(const char* name, const Vector3f& at)
    {
        GameObject* gameObject = MakeGameObject(name);
        gameObject->QueryComponent<Transform>()->SetPosition(at);
        return static_cast<NavMeshAgent*>(AddComponent(*gameObject, kClassID_NavMeshAgent, nullptr));
    }

    static Transform& TransformOf(NavMeshAgent& agent) { return *agent.GetGameObject()->QueryComponent<Transform>(); }

    // One frame of dt seconds through the manager.
    void Frame(float dt)
    {
        m_Clock += dt;
        m_Time->SetTime(m_Clock);
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->Update();
    }

    static dtAgentCrowd* Crowd() { return GetNavMeshManagerPtr()->GetCrowd(); }

    TimeManager* m_Time = nullptr;
    NavMeshLayers* m_Layers = nullptr;
    double m_Clock = 0.0;
};
