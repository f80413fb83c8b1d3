/*
 * Stores cameras as instance IDs in two depth-sorted lists and walks one list per pass, resolving
 * each ID just before use so that a destroyed camera becomes a skipped entry. While a pass runs,
 * m_Iterating turns AddCamera and RemoveCamera into queue operations. The pass clears the flag and
 * then calls ApplyPendingChanges, which replays the queues through the same two methods.
 * Renderables and OnRenderObject behaviours do not go through these queues. One global instance,
 * created on demand, stands behind GetCameraRegistry.
 */
#include "Runtime/Camera/CameraRegistry.h"
#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/MonoScriptCache.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    CameraRegistry* gCameraRegistry = nullptr;

    Camera* Resolve(int instanceID)
    {
        return PPtr<Camera>::FromInstanceID(instanceID).Resolve();
    }

    void EraseAll(CameraRegistry::CameraList& list, int instanceID)
    {
        list.erase(std::remove(list.begin(), list.end(), instanceID), list.end());
    }
}

CameraRegistry::CameraRegistry()
    : m_CurrentCamera(0)
    , m_Iterating(false)
    , m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f)
    , m_CurrentPixelViewport{ 0, 0, 128, 128 }
{
    m_RenderObjects.MakeEmptyHead();
}

CameraRegistry::~CameraRegistry()
{
    // The head is detached before the nodes are deleted, so no link is left pointing at freed
    // memory.
    m_RenderObjects.UnlinkMembers();
    for (auto& entry : m_RenderObjectNodes)
        DUROZ_DELETE(entry.second, kMemRenderer);
    m_RenderObjectNodes.clear();
}

void CameraRegistry::AddCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    if (m_Iterating)
    {
        // An addition cancels a removal queued earlier in the same pass. A camera queued twice
        // still ends up listed once, because AddCamera erases its old entries when the queue is
        // replayed.
        EraseAll(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    // Erasing from both lists first makes this a move as well: a camera whose depth or target
    // changed is taken out of its old place, and a repeated call leaves no duplicate.
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);

    CameraList& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    // Before the first deeper camera: equal depths keep the order they were added in.
    CameraList::iterator position = list.begin();
    for (; position != list.end(); ++position)
    {
        // Entries that no longer resolve are passed over. With depths -1, 0, 0 in the list, a new
        // 0 runs to the end and a new -0.5 stops at index 1.
        const Camera* other = Resolve(*position);
        if (other != nullptr && other->GetDepth() > camera.GetDepth())
            break;
    }
    list.insert(position, id);
}

void CameraRegistry::RemoveCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    if (m_Iterating)
    {
        // The lists stay untouched during a pass because the loops walk them by index: erasing the
        // entry just visited would shift the next camera into its index and skip it.
        m_PendingRemovals.push_back(id);
    }
    else
    {
        EraseAll(m_OnscreenCameras, id);
        EraseAll(m_OffscreenCameras, id);
    }
    // While a pass runs, the front of the list may still be the camera being removed; the queued
    // removal repeats this choice once the pass has ended.
    if (Resolve(m_CurrentCamera) == &camera)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
}

void CameraRegistry::ApplyPendingChanges()
{
    CameraList removals;
    // Both queues are swapped into locals because RemoveCamera and AddCamera erase from the member
    // queues, which would invalidate the loop. The caller must have cleared m_Iterating, or the
    // changes would only be queued again.
    removals.swap(m_PendingRemovals);
    for (int id : removals)
    {
        if (Camera* camera = Resolve(id))
            RemoveCamera(*camera);
        else
        {
            EraseAll(m_OnscreenCameras, id);
            EraseAll(m_OffscreenCameras, id);
        }
    }
    CameraList additions;
    additions.swap(m_PendingAdditions);
    for (int id : additions)
    {
        if (Camera* camera = Resolve(id))
            AddCamera(*camera);
    }
}

void CameraRegistry::RenderCamera(Camera& camera)
{
    CameraCullingResults results;
    if (camera.GetEnabled())
        camera.Cull(results);
    // Asked again because culling can run code that disables the camera; then it is not rendered.
    if (camera.GetEnabled())
        camera.Render(results, Camera::kRenderFlagSetRenderTarget);
}

void CameraRegistry::RenderOffscreenCameras()
{
    m_Iterating = true;
    // SetupRender overwrites the current pixel viewport with the rectangle of its camera, so the
    // value from before the pass is saved here and put back afterwards.
    const RectInt savedViewport = m_CurrentPixelViewport;
    for (size_t i = 0; i < m_OffscreenCameras.size(); i++)
    {
        Camera* camera = Resolve(m_OffscreenCameras[i]);
        if (camera == nullptr)
        {
            m_CurrentCamera = 0;
            continue;
        }
        m_CurrentCamera = m_OffscreenCameras[i];
        RenderCamera(*camera);
    }
    // Renderers removed while the scene was locked leave it before the on-screen pass.
    GetRendererScene().ProcessPendingRemovals();
    m_CurrentPixelViewport = savedViewport;
    m_Iterating = false;
    ApplyPendingChanges();
}

