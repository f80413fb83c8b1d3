#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include <new>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"

namespace QuadTreeNodeRendererDetail
{
    PoolAllocator* gPool = nullptr;
    RegisterRuntimeInitializeAndCleanup gPoolRegistration(&QuadTreeNodeRenderer::InitializePool, &QuadTreeNodeRenderer::CleanupPool, 0);
}

void QuadTreeNodeRenderer::InitializePool()
{
    if (QuadTreeNodeRendererDetail::gPool == nullptr)
        QuadTreeNodeRendererDetail::gPool =
            DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "QuadTreeNodeRenderer", (uint32_t)sizeof(QuadTreeNodeRenderer), 65536, kMemPoolAlloc);
}

void QuadTreeNodeRenderer::CleanupPool()
{
    if (QuadTreeNodeRendererDetail::gPool != nullptr)
        DUROZ_DELETE(QuadTreeNodeRendererDetail::gPool, kMemPoolAlloc);
    QuadTreeNodeRendererDetail::gPool = nullptr;
}

void* QuadTreeNodeRenderer::operator new(size_t size)
{
    if (QuadTreeNodeRendererDetail::gPool == nullptr)
        InitializePool();
    void* block = QuadTreeNodeRendererDetail::gPool->Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void QuadTreeNodeRenderer::operator delete(void* block)
{
    if (block != nullptr && QuadTreeNodeRendererDetail::gPool != nullptr)
        QuadTreeNodeRendererDetail::gPool->Deallocate(block);
}

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(const Matrix4x4f& matrix, const AABB& bounds, Duroz::Material* material, int layer, bool castShadows,
                                                   bool receiveShadows, Camera* camera)
{
    QuadTreeNodeRenderer* renderer = new QuadTreeNodeRenderer();
    renderer->MeshIntermediateRenderer::Initialize(matrix, nullptr, bounds, PPtr<Duroz::Material>(material), layer, castShadows, receiveShadows, 0);
    IntermediateRenderers& list = camera != nullptr ? camera->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
    list.Add(renderer, (int)renderer->GetLayer());
    return renderer;
}

void QuadTreeNodeRenderer::Initialize(TerrainPatchRenderer* patchRenderer, QuadTreeNode* node)
{
    m_PatchRenderer = patchRenderer;
    m_Node = node;
}

void QuadTreeNodeRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_PatchRenderer == nullptr || m_Node == nullptr)
        return;
    QuadTreeNode& node = *m_Node;
    if (node.vertexBuffer == nullptr)
        node.vertexBuffer = m_PatchRenderer->AcquireVertexBuffer();
    if (node.vertexBuffer == nullptr)
        return;
    TerrainData* terrain = m_PatchRenderer->GetTerrainData();
    if (terrain == nullptr)
        return;
    Heightmap& heightmap = terrain->GetHeightmap();
    if ((node.flags & QuadTreeNode::kRebuildVertices) != 0)
    {
        heightmap.UpdatePatchMesh(*node.vertexBuffer, node.renderData, node.x, node.z, node.level, m_PatchRenderer);
        node.flags &= ~QuadTreeNode::kRebuildVertices;
    }
    if ((node.flags & QuadTreeNode::kRebuildIndices) != 0)
    {
        heightmap.UpdatePatchIndices(*node.vertexBuffer, node.renderData, node.x, node.z, node.level, node.edgeMask);
        node.flags &= ~QuadTreeNode::kRebuildIndices;
    }
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    const PatchRenderData& range = node.renderData;
    node.vertexBuffer->DrawIndexed(channels, (uint32_t)range.firstIndex * sizeof(uint16_t), (uint32_t)range.indexCount, range.topology,
                                   (uint32_t)range.firstVertex, (uint32_t)range.vertexCount);
}
