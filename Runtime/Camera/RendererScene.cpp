#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Utility/LogAssert.h"

RendererScene::RendererScene()
    : m_Nodes(kMemRenderer)
    , m_Bounds(kMemRenderer)
    , m_Visible(kMemRenderer)
    , m_DirtyNodes(kMemRenderer)
    , m_PendingRemovals(kMemRenderer)
    , m_Locked(false)
{
}

int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_Locked || renderer == nullptr)
        return -1;
    AABB box;
    renderer->GetWorldAABB(box);
    SceneNode node = {};
    node.renderer = renderer;
    node.layer = (int)renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(box);
    m_Visible.push_back(0);
    return (int)m_Nodes.size() - 1;
}

void RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= (int)m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return;
    }
    if (m_Locked)
    {
        m_Nodes[handle].pendingRemoval = 1;
        m_Nodes[handle].renderer = nullptr;
        m_PendingRemovals.push_back(handle);
        return;
    }
    // A queued dirty handle must not outlive its node.
    for (uint32_t i = 0; i < m_DirtyNodes.size();)
    {
        if (m_DirtyNodes[i] == handle)
        {
            m_DirtyNodes[i] = m_DirtyNodes.back();
            m_DirtyNodes.pop_back();
        }
        else
            i++;
    }
    const int last = (int)m_Nodes.size() - 1;
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visible[handle] = m_Visible[last];
        for (int& dirty : m_DirtyNodes)
        {
            if (dirty == last)
                dirty = handle;
        }
        if (m_Nodes[handle].renderer != nullptr)
            m_Nodes[handle].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visible.pop_back();
}

void RendererScene::EndIteration()
{
    m_Locked = false;
    // Highest first, so that moving the last node in never moves a queued one.
    while (!m_PendingRemovals.empty())
    {
        uint32_t highest = 0;
        for (uint32_t i = 1; i < m_PendingRemovals.size(); i++)
        {
            if (m_PendingRemovals[i] > m_PendingRemovals[highest])
                highest = i;
        }
        const int handle = m_PendingRemovals[highest];
        m_PendingRemovals[highest] = m_PendingRemovals.back();
        m_PendingRemovals.pop_back();
        RemoveRenderer(handle);
    }
}

void RendererScene::SetNodeLOD(int handle, int lodIndex, int lodIndexMask)
{
    m_Nodes[handle].lodIndex = lodIndex;
    m_Nodes[handle].lodIndexMask = lodIndexMask;
}

void RendererScene::SetDirty(int handle)
{
    if (handle < 0 || handle >= (int)m_Nodes.size() || m_Nodes[handle].dirty)
        return;
    m_Nodes[handle].dirty = 1;
    m_DirtyNodes.push_back(handle);
}

void RendererScene::UpdateDirtyNodes()
{
    for (int handle : m_DirtyNodes)
    {
        SceneNode& node = m_Nodes[handle];
        if (node.renderer != nullptr)
            node.renderer->GetWorldAABB(m_Bounds[handle]);
        node.dirty = 0;
    }
    m_DirtyNodes.clear();
}

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}
