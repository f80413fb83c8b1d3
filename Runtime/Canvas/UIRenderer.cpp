#include "Runtime/Canvas/UIRenderer.h"
#include <cstring>
#include <limits>
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(UIRenderer)

namespace UI
{
    namespace
    {
        const int kGeneratedMaterialHideFlags = 13;

        Duroz::Material* ResolveMaterial(int instanceID)
        {
            return instanceID != 0 ? PPtr<Duroz::Material>::FromInstanceID(instanceID).Resolve() : nullptr;
        }
    }

    // The renderer.

    UIRenderer::UIRenderer(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_Color(255, 255, 255, 255)
        , m_Vertices(nullptr)
        , m_VertexCount(0)
        , m_Material(0)
        , m_MaskMaterial(0)
        , m_MaskReleaseMaterial(0)
        , m_Texture(0)
        , m_IsMask(false)
    {
    }

    UIRenderer::~UIRenderer()
    {
        for (CanvasSlot& slot : m_Slots)
        {
            if (slot.IsAttached())
                CanvasSlot::Detach(slot, *slot.data);
        }
        ResetData();
    }

    template<class TransferFunction>
    void UIRenderer::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
    DUROZ_IMPLEMENT_SERIALIZE(UIRenderer)

    void UIRenderer::InitializeClass()
    {
        if (MessageHandler* handler = GetMessageHandlerPtr())
            handler->RegisterMessageCallback(kClassID_UIRenderer, kOnTransformChanged, &UIRenderer::OnTransformChangedMessage, kMessageParameterInt);
    }

    void UIRenderer::OnTransformChangedMessage(Object* receiver, int, MessageData* data)
    {
        static_cast<UIRenderer*>(receiver)->OnTransformChanged(data != nullptr ? (int)data->value : 0);
    }

    void UIRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        Duroz::GameObject* gameObject = GetGameObject();
        if (gameObject == nullptr || !gameObject->IsActive() || m_Slots[0].IsAttached() || (mode & kAwakeDidLoadFromFileBit) != 0)
            return;
        if (Canvas* canvas = FindCanvasAtOrAbove(gameObject))
            canvas->GetRenderData().listDirty = true;
    }

    void UIRenderer::SetVertices(const UIVertex* vertices, int count)
    {
        if (count < 0)
            count = 0;
        if (count % 4 != 0)
        {
            ErrorString(Format("A UI renderer's vertices make whole quads: %d vertices given, the last %d left out.", count, count % 4).c_str());
            count -= count % 4;
        }
        if (count != m_VertexCount)
        {
            if (m_Vertices != nullptr)
                DUROZ_FREE(GetMemoryLabel(), m_Vertices);
            m_Vertices = count != 0 ? static_cast<UIVertex*>(DUROZ_MALLOC_ALIGNED(GetMemoryLabel(), count * sizeof(UIVertex), 16)) : nullptr;
            m_VertexCount = count;
        }
        if (count != 0)
            std::memcpy(m_Vertices, vertices, count * sizeof(UIVertex));
        RefreshEntries(kRefreshVertices | kRefreshBounds | kRefreshRect);
    }

    void UIRenderer::SetColor(const ColorRGBA32& color)
    {
        if (color.r == m_Color.r && color.g == m_Color.g && color.b == m_Color.b && color.a == m_Color.a)
            return;
        m_Color = color;
        RefreshEntries(kRefreshColor);
    }

    void UIRenderer::DestroyGeneratedMaterials()
    {
        for (int* generated : { &m_MaskMaterial, &m_MaskReleaseMaterial })
        {
            if (Duroz::Material* copy = ResolveMaterial(*generated))
                DestroyObjectImmediate(copy);
            *generated = 0;
        }
    }

    void UIRenderer::SetMaterial(Duroz::Material* material, Texture* texture)
    {
        const int materialID = material != nullptr ? material->GetInstanceID() : 0;
        const bool materialChanged = materialID != m_Material;
        m_Material = materialID;
        if (materialChanged)
        {
            DestroyGeneratedMaterials();
            if (material != nullptr)
            {
                const ShaderLab::FastPropertyName stencilOp("_StencilOp");
                const ShaderLab::FastPropertyName stencil("_Stencil");
                Duroz::Material* mask = Duroz::Material::CreateMaterialCopy(*material, kGeneratedMaterialHideFlags);
                Duroz::Material* release = Duroz::Material::CreateMaterialCopy(*material, kGeneratedMaterialHideFlags);
                if (mask != nullptr)
                {
                    mask->SetFloat(stencilOp, 3.0f);
                    m_MaskMaterial = mask->GetInstanceID();
                }
                if (release != nullptr)
                {
                    release->SetFloat(stencilOp, 4.0f);
                    release->SetFloat(ShaderLab::FastPropertyName("_ColorMask"), 0.0f);
                    if (material->HasProperty(stencil))
                        release->SetFloat(stencil, material->GetFloat(stencil) + 1.0f);
                    m_MaskReleaseMaterial = release->GetInstanceID();
                }
            }
        }
        const int textureID = texture != nullptr ? texture->GetInstanceID() : 0;
        const bool textureChanged = textureID != m_Texture;
        m_Texture = textureID;
        if (materialChanged || textureChanged)
            RefreshEntries(kRefreshMaterial);
    }

