/*
 * Turns a hierarchy of UI renderers into batched meshes and draws them either over the screen or
 * through the cameras. Root canvases sit in one global list that the loop hooks walk; nested
 * canvases hang in their parent's m_Children and are drawn only from inside the parent's batches.
 * Transform and hierarchy changes mostly set dirty flags, and PrepareBatches does the costly work
 * on the next draw: first the renderer list, then the mesh. m_SortKey has two meanings: world z
 * for a root canvas, position among the siblings for a nested one.
 */
#include "Runtime/Canvas/Canvas.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Canvas/RectTransform.h"
#include "Runtime/Canvas/UIRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/ImmediateDrawing.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Canvas)

namespace UI
{
    namespace
    {
        // Null until InitializeCanvasModule and again after CleanupCanvasModule; the list
        // functions and the loop functions treat null as "not running" and leave it alone. The
        // canvases are not owned by the list.
        dynamic_array<Canvas*>* gRootCanvases = nullptr;
        // Kept even when set before the module starts, so that InitializeCanvasModule can call it
        // later.
        CanvasLoopHookInstaller gInstaller = nullptr;

        // The shader language's depth comparisons: 8 always, 4 less or equal.
        const float kOverlayZTest = 8.0f;
        const float kCameraZTest = 4.0f;
        // Smaller moves in z do not count as a new sort key: with a key of 1.0, a z of 1.00005
        // leaves it unchanged.
        const float kSortKeyTolerance = 0.0001f;

        // Null for a component without a game object or transform, so callers test the result.
        Transform* TransformOf(const Duroz::Component& component)
        {
            Duroz::GameObject* gameObject = component.GetGameObject();
            return gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
        }

        // Writes a global shader property, so the value stays in force for later draws until the
        // other loop function replaces it.
        void SetZTestMode(float mode)
        {
            if (ShaderLab::PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
                sheet->SetFloat(ShaderLab::FastPropertyName("duroz_GUIZTestMode"), mode);
        }

        // An absent canvas is ignored, which lets both RemoveFromManager and the destructor try to
        // remove the same one.
        void EraseFirst(dynamic_array<Canvas*>& list, Canvas* canvas)
        {
            auto found = std::find(list.begin(), list.end(), canvas);
            if (found != list.end())
                list.erase(found);
        }

        // Every UI renderer of the game object and its descendants, active or not: a game
        // object's own components in order, then its children in order.
        void CollectRenderers(Transform& transform, std::vector<UIRenderer*>& out)
        {
            if (Duroz::GameObject* gameObject = transform.GetGameObject())
            {
                for (int i = 0; i < gameObject->GetComponentCount(); i++)
                {
                    // The class ID test is what makes the static_cast below valid.
                    if (gameObject->GetComponentClassIDAtIndex(i) == kClassID_UIRenderer)
                        out.push_back(static_cast<UIRenderer*>(gameObject->GetComponentPtrAtIndex(i)));
                }
            }
            for (int i = 0; i < transform.GetChildCount(); i++)
            {
                if (Transform* child = transform.GetChild(i))
                    CollectRenderers(*child, out);
            }
        }
    }

    // The root list.

    void RootCanvasList::Insert(Canvas* canvas)
    {
        if (gRootCanvases == nullptr)
            return;
        // Keeps the list in descending key order by inserting before the first smaller key.
        // Inserting 3 into 5, 3, 1 gives 5, 3, 3, 1, with the new canvas after its equal.
        for (size_t i = 0; i < gRootCanvases->size(); i++)
        {
            if ((*gRootCanvases)[i]->GetSortKey() < canvas->GetSortKey())
            {
                gRootCanvases->insert(gRootCanvases->begin() + i, canvas);
                return;
            }
        }
        gRootCanvases->push_back(canvas);
    }

    void RootCanvasList::Remove(Canvas* canvas)
    {
        if (gRootCanvases != nullptr)
            EraseFirst(*gRootCanvases, canvas);
    }

    // Larger z comes first, so with overlays drawn in list order the canvas with the smallest z
    // ends up on top. std::sort is not stable: canvases with equal keys may change places.
    void RootCanvasList::Sort()
    {
        if (gRootCanvases != nullptr)
            std::sort(gRootCanvases->begin(), gRootCanvases->end(), [](Canvas* a, Canvas* b) { return a->GetSortKey() > b->GetSortKey(); });
    }

