/*
 * Keeps the scene's renderers in three parallel arrays (nodes, bounds, visibility bytes), where a
 * renderer's handle is its index. The first m_StaticCount slots mirror the objects of the
 * occlusion data, index for index; dynamic renderers follow. Removing a dynamic node moves the
 * last one into its place, so handles change and the moved renderer is told. While the scene is
 * locked, as it is during the visibility hooks, adding is refused and removals are queued for
 * ProcessPendingRemovals. Camera code reaches the scene through two registered hooks.
 */
#include "Runtime/Camera/RendererScene.h"
#include <algorithm>
#include <cstring>
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Components/SceneSettings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Renderers/Renderer.h"

namespace RendererSceneDetail
{
    RendererScene* gScene = nullptr;

    void NotifyBecameInvisible()
    {
        GetRendererScene().EndFrameVisibility();
    }

    void ClearIntermediateRenderers()
    {
        GetRendererScene().ClearIntermediateRenderers();
    }

    void CreateScene()
    {
        GetRendererScene();
        RegisterRendererSceneHooks();
    }

    void DestroyScene()
    {
        CameraHooks& hooks = GetCameraHooks();
        // Cleared before the scene goes: both hooks call GetRendererScene, which would create a
        // new scene after the deletion.
        hooks.notifyBecameInvisible = nullptr;
        hooks.clearIntermediateRenderers = nullptr;
        if (gScene != nullptr)
            DUROZ_DELETE(gScene, kMemRenderer);
        gScene = nullptr;
    }

    // After the intermediate renderers' pool (order 0), so the scene goes before it.
    RegisterRuntimeInitializeAndCleanup gSceneRegistration(&CreateScene, &DestroyScene, 1);
}

RendererScene::RendererScene()
    : m_PendingRemovals(kMemDynamicArray)
    , m_Nodes(kMemDynamicArray)
    , m_Bounds(kMemDynamicArray)
    , m_Visible(kMemDynamicArray)
    , m_DirtyNodes(kMemDynamicArray)
    , m_LockCount(0)
    , m_RebuildPending(false)
    , m_Tome(nullptr)
    , m_TomeWord(0)
    , m_StaticCount(0)
    , m_Query(nullptr)
    , m_QueryMemory(nullptr)
    , m_PortalStates(nullptr)
{
}

RendererScene::~RendererScene()
{
    m_IntermediateRenderers.Clear(0);
    // The query was created inside m_QueryMemory, so it is destroyed before that memory is freed.
    OcclusionKit::DestroyQuery(m_Query);
    if (m_QueryMemory != nullptr)
        DUROZ_FREE(kMemCulling, m_QueryMemory);
    if (m_PortalStates != nullptr)
        DUROZ_FREE(kMemCulling, m_PortalStates);
}

// Drops the static part at once but leaves the rebuilding to RebuildIfNeeded, so several
// invalidations in a row cost one rebuild.
void RendererScene::InvalidateStatic()
{
    ClearStatic();
    m_RebuildPending = true;
}

void RendererScene::RebuildIfNeeded()
{
    if (!m_RebuildPending)
        return;
    m_RebuildPending = false;
    RebuildStatic();
}

void RendererScene::SetPortalOpen(int portalIndex, bool open)
{
    // Without a query there is nothing to open; RebuildStatic reads the portals' own state when it
    // creates one.
    if (m_Query == nullptr)
        return;
    if (portalIndex < 0 || portalIndex >= OcclusionKit::GetGateCount(m_Tome))
    {
        ErrorString("Invalid portal index");
        return;
    }
    OcclusionKit::SetGateOpen(m_Query, portalIndex, open);
}

