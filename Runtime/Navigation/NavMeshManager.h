// The process-wide owner of navigation's moving parts: the enabled agents, the single crowd on
// the scene's mesh, its profiler, and the navigation step of every frame before Update.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"

struct dtNavMesh;
class dtNavMeshQuery;
class dtHeightQuery;
class dtAgentCrowd;
class CrowdProfiler;
class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class CarvingManager;

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The navigation step of a frame: carving, links, the crowd, then every agent's two steps.
    virtual void Update();

    void RegisterAgent(NavMeshAgent& agent, int& index);
    // The last agent moves into the freed place and learns its new index; index becomes -1.
    void UnregisterAgent(int& index);
    int GetAgentCount() const { return int(m_Agents.size()); }
    NavMeshAgent* GetAgent(int index) const { return m_Agents[index]; }

    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);
    int GetObstacleCount() const { return int(m_Obstacles.size()); }
    NavMeshObstacle* GetObstacle(int index) const { return m_Obstacles[index]; }

    void RegisterLink(OffMeshLink& link, int& index);
    void UnregisterLink(int& index);
    int GetLinkCount() const { return int(m_Links.size()); }
    OffMeshLink* GetLink(int index) const { return m_Links[index]; }

    // Null until the first mesh is set.
    CarvingManager* GetCarvingManager() const { return m_CarvingManager; }

    dtNavMeshQuery* GetCrowdQuery() const;
    const dtNavMesh* GetCrowdMesh() const;
    dtAgentCrowd* GetCrowd() const { return m_Crowd; }

    void SetMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    void OnMeshDestroyed(const dtNavMesh* mesh);
    void ReleaseCrowd();
    void SetLayerCost(int layer, float cost);

private:
    void ReattachAfterCarving();

    dynamic_array<NavMeshAgent*> m_Agents;
    dynamic_array<NavMeshObstacle*> m_Obstacles;
    dynamic_array<OffMeshLink*> m_Links;
    CarvingManager* m_CarvingManager;
    dtAgentCrowd* m_Crowd;
    CrowdProfiler* m_Profiler;
};

void CreateNavMeshManager();
void DestroyNavMeshManager();
// Null outside the navigation classes' lifetime.
NavMeshManager* GetNavMeshManagerPtr();

// The player loop's hook: runs the manager's update when one exists.
void NavMeshUpdateCallback();

// The player installs the loop hook through this when the navigation module registers:
// installer(&NavMeshUpdateCallback) at class start-up, installer(nullptr) at clean-up.
using NavigationLoopHookInstaller = void (*)(void (*update)());
void EnableNavigationStartUp(NavigationLoopHookInstaller installer);
NavigationLoopHookInstaller GetNavigationLoopHookInstaller();
