/*
 * Queues meshes to be drawn for one frame and owns the renderers that do it. DrawMeshIntermediate
 * takes a renderer from a shared pool, fills it in and adds it to a camera's list or the scene's,
 * which keeps a node and a world box for culling. The mesh links back to the renderer, so a mesh
 * destroyed early leaves a queued entry that draws nothing. Clearing a list deletes its renderers.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/PoolAllocator.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Textures/ImmediateDrawing.h"

namespace IntermediateRendererDetail
{
    PoolAllocator* gMeshPool = nullptr;

    PoolAllocator& MeshPool()
    {
        if (gMeshPool == nullptr)
            MeshIntermediateRenderer::InitializePool();
        return *gMeshPool;
    }

    RegisterRuntimeInitializeAndCleanup gMeshPoolRegistration(&MeshIntermediateRenderer::InitializePool, &MeshIntermediateRenderer::CleanupPool, 0);
}

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate)
    , m_Properties(kMemDynamicArray)
    , m_Layer(0)
{
    m_AssetUserNode.owner = this;
}

IntermediateRenderer::~IntermediateRenderer()
{
    // A node still linked into the mesh's list would point into a freed pool block. After
    // OnAssetDeleted this is a second removal.
    m_AssetUserNode.RemoveFromList();
    m_CustomProperties = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Duroz::Material> material, int layer, bool castShadows, bool receiveShadows)
{
    m_Material = material;
    // Layers outside the 32 a mask can name go to layer 0, negative ones too.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    float uniformScale = 1.0f;
    // The scale comes back through uniformScale: 2 gives an inverse of 0.5, and 0 falls back to 1
    // instead of dividing by zero.
    m_TransformInfo.transformType = ClassifyMatrixScale(matrix, 0.00001f, uniformScale);
    m_TransformInfo.invScale = uniformScale != 0.0f ? 1.0f / uniformScale : 1.0f;
    m_TransformInfo.localAABB = localBounds;
    m_TransformInfo.worldAABB = TransformAABB(localBounds, matrix);
    BecameVisible();
    m_IsVisibleInScene = true;
    // UpdateTransformInfo is empty for this class, so the transform data set above is final and
    // must not be left marked dirty.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    m_Properties.CopyFrom(block);
    // Points at the renderer's own copy, so the caller may clear or reuse its block at once. The
    // hash comes after, when the new values are in place.
    m_CustomProperties = &m_Properties;
    ComputeCustomPropertiesHash();
}

void* MeshIntermediateRenderer::operator new(size_t size)
{
    void* block = IntermediateRendererDetail::MeshPool().Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    // Tests the pointer directly because MeshPool() would create a new pool that never handed out
    // this block.
    if (block != nullptr && IntermediateRendererDetail::gMeshPool != nullptr)
        IntermediateRendererDetail::gMeshPool->Deallocate(block);
}

void MeshIntermediateRenderer::InitializePool()
{
    if (IntermediateRendererDetail::gMeshPool == nullptr)
        IntermediateRendererDetail::gMeshPool = DUROZ_NEW(PoolAllocator, kMemPoolAlloc)(0, "MeshIntermediateRenderer", (uint32_t)sizeof(MeshIntermediateRenderer), 65536, kMemPoolAlloc);
}

void MeshIntermediateRenderer::CleanupPool()
{
    if (IntermediateRendererDetail::gMeshPool != nullptr)
        DUROZ_DELETE(IntermediateRendererDetail::gMeshPool, kMemPoolAlloc);
    IntermediateRendererDetail::gMeshPool = nullptr;
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Duroz::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex)
{
    m_Mesh = mesh;
    if (mesh != nullptr)
    {
        mesh->AddHookUser(m_AssetUserNode);
        // With two submeshes, 2 and -1 both become 0. Without a mesh there is no count to check
        // against and the index stays as given.
        if (subMeshIndex < 0 || subMeshIndex >= (int)mesh->GetSubMeshCount())
            subMeshIndex = 0;
    }
    m_SubMeshIndex = subMeshIndex;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawMeshSubset(channels, *m_Mesh, m_SubMeshIndex);
}

void MeshIntermediateRenderer::OnAssetDeleted()
{
    // Unlinked here: the destructor runs after the mesh is gone.
    m_AssetUserNode.RemoveFromList();
    m_Mesh = nullptr;
}

IntermediateRenderers::IntermediateRenderers(MemoryLabel label)
    : m_SceneNodes(label)
    , m_Bounds(label)
{
}

IntermediateRenderers::~IntermediateRenderers()
{
    Clear(0);
}

// Takes ownership of the renderer. Node and box share an index in the two arrays, and the box is
// read once here, so initialize the renderer before adding it.
void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    RendererSceneNode node = {};
    node.renderer = renderer;
    node.layer = layer;
    node.staticIndex = -1;
    m_SceneNodes.push_back(node);
    AABB box;
    renderer->GetWorldAABB(box);
    m_Bounds.push_back(box);
}

void IntermediateRenderers::Clear(int firstIndex)
{
    if (firstIndex < 0)
        firstIndex = 0;
    const int count = (int)m_SceneNodes.size();
    for (int i = firstIndex; i < count; i++)
        delete m_SceneNodes[i].renderer;
    // An index past the end must not reach the resize, which would grow the arrays with
    // uninitialized entries. With five entries, Clear(3) deletes 3 and 4 and keeps the first
    // three.
    if (firstIndex < count)
    {
        m_SceneNodes.resize_uninitialized((uint32_t)firstIndex);
        m_Bounds.resize_uninitialized((uint32_t)firstIndex);
    }
}

MeshIntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Duroz::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    const AABB localBounds = mesh != nullptr ? mesh->GetLocalAABB() : AABB::zero;
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    IntermediateRenderers& list = camera != nullptr ? camera->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
    // Passes the layer the renderer settled on, not the argument: 40 is stored as 0. The returned
    // pointer is valid only until the owning list is cleared.
    list.Add(renderer, (int)renderer->GetLayer());
    return renderer;
}
