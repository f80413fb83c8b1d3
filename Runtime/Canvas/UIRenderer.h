// UIRenderer: one piece of canvas geometry (quads in its own space, a tint, a material and a
// texture). The nearest canvas at or above its game object gathers it into its render entries;
// every setter refreshes the entries of the slots that are attached.
#pragma once

#include "Runtime/Canvas/CanvasRenderData.h"
#include "Runtime/Objects/Component.h"

class Texture;
class Object;
struct MessageData;
namespace Duroz
{
    class Material;
}

namespace UI
{
    class Canvas;

    class UIRenderer : public Duroz::Component
    {
        DUROZ_DECLARE_OBJECT_CLASS(UIRenderer, Duroz::Component)
        DUROZ_DECLARE_SERIALIZE()
    public:
        // Attach modes: the ordinary or mask entry (slot 0), the mask-release entry (slot 1).
        enum
        {
            kAttachEntry = 0,
            kAttachMaskEntry = 1,
            kAttachMaskRelease = 2
        };

        UIRenderer(MemoryLabel label, CreationMode mode);
        ~UIRenderer() override;

        static void InitializeClass();
        void AwakeFromLoad(AwakeFromLoadMode mode) override;

        // A count that is not a multiple of 4 keeps only the whole quads (logged).
        void SetVertices(const UIVertex* vertices, int count);
        void SetColor(const ColorRGBA32& color);
        void SetMaterial(Duroz::Material* material, Texture* texture);
        void ResetData();
        // The renderer is a stencil mask for the renderers below it.
        void SetIsMask(bool mask) { m_IsMask = mask; }
        bool IsMask() const { return m_IsMask; }

        // The nearest canvas at or above the renderer; attaches the slot of the mode only when
        // that canvas is the one given.
        static Canvas* AttachToCanvas(UIRenderer& renderer, Canvas& canvas, int mode);

        const UIVertex* GetVertices() const { return m_Vertices; }
        int GetVertexCount() const { return m_VertexCount; }
        const ColorRGBA32& GetColor() const { return m_Color; }
        int GetMaterialID() const { return m_Material; }
        int GetMaskMaterialID() const { return m_MaskMaterial; }
        int GetMaskReleaseMaterialID() const { return m_MaskReleaseMaterial; }
        int GetTextureID() const { return m_Texture; }
        const CanvasSlot& GetSlot(int index) const { return m_Slots[index]; }

    private:
        enum
        {
            kRefreshSelector = 1 << 0,
            kRefreshMaterial = 1 << 1,
            kRefreshColor = 1 << 2,
            kRefreshVertices = 1 << 3,
            kRefreshMatrix = 1 << 4,
            kRefreshBounds = 1 << 5,
            kRefreshRect = 1 << 6
        };
        // The named fields of the attached slots' entries written again.
        void RefreshEntries(int what);
        void RefreshEntry(int slotIndex, int what);
        void DestroyGeneratedMaterials();
        void OnTransformChanged(int mask);
        static void OnTransformChangedMessage(Object* receiver, int messageID, MessageData* data);

        ColorRGBA32 m_Color;
        UIVertex* m_Vertices;
        int m_VertexCount;
        int m_Material;
        int m_MaskMaterial;
        int m_MaskReleaseMaterial;
        int m_Texture;
        bool m_IsMask;
        CanvasSlot m_Slots[2];
    };

    // The nearest Canvas on the game object of the transform or one of its ancestors.
    Canvas* FindCanvasAtOrAbove(Duroz::GameObject* gameObject);
}
