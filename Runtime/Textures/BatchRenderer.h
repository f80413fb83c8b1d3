// Collects consecutive renderers of a batchable kind drawn with the same pass and hands them
// together to their kind's multi-draw routine; anything else is drawn at once. A render loop
// makes one, adds its renderers in draw order and flushes when the pass changes and at the end.
// Main thread only.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Renderers/MeshRenderer.h"

class VertexChannelBindings;

// The record of one renderer the batch renderer collected.
struct BatchInstanceData
{
    Matrix4x4f xform;
    BaseRenderer* renderer;
    int subsetIndex;
    int xformType;
};

class BatchRenderer
{
public:
    using MultiDraw = void (*)(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels);
    // The particle-system renderer's render mode; 4 (meshes) is never batched here.
    using ParticleRenderModeQuery = int (*)(const BaseRenderer& renderer);

    BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // Other bindings or another kind flush what was collected first. Inline for the draws that
    // never wait in the batch, the mesh renderers outside static batches when dynamic batching
    // is off: every draw of a render loop comes here.
    void Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& matrix, int transformType)
    {
        if (renderer.GetRendererType() == kRendererMesh && !m_DynamicMeshBatches && renderer.GetStaticBatchIndex() == 0)
            DrawAtOnce(renderer, subsetIndex, channels, matrix, transformType);
        else
            Collect(renderer, subsetIndex, channels, matrix, transformType);
    }
    // Add for a render object, whose static-batch value (the renderer's, read when the object was
    // made this frame) saves asking the renderer again. A mesh renderer drawn at once is called
    // as what it is, not through the table.
    void AddRenderObject(BaseRenderer& renderer, int staticBatchIndex, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& matrix,
                         int transformType)
    {
        if (renderer.GetRendererType() == kRendererMesh && !m_DynamicMeshBatches && staticBatchIndex == 0)
        {
            Flush();
            GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
            if (channels != nullptr)
                static_cast<MeshRenderer&>(renderer).Render(subsetIndex, *channels);
        }
        else
            Collect(renderer, subsetIndex, channels, matrix, transformType);
    }
    // One record draws on its own; more go to their kind's multi-draw routine. Without records
    // the bindings and the kind are already none: only collecting sets them.
    void Flush()
    {
        if (m_Entries.empty())
            return;
        DrawCollected();
        m_Channels = nullptr;
        m_Kind = kRendererUnknown;
    }

    int GetCollectedCount() const { return (int)m_Entries.size(); }
    // Whether AddRenderObject draws mesh renderers outside static batches at once.
    bool DrawsUnbatchedMeshesAtOnce() const { return !m_DynamicMeshBatches; }

    // The particle-system kind's routine, set by its renderer; without one its records draw
    // one by one. The mesh and sprite kinds' are their renderers' own.
    static void SetMultiDrawRoutine(RendererType kind, MultiDraw routine);
    static void SetParticleRenderModeQuery(ParticleRenderModeQuery query);

private:
    // What was collected draws first; then this draw, with its world transform.
    void DrawAtOnce(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& matrix, int transformType)
    {
        Flush();
        GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
        if (channels != nullptr)
            renderer.Render(subsetIndex, *channels);
    }
    void Collect(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& matrix, int transformType);
    void DrawCollected();
    void DrawAlone(const BatchInstanceData& entry) const;

    dynamic_array<BatchInstanceData> m_Entries;
    const VertexChannelBindings* m_Channels;
    int m_Kind;
    // The build setting, read when the batch renderer is made.
    bool m_DynamicMeshBatches;
};
