// One terrain patch drawn with one material for one frame: made by the patch renderer while a
// camera prepares the terrain, handled by the camera as any intermediate renderer, and when
// drawn it refreshes the node's buffer where the node marks it stale.
#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"

class TerrainPatchRenderer;
struct QuadTreeNode;

class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
public:
    // Blocks come from the "QuadTreeNodeRenderer" pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    // Queued on the camera's list, or the scene's without a camera.
    static QuadTreeNodeRenderer* Create(const Matrix4x4f& matrix, const AABB& bounds, Duroz::Material* material, int layer, bool castShadows,
                                        bool receiveShadows, Camera* camera);
    void Initialize(TerrainPatchRenderer* patchRenderer, QuadTreeNode* node);
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    static void InitializePool();
    static void CleanupPool();

private:
    TerrainPatchRenderer* m_PatchRenderer = nullptr;
    QuadTreeNode* m_Node = nullptr;
};