    void UIRenderer::ResetData()
    {
        SetVertices(nullptr, 0);
        SetColor(ColorRGBA32(255, 255, 255, 255));
        SetMaterial(nullptr, nullptr);
    }

    Canvas* UIRenderer::AttachToCanvas(UIRenderer& renderer, Canvas& canvas, int mode)
    {
        Canvas* nearest = FindCanvasAtOrAbove(renderer.GetGameObject());
        if (nearest == nullptr || nearest != &canvas)
            return nearest;
        CanvasSlot& slot = renderer.m_Slots[(mode & kAttachMaskRelease) != 0 ? 1 : 0];
        CanvasSlot::Attach(slot, canvas.GetRenderData());
        renderer.RefreshEntries(kRefreshSelector | kRefreshMaterial | kRefreshColor | kRefreshVertices | kRefreshMatrix | kRefreshBounds |
                                kRefreshRect);
        return nearest;
    }

    void UIRenderer::RefreshEntries(int what)
    {
        for (int i = 0; i < 2; i++)
        {
            if (m_Slots[i].IsAttached())
                RefreshEntry(i, what);
        }
    }

    void UIRenderer::RefreshEntry(int slotIndex, int what)
    {
        CanvasSlot& slot = m_Slots[slotIndex];
        CanvasRenderData& data = *slot.data;
        data.rebatch = true;
        if (slot.index < 0 || (size_t)slot.index >= data.entries.size())
            return;
        UIRenderEntry& entry = data.entries[slot.index];
        if (what & kRefreshSelector)
            entry.materialSelector = slotIndex == 1 ? 2 : (m_IsMask ? 1 : 0);
        if (what & kRefreshMaterial)
        {
            entry.material = entry.materialSelector == 2 ? m_MaskReleaseMaterial : entry.materialSelector == 1 ? m_MaskMaterial : m_Material;
            entry.texture = m_Texture;
        }
        if (what & kRefreshColor)
            entry.color = m_Color;
        if (what & kRefreshVertices)
        {
            entry.vertices = m_Vertices;
            entry.vertexCount = m_VertexCount;
        }
        if (what & kRefreshMatrix)
        {
            Matrix4x4f localToWorld = Matrix4x4f::identity;
            if (Transform* transform = GetGameObject() != nullptr ? GetGameObject()->QueryComponentExact<Transform>() : nullptr)
                transform->GetLocalToWorldMatrix(localToWorld);
            MultiplyMatrices3x4(data.worldToCanvas, localToWorld, entry.matrix);
        }
        if (what & kRefreshBounds)
        {
            const float infinity = std::numeric_limits<float>::infinity();
            entry.boxMinimum = Vector3f(infinity, infinity, infinity);
            entry.boxMaximum = Vector3f(-infinity, -infinity, -infinity);
            for (int i = 0; i < m_VertexCount; i++)
            {
                entry.boxMinimum = Min(entry.boxMinimum, m_Vertices[i].position);
                entry.boxMaximum = Max(entry.boxMaximum, m_Vertices[i].position);
            }
        }
        if (what & kRefreshRect)
            UpdateRenderEntryRect(entry);
    }

    void UIRenderer::OnTransformChanged(int mask)
    {
        if (mask & kParentingChanged)
        {
            Canvas* canvas = FindCanvasAtOrAbove(GetGameObject());
            if (canvas != nullptr)
            {
                canvas->GetRenderData().listDirty = true;
                if (m_Slots[0].IsAttached() && m_Slots[0].data != &canvas->GetRenderData())
                    m_Slots[0].data->listDirty = true;
            }
            else if (m_Slots[0].IsAttached())
            {
                m_Slots[0].data->listDirty = true;
            }
        }
        RefreshEntries(kRefreshMatrix | kRefreshRect);
    }

    Canvas* FindCanvasAtOrAbove(Duroz::GameObject* gameObject)
    {
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponentExact<Transform>() : nullptr;
        for (; transform != nullptr; transform = transform->GetParent())
        {
            Duroz::GameObject* owner = transform->GetGameObject();
            if (Canvas* canvas = owner != nullptr ? owner->QueryComponent<Canvas>() : nullptr)
                return canvas;
        }
        return nullptr;
    }
}