    const dynamic_array<Canvas*>* RootCanvasList::Get()
    {
        return gRootCanvases;
    }

    // Static storage, so the pointer given to an installer stays valid after the call.
    const CanvasLoopHooks kCanvasLoopHooks = { &UpdateCanvases, &SubmitCameraCanvases, &RenderOverlayCanvases };

    // A module already started hands its hooks over at once.
    void SetCanvasLoopHookInstaller(CanvasLoopHookInstaller installer)
    {
        // When the module has not started, only the pointer is stored and InitializeCanvasModule
        // makes the call.
        gInstaller = installer;
        if (gInstaller != nullptr && gRootCanvases != nullptr)
            gInstaller(&kCanvasLoopHooks);
    }

    void InitializeCanvasModule()
    {
        // The list exists before the hooks are handed over. A second call keeps the current list
        // and its canvases.
        if (gRootCanvases == nullptr)
            gRootCanvases = DUROZ_NEW(dynamic_array<Canvas*>, kMemDynamicArray)(kMemDynamicArray);
        if (gInstaller != nullptr)
            gInstaller(&kCanvasLoopHooks);
    }

    void CleanupCanvasModule()
    {
        // The hooks are withdrawn before the list goes away. Clearing the pointer afterwards turns
        // later removals, such as those from canvas destructors, into no-ops.
        if (gInstaller != nullptr)
            gInstaller(nullptr);
        if (gRootCanvases != nullptr)
            DUROZ_DELETE(gRootCanvases, kMemDynamicArray);
        gRootCanvases = nullptr;
    }

    void UpdateCanvases()
    {
        if (gRootCanvases == nullptr)
            return;
        // Walks a copy, because writing to rect transforms can send messages that add, remove or
        // re-sort root canvases during the loop.
        const dynamic_array<Canvas*> roots = *gRootCanvases;
        for (Canvas* canvas : roots)
            canvas->UpdateCanvasRectTransform();
    }

    void SubmitCameraCanvases()
    {
        // Set before the null test, so the mode is right even without canvases. The meshes
        // submitted here are drawn later, and the value has to last until then.
        SetZTestMode(kCameraZTest);
        if (gRootCanvases == nullptr)
            return;
        // Only roots are asked for their render mode; nested canvases follow the root that draws
        // them, whatever their own mode says.
        for (Canvas* canvas : *gRootCanvases)
        {
            if (canvas->GetRenderMode() == Canvas::kRenderThroughCameras)
                canvas->SubmitToCameras();
        }
    }

    void RenderOverlayCanvases()
    {
        SetZTestMode(kOverlayZTest);
        if (gRootCanvases == nullptr)
            return;
        for (Canvas* canvas : *gRootCanvases)
        {
            if (canvas->GetRenderMode() == Canvas::kRenderOverlay)
                canvas->RenderOverlay();
        }
    }

    // The canvas.