void RendererScene::ClearStatic()
{
    m_Tome = nullptr;
    m_TomeWord = 0;
    // Zero before the loop below: RemoveRenderer would otherwise treat the slots as static and
    // empty them in place instead of taking them out.
    m_StaticCount = 0;
    OcclusionKit::DestroyQuery(m_Query);
    m_Query = nullptr;
    if (m_QueryMemory != nullptr)
        DUROZ_FREE(kMemCulling, m_QueryMemory);
    m_QueryMemory = nullptr;
    if (m_PortalStates != nullptr)
        DUROZ_FREE(kMemCulling, m_PortalStates);
    m_PortalStates = nullptr;
    for (RendererSceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // Occlusion slots without a renderer go; a moved node is looked at again in its new slot.
    for (int i = 0; i < (int)m_Nodes.size();)
    {
        // While locked, RemoveRenderer queues the node and leaves it in place; the pendingRemoval
        // test then lets the loop move on.
        if (m_Nodes[i].renderer == nullptr && !m_Nodes[i].pendingRemoval)
            RemoveRenderer(i);
        else
            i++;
    }
}

// Both renderers learn their new handles. m_DirtyNodes is not adjusted, so dirty nodes must be
// dealt with first.
void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visible[a], m_Visible[b]);
    if (m_Nodes[a].renderer != nullptr)
        m_Nodes[a].renderer->SetSceneHandle(a);
    if (m_Nodes[b].renderer != nullptr)
        m_Nodes[b].renderer->SetSceneHandle(b);
}

void RendererScene::RebuildStatic()
{
    // The dirty list names nodes by index, which the steps below change.
    UpdateDirtyBounds();
    ClearStatic();
    SceneSettings* settings = GetSceneSettingsPtr();
    const OcclusionKit::Tome* tome = settings != nullptr ? settings->GetTome() : nullptr;
    if (tome == nullptr)
        return;
    m_Tome = tome;
    m_TomeWord = settings->GetTomeWord();

    const SceneSettings::Renderers& statics = settings->GetStaticRenderers();
    const int objectCount = OcclusionKit::GetObjectCount(tome);
    for (int i = 0; i < objectCount; i++)
    {
        const int user = OcclusionKit::GetObjectUserIndex(tome, i);
        Renderer* renderer = user >= 0 && user < (int)statics.size() ? PPtr<Renderer>(statics[user]).Resolve() : nullptr;
        int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        // An object gets an empty slot of its own when its renderer is missing, not in this scene,
        // or already taken by an earlier object. Each object index thus ends up on exactly one
        // node.
        if (handle < 0 || handle >= (int)m_Nodes.size() || m_Nodes[handle].renderer != renderer || m_Nodes[handle].staticIndex != -1)
        {
            RendererSceneNode node = {};
            node.staticIndex = -1;
            m_Nodes.push_back(node);
            m_Bounds.push_back(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)));
            m_Visible.push_back(0);
            handle = (int)m_Nodes.size() - 1;
        }
        m_Nodes[handle].staticIndex = i;
    }
    for (int n = 0; n < (int)m_Nodes.size(); n++)
    {
        // Swaps until the slot holds its own object or a dynamic node. With static indices {2, -1,
        // 0, 1}, slot 0 swaps with 2, giving {0, -1, 2, 1}, and later slot 3 swaps with 1, giving
        // {0, 1, 2, -1}: statics in front, dynamic nodes behind.
        while (m_Nodes[n].staticIndex != -1 && m_Nodes[n].staticIndex != n)
            SwapNodes(n, m_Nodes[n].staticIndex);
    }
    m_StaticCount = objectCount;

    const size_t kQueryMemorySize = 102400;
    m_QueryMemory = DUROZ_MALLOC(kMemCulling, kQueryMemorySize);
    m_Query = OcclusionKit::CreateQuery(tome, m_QueryMemory, kQueryMemorySize);

    const int gateCount = OcclusionKit::GetGateCount(tome);
    const SceneSettings::Portals& portals = settings->GetPortals();
    if (gateCount == 0 || portals.empty())
        return;
    m_PortalStates = static_cast<uint8_t*>(DUROZ_MALLOC(kMemCulling, (size_t)gateCount));
    memset(m_PortalStates, 0, (size_t)gateCount);
    OcclusionKit::SetGateStates(m_Query, m_PortalStates);
    for (int i = 0; i < gateCount; i++)
    {
        // The user index counts the static renderers first; gates outside the list stay closed.
        const int index = OcclusionKit::GetGateUserIndex(tome, i) - (int)statics.size();
        // With 40 static renderers, user index 42 is portal 2; an index below 40 turns negative
        // here.
        if (index < 0 || index >= (int)portals.size())
            continue;
        if (OcclusionPortal* portal = PPtr<OcclusionPortal>(portals[index]).Resolve())
        {
            portal->SetPortalIndex(i);
            OcclusionKit::SetGateOpen(m_Query, i, portal->IsOpen());
        }
    }
}

