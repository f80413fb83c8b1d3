#include "Runtime/Textures/BatchRenderer.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"

namespace
{
    const int kParticleMeshRenderMode = 4;

    BatchRenderer::MultiDraw gParticleMultiDraw = nullptr;
    BatchRenderer::ParticleRenderModeQuery gParticleRenderMode = nullptr;

    // A mesh renderer outside static batches, with dynamic batching off, would only be drawn
    // alone by the mesh routine: it draws at once instead of waiting in the batch.
    bool IsBatchableKind(const BaseRenderer& renderer, int kind, bool dynamicMeshBatches)
    {
        switch (kind)
        {
            case kRendererMesh: return dynamicMeshBatches || renderer.GetStaticBatchIndex() != 0;
            case kRendererSprite: return true;
            case kRendererParticleSystem:
                return gParticleRenderMode == nullptr || gParticleRenderMode(renderer) != kParticleMeshRenderMode;
            default: return false;
        }
    }
}

BatchRenderer::BatchRenderer()
    : m_Entries(kMemTempAlloc)
    , m_Channels(nullptr)
    , m_Kind(kRendererUnknown)
    , m_DynamicMeshBatches(false)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    m_DynamicMeshBatches = settings != nullptr && settings->enableDynamicBatching;
    m_Entries.reserve(128);
}

void BatchRenderer::SetMultiDrawRoutine(RendererType kind, MultiDraw routine)
{
    if (kind == kRendererParticleSystem)
        gParticleMultiDraw = routine;
}

void BatchRenderer::SetParticleRenderModeQuery(ParticleRenderModeQuery query)
{
    gParticleRenderMode = query;
}

void BatchRenderer::Collect(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& matrix,
                            int transformType)
{
    const int kind = renderer.GetRendererType();
    GfxDevice& device = GetGfxDevice();
    const bool batchable = IsBatchableKind(renderer, kind, m_DynamicMeshBatches) && channels != nullptr &&
        (channels->GetTargetMap() & (1u << kVertexCompVertex)) != 0 && !device.IsAnyPositionRequiredForTexGen() &&
        !device.IsAnyNormalRequiredForTexGen();
    if (!batchable)
    {
        DrawAtOnce(renderer, subsetIndex, channels, matrix, transformType);
        return;
    }
    if (channels != m_Channels || kind != m_Kind)
    {
        Flush();
        m_Channels = channels;
        m_Kind = kind;
    }
    m_Entries.push_back(BatchInstanceData{ matrix, &renderer, subsetIndex, transformType });
}

void BatchRenderer::DrawAlone(const BatchInstanceData& entry) const
{
    GetGfxDevice().SetWorldMatrixAndType(entry.xform, entry.xformType);
    entry.renderer->Render(entry.subsetIndex, *m_Channels);
}

void BatchRenderer::DrawCollected()
{
    const int count = (int)m_Entries.size();
    if (count == 1)
        DrawAlone(m_Entries[0]);
    else if (count > 1)
    {
        MultiDraw routine = nullptr;
        if (m_Kind == kRendererMesh)
            routine = &MeshRenderer::RenderMultiple;
        else if (m_Kind == kRendererSprite)
            routine = &SpriteRenderer::RenderMultiple;
        else if (m_Kind == kRendererParticleSystem)
            routine = gParticleMultiDraw;
        if (routine != nullptr)
            routine(m_Entries.data(), count, *m_Channels);
        else
        {
            for (const BatchInstanceData& entry : m_Entries)
                DrawAlone(entry);
        }
    }
    m_Entries.resize_uninitialized(0);
}
