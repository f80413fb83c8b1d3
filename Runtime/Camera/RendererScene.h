// RendererScene: the renderers cameras cull, as nodes with their world boxes and visibility
// bytes in parallel arrays. Handles are node indices; removing a node moves the last one into
// its slot. While locked (visibility hooks, "OnWillRenderObject") additions are refused and
// removals deferred.
#pragma once

#include <cstdint>
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererSceneNode.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class BaseRenderer;
namespace OcclusionKit
{
    struct Query;
    struct Tome;
}

class RendererScene
{
public:
    // Bits of a node's visibility byte.
    enum
    {
        kVisibleThisFrame = 1,
        kVisiblePreviousFrame = 2,
        kBecameVisibleSent = 4
    };

    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // A new handle; -1 without adding while the scene is locked.
    int AddRenderer(BaseRenderer* renderer);
    // The node's renderer, or null with "Invalid SceneHandle". While locked the removal is
    // deferred and the node no longer points at its renderer.
    BaseRenderer* RemoveRenderer(int handle);
    // Deferred removals, highest handle first.
    void ProcessPendingRemovals();
    void Lock(bool lock) { m_LockCount += lock ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }
    // Grows only while locked: removals asked for then wait here.
    int GetPendingRemovalCount() const { return (int)m_PendingRemovals.size(); }

    // Sets "seen this frame" for the listed nodes (dynamic indices offset by the static count),
    // then, locked, tells renderers seen for the first time since they were last unseen.
    void UpdateVisibility(const int* staticVisible, int staticCount, const int* dynamicVisible, int dynamicCount);
    // Once per frame: renderers seen in the previous frame and not in the last hear that they
    // became invisible; the bytes then move on by one frame.
    void EndFrameVisibility();

    // The level's occlusion data changed: the static part goes now and is bound again before
    // the next camera.
    void InvalidateStatic();
    void RebuildIfNeeded();
    bool IsRebuildPending() const { return m_RebuildPending; }
    bool UsesOcclusionData(const OcclusionKit::Tome* tome, int tomeWord) const { return tome != nullptr && m_Tome == tome && m_TomeWord == tomeWord; }
    const OcclusionKit::Tome* GetOcclusionTome() const { return m_Tome; }
    OcclusionKit::Query* GetOcclusionQuery() const { return m_Query; }
    // "Invalid portal index" for a gate the data lacks.
    void SetPortalOpen(int portalIndex, bool open);

    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }

    int GetNodeCount() const { return (int)m_Nodes.size(); }
    int GetStaticObjectCount() const { return m_StaticCount; }
    int GetDynamicObjectCount() const { return GetNodeCount() - GetStaticObjectCount(); }
    const RendererSceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const RendererSceneNode& GetNode(int handle) const { return m_Nodes[handle]; }
    const AABB& GetBounds(int handle) const { return m_Bounds[handle]; }
    uint8_t GetVisibility(int handle) const { return m_Visible[handle]; }
    bool IsVisible(int handle) const { return m_Visible[handle] != 0; }

    // Renderer-side updates by handle.
    void SetNodeBounds(int handle, const AABB& box);
    void SetNodeLayer(int handle, int layer) { m_Nodes[handle].layer = layer; }
    void SetNodeNeedsOnWillRenderObject(int handle, bool needs) { m_Nodes[handle].needsCullCallback = needs ? 1 : 0; }
    void SetNodeLOD(int handle, uint32_t lodGroupIndex, uint32_t lodIndexMask);
    uint32_t GetNodeLODGroupIndex(int handle) const { return m_Nodes[handle].lodGroupIndex; }
    uint32_t GetNodeLODIndexMask(int handle) const { return m_Nodes[handle].lodIndexMask; }
    bool IsNodeDirty(int handle) const { return m_Nodes[handle].dirty != 0; }
    bool IsNodePendingRemoval(int handle) const { return m_Nodes[handle].pendingRemoval != 0; }
    void ClearNodeDirty(int handle) { m_Nodes[handle].dirty = 0; }
    // Marks the node once and queues its handle for the refresh before culling.
    void SetDirty(int handle);
    const dynamic_array<int>& GetDirtyNodes() const { return m_DirtyNodes; }
    // Every queued, still marked node's box from its renderer's world box; the queue empties.
    void UpdateDirtyBounds();

private:
    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<int> m_PendingRemovals;
    dynamic_array<RendererSceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visible;
    dynamic_array<int> m_DirtyNodes;
    void ClearStatic();
    void RebuildStatic();
    void SwapNodes(int a, int b);

    int m_LockCount;
    bool m_RebuildPending;
    const OcclusionKit::Tome* m_Tome;
    int m_TomeWord;
    int m_StaticCount;
    OcclusionKit::Query* m_Query;
    void* m_QueryMemory;
    uint8_t* m_PortalStates;
};

RendererScene& GetRendererScene();
// The player loop's hooks; the scene itself lives as long as the process.
void RegisterRendererSceneHooks();