// Returns the new handle, or -1 when locked or given null. The renderer is not told its handle
// here, so the caller has to pass it on.
int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (IsLocked() || renderer == nullptr)
        return -1;
    AABB box;
    renderer->GetWorldAABB(box);
    RendererSceneNode node = {};
    node.renderer = renderer;
    node.layer = (int)renderer->GetLayer();
    node.staticIndex = -1;
    m_Nodes.push_back(node);
    m_Bounds.push_back(box);
    m_Visible.push_back(0);
    return (int)m_Nodes.size() - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= (int)m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    RendererSceneNode& node = m_Nodes[handle];
    BaseRenderer* renderer = node.renderer;
    if (IsLocked())
    {
        // The renderer may be gone before the removal runs: nothing may reach it from here on.
        if (!node.pendingRemoval)
            m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        node.renderer = nullptr;
        return renderer;
    }
    // Static slots keep their index because occlusion results refer to it: the slot stays, without
    // a renderer.
    if (handle < GetStaticObjectCount())
    {
        node.renderer = nullptr;
        node.dirty = 0;
        m_Visible[handle] = 0;
        return renderer;
    }
    const int last = (int)m_Nodes.size() - 1;
    // With 10 nodes, removing handle 4 moves node 9 to slot 4. If that node was dirty, its queued
    // entry still says 9, hence the new entry for 4.
    if (handle != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visible[handle] = m_Visible[last] != 0 ? 1 : 0;
        if (m_Nodes[handle].dirty)
            m_DirtyNodes.push_back(handle);
        m_Nodes[handle].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visible.pop_back();
    // The next removal moves the new last node's renderer and tells it its handle: a level's
    // renderers go in no relation to their nodes, so that renderer is asked for now.
    if (m_Nodes.size() > (uint32_t)GetStaticObjectCount() && m_Nodes.back().renderer != nullptr)
        __builtin_prefetch(m_Nodes.back().renderer);
    return renderer;
}

void RendererScene::ProcessPendingRemovals()
{
    if (IsLocked() || m_PendingRemovals.empty())
        return;
    // Highest handle first: by the time a slot is filled from the end, the nodes queued above it
    // are gone, so the node moved in is one that stays.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    dynamic_array<int> pending(kMemDynamicArray);
    pending.swap(m_PendingRemovals);
    for (int i = (int)pending.size() - 1; i >= 0; i--)
    {
        if (pending[i] < (int)m_Nodes.size())
            RemoveRenderer(pending[i]);
    }
}

