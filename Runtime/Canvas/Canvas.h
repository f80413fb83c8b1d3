// Canvas: the root of a retained UI. It gathers the UI renderers of its game object and of all
// descendants (child canvases and stencil masks nested), batches them into one mesh and draws it
// once per frame, as a screen overlay after the cameras (render mode 0) or through the cameras
// (render mode 1). A canvas below another one draws at its place in its parent's batch order.
#pragma once

#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Canvas/CanvasRenderData.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class Object;
struct MessageData;

namespace UI
{
    class Canvas : public Behaviour
    {
        DUROZ_DECLARE_OBJECT_CLASS(Canvas, Behaviour)
        DUROZ_DECLARE_SERIALIZE()
    public:
        enum RenderMode
        {
            kRenderOverlay = 0,
            kRenderThroughCameras = 1
        };

        Canvas(MemoryLabel label, CreationMode mode);
        // Child canvases lose their pointer to this one.
        ~Canvas() override;

        static void InitializeClass();
        static void CleanupClass();

        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void CheckConsistency() override;
        void AddToManager() override;
        void RemoveFromManager() override;

        void OnTransformChanged(int mask);
        void UpdateWorldToCanvasMatrix();
        void UpdateParentCanvas();
        // Root overlay canvases drive their RectTransform to the screen; children are visited.
        void UpdateCanvasRectTransform();
        float GetEffectiveAlpha() const;
        // True when there is at least one batch to draw.
        bool PrepareBatches();
        void RenderOverlay();
        void SubmitToCameras();
        void RebuildRendererList();
        void FillChildCanvasEntry(Canvas& child, UIRenderEntry& entry) const;

        CanvasRenderData& GetRenderData() { return m_RenderData; }
        const CanvasBatchData& GetBatchData() const { return m_BatchData; }
        Canvas* GetParentCanvas() const { return m_ParentCanvas; }
        const dynamic_array<Canvas*>& GetChildren() const { return m_Children; }
        float GetSortKey() const { return m_SortKey; }
        int GetRenderMode() const { return m_RenderMode; }
        void SetRenderMode(int mode) { m_RenderMode = mode; }
        float GetAlpha() const { return m_Alpha; }
        void SetAlpha(float alpha) { m_Alpha = alpha; }
        bool GetNormals() const { return m_Normals; }
        void SetNormals(bool normals) { m_Normals = normals; }
        bool GetPositionUVs() const { return m_PositionUVs; }
        void SetPositionUVs(bool positionUVs) { m_PositionUVs = positionUVs; }
        float GetScaleFactor() const { return m_ScaleFactor; }
        // The orthographic screen projection times the canvas's local-to-world matrix.
        Matrix4x4f GetOverlayProjection() const;

    private:
        static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);
        Canvas* FindParentCanvas() const;
        void DrawBatch(int batch);
        void SetFlags();

        int m_RenderMode;
        PPtr<Camera> m_Camera;
        float m_Alpha;
        bool m_Normals;
        bool m_PositionUVs;
        bool m_OverlayProjectionDirty;
        Matrix4x4f m_OverlayProjection;
        CanvasRenderData m_RenderData;
        CanvasBatchData m_BatchData;
        Canvas* m_ParentCanvas;
        float m_SortKey;
        float m_ScaleFactor;
        bool m_PixelPerfect;
        dynamic_array<Canvas*> m_Children;
    };

    // Every root canvas added to its manager, by descending sort key.
    namespace RootCanvasList
    {
        void Insert(Canvas* canvas);
        void Remove(Canvas* canvas);
        void Sort();
        const dynamic_array<Canvas*>* Get();
    }

    // The three per-frame steps the player loop calls.
    struct CanvasLoopHooks
    {
        void (*update)();
        void (*renderCameras)();
        void (*renderOverlay)();
    };
    using CanvasLoopHookInstaller = void (*)(const CanvasLoopHooks* hooks);
    // Set by the engine module before the classes initialise; null hooks on clean-up.
    void SetCanvasLoopHookInstaller(CanvasLoopHookInstaller installer);

    void InitializeCanvasModule();
    void CleanupCanvasModule();
    void UpdateCanvases();
    void SubmitCameraCanvases();
    void RenderOverlayCanvases();
}
