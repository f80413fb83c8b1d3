// The records through which UI renderers and canvases meet: the vertex a renderer holds, the
// slot by which it stands in a canvas, the canvas's render entry for it, and the canvas's list
// of slots and entries.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

namespace UI
{
    // Also the layout of stream 0 of a canvas's batched mesh.
    struct UIVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        Vector2f uv;
    };
    static_assert(sizeof(UIVertex) == 24, "a UI vertex is 24 bytes");

    struct CanvasRenderData;

    // One role of a renderer in a canvas; {null, -1} while detached.
    struct CanvasSlot
    {
        CanvasRenderData* data = nullptr;
        int index = -1;

        bool IsAttached() const { return data != nullptr; }
        // Appends an entry (its fields are the caller's to fill) and the slot to the data.
        static void Attach(CanvasSlot& slot, CanvasRenderData& data);
        static void Detach(CanvasSlot& slot, CanvasRenderData& data);
    };

    struct UIRenderEntry
    {
        int material = 0;
        int texture = 0;
        // Renderer (or child canvas) space to canvas space.
        Matrix4x4f matrix = Matrix4x4f::identity;
        Vector3f boxMinimum = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f boxMaximum = Vector3f(0.0f, 0.0f, 0.0f);
        // The box through the matrix, in canvas space.
        float rectX = 0.0f;
        float rectY = 0.0f;
        float rectWidth = 0.0f;
        float rectHeight = 0.0f;
        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
        // The renderer's own array, not a copy.
        const UIVertex* vertices = nullptr;
        int vertexCount = 0;
        // 0 the renderer's material, 1 its mask material, 2 its mask-release material.
        int materialSelector = 0;
        bool childCanvas = false;
    };

    // The rect of the entry's box through its matrix.
    void UpdateRenderEntryRect(UIRenderEntry& entry);

    struct CanvasRenderData
    {
        CanvasRenderData();
        ~CanvasRenderData();
        CanvasRenderData(const CanvasRenderData&) = delete;
        CanvasRenderData& operator=(const CanvasRenderData&) = delete;

        Matrix4x4f worldToCanvas;
        // Entry k belongs to slot k; a detached slot leaves a null.
        dynamic_array<CanvasSlot*> slots;
        dynamic_array<UIRenderEntry> entries;
        bool rebatch = false;
        bool listDirty = false;

        // Every slot still pointing here is detached; both lists empty, storage kept.
        void ClearSlots();
        // The same, then the storage freed.
        void Release();
    };
}