// Static entries are node indices; dynamic ones count from the first dynamic node, so with 100
// static slots dynamic entry 5 marks byte 105.
void RendererScene::UpdateVisibility(const int* staticVisible, int staticCount, const int* dynamicVisible, int dynamicCount)
{
    // A local pointer: the byte stores could otherwise change the array's own, for all the
    // compiler knows, which it would then read again for every node.
    uint8_t* const visible = m_Visible.data();
    const int staticOffset = GetStaticObjectCount();
    for (int i = 0; i < staticCount; i++)
        visible[staticVisible[i]] |= kVisibleThisFrame;
    uint8_t* const dynamicBytes = visible + staticOffset;
    for (int i = 0; i < dynamicCount; i++)
        dynamicBytes[dynamicVisible[i]] |= kVisibleThisFrame;
    // The lock also keeps AddRenderer from growing the arrays, so the local pointer survives the
    // hooks.
    Lock(true);
    // Hooks may destroy renderers: their nodes lose the renderer but stay until unlocked, so
    // the arrays keep their place. Few nodes are newly seen in a frame: memchr finds them.
    const size_t count = std::min<size_t>(m_Visible.size(), m_Nodes.size());
    // memchr matches the whole byte, so it finds nodes with the this-frame flag alone; those seen
    // last frame or already notified carry another bit.
    uint8_t* found = count > 0 ? static_cast<uint8_t*>(memchr(visible, kVisibleThisFrame, count)) : nullptr;
    while (found != nullptr)
    {
        const size_t i = (size_t)(found - visible);
        *found |= kBecameVisibleSent;
        if (BaseRenderer* renderer = m_Nodes[(uint32_t)i].renderer)
            renderer->BecameVisible();
        found = i + 1 < count ? static_cast<uint8_t*>(memchr(found + 1, kVisibleThisFrame, count - i - 1)) : nullptr;
    }
    Lock(false);
}

void RendererScene::EndFrameVisibility()
{
    Lock(true);
    for (int i = 0; i < (int)m_Nodes.size(); i++)
    {
        const uint8_t visibility = m_Visible[i];
        // The this-frame bit moves up to become the previous-frame bit, and the others are
        // dropped.
        m_Visible[i] = (uint8_t)((visibility * 2) & kVisiblePreviousFrame);
        // A byte equal to kVisiblePreviousFrame means the node was seen last frame and not in this
        // one.
        if (visibility != kVisiblePreviousFrame || m_Nodes[i].pendingRemoval)
            continue;
        if (BaseRenderer* renderer = m_Nodes[i].renderer)
            renderer->BecameInvisible();
    }
    Lock(false);
    // Removals queued by the hooks, here or in UpdateVisibility, run after the loop because they
    // move nodes.
    ProcessPendingRemovals();
}

void RendererScene::SetNodeBounds(int handle, const AABB& box)
{
    m_Bounds[handle] = box;
    // Clears the flag so that a queued entry does not overwrite this box in UpdateDirtyBounds.
    m_Nodes[handle].dirty = 0;
}

void RendererScene::SetNodeLOD(int handle, uint32_t lodGroupIndex, uint32_t lodIndexMask)
{
    m_Nodes[handle].lodGroupIndex = lodGroupIndex;
    m_Nodes[handle].lodIndexMask = lodIndexMask;
}

void RendererScene::SetDirty(int handle)
{
    // A handle of -1, as AddRenderer returns on refusal, is ignored; the flag keeps a node from
    // being queued repeatedly.
    if (handle < 0 || handle >= (int)m_Nodes.size() || m_Nodes[handle].dirty)
        return;
    m_Nodes[handle].dirty = 1;
    m_DirtyNodes.push_back(handle);
}

void RendererScene::UpdateDirtyBounds()
{
    for (int handle : m_DirtyNodes)
    {
        // Entries may be stale: nodes may have been removed since, or already refreshed through
        // SetNodeBounds or another entry.
        if (handle >= (int)m_Nodes.size())
            continue;
        RendererSceneNode& node = m_Nodes[handle];
        if (!node.dirty)
            continue;
        node.dirty = 0;
        if (node.renderer != nullptr && !node.pendingRemoval)
            node.renderer->GetWorldAABB(m_Bounds[handle]);
    }
    m_DirtyNodes.clear();
}

RendererScene& GetRendererScene()
{
    if (RendererSceneDetail::gScene == nullptr)
        RendererSceneDetail::gScene = DUROZ_NEW(RendererScene, kMemRenderer)();
    return *RendererSceneDetail::gScene;
}

void RegisterRendererSceneHooks()
{
    CameraHooks& hooks = GetCameraHooks();
    hooks.notifyBecameInvisible = &RendererSceneDetail::NotifyBecameInvisible;
    hooks.clearIntermediateRenderers = &RendererSceneDetail::ClearIntermediateRenderers;
}
