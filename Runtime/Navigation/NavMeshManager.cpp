/*
 * Runs navigation for each frame and owns the crowd, the carving manager and the profiler, while
 * agents, obstacles and links are listed by plain pointer and register themselves. SetMesh builds
 * or re-attaches the crowd and then tells the listed components; ReleaseCrowd makes them let go
 * before the crowd is destroyed. Update carves, refreshes links, repairs the references of agents
 * that were on a connection, and only then steps the crowd and the agents. A single global
 * instance is created and destroyed explicitly, and its accessor may return null.
 */
#include "Runtime/Navigation/NavMeshManager.h"

#include <new>
#include "Runtime/Navigation/CarvingManager.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Objects/InstanceIDMap.h"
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

    // An agent on a connection before carving and the links run: a baked connection by its tile
    // and index there, a run-time one by its owner.
    struct AgentOnLink
    {
        NavMeshAgent* agent;
        int listIndex;
        int tile;
        int record;
        uint32_t owner;
    };

    // Removes in constant time without keeping the order. Taking index 1 out of [A, B, C, D] gives
    // [A, D, C], and D is told its index is now 1. The index is the caller's own variable, so
    // setting it to -1 turns a second call into a no-op. Code that walks these lists must not rely
    // on their order.
    template<class T>
    void Unregister(dynamic_array<T*>& list, int& index)
    {
        if (index < 0 || index >= int(list.size()))
            return;
        const int last = int(list.size()) - 1;
        if (index != last)
        {
            list[index] = list[last];
            list[index]->SetManagerIndex(index);
        }
        list.resize_uninitialized(last);
        index = -1;
    }
}

NavMeshManager::NavMeshManager()
    : m_Agents(kMemNavigation)
    , m_Obstacles(kMemNavigation)
    , m_Links(kMemNavigation)
    , m_CarvingManager(nullptr)
    , m_Crowd(nullptr)
    , m_Profiler(nullptr)
{
    // Placement new pairs with the explicit destructor call and NavFree in the destructor. If the
    // allocation fails the profiler stays null, and that null is what Update passes to the crowd.
    void* memory = NavAllocate(sizeof(CrowdProfiler));
    if (memory != nullptr)
        m_Profiler = new (memory) CrowdProfiler();
}

NavMeshManager::~NavMeshManager()
{
    // Goes first because it calls back into the listed components, which need the lists intact.
    ReleaseCrowd();
    if (m_Profiler != nullptr)
    {
        m_Profiler->~CrowdProfiler();
        NavFree(m_Profiler);
    }
    // Obstacles outlive the manager in tests and at shut-down: they forget their entries.
    for (int i = 0; i < int(m_Obstacles.size()); i++)
        m_Obstacles[i]->SetCarvingIndex(-1);
    DestroyCarvingManager(m_CarvingManager);
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    Unregister(m_Agents, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    index = int(m_Obstacles.size());
    m_Obstacles.push_back(&obstacle);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    Unregister(m_Obstacles, index);
}

void NavMeshManager::RegisterLink(OffMeshLink& link, int& index)
{
    index = int(m_Links.size());
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterLink(int& index)
{
    Unregister(m_Links, index);
}

dtNavMeshQuery* NavMeshManager::GetCrowdQuery() const
{
    return m_Crowd != nullptr ? m_Crowd->query() : nullptr;
}

// Null when there is no crowd, no query or no attached mesh, so callers need a single check.
const dtNavMesh* NavMeshManager::GetCrowdMesh() const
{
    dtNavMeshQuery* query = GetCrowdQuery();
    return query != nullptr ? query->navMesh() : nullptr;
}

void NavMeshManager::SetMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    // Made on the first call, even for a null mesh, and kept until the destructor; releasing the
    // crowd does not remove it.
    if (m_CarvingManager == nullptr)
        m_CarvingManager = CreateCarvingManager();
    // The tile in slot 0 supplies the walkable radius for the whole mesh. A null mesh, one without
    // tiles or an empty slot 0 gives no header, and the call then ends in ReleaseCrowd.
    const dtTileHeader* header = mesh != nullptr && mesh->tileCount != 0 && mesh->slotCount > 0 ? mesh->tileSlot(0)->header : nullptr;
    bool ready = header != nullptr;
    // A crowd from an earlier mesh is reused: it is initialized once and then only attached to the
    // new mesh.
    if (ready && m_Crowd == nullptr)
    {
        m_Crowd = dtCreateAgentCrowd();
        ready = m_Crowd != nullptr && m_Crowd->initialize(kCrowdCapacity, kCrowdIterations);
    }
    // The second argument scales with the baked radius: a walkableRadius of 0.5 gives 5.0.
    if (ready)
        ready = m_Crowd->attachMesh(mesh, kReachPerRadius * header->walkableRadius);
    // Covers a half-built crowd too: one whose initialize or attachMesh failed is destroyed here,
    // so m_Crowd is not left set without a usable mesh.
    if (!ready)
    {
        ReleaseCrowd();
        return;
    }
    m_Crowd->setHeightQuery(heightQuery);
    for (int i = 1; i <= 4; i++)
    {
        // Starts from a copy of preset 0, so settings other than the three pattern values carry
        // over unchanged.
        dtAvoidanceQuality quality = m_Crowd->avoidanceQuality(0);
        quality.ringDivisions = kPresetPatterns[i - 1][0];
        quality.rings = kPresetPatterns[i - 1][1];
        quality.refinementDepth = kPresetPatterns[i - 1][2];
        m_Crowd->setAvoidanceQuality(i, quality);
    }
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->OnNavMeshChanged();
    for (int i = 0; i < int(m_Obstacles.size()); i++)
        m_Obstacles[i]->OnNavMeshSet();
    for (int i = 0; i < int(m_Links.size()); i++)
        m_Links[i]->OnNavMeshChanged();
}

void NavMeshManager::OnMeshDestroyed(const dtNavMesh* mesh)
{
    // The null test matters: with no crowd GetCrowdMesh is null as well, and a null argument would
    // otherwise count as a match.
    if (mesh != nullptr && GetCrowdMesh() == mesh)
        ReleaseCrowd();
}

// The components are told while m_Crowd is still set, so that an obstacle can hand back its record
// through the manager. During DestroyNavMeshManager the global is already null; obstacles then
// just forget their index. Calling this without a crowd is allowed and still clears the
// components' handles.
void NavMeshManager::ReleaseCrowd()
{
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->LeaveCrowd();
    for (int i = 0; i < int(m_Obstacles.size()); i++)
        m_Obstacles[i]->OnCrowdReleased();
    for (int i = 0; i < int(m_Links.size()); i++)
        m_Links[i]->ClearConnectionHandle();
    if (m_Crowd != nullptr)
    {
        m_Crowd->purge();
        dtDestroyAgentCrowd(m_Crowd);
        m_Crowd = nullptr;
    }
}

void NavMeshManager::SetLayerCost(int layer, float cost)
{
    // Without a crowd the cost is dropped here; NavMeshLayers keeps the lasting copy and checks
    // the index before calling.
    if (m_Crowd != nullptr)
        m_Crowd->setAreaCostForAll(layer, cost);
}

// Carving changes the mesh in place, so the crowd stays and obstacles are not notified, unlike in
// SetMesh. The link stores are reset before links and agents react to the change.
void NavMeshManager::ReattachAfterCarving()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    if (dtNavMesh* mesh = settings != nullptr ? settings->GetTileMesh() : nullptr)
        mesh->resetLinkStores();
    for (int i = 0; i < int(m_Links.size()); i++)
        m_Links[i]->OnNavMeshChanged();
    for (int i = 0; i < int(m_Agents.size()); i++)
        m_Agents[i]->OnNavMeshChanged();
}

void NavMeshManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->query() == nullptr)
        return;
    const dtNavMesh* mesh = m_Crowd->query()->navMesh();

    // Polygon references may not survive carving or a link update, so each agent's connection is
    // noted in a form that can be looked up again afterwards.
    dynamic_array<AgentOnLink> onLinks(kMemTempAlloc);
    for (int i = 0; i < int(m_Agents.size()); i++)
    {
        NavMeshAgent* agent = m_Agents[i];
        if (!agent->IsInCrowd())
            continue;
        const dtPolyRef ref = m_Crowd->linkTraversal(agent->GetCrowdHandle()).linkRef;
        if (ref == 0 || mesh == nullptr)
            continue;
        AgentOnLink noted = { agent, i, -1, -1, 0 };
        const int record = mesh->offMeshRecordIndex(ref);
        if (record >= 0)
        {
            noted.tile = int(mesh->refSlot(ref));
            noted.record = record;
        }
        else if (const dtDynamicOffMeshLink* link = mesh->dynamicLinkByRef(ref))
        {
            noted.owner = link->userId;
        }
        // With neither a record nor an owner there is nothing to look up later, so the agent is
        // left out.
        if (noted.record >= 0 || noted.owner != 0)
            onLinks.push_back(noted);
    }

    if (m_CarvingManager != nullptr && m_CarvingManager->Update())
        ReattachAfterCarving();
    // A link's update may unregister it, so the walk re-reads the count.
    for (int i = 0; i < int(m_Links.size()); i++)
        m_Links[i]->UpdateLink();

    for (size_t i = 0; i < onLinks.size(); i++)
    {
        const AgentOnLink& noted = onLinks[i];
        // Link updates may have removed or reordered agents. The pointer is compared with the list
        // before it is dereferenced, so a destroyed agent is skipped without being touched; keep
        // the tests in this order.
        if (noted.listIndex >= int(m_Agents.size()) || m_Agents[noted.listIndex] != noted.agent || !noted.agent->IsInCrowd() || m_Crowd == nullptr)
            continue;
        dtPolyRef fresh = 0;
        if (noted.record >= 0)
        {
            fresh = mesh->offMeshRecordRef(noted.tile, noted.record);
        }
        else if (Object* owner = FindObjectByInstanceID(int(noted.owner)))
        {
            if (owner->IsDerivedFrom<OffMeshLink>())
                fresh = static_cast<OffMeshLink*>(owner)->GetConnectionHandle();
        }
        if (fresh != 0)
            m_Crowd->setLinkReference(noted.agent->GetCrowdHandle(), fresh);
    }

    if (m_Crowd == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // With zero delta time the crowd and the agents stand still, but carving and links above have
    // already run.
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
    // The global is cleared before the destructor runs, so components called back during teardown
    // see no manager instead of a half-destroyed one.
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
