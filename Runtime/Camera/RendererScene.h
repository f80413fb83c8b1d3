// RendererScene: the renderers cameras cull, as nodes with their world boxes. Handles are node
// indices; removing a node moves the last one into its slot.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class BaseRenderer;

struct SceneNode
{
    BaseRenderer* renderer;
    int layer;
    int compactionSlot;
    int lodIndex;
    int lodIndexMask;
    uint8_t needsOnWillRenderObject;
    uint8_t dirty;
    uint8_t pendingRemoval;
};

class RendererScene
{
public:
    RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // A new handle; -1 while the scene is locked for iteration.
    int AddRenderer(BaseRenderer* renderer);
    // While locked the removal is queued; otherwise the last node takes the slot.
    void RemoveRenderer(int handle);
    // Locked scenes queue their removals; unlocking carries them out.
    void BeginIteration() { m_Locked = true; }
    void EndIteration();
    bool IsLocked() const { return m_Locked; }

    int GetNodeCount() const { return (int)m_Nodes.size(); }
    const SceneNode& GetNode(int handle) const { return m_Nodes[handle]; }
    const AABB& GetBounds(int handle) const { return m_Bounds[handle]; }
    bool IsVisible(int handle) const { return m_Visible[handle] != 0; }
    void SetVisible(int handle, bool visible) { m_Visible[handle] = visible ? 1 : 0; }

    void SetNodeBounds(int handle, const AABB& box) { m_Bounds[handle] = box; }
    void SetNodeLayer(int handle, int layer) { m_Nodes[handle].layer = layer; }
    void SetNodeNeedsOnWillRenderObject(int handle, bool needs) { m_Nodes[handle].needsOnWillRenderObject = needs ? 1 : 0; }
    void SetNodeLOD(int handle, int lodIndex, int lodIndexMask);
    bool IsNodeDirty(int handle) const { return m_Nodes[handle].dirty != 0; }
    void ClearNodeDirty(int handle) { m_Nodes[handle].dirty = 0; }
    // Marks the node once and queues its handle for the refresh before culling.
    void SetDirty(int handle);
    const dynamic_array<int>& GetDirtyNodes() const { return m_DirtyNodes; }
    // Every queued node's box from its renderer's world box; the queue empties.
    void UpdateDirtyNodes();

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visible;
    dynamic_array<int> m_DirtyNodes;
    dynamic_array<int> m_PendingRemovals;
    bool m_Locked;
};

RendererScene& GetRendererScene();
