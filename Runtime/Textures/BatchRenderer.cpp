#include "Runtime/Textures/BatchRenderer.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"

namespace
{
    const int kParticleMeshRenderMode = 4;

    BatchRenderer::MultiDraw gParticleMultiDraw = nullptr;
    BatchRenderer::ParticleRenderModeQuery gParticleRenderMode = nullptr;

    bool IsBatchableKind(const BaseRenderer& renderer)
    {
        switch (renderer.GetRendererType())
        {
            case kRendererMesh:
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
{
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

void BatchRenderer::Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings* channels, const Matrix4x4f& matrix,
                        int transformType)
{
    const int kind = renderer.GetRendererType();
    if (channels != m_Channels || kind != m_Kind)
    {
        Flush();
        m_Channels = channels;
        m_Kind = kind;
    }
    GfxDevice& device = GetGfxDevice();
    const bool batchable = !device.IsAnyPositionRequiredForTexGen() && !device.IsAnyNormalRequiredForTexGen() && channels != nullptr &&
        (channels->GetTargetMap() & (1u << kVertexCompVertex)) != 0 && IsBatchableKind(renderer);
    if (batchable)
    {
        m_Entries.push_back(BatchInstanceData{ matrix, &renderer, subsetIndex, transformType });
        return;
    }
    device.SetWorldMatrixAndType(matrix, transformType);
    if (channels != nullptr)
        renderer.Render(subsetIndex, *channels);
}

void BatchRenderer::DrawAlone(const BatchInstanceData& entry) const
{
    GetGfxDevice().SetWorldMatrixAndType(entry.xform, entry.xformType);
    entry.renderer->Render(entry.subsetIndex, *m_Channels);
}

void BatchRenderer::Flush()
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
    m_Channels = nullptr;
    m_Kind = kRendererUnknown;
}