    Canvas::Canvas(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_RenderMode(kRenderThroughCameras)
        , m_Alpha(1.0f)
        , m_Normals(false)
        , m_PositionUVs(false)
        , m_OverlayProjectionDirty(true)
        , m_OverlayProjection(Matrix4x4f::identity)
        , m_ParentCanvas(nullptr)
        , m_SortKey(0.0f)
        , m_ScaleFactor(1.0f)
        , m_PixelPerfect(true)
        , m_Children(kMemDynamicArray)
    {
    }

    // Breaks the links in both directions so that no other canvas or list keeps a pointer to this
    // one. A child is reset only if it still names this canvas as its parent, since it may have
    // moved elsewhere.
    Canvas::~Canvas()
    {
        for (Canvas* child : m_Children)
        {
            if (child != nullptr && child->m_ParentCanvas == this)
                child->m_ParentCanvas = nullptr;
        }
        if (m_ParentCanvas != nullptr)
            EraseFirst(m_ParentCanvas->m_Children, this);
        else
            RootCanvasList::Remove(this);
    }

    // Holds the settings only. The scale factor, sort key, parent link and batch data are left
    // out, so a newly built canvas gets them from the constructor or computes them later.
    template<class TransferFunction>
    void Canvas::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Alpha, "m_Alpha");
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera", 2048);
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_PositionUVs, "m_PositionUVs");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    }
    DUROZ_IMPLEMENT_SERIALIZE(Canvas)

    void Canvas::InitializeClass()
    {
        if (MessageHandler* handler = GetMessageHandlerPtr())
            handler->RegisterMessageCallback(kClassID_Canvas, kOnTransformChanged, &Canvas::OnTransformChangedMessage, kMessageParameterInt);
        InitializeCanvasModule();
    }

    void Canvas::CleanupClass()
    {
        CleanupCanvasModule();
    }

    // Registered for the canvas class ID alone, which justifies the cast. Without data the mask is
    // 0, so the matrix is refreshed but the parent is not looked up.
    void Canvas::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
    {
        static_cast<Canvas*>(receiver)->OnTransformChanged(data != nullptr ? (int)data->value : 0);
    }

    // Does no work itself: the next PrepareBatches sees the flags and rebuilds the list and then
    // the mesh. Several changes before a draw therefore cost one rebuild.
    void Canvas::SetFlags()
    {
        m_RenderData.rebatch = true;
        m_RenderData.listDirty = true;
    }

    void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        SetFlags();
        RootCanvasList::Sort();
    }

    void Canvas::CheckConsistency()
    {
        Super::CheckConsistency();
        if (m_Alpha < 0.0f)
            m_Alpha = 0.0f;
        if (m_Alpha > 1.0f)
            m_Alpha = 1.0f;
        // Written as a negated comparison so that NaN is caught too. The lower limit matters
        // because UpdateCanvasRectTransform divides the screen size by this factor.
        if (!(m_ScaleFactor >= 0.001f))
            m_ScaleFactor = 0.001f;
        if (Transform* transform = TransformOf(*this))
        {
            MessageData data;
            transform->BroadcastMessageAny(kOnRectTransformDimensionsChange, data);
        }
    }

    void Canvas::AddToManager()
    {
        // Must come before UpdateParentCanvas, which moves a canvas between lists only when its
        // parent changes. A canvas without a parent would find null equal to null there and never
        // enter the root list; one with a parent is taken out again by that call.
        RootCanvasList::Insert(this);
        UpdateParentCanvas();
        UpdateCanvasRectTransform();
        UpdateWorldToCanvasMatrix();
        SetFlags();
        if (m_ParentCanvas != nullptr)
            m_ParentCanvas->SetFlags();
    }

    void Canvas::RemoveFromManager()
    {
        // The parent link tells which list holds the canvas: the parent's children if it is set,
        // the root list if it is null.
        if (m_ParentCanvas != nullptr)
        {
            EraseFirst(m_ParentCanvas->m_Children, this);
            m_ParentCanvas->SetFlags();
            m_ParentCanvas = nullptr;
        }
        else
        {
            RootCanvasList::Remove(this);
        }
        m_BatchData.Clear();
        m_RenderData.Release();
    }

    void Canvas::OnTransformChanged(int mask)
    {
        if (mask & kParentingChanged)
            UpdateParentCanvas();
        UpdateWorldToCanvasMatrix();
    }

    // Caches the inverse of the canvas transform in the render data, so it has to be refreshed on
    // each transform message.
    void Canvas::UpdateWorldToCanvasMatrix()
    {
        if (Transform* transform = TransformOf(*this))
            m_RenderData.worldToCanvas = transform->GetWorldToLocalMatrix();
    }

    Canvas* Canvas::FindParentCanvas() const
    {
        Transform* transform = TransformOf(*this);
        // Starts at the parent transform, otherwise the canvas would find itself.
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        return parent != nullptr ? FindCanvasAtOrAbove(parent->GetGameObject()) : nullptr;
    }

    // Moves the canvas to the list that fits its current place in the hierarchy, so that it sits
    // either among its parent's children or in the root list. It also refreshes the sort key of a
    // root.
    void Canvas::UpdateParentCanvas()
    {
        Canvas* parent = FindParentCanvas();
        if (parent != m_ParentCanvas)
        {
            // m_ParentCanvas still holds the old parent here and selects the list to leave, so it
            // is assigned only after both list changes.
            if (m_ParentCanvas != nullptr)
                EraseFirst(m_ParentCanvas->m_Children, this);
            else
                RootCanvasList::Remove(this);
            if (parent != nullptr)
                parent->m_Children.push_back(this);
            else
                RootCanvasList::Insert(this);
            m_ParentCanvas = parent;
        }
        if (m_ParentCanvas != nullptr)
        {
            // The parent is flagged even if it is the same as before, because its entries depend
            // on the order of the hierarchy. The early return also protects m_SortKey, which for a
            // nested canvas holds its sibling position and not z.
            m_ParentCanvas->SetFlags();
            return;
        }
        Transform* transform = TransformOf(*this);
        const float z = transform != nullptr ? transform->GetPosition().z : 0.0f;
        // Compares with the stored key, not the last z seen, so small steps add up until they pass
        // the tolerance. Only overlay canvases re-sort at once, since for them list order is draw
        // order.
        if (std::fabs(z - m_SortKey) > kSortKeyTolerance)
        {
            m_SortKey = z;
            if (m_RenderMode == kRenderOverlay)
                RootCanvasList::Sort();
        }
    }

    void Canvas::UpdateCanvasRectTransform()
    {
        Duroz::GameObject* gameObject = GetGameObject();
        RectTransform* rect = gameObject != nullptr ? gameObject->QueryComponent<RectTransform>() : nullptr;
        // Only a root overlay canvas is fitted to the screen; nested canvases and those drawn
        // through cameras keep their own rect.
        if (m_ParentCanvas == nullptr && m_RenderMode == kRenderOverlay && rect != nullptr)
        {
            ScreenManager* screen = GetScreenManagerPtr();
            const float width = screen != nullptr ? (float)screen->GetWidth() : 0.0f;
            const float height = screen != nullptr ? (float)screen->GetHeight() : 0.0f;
            // In order: anchor minimum, anchor maximum, pivot, size and position. On a 1920 x 1080
            // screen with scale factor 2 the size is 960 x 540 and the position (960, 540); the
            // local scale of 2 set below brings the rect back to 1920 x 1080 pixels.
            const Vector2f values[5] = { Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(0.5f, 0.5f),
                                         Vector2f(width / m_ScaleFactor, height / m_ScaleFactor), Vector2f(width * 0.5f, height * 0.5f) };
            // Each value is written only when it differs, so an unchanged screen costs five
            // comparisons and no rect updates.
            if (rect->GetAnchorMin() != values[0])
            {
                rect->SetAnchorMin(values[0]);
                rect->UpdateRectTransform();
            }
            if (rect->GetAnchorMax() != values[1])
            {
                rect->SetAnchorMax(values[1]);
                rect->UpdateRectTransform();
            }
            if (rect->GetPivot() != values[2])
            {
                rect->SetPivot(values[2]);
                rect->UpdateRectTransform();
            }
            if (rect->GetSizeDelta() != values[3])
            {
                rect->SetSizeDelta(values[3]);
                rect->UpdateRectTransform();
            }
            if (rect->GetPosition() != values[4])
            {
                rect->SetPosition(values[4]);
                rect->UpdateRectTransform();
            }
            if (Transform* transform = TransformOf(*this))
                transform->SetLocalScale(Vector3f(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor));
        }
        const dynamic_array<Canvas*> children = m_Children;
        for (Canvas* child : children)
            child->UpdateCanvasRectTransform();
    }

    // Multiplies up the whole chain of parents: 0.5 inside a canvas of 0.5 gives 0.25, and a
    // parent at 0 hides everything below it.
    float Canvas::GetEffectiveAlpha() const
    {
        return m_Alpha * (m_ParentCanvas != nullptr ? m_ParentCanvas->GetEffectiveAlpha() : 1.0f);
    }

    // Brings list and mesh up to date and returns whether there is anything to draw. The list
    // comes first because RebuildRendererList requests a new mesh by setting rebatch.
    bool Canvas::PrepareBatches()
    {
        const float alpha = GetEffectiveAlpha();
        // Leaves before any rebuild, so a hidden canvas costs little and its dirty flags wait
        // until it becomes visible.
        if (alpha <= 0.0f)
            return false;
        if (m_RenderData.listDirty)
            RebuildRendererList();
        const Canvas* root = this;
        while (root->m_ParentCanvas != nullptr)
            root = root->m_ParentCanvas;
        // The root decides the vertex options for all its nested canvases. The values are copied
        // into the members, so the mesh is rebuilt only when they really change.
        if (root->m_Normals != m_Normals || root->m_PositionUVs != m_PositionUVs)
        {
            m_Normals = root->m_Normals;
            m_PositionUVs = root->m_PositionUVs;
            m_RenderData.rebatch = true;
        }
        // The alpha goes into the batch build, so a change in a parent's alpha rebuilds this mesh
        // without any flag having been set here.
        if (m_RenderData.rebatch || alpha != m_BatchData.alpha)
        {
            Duroz::GameObject* gameObject = GetGameObject();
            BuildBatchedMesh(m_RenderData.entries.data(), m_RenderData.entries.size(), alpha, m_Normals, m_PositionUVs, m_BatchData,
                             gameObject != nullptr ? gameObject->GetName() : "");
            m_RenderData.rebatch = false;
        }
        return m_BatchData.GetBatchCount() != 0;
    }

    // Walks the renderers in hierarchy order and turns them into entries, adding a release for a
    // mask once its descendants are done and one entry for each child canvas it meets.
    void Canvas::RebuildRendererList()
    {
        Transform* transform = TransformOf(*this);
        if (transform == nullptr)
            return;
        std::vector<UIRenderer*> renderers;
        CollectRenderers(*transform, renderers);
        m_RenderData.ClearSlots();
        // -1 marks a child canvas that has no entry yet; real positions start at 0.
        for (Canvas* child : m_Children)
            child->m_SortKey = -1.0f;
        std::vector<UIRenderer*> masks;
        int childCount = 0;
        for (UIRenderer* renderer : renderers)
        {
            if (renderer == nullptr)
                continue;
            if (renderer->IsMask())
                masks.push_back(renderer);
            Transform* own = TransformOf(*renderer);
            // The stack holds the open masks. For a mask M with child A and a following sibling B,
            // A is below M and the loop stops; B is not, so M is released before B is attached.
            while (!masks.empty() && masks.back() != renderer)
            {
                Transform* top = TransformOf(*masks.back());
                if (own != nullptr && top != nullptr && own != top && own->IsChildOf(*top))
                    break;
                UIRenderer::AttachToCanvas(*masks.back(), *this, UIRenderer::kAttachMaskRelease);
                masks.pop_back();
            }
            Canvas* nearest = UIRenderer::AttachToCanvas(*renderer, *this, renderer->IsMask() ? UIRenderer::kAttachMaskEntry : UIRenderer::kAttachEntry);
            // A child canvas gets one entry, at the place of its first renderer; later renderers
            // find its key already set. Canvases deeper down fail the parent test and are entered
            // by their own parent.
            if (nearest != nullptr && nearest != this && nearest->m_ParentCanvas == this && nearest->m_SortKey == -1.0f)
            {
                m_RenderData.entries.push_back(UIRenderEntry());
                // Slots run parallel to entries; a child canvas has no renderer of its own to put
                // there.
                m_RenderData.slots.push_back(nullptr);
                FillChildCanvasEntry(*nearest, m_RenderData.entries.back());
                nearest->m_SortKey = (float)childCount++;
            }
        }
        if (!masks.empty())
            UIRenderer::AttachToCanvas(*masks.back(), *this, UIRenderer::kAttachMaskRelease);
        // The draw loops take children with a running cursor, not by lookup, so m_Children needs
        // the same order as the child entries.
        std::sort(m_Children.begin(), m_Children.end(), [](Canvas* a, Canvas* b) { return a->m_SortKey < b->m_SortKey; });
        m_RenderData.rebatch = true;
        m_RenderData.listDirty = false;
    }

    void Canvas::FillChildCanvasEntry(Canvas& child, UIRenderEntry& entry) const
    {
        Matrix4x4f localToWorld = Matrix4x4f::identity;
        if (Transform* transform = TransformOf(child))
            transform->GetLocalToWorldMatrix(localToWorld);
        MultiplyMatrices3x4(child.m_RenderData.worldToCanvas, localToWorld, entry.matrix);
        Duroz::GameObject* gameObject = child.GetGameObject();
        if (RectTransform* rect = gameObject != nullptr ? gameObject->QueryComponent<RectTransform>() : nullptr)
        {
            const Vector2f a = rect->GetPosition();
            const Vector2f b = a + rect->GetSizeDelta();
            // Minimum and maximum are taken per axis because a size may be negative: position x 10
            // with width -4 gives 6 to 10.
            entry.boxMinimum = Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), 0.0f);
            entry.boxMaximum = Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), 0.0f);
        }
        UpdateRenderEntryRect(entry);
        entry.childCanvas = true;
        entry.material = 0;
        entry.texture = 0;
    }

    // One unit is one pixel, with the origin at a corner of the screen. The canvas transform is
    // multiplied in here, which is why RenderOverlay can set the view and world matrices to
    // identity.
    Matrix4x4f Canvas::GetOverlayProjection() const
    {
        ScreenManager* screen = GetScreenManagerPtr();
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, screen != nullptr ? (float)screen->GetWidth() : 1.0f, 0.0f, screen != nullptr ? (float)screen->GetHeight() : 1.0f,
                       -1000.0f, 1000.0f);
        Matrix4x4f localToWorld = Matrix4x4f::identity;
        if (Transform* transform = TransformOf(*this))
            transform->GetLocalToWorldMatrix(localToWorld);
        return ortho * localToWorld;
    }

    void Canvas::RenderOverlay()
    {
        if (!PrepareBatches())
            return;
        size_t cursor = 0;
        for (size_t i = 0; i < m_BatchData.GetBatchCount(); i++)
        {
            // A child batch stands for a whole nested canvas, drawn at this point so that it lies
            // between the batches before and after it.
            if (m_BatchData.childCanvas[i] && cursor < m_Children.size())
            {
                m_Children[cursor++]->RenderOverlay();
                continue;
            }
            // Set again for each batch, as a nested canvas drawn in between leaves its own
            // projection on the device.
            m_OverlayProjection = GetOverlayProjection();
            GfxDevice& device = GetGfxDevice();
            device.SetProjectionMatrix(m_OverlayProjection);
            device.SetViewMatrix(Matrix4x4f::identity);
            device.SetWorldMatrix(Matrix4x4f::identity);
            DrawBatch((int)i);
        }
    }

    // The batch number is also the index of the submesh, the material and the property block, so
    // these must stay in step.
    void Canvas::DrawBatch(int batch)
    {
        Duroz::Material* material = PPtr<Duroz::Material>::FromInstanceID(m_BatchData.materials[batch]).Resolve();
        if (material == nullptr || m_BatchData.mesh == nullptr)
            return;
        Shader* shader = material->GetShader();
        const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
        for (int pass = 0; pass < material->GetPassCount(); pass++)
        {
            // SetPass comes before the block's properties, which are applied again for every pass;
            // a pass without channels is skipped.
            const VertexChannelBindings* channels = material->SetPass(pass, subShader);
            if (channels == nullptr)
                continue;
            if (const MaterialPropertyBlock* block = m_BatchData.propertyBlocks[batch])
                GetGfxDevice().SetMaterialProperties(*block);
            DrawMeshSubset(*channels, *m_BatchData.mesh, batch);
        }
    }

    void Canvas::SubmitToCameras()
    {
        if (!PrepareBatches())
            return;
        Duroz::GameObject* gameObject = GetGameObject();
        const int layer = gameObject != nullptr ? (int)gameObject->GetLayer() : 0;
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Places the mesh in the world. A nested canvas does not use this matrix but reads its own
        // in the recursive call.
        if (Transform* transform = TransformOf(*this))
            transform->GetLocalToWorldMatrix(matrix);
        size_t cursor = 0;
        for (size_t i = 0; i < m_BatchData.GetBatchCount(); i++)
        {
            if (m_BatchData.childCanvas[i] && cursor < m_Children.size())
            {
                m_Children[cursor++]->SubmitToCameras();
                continue;
            }
            MeshIntermediateRenderer* renderer = DrawMeshIntermediate(matrix, m_BatchData.mesh, PPtr<Duroz::Material>::FromInstanceID(m_BatchData.materials[i]),
                                                                      layer, false, false, (int)i, nullptr);
            if (renderer == nullptr)
                continue;
            if (m_BatchData.propertyBlocks[i] != nullptr)
                renderer->SetPropertyBlock(*m_BatchData.propertyBlocks[i]);
            // Keeps the batches in canvas order, with a gap of 65536 between neighbours: batch 2
            // gets 131072. The product fits 32 bits up to batch 65535.
            renderer->SetSortKey((uint32_t)i * 65536u);
        }
    }
}
