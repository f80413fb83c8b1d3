#include "Runtime/Navigation/NavMeshManager.h"

#include <new>
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    NavMeshManager* gNavMeshManager = nullptr;
    NavigationLoopHookInstaller gLoopHookInstaller = nullptr;

    const int kCrowdCapacity = 4;
    const int kCrowdIterations = 100;
    const float kReachPerRadius = 10.0f;

    // (ring divisions, rings, refinement depth) of the presets 1 to 4.
    const uint8_t kPresetPatterns[4][3] = { { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
}

NavMeshManager::NavMeshManager()
    : m_Agents(kMemNavigation)
    , m_Crowd(nullptr)
    , m_Profiler(nullptr)
{
    void* memory = NavAllocate(sizeof(CrowdProfiler));
    if (memory != nullptr)
        m_Profiler = new (memory) CrowdProfiler();
}

NavMeshManager::~NavMeshManager()
{
    ReleaseCrowd();
    if (m_Profiler != nullptr)
    {
        m_Profiler->~CrowdProfiler();
        NavFree(m_Profiler);
    }
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    if (index < 0 || index >= int(m_Agents.size()))
        return;
    const int last = int(m_Agents.size()) - 1;
    if (index != last)
    {
        m_Agents[index] = m_Agents[last];
        m_Agents[index]->SetManagerIndex(index);
    }
    m_Agents.resize_uninitialized(last);
    index = -1;
}

dtNavMeshQuery* NavMeshManager::GetCrowdQuery() const
{
    return m_Crowd != nullptr ? m_Crowd->query() : nullptr;
}

const dtNavMesh* NavMeshManager::GetCrowdMesh() const
{
    dtNavMeshQuery* query = GetCrowdQuery();
    return query != nullptr ? query->navMesh() : nullptr;
}

void NavMeshManager::SetMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    const dtTileHeader* header = mesh != nullptr && mesh->tileCount != 0 && mesh->slotCount > 0 ? mesh->tileSlot(0)->header : nullptr;
    bool ready = header != nullptr;
    if (ready && m_Crowd == nullptr)
    {
        m_Crowd = dtCreateAgentCrowd();
        ready = m_Crowd != nullptr && m_Crowd->initialize(kCrowdCapacity, kCrowdIterations);
    }
    if (ready)
        ready = m_Crowd->attachMesh(mesh, kReachPerRadius * header->walkableRadius);
    if (!ready)
    {
        ReleaseCrowd();
        return;
    }
    m_Crowd->setHeightQuery(heightQuery);
    for (int i = 1; i <= 4; i++)
    {
        dtAvoidanceQuality quality = m_Crowd->avoidanceQuality(0);
        quality.ringDivisions = kPresetPatterns[i - 1][0];
        quality.rings = kPresetPatterns[i - 1][1];
        quality.refinementDepth = kPresetPatterns[i - 1][2];
        m_Crowd->setAvoidanceQuality(i, quality);
    }
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->OnNavMeshChanged();
}

void NavMeshManager::OnMeshDestroyed(const dtNavMesh* mesh)
{
    if (mesh != nullptr && GetCrowdMesh() == mesh)
        ReleaseCrowd();
}

void NavMeshManager::ReleaseCrowd()
{
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->LeaveCrowd();
    if (m_Crowd != nullptr)
    {
        m_Crowd->purge();
        dtDestroyAgentCrowd(m_Crowd);
        m_Crowd = nullptr;
    }
}

void NavMeshManager::SetLayerCost(int layer, float cost)
{
    if (m_Crowd != nullptr)
        m_Crowd->setAreaCostForAll(layer, cost);
}

void NavMeshManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->query() == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (dt == 0.0f)
        return;
    m_Crowd->update(dt, m_Profiler);
    // An agent's step may leave the list (a destroyed agent), so each walk re-reads the count.
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->UpdateState();
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->UpdateTransform(dt);
}

void CreateNavMeshManager()
{
    if (gNavMeshManager != nullptr)
        return;
    void* memory = NavAllocate(sizeof(NavMeshManager));
    if (memory != nullptr)
        gNavMeshManager = new (memory) NavMeshManager();
}

void DestroyNavMeshManager()
{
    if (gNavMeshManager == nullptr)
        return;
    NavMeshManager* manager = gNavMeshManager;
    gNavMeshManager = nullptr;
    manager->~NavMeshManager();
    NavFree(manager);
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return gNavMeshManager;
}

void NavMeshUpdateCallback()
{
    if (gNavMeshManager != nullptr)
        gNavMeshManager->Update();
}

void EnableNavigationStartUp(NavigationLoopHookInstaller installer)
{
    gLoopHookInstaller = installer;
}

NavigationLoopHookInstaller GetNavigationLoopHookInstaller()
{
    return gLoopHookInstaller;
}
