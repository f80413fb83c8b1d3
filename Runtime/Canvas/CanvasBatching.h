// A canvas's entries ordered and merged into one mesh, "BatchedMesh", one sub-mesh per batch.
// Entries that lie over an earlier one draw after it; between those, entries of one material and
// texture merge. A child canvas's entry is a batch of its own, drawn by that canvas.
#pragma once

#include "Runtime/Canvas/CanvasRenderData.h"

class Mesh;
class MaterialPropertyBlock;

namespace UI
{
    struct CanvasBatchData
    {
        CanvasBatchData();
        ~CanvasBatchData();
        CanvasBatchData(const CanvasBatchData&) = delete;
        CanvasBatchData& operator=(const CanvasBatchData&) = delete;

        // One per batch; the material of a child-canvas batch is 0.
        dynamic_array<int> materials;
        dynamic_array<MaterialPropertyBlock*> propertyBlocks;
        Mesh* mesh = nullptr;
        // The mesh's instance ID: it may be destroyed before the canvas (with the scene).
        int meshID = 0;
        float alpha = -1.0f;
        dynamic_array<bool> childCanvas;

        size_t GetBatchCount() const { return materials.size(); }
        // Destroys the mesh and the property blocks.
        void Clear();
    };

    // The entries by overlap depth, then material, then texture.
    void SortRenderEntries(const UIRenderEntry* entries, size_t count, dynamic_array<UIRenderEntry>& out);

    // Whole quads up to the 16-bit index range are batched; the rest is left out with one error
    // naming the owner.
    void BuildBatchedMesh(const UIRenderEntry* entries, size_t count, float alpha, bool normals, bool positionUVs, CanvasBatchData& batches,
                          const char* ownerName);

    // Two rects overlap unless one lies strictly beyond the other; touching edges overlap.
    bool RenderEntriesOverlap(const UIRenderEntry& a, const UIRenderEntry& b);
}
