// The one place that knows every active camera: the enabled cameras of active game objects in
// two lists by depth (drawing to the window, drawing to a texture), the current camera, the
// window rectangle, and the per-frame passes over them. Changes asked for during a pass wait
// until it ends. Also the renderables drawn at a render queue and the behaviours that receive
// "OnRenderObject". Main thread only.
#pragma once

#include <map>
#include <vector>
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/ListLinks.h"

class Camera;
class MonoBehaviour;
struct CameraCullingResults;
struct RenderSurfaceBase;

// Drawn by the render loops at its render queue.
class Renderable
{
public:
    virtual ~Renderable() {}
    virtual void RenderRenderable(const CameraCullingResults& cullResults) = 0;
};

class CameraRegistry
{
public:
    // Instance IDs: an entry whose camera is gone is skipped.
    using CameraList = std::vector<int, stl_allocator<int, kMemRenderer>>;
    using Renderables = std::multimap<int, Renderable*, std::less<int>, stl_allocator<std::pair<const int, Renderable*>, kMemRenderer>>;

    CameraRegistry();
    ~CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void ApplyPendingChanges();

    void RenderOffscreenCameras();
    void RenderCameras();
    bool IsIterating() const { return m_Iterating; }

    // Cameras whose implicit aspect follows the window hear of a new one; the rounded
    // rectangle becomes the current pixel viewport.
    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const RectInt& GetCurrentPixelViewport() const { return m_CurrentPixelViewport; }
    void SetCurrentPixelViewport(const RectInt& viewport) { m_CurrentPixelViewport = viewport; }
    // Where the current view starts in the back buffer; read-backs of the back buffer add it.
    // (0, 0) unless a view is placed inside a larger back buffer.
    void SetBackBufferOffset(int x, int y)
    {
        m_BackBufferOffsetX = x;
        m_BackBufferOffsetY = y;
    }
    int GetBackBufferOffsetX() const { return m_BackBufferOffsetX; }
    int GetBackBufferOffsetY() const { return m_BackBufferOffsetY; }

    Camera* GetCurrentCamera() const;
    int GetCurrentCameraInstanceID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);

    const CameraList& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    // On-screen then off-screen, each by depth; null for entries that are gone.
    void GetAllCameras(std::vector<Camera*>& out) const;
    int GetAllCamerasCount() const { return (int)(m_OnscreenCameras.size() + m_OffscreenCameras.size()); }

    // A display's buffers go: cameras drawing into them lose their target.
    void ClearTargetsDrawingInto(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);

    void AddRenderable(Renderable* renderable, int queue);
    // Every entry of it.
    void RemoveRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    void AddRenderObjectBehaviour(MonoBehaviour& behaviour);
    void RemoveRenderObjectBehaviour(MonoBehaviour& behaviour);
    // "OnRenderObject" of each, oldest registration first; behaviours may come and go meanwhile.
    void CallRenderObjectCallbacks();
    int GetRenderObjectBehaviourCount() const { return (int)m_RenderObjectNodes.size(); }

private:
    struct RenderObjectNode : ListLinks<RenderObjectNode>
    {
        MonoBehaviour* behaviour = nullptr;
    };
    using RenderObjectNodes = std::map<MonoBehaviour*, RenderObjectNode*, std::less<MonoBehaviour*>, stl_allocator<std::pair<MonoBehaviour* const, RenderObjectNode*>, kMemRenderer>>;

    void RenderCamera(Camera& camera);

    int m_CurrentCamera;
    CameraList m_OnscreenCameras;
    CameraList m_OffscreenCameras;
    CameraList m_PendingAdditions;
    CameraList m_PendingRemovals;
    bool m_Iterating;
    Rectf m_WindowRect;
    RectInt m_CurrentPixelViewport;
    int m_BackBufferOffsetX = 0;
    int m_BackBufferOffsetY = 0;
    Renderables m_Renderables;
    // Newest registration at the front.
    RenderObjectNode m_RenderObjects;
    RenderObjectNodes m_RenderObjectNodes;
};

// From the graphics settings' class start-up to its clean-up; created on first use before.
void CreateCameraRegistry();
void DestroyCameraRegistry();
CameraRegistry& GetCameraRegistry();
// Null while there is none.
CameraRegistry* GetCameraRegistryPtr();