void CameraRegistry::RenderCameras()
{
    m_Iterating = true;
    for (size_t i = 0; i < m_OnscreenCameras.size(); i++)
    {
        Camera* camera = Resolve(m_OnscreenCameras[i]);
        if (camera == nullptr)
        {
            m_CurrentCamera = 0;
            continue;
        }
        m_CurrentCamera = m_OnscreenCameras[i];
        GetRendererScene().RebuildIfNeeded();
        if (camera->GetEnabled() && camera->GetStereoEnabled())
            camera->StereoRender(Camera::kRenderFlagSetRenderTarget);
        else
            RenderCamera(*camera);
        GetRendererScene().ProcessPendingRemovals();
    }
    m_Iterating = false;
    ApplyPendingChanges();
}

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (int id : m_OnscreenCameras)
    {
        Camera* camera = Resolve(id);
        if (camera != nullptr && camera->IsImplicitAspect())
            camera->ResetAspect();
    }
    m_CurrentPixelViewport = RoundRectToPixels(rect);
}

Camera* CameraRegistry::GetCurrentCamera() const
{
    return Resolve(m_CurrentCamera);
}

void CameraRegistry::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void CameraRegistry::GetAllCameras(std::vector<Camera*>& out) const
{
    out.clear();
    for (int id : m_OnscreenCameras)
        out.push_back(Resolve(id));
    for (int id : m_OffscreenCameras)
        out.push_back(Resolve(id));
}

void CameraRegistry::ClearTargetsDrawingInto(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    // Walks a copy, because SetTargetTexture(nullptr) can move a camera from one of the registry's
    // lists to the other.
    std::vector<Camera*> cameras;
    GetAllCameras(cameras);
    for (Camera* camera : cameras)
    {
        if (camera == nullptr)
            continue;
        bool drawsInto = false;
        for (int i = 0; i < camera->GetTargetColorBufferCount() && !drawsInto; i++)
        {
            const RenderSurfaceBase* surface = camera->GetTargetColorBuffer(i).object;
            drawsInto = surface != nullptr && (surface == color || surface == depth);
        }
        const RenderSurfaceBase* targetDepth = camera->GetTargetDepthBuffer().object;
        drawsInto = drawsInto || (targetDepth != nullptr && (targetDepth == color || targetDepth == depth));
        if (drawsInto)
            camera->SetTargetTexture(nullptr);
    }
}

void CameraRegistry::AddRenderable(Renderable* renderable, int queue)
{
    m_Renderables.insert(std::make_pair(queue, renderable));
}

void CameraRegistry::RemoveRenderable(Renderable* renderable)
{
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

void CameraRegistry::AddRenderObjectBehaviour(MonoBehaviour& behaviour)
{
    RenderObjectNode*& node = m_RenderObjectNodes[&behaviour];
    if (node == nullptr)
    {
        node = DUROZ_NEW(RenderObjectNode, kMemRenderer)();
        node->behaviour = &behaviour;
    }
    // A behaviour that is already registered keeps its node, which moves to the front like a new
    // registration.
    node->InsertBefore(*m_RenderObjects.next);
}

void CameraRegistry::RemoveRenderObjectBehaviour(MonoBehaviour& behaviour)
{
    RenderObjectNodes::iterator it = m_RenderObjectNodes.find(&behaviour);
    if (it == m_RenderObjectNodes.end())
        return;
    it->second->RemoveFromList();
    DUROZ_DELETE(it->second, kMemRenderer);
    m_RenderObjectNodes.erase(it);
}

void CameraRegistry::CallRenderObjectCallbacks()
{
    if (m_RenderObjects.IsEmptyHead())
        return;
    // The nodes move to a local list first, and each returns to the member list before its
    // callback runs. A behaviour removed meanwhile is unlinked from whichever list holds it, and
    // one registered meanwhile goes to the member list only, so it waits for the next call.
    RenderObjectNode walk;
    walk.MakeEmptyHead();
    while (!m_RenderObjects.IsEmptyHead())
        m_RenderObjects.next->InsertBefore(walk);
    // The oldest registration goes back first, to the front: the list ends in its old order.
    while (!walk.IsEmptyHead())
    {
        RenderObjectNode* node = walk.previous;
        node->InsertBefore(*m_RenderObjects.next);
        // The node is not touched after the callback, which may have deleted it.
        node->behaviour->CallMethodIfAvailable(kSlotRenderObject);
    }
}

void CreateCameraRegistry()
{
    if (gCameraRegistry == nullptr)
        gCameraRegistry = DUROZ_NEW(CameraRegistry, kMemRenderer)();
}

void DestroyCameraRegistry()
{
    DUROZ_DELETE(gCameraRegistry, kMemRenderer);
    gCameraRegistry = nullptr;
}

CameraRegistry& GetCameraRegistry()
{
    if (gCameraRegistry == nullptr)
        CreateCameraRegistry();
    return *gCameraRegistry;
}

CameraRegistry* GetCameraRegistryPtr()
{
    return gCameraRegistry;
}
