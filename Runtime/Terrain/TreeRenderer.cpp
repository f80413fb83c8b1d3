/*
 * Draws a terrain's trees as meshes near the camera and as camera-facing quads farther away. A
 * binary tree of instances, split in the XZ plane, is culled every frame: leaves within the fade
 * distance are sorted out tree by tree, while farther leaves draw as cached quad batches. Mesh
 * renderers are built ahead of time, one per sub-mesh, in an arena, and reached through index
 * ranges that run parallel to the database's instance list. Render must run before
 * CollectTreeRenderers, because it fills the mesh list and sets the layers that the latter hands
 * out. Squared viewing distances are written back into the database's instances and reused for
 * sorting and fading within the frame.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposterRenderer.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Utilities/PerlinNoise.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    const int kBillboardMaterialHideFlags = 13;
    const int kBillboardMeshHideFlags = 4;
    const float kTreeDegreesToRadians = 0.017453292f;

    struct TreePropertyNames
    {
        FastPropertyName mainTex{ "_MainTex" };
        FastPropertyName cameraRight{ "_TreeBillboardCameraRight" };
        FastPropertyName cameraUp{ "_TreeBillboardCameraUp" };
        FastPropertyName cameraFront{ "_TreeBillboardCameraFront" };
        FastPropertyName cameraPos{ "_TreeBillboardCameraPos" };
        FastPropertyName distances{ "_TreeBillboardDistances" };
        FastPropertyName bend{ "_TerrainEngineBendTree" };
        FastPropertyName color{ "_Color" };
        FastPropertyName cutoff{ "_Cutoff" };
        FastPropertyName scale{ "_Scale" };
        FastPropertyName squashPlane{ "_SquashPlaneNormal" };
        FastPropertyName squashAmount{ "_SquashAmount" };
        FastPropertyName wind{ "_Wind" };
        FastPropertyName lightDirections[4] = { FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
                                                FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3") };
        FastPropertyName lightColors[4] = { FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
                                            FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3") };
    };

    // A function-local static is constructed on first use, so the names are ready even for a
    // caller that runs during static initialisation.
    const TreePropertyNames& TreeNames()
    {
        static const TreePropertyNames names;
        return names;
    }
    // Resolved once at start-up rather than on the first frame.
    const TreePropertyNames& gTreeNamesAtStart = TreeNames();

    bool LinearSpace() { return GetActiveColorSpace() == 1; }

    // Converts one sRGB channel to linear. The last branch takes over from 1 upwards, where a
    // light's intensity can push a colour; both curves give 1 at 1, so there is no jump. Examples:
    // 0.5 gives about 0.214, and 2 gives about 5.28.
    float ToLinear(float c)
    {
        if (c <= 0.04045f)
            return c / 12.92f;
        if (c < 1.0f)
            return std::pow((c + 0.055f) / 1.055f, 2.4f);
        return std::pow(c, 2.4f);
    }

    // Null for an index outside the prototype list. Callers then fall back to an empty box, a
    // unit-sized quad or no mesh renderers, so an instance with a stale index does not read past
    // the array.
    const TreeDatabase::Prototype* RuntimePrototype(const TreeDatabase& database, int index)
    {
        const std::vector<TreeDatabase::Prototype*>& prototypes = database.GetRuntimePrototypes();
        return index >= 0 && index < (int)prototypes.size() ? prototypes[(size_t)index] : nullptr;
    }

    // Goes through the corners because an AABB stores centre and extent. On one axis, centre 0
    // extent 1 joined with centre 4 extent 1 spans -1 to 5, giving centre 2 and extent 3.
    AABB UnionOf(const AABB& a, const AABB& b)
    {
        const Vector3f lo = Min(a.GetMin(), b.GetMin()), hi = Max(a.GetMax(), b.GetMax());
        return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }

    // Direction from a leaf towards the eye, indexed by the sector that Cull computes as xi + 3 *
    // zi. An eye beyond the high x side but within the z range has xi 2 and zi 1, so entry 5,
    // which is +x. Entry 4 means the eye is above or inside the box in both axes and has no
    // direction.
    const Vector3f kSectorDirections[9] = { Vector3f(-1, 0, 1), Vector3f(0, 0, 1),  Vector3f(1, 0, 1),  Vector3f(-1, 0, 0), Vector3f(0, 0, 0),
                                            Vector3f(1, 0, 0),  Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1) };
}

// A node owns its batch meshes and both children, so deleting the root frees the whole tree.
// Pointers to nodes held elsewhere, such as m_VisibleNodes, dangle from then on.
TreeBinaryTree::~TreeBinaryTree()
{
    DropBatch();
    delete children[0];
    delete children[1];
}

void TreeBinaryTree::DropBatch()
{
    for (Mesh* mesh : batchMeshes)
        DestroySingleObject(mesh);
    batchMeshes.clear();
    // Real sectors run from 0 to 8, so -1 matches none of them and makes Cull write fresh indices
    // for the next batch.
    cachedSector = -1;
}

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_BillboardProperties(kMemTerrain)
    , m_Position(position)
    , m_LightmapIndex(lightmapIndex)
    , m_CullingNodes(kMemTerrain)
    , m_CullingBounds(kMemTerrain)
{
    bool drawable = false;
    for (const TreeDatabase::Prototype* prototype : database.GetRuntimePrototypes())
        drawable |= !prototype->materials.empty();
    // With no prototype that has a material, construction stops before m_Database is set.
    // BuildTree, ReloadTrees, OnTreeAdded and Render all test that pointer and return when it is
    // null.
    if (!drawable)
        return;
    m_Database = &database;
    TerrainData* terrain = database.GetTerrainData();
    // Without terrain data the size is zero, which puts every instance at m_Position.
    m_TerrainSize = terrain != nullptr ? terrain->GetHeightmap().GetSize() : Vector3f(0.0f, 0.0f, 0.0f);
    m_Imposter = new TreeImposterRenderer(database);

    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    m_BillboardMaterial = Material::CreateMaterial(shader, kBillboardMaterialHideFlags);
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(TreeNames().mainTex))
        m_BillboardMaterial->SetTexture(TreeNames().mainTex, m_Imposter->GetTexture());
    if (!database.GetInstances().empty() && !database.GetTreePrototypes().empty())
    {
        BuildTree();
        // Must run in ascending order: CreateInstanceRenderers appends one range per call, and the
        // range's index is taken to be the instance's index.
        for (int i = 0; i < (int)database.GetInstances().size(); ++i)
            CreateInstanceRenderers(i);
    }
}

TreeRenderer::~TreeRenderer()
{
    for (Mesh* mesh : m_NearBillboardMeshes)
        DestroySingleObject(mesh);
    m_NearBillboardMeshes.clear();
    DestroySingleObject(m_BillboardMaterial);
    // The renderers live inside the arena chunks, so their destructors have to run before the
    // chunks are freed. ClearRenderers keeps the first chunk for reuse, and the loop below
    // releases it.
    ClearRenderers();
    for (char* chunk : m_ArenaChunks)
        DUROZ_FREE(kMemTerrain, chunk);
    m_ArenaChunks.clear();
    delete m_Imposter;
    delete m_Root;
}

// ---------------------------------------------------------------------------------------------
// The arena of mesh-tree renderers

void* TreeRenderer::AllocateRendererBlock()
{
    // Rounds up to a multiple of 16 so that each block starts at a 16-byte step from the chunk's
    // start; a size of 100 would become 112.
    const size_t size = (sizeof(TreeMeshIntermediateRenderer) + 15) & ~(size_t)15;
    if (m_ArenaChunks.empty() || m_ArenaOffset + size > kArenaChunkBytes)
    {
        // Offset 0 with a chunk at hand means that even an unused chunk cannot hold the block, so
        // another of the same size would not help.
        if (!m_ArenaChunks.empty() && m_ArenaOffset == 0)
            return nullptr;
        // Only the list of chunk pointers can move when it grows; the chunks themselves stay put,
        // so renderer pointers given out earlier remain valid.
        m_ArenaChunks.push_back(static_cast<char*>(DUROZ_MALLOC(kMemTerrain, kArenaChunkBytes)));
        m_ArenaOffset = 0;
    }
    void* block = m_ArenaChunks.back() + m_ArenaOffset;
    m_ArenaOffset += size;
    return block;
}

// Keeps the first chunk so that a reload need not allocate it again. No destructors run here, so
// live renderers must be destroyed first, as ClearRenderers does.
void TreeRenderer::ResetArena()
{
    for (size_t i = 1; i < m_ArenaChunks.size(); ++i)
        DUROZ_FREE(kMemTerrain, m_ArenaChunks[i]);
    if (!m_ArenaChunks.empty())
        m_ArenaChunks.resize(1);
    m_ArenaOffset = 0;
}

// Renderers were made by placement new, so they are destroyed by an explicit destructor call and
// not by delete. The ranges and the mesh list index into the arrays emptied here and have to go
// with them.
void TreeRenderer::ClearRenderers()
{
    for (TreeMeshIntermediateRenderer* renderer : m_Renderers)
        renderer->~TreeMeshIntermediateRenderer();
    m_Renderers.clear();
    ResetArena();
    m_CullingNodes.clear();
    m_CullingBounds.clear();
    m_InstanceRanges.clear();
    m_MeshList.clear();
}

// ---------------------------------------------------------------------------------------------
// The spatial tree

Vector3f TreeRenderer::InstanceWorldPosition(int instance) const
{
    const Vector3f& p = m_Database->GetInstances()[(size_t)instance].position;
    // Instance positions are fractions of the terrain's size. With a size of (1000, 600, 1000),
    // position (0.5, 0.1, 0.25) lies at (500, 60, 250) from m_Position.
    return m_Position + Scale(m_TerrainSize, p);
}

// The prototype's box scaled about the tree's position, with the width scale used for both x and
// z. The centre is scaled as well, so a box standing on the ground still does so at another height
// scale. An unknown prototype gives a single point.
AABB TreeRenderer::InstanceWorldBounds(int instance) const
{
    const TreeInstance& tree = m_Database->GetInstances()[(size_t)instance];
    const TreeDatabase::Prototype* prototype = RuntimePrototype(*m_Database, tree.index);
    const AABB local = prototype != nullptr ? prototype->bounds : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(InstanceWorldPosition(instance) + Scale(local.m_Center, scale), Scale(local.m_Extent, scale));
}

void TreeRenderer::BuildTree()
{
    // Deleting the root frees nodes that m_VisibleNodes may still point to, so that list is
    // cleared along with it. The old batch meshes go too and are built again when their leaves
    // next come into view.
    delete m_Root;
    m_Root = nullptr;
    m_VisibleNodes.clear();
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    m_Root = new TreeBinaryTree(m_Database);
    const int count = (int)m_Database->GetInstances().size();
    m_Root->instances.reserve((size_t)count);
    for (int i = 0; i < count; ++i)
        m_Root->instances.push_back(i);
    Split(*m_Root);
}

// Derives a leaf's bounds and its sorted list of distinct prototype indices from its instances.
// With no instances the bounds keep their old value, which is why OnTreeAdded treats an empty leaf
// separately.
void TreeRenderer::RecomputeLeaf(TreeBinaryTree& node)
{
    node.prototypes.clear();
    for (size_t k = 0; k < node.instances.size(); ++k)
    {
        const int instance = node.instances[k];
        const AABB box = InstanceWorldBounds(instance);
        node.bounds = k == 0 ? box : UnionOf(node.bounds, box);
        node.prototypes.push_back(m_Database->GetInstances()[(size_t)instance].index);
    }
    std::sort(node.prototypes.begin(), node.prototypes.end());
    node.prototypes.erase(std::unique(node.prototypes.begin(), node.prototypes.end()), node.prototypes.end());
}

// Splits recursively until a node holds at most kLeafLimit trees or cannot be divided. The bounds
// are computed before the instances move to the children, so an inner node keeps a box around
// everything below it.
void TreeRenderer::Split(TreeBinaryTree& node)
{
    RecomputeLeaf(node);
    if (node.instances.size() <= (size_t)kLeafLimit)
        return;
    Vector3f lo = InstanceWorldPosition(node.instances[0]), hi = lo;
    for (int instance : node.instances)
    {
        const Vector3f p = InstanceWorldPosition(instance);
        lo = Min(lo, p);
        hi = Max(hi, p);
    }
    const Vector3f extent = (hi - lo) * 0.5f, centre = (hi + lo) * 0.5f;
    // Trees that share one spot in x and z cannot be separated by a vertical plane, so they stay
    // in one leaf whatever their number. Without this stop the recursion would have nothing to
    // gain.
    if (extent.x < 1e-6f && extent.z < 1e-6f)
        return;
    // The plane cuts the longer horizontal axis at the middle of the positions. For x from 0 to
    // 100 and z from 0 to 40 the normal is +x and the distance -50: a tree at x 70 gives 20 and
    // goes to child 0, one at x 30 gives -20 and goes to child 1. A tree exactly on the plane goes
    // to child 1.
    node.planeNormal = extent.x > extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    node.planeDistance = -Dot(node.planeNormal, centre);
    std::vector<int> sides[2];
    for (int instance : node.instances)
        sides[Dot(node.planeNormal, InstanceWorldPosition(instance)) + node.planeDistance > 0.0f ? 0 : 1].push_back(instance);
    // Rounding can put every tree on one side when the spread is tiny compared with the
    // coordinates; the node then stays a leaf, or the same set would be split again without end.
    if (sides[0].empty() || sides[1].empty())
        return;
    node.instances.clear();
    node.prototypes.clear();
    for (int side = 0; side < 2; ++side)
    {
        node.children[side] = new TreeBinaryTree(m_Database);
        node.children[side]->instances.swap(sides[side]);
        Split(*node.children[side]);
    }
}

// Rebuilds everything derived from the instance list, for changes other than one appended tree.
// The ranges are emptied before the loop, so numbering starts again at instance 0.
void TreeRenderer::ReloadTrees()
{
    ++m_Reloads;
    if (m_Database == nullptr)
        return;
    BuildTree();
    m_VisibleNodes.clear();
    ClearRenderers();
    for (int i = 0; i < (int)m_Database->GetInstances().size(); ++i)
        CreateInstanceRenderers(i);
}

// Expects exactly one new instance at the end of the database's list, and one call per addition,
// since each call appends one entry to m_InstanceRanges.
void TreeRenderer::OnTreeAdded()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    const int instance = (int)m_Database->GetInstances().size() - 1;
    if (m_Root == nullptr)
    {
        BuildTree();
        CreateInstanceRenderers(instance);
        return;
    }
    const AABB box = InstanceWorldBounds(instance);
    const Vector3f p = InstanceWorldPosition(instance);
    TreeBinaryTree* node = m_Root;
    while (true)
    {
        // Every node on the way down grows to hold the new tree, otherwise Cull could reject a
        // parent whose child is in view. An empty leaf takes the box as it is, having no bounds of
        // its own to join.
        node->bounds = node->IsLeaf() && node->instances.empty() ? box : UnionOf(node->bounds, box);
        if (node->IsLeaf())
            break;
        // Has to be the same test as in Split, including child 1 for a point on the plane, so that
        // a later rebuild and this insertion agree on the side.
        node = node->children[Dot(node->planeNormal, p) + node->planeDistance > 0.0f ? 0 : 1];
    }
    // The cached quads lack the new tree. Dropping them and setting visibility to 0 makes
    // EnsureBatch fill new meshes when the leaf is next drawn as a batch.
    node->DropBatch();
    node->visibility = 0;
    // A leaf may grow to twice the split limit before the whole tree is rebuilt, which keeps most
    // single additions cheap. The rebuild picks up the new instance from the database and frees
    // the leaf, so node must not be used after it.
    if (node->instances.size() < (size_t)(2 * kLeafLimit))
    {
        node->instances.push_back(instance);
        RecomputeLeaf(*node);
    }
    else
        BuildTree();
    CreateInstanceRenderers(instance);
}

// ---------------------------------------------------------------------------------------------
// Mesh-tree renderers

void TreeRenderer::CreateInstanceRenderers(int instance)
{
    // The placeholder is pushed before any early return, so an instance without a mesh still takes
    // up its index and those after it stay aligned.
    m_InstanceRanges.push_back(std::make_pair(-1, 0));
    const TreeInstance& tree = m_Database->GetInstances()[(size_t)instance];
    const TreeDatabase::Prototype* prototype = RuntimePrototype(*m_Database, tree.index);
    Mesh* mesh = prototype != nullptr ? prototype->mesh.Resolve() : nullptr;
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    // The matrix holds only the translation. Width and height scale reach the shader through the
    // scale property set in Render, so the bounds below have to be scaled by hand.
    matrix.SetTranslate(InstanceWorldPosition(instance));
    AABB bounds = mesh->GetLocalAABB();
    bounds.m_Extent.x *= tree.widthScale;
    bounds.m_Extent.z *= tree.widthScale;
    bounds.m_Extent.y *= tree.heightScale;
    bounds.m_Center.y += bounds.m_Extent.y * (tree.heightScale - 1.0f);
    // A renderer needs both a material and a sub-mesh. With 3 materials, 2 sub-meshes and 10
    // renderers already made, the range becomes (10, 2).
    const int n = std::min((int)prototype->materials.size(), (int)mesh->GetSubMeshCount());
    m_InstanceRanges.back() = std::make_pair((int)m_Renderers.size(), n);
    for (int j = 0; j < n; ++j)
    {
        void* block = AllocateRendererBlock();
        if (block == nullptr)
            throw std::bad_alloc();
        TreeMeshIntermediateRenderer* renderer = new (block) TreeMeshIntermediateRenderer();
        renderer->MeshIntermediateRenderer::Initialize(matrix, mesh, bounds, PPtr<Material>(prototype->materials[(size_t)j]), 0, false, false, j);
        m_Renderers.push_back(renderer);
        RendererSceneNode node = {};
        node.renderer = renderer;
        node.layer = 0;
        node.staticIndex = -1;
        // m_Renderers, m_CullingNodes and m_CullingBounds grow together, so one range addresses
        // all three. The layer of 0 is provisional, as Render writes the real one.
        m_CullingNodes.push_back(node);
        m_CullingBounds.push_back(TransformAABB(bounds, matrix));
    }
}

// Empty for an instance that is out of range or has no mesh. The pointers lead into the arena and
// are valid until ClearRenderers runs.
std::vector<TreeMeshIntermediateRenderer*> TreeRenderer::GetInstanceRenderers(int instance) const
{
    std::vector<TreeMeshIntermediateRenderer*> out;
    if (instance < 0 || instance >= (int)m_InstanceRanges.size() || m_InstanceRanges[(size_t)instance].first < 0)
        return out;
    const std::pair<int, int>& range = m_InstanceRanges[(size_t)instance];
    for (int k = 0; k < range.second; ++k)
        out.push_back(m_Renderers[(size_t)(range.first + k)]);
    return out;
}

// Appends the nodes and world boxes of the trees that the last Render kept as meshes, in matching
// order, so entry i of one array belongs to entry i of the other if both started at equal length.
void TreeRenderer::CollectTreeRenderers(dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    for (int instance : m_MeshList)
    {
        if (instance < 0 || instance >= (int)m_InstanceRanges.size())
            continue;
        const std::pair<int, int>& range = m_InstanceRanges[(size_t)instance];
        if (range.first < 0 || range.second <= 0)
            continue;
        for (int k = 0; k < range.second; ++k)
        {
            nodes.push_back(m_CullingNodes[(size_t)(range.first + k)]);
            bounds.push_back(m_CullingBounds[(size_t)(range.first + k)]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Billboards

void TreeRenderer::FillBillboardMeshes(std::vector<Mesh*>& meshes, const int* instances, size_t count, bool withIndices, const char* name)
{
    // Rounds up, and 16384 quads make 65536 vertices, the most that 16-bit indices can address.
    // For 20000 trees that is 2 meshes, with 16384 and 3616 quads.
    const size_t meshCount = (count + kQuadsPerMesh - 1) / kQuadsPerMesh;
    while (meshes.size() > meshCount)
    {
        DestroySingleObject(meshes.back());
        meshes.pop_back();
    }
    while (meshes.size() < meshCount)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemGeometry);
        mesh->SetHideFlags(kBillboardMeshHideFlags);
        if (name != nullptr)
            mesh->SetName(name);
        mesh->MarkDynamic();
        meshes.push_back(mesh);
    }
    const dynamic_array<Rectf>* rects = m_Imposter != nullptr ? &m_Imposter->GetRectangles() : nullptr;
    for (size_t m = 0; m < meshCount; ++m)
    {
        const size_t first = m * kQuadsPerMesh, quads = std::min<size_t>(kQuadsPerMesh, count - first);
        const uint32_t vertices = (uint32_t)(quads * 4);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
        positions.resize_uninitialized(vertices), colors.resize_uninitialized(vertices), uv0.resize_uninitialized(vertices), uv1.resize_uninitialized(vertices);
        Vector3f lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
        for (size_t q = 0; q < quads; ++q)
        {
            const int instance = instances[first + q];
            const TreeInstance& tree = m_Database->GetInstances()[(size_t)instance];
            const TreeDatabase::Prototype* prototype = RuntimePrototype(*m_Database, tree.index);
            const float th = prototype != nullptr ? prototype->treeHeight : 1.0f, tv = prototype != nullptr ? prototype->treeVisibleHeight : 1.0f;
            const float tw = prototype != nullptr ? prototype->treeWidth : 1.0f, S = std::max(th, tw);
            const float ws = tree.widthScale, hs = tree.heightScale;
            const Rectf rect = rects != nullptr && tree.index >= 0 && tree.index < (int)rects->size() ? (*rects)[(size_t)tree.index] : Rectf(0, 0, 1, 1);
            const Vector3f p = InstanceWorldPosition(instance);
            const ColorRGBA32 c = tree.color, l = tree.lightmapColor;
            // Multiplies two channels as fractions and rounds to the nearest byte: 255 with 128
            // gives 128, and 128 with 128 gives 64.
            auto product = [](uint8_t a, uint8_t b) { return (uint8_t)((float)a / 255.0f * ((float)b / 255.0f) * 255.0f + 0.5f); };
            const ColorRGBA32 color(product(c.r, l.r), product(c.g, l.g), product(c.b, l.b), product(c.a, l.a));
            // Vertical reach of the quad around the tree's position, with S in all before height
            // scaling. For th 10, tv 8 and tw 6, S is 10 and the quad runs from -2 to 8. With tw
            // 14, S is 14 and the 4 extra units are shared between both ends: -4 to 10.
            const float low = -hs * ((th - tv) + 0.5f * (S - th)), high = hs * (tv + 0.5f * (S - th));
            const Vector2f u0[4] = { Vector2f(rect.x, -0.5f * ws * S), Vector2f(rect.x + rect.width, -0.5f * ws * S), Vector2f(rect.x, 0.5f * ws * S),
                                     Vector2f(rect.x + rect.width, 0.5f * ws * S) };
            const Vector2f u1[4] = { Vector2f(-0.5f * tw * ws, low), Vector2f(0.5f * tw * ws, low), Vector2f(-0.5f * tw * ws, high), Vector2f(0.5f * tw * ws, high) };
            for (int v = 0; v < 4; ++v)
            {
                const size_t at = q * 4 + (size_t)v;
                // All four corners sit at the tree's own position. Their offsets sideways and
                // upwards travel in uv1, and the horizontal place in the imposter texture in
                // uv0.x.
                positions[at] = p;
                colors[at] = color;
                uv0[at] = u0[v];
                uv1[at] = u1[v];
            }
            // The box has to allow for the offsets, as the vertex positions alone would give only
            // the trees' base points. For th 10, tv 8 and height scale 1 it reaches from -2 to 8
            // around the position.
            const Vector3f centre(p.x, p.y + hs * (tv - 0.5f * th), p.z), extent(0.5f * tw * ws, 0.5f * th * hs, 0.5f * tw * ws);
            lo = Min(lo, centre - extent);
            hi = Max(hi, centre + extent);
        }
        Mesh* mesh = meshes[m];
        // The index range is emptied before the vertices are resized, so that indices from a
        // longer earlier fill do not refer to vertices that are gone.
        mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kIndicesOnlyMakeRoom | Mesh::kIndicesWholeMeshRange);
        mesh->ResizeVertices(vertices, (1u << kChannelVertex) | (1u << kChannelColor) | (1u << kChannelTexCoord0) | (1u << kChannelTexCoord1));
        mesh->SetVertices(positions.data(), vertices);
        mesh->SetColors32(colors.data(), vertices);
        mesh->SetUV(0, uv0.data(), vertices);
        mesh->SetUV(1, uv1.data(), vertices);
        mesh->SetBounds(AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f));
        if (withIndices)
        {
            dynamic_array<uint16_t> indices(kMemTempAlloc);
            indices.reserve(quads * 6);
            for (size_t q = 0; q < quads; ++q)
            {
                const uint16_t v = (uint16_t)(q * 4);
                // Corners run low left, low right, high left, high right, and the two triangles
                // share the middle pair. Quad 2 starts at vertex 8 and gives 8, 9, 10, 10, 9, 11.
                const uint16_t quad[6] = { v, (uint16_t)(v + 1), (uint16_t)(v + 2), (uint16_t)(v + 2), (uint16_t)(v + 1), (uint16_t)(v + 3) };
                indices.insert(indices.end(), quad, quad + 6);
            }
            mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kIndicesWholeMeshRange);
        }
    }
}

// Visibility is 0 when no usable batch exists, 1 when the leaf was drawn as a batch in the latest
// frame, and -1 during Render for one that was drawn last frame but not yet reached in this one.
// Only 0 costs a refill; a leaf at -1 keeps its meshes.
void TreeRenderer::EnsureBatch(TreeBinaryTree& node)
{
    if (node.visibility == 0)
    {
        node.DropBatch();
        FillBillboardMeshes(node.batchMeshes, node.instances.data(), node.instances.size(), false, "tree billboard");
        node.cachedSector = -1;
    }
    node.visibility = 1;
    m_VisibleNodes.push_back(&node);
}

// Rewrites only the indices, leaving the vertices alone. Trees are sorted along the direction to
// the eye, smallest first, so the farthest quads are drawn first. In sector 4 they keep their
// stored order.
void TreeRenderer::OrderBatch(TreeBinaryTree& node)
{
    std::vector<int> slots(node.instances.size());
    for (size_t v = 0; v < slots.size(); ++v)
        slots[v] = (int)v;
    if (node.currentSector != 4)
    {
        const Vector3f direction = kSectorDirections[node.currentSector];
        const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
        std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
            return Dot(instances[(size_t)node.instances[(size_t)a]].position, direction) < Dot(instances[(size_t)node.instances[(size_t)b]].position, direction);
        });
    }
    // Each mesh holds its own 16384 quads; the order holds within each.
    std::vector<dynamic_array<uint16_t>> indices(node.batchMeshes.size(), dynamic_array<uint16_t>(kMemTempAlloc));
    for (int slot : slots)
    {
        // A slot is a tree's place in the leaf's instance list, the order in which
        // FillBillboardMeshes laid out the vertices. Slot 16385 is therefore quad 1 of mesh 1 and
        // starts at vertex 4.
        const size_t m = (size_t)slot / kQuadsPerMesh;
        if (m >= indices.size())
            continue;
        const uint16_t v = (uint16_t)((slot % kQuadsPerMesh) * 4);
        const uint16_t quad[6] = { v, (uint16_t)(v + 1), (uint16_t)(v + 2), (uint16_t)(v + 2), (uint16_t)(v + 1), (uint16_t)(v + 3) };
        indices[m].insert(indices[m].end(), quad, quad + 6);
    }
    for (size_t m = 0; m < node.batchMeshes.size(); ++m)
        node.batchMeshes[m]->SetIndices(indices[m].data(), (uint32_t)indices[m].size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kIndicesWholeMeshRange);
}

// ---------------------------------------------------------------------------------------------
// A frame

void TreeRenderer::Cull(TreeBinaryTree* node, const Vector3f& eye, const Plane* planes, std::vector<int>& billboards)
{
    if (node == nullptr)
        return;
    const Vector3f lo = node->bounds.GetMin(), hi = node->bounds.GetMax();
    // Horizontal gap between eye and box, 0 when the eye is within the range. For x from 10 to 20,
    // an eye at 4 gives 6, at 25 gives 5 and at 15 gives 0. Height is ignored here and in the
    // per-tree distance.
    const float dx = std::max(std::max(lo.x - eye.x, 0.0f), eye.x - hi.x);
    const float dz = std::max(std::max(lo.z - eye.z, 0.0f), eye.z - hi.z);
    const float d2 = dx * dx + dz * dz;
    if (d2 > m_TreeDistanceSqr)
        return;
    if (!node->IsLeaf())
    {
        const float s = Dot(node->planeNormal, eye) + node->planeDistance;
        // Child 0 lies on the positive side of the plane, so this visits the side away from the
        // eye first. Batches thus enter m_VisibleNodes from far to near, the order in which Render
        // draws them.
        Cull(node->children[s <= 0.0f ? 0 : 1], eye, planes, billboards);
        Cull(node->children[s <= 0.0f ? 1 : 0], eye, planes, billboards);
        return;
    }
    dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    // The leaf's nearest point is within the fade end, so some of its trees may need meshes and
    // each is decided singly. No batch is requested, and one left from the last frame is dropped
    // by Render.
    if (d2 <= m_FadeEndSqr)
    {
        for (int instance : node->instances)
        {
            const Vector3f p = InstanceWorldPosition(instance);
            const float distance = (p.x - eye.x) * (p.x - eye.x) + (p.z - eye.z) * (p.z - eye.z);
            // Stored in the database for the rest of the frame: Render sorts, filters and fades by
            // it. Trees in batched or rejected leaves keep an older value.
            instances[(size_t)instance].distance = distance;
            if (distance >= m_TreeDistanceSqr)
                continue;
            // Trees within the fade end are listed even when outside the view. Those beyond it and
            // outside the view also land in this list, and Render removes them before drawing.
            if (distance < m_FadeEndSqr || !IntersectAABBFrustum(InstanceWorldBounds(instance), planes))
                m_MeshList.push_back(instance);
            else
                billboards.push_back(instance);
        }
        return;
    }
    if (!IntersectAABBFrustum(node->bounds, planes))
        return;
    const int xi = eye.x <= lo.x ? 0 : (eye.x > hi.x ? 2 : 1);
    const int zi = eye.z > hi.z ? 0 : (eye.z <= lo.z ? 2 : 1);
    node->currentSector = xi + 3 * zi;
    EnsureBatch(*node);
    // Indices are rewritten only when the eye crosses into another sector or the batch is new, so
    // an unchanged view costs no sorting.
    if (node->currentSector != node->cachedSector)
    {
        node->cachedSector = node->currentSector;
        OrderBatch(*node);
    }
}

void TreeRenderer::Render(Camera* camera, const dynamic_array<Light*>& lights, float billboardDistance, float treeDistance, float crossFadeLength,
                          int, int layer)
{
    if (m_Database == nullptr || m_Root == nullptr || camera == nullptr)
        return;
    const TreePropertyNames& names = TreeNames();
    // Render texture support can change while running; the imposter renderer is then made anew and
    // the material pointed at its texture.
    if (m_Imposter == nullptr || m_Imposter->IsSupported() != RenderTexture::IsEnabled())
    {
        delete m_Imposter;
        m_Imposter = new TreeImposterRenderer(*m_Database);
        if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(names.mainTex))
            m_BillboardMaterial->SetTexture(names.mainTex, m_Imposter->GetTexture());
    }
    const bool imposters = m_Imposter->IsSupported();
    float M, T = treeDistance, F;
    if (imposters)
    {
        M = std::min(billboardDistance, treeDistance);
        // The fade band is cut so that it ends at the tree distance at the latest. Billboards from
        // 180, trees to 200 and a fade length of 50 leave a band of 20.
        F = crossFadeLength < 0.0f ? 0.0f : std::min(crossFadeLength, treeDistance - M);
    }
    else
    {
        // Without imposters the tree distance and the fade end are the same, so Cull yields no
        // billboards and trees end at the billboard distance.
        M = billboardDistance;
        T = billboardDistance;
        F = 0.0f;
    }
    m_TreeDistanceSqr = T * T;
    m_CrossFadeLength = F;
    m_FadeEndSqr = (M + F) * (M + F);

    Transform* cameraTransform = camera->GetGameObject() != nullptr ? camera->GetGameObject()->QueryComponentExact<Transform>() : nullptr;
    if (cameraTransform == nullptr)
        return;
    const Vector3f eye = cameraTransform->GetPosition();
    const Vector3f forward = cameraTransform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    Plane planes[6];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);

    // Last frame's batches are marked as pending. Cull sets those it reaches back to 1, and what
    // is still -1 afterwards has left the view or come too near, so its meshes are destroyed.
    // Marking has to come before Cull and dropping after it.
    for (TreeBinaryTree* node : m_VisibleNodes)
    {
        if (node->visibility == 1)
            node->visibility = -1;
    }
    std::vector<TreeBinaryTree*> previous;
    previous.swap(m_VisibleNodes);
    m_MeshList.clear();
    std::vector<int> billboards;
    Cull(m_Root, eye, planes, billboards);
    for (TreeBinaryTree* node : previous)
    {
        if (node->visibility == -1)
        {
            node->DropBatch();
            node->visibility = 0;
        }
    }
    const dynamic_array<TreeInstance>& instances = m_Database->GetInstances();
    // Farthest first, for blending from back to front. The distances are from this frame's Cull,
    // which set them for every tree in this list.
    std::sort(billboards.begin(), billboards.end(), [&](int a, int b) { return instances[(size_t)a].distance > instances[(size_t)b].distance; });
    m_LastBillboards = billboards;

    // Lights and ambient, for every tree shader.
    const bool linear = LinearSpace();
    if (ShaderLab::PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet())
    {
        const size_t used = std::min<size_t>(4, lights.size());
        for (size_t i = 0; i < 4; ++i)
        {
            Light* light = i < used ? lights[i] : nullptr;
            if (light == nullptr)
            {
                // An empty slot gets a black colour so that a light from an earlier frame does not
                // linger. Its direction keeps its last value.
                sheet->SetVector(names.lightColors[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
                continue;
            }
            Transform* lightTransform = light->GetGameObject() != nullptr ? light->GetGameObject()->QueryComponentExact<Transform>() : nullptr;
            // The light's forward axis is negated, so the vector points towards the light. The
            // fallback equals the result for an unrotated light.
            const Vector3f direction = lightTransform != nullptr ? -RotateVectorByQuat(lightTransform->GetRotation(), Vector3f(0, 0, 1)) : Vector3f(0, 0, -1);
            sheet->SetVector(names.lightDirections[i], Vector4f(direction.x, direction.y, direction.z, 0.0f));
            const ColorRGBAf& lightColor = light->GetColor();
            const float intensity = light->GetIntensity();
            ColorRGBAf c(lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, lightColor.a * intensity);
            if (linear)
                c = ColorRGBAf(ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a);
            sheet->SetVector(names.lightColors[i], Vector4f(c.r, c.g, c.b, c.a));
        }
    }
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        ColorRGBAf ambient = settings->GetAmbientLight();
        if (linear)
            ambient = ColorRGBAf(ToLinear(ambient.r), ToLinear(ambient.g), ToLinear(ambient.b), ambient.a);
        const float halved[4] = { ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a * 0.5f };
        GetGfxDevice().SetAmbient(halved);
    }

    float a = 0.0f, b = 1.0f;
    if (imposters)
    {
        // Has to come before the parameters and the matrix are read, since it may render the
        // imposters again. When it replaces the texture, the material would otherwise keep the old
        // one.
        if (m_Imposter->UpdateImposters(*camera) && m_BillboardMaterial != nullptr)
            m_BillboardMaterial->SetTexture(names.mainTex, m_Imposter->GetTexture());
        m_Imposter->GetBillboardParams(a, b);
        const Matrix4x4f& toWorld = m_Imposter->GetCameraToWorldMatrix();
        const Vector3f right = toWorld.GetAxisX(), up = toWorld.GetAxisY(), front = toWorld.GetAxisZ();
        m_BillboardProperties.Clear();
        const float rightValue[4] = { right.x, right.y, right.z, 0.0f };
        // The two billboard parameters travel in spare w components: b with the up axis and a with
        // the eye position.
        const float upValue[4] = { up.x, up.y, up.z, b };
        const float frontValue[4] = { front.x, front.y, front.z, 0.0f };
        const float eyeValue[4] = { eye.x, eye.y, eye.z, a };
        const float distances[4] = { m_TreeDistanceSqr, 0.0f, 0.0f, 0.0f };
        m_BillboardProperties.AddVector(names.cameraRight, rightValue);
        m_BillboardProperties.AddVector(names.cameraUp, upValue);
        m_BillboardProperties.AddVector(names.cameraFront, frontValue);
        m_BillboardProperties.AddVector(names.cameraPos, eyeValue);
        m_BillboardProperties.AddVector(names.distances, distances);
    }
    auto drawBillboards = [&](const std::vector<Mesh*>& meshes) {
        for (Mesh* mesh : meshes)
        {
            MeshIntermediateRenderer* renderer =
                DrawMeshIntermediate(Matrix4x4f::identity, mesh, PPtr<Material>(m_BillboardMaterial), layer, true, true, 0, camera);
            if (renderer != nullptr)
                renderer->SetPropertyBlock(m_BillboardProperties);
        }
    };
    // Batches lie beyond the fade end and go first; the sorted single billboards from nearer
    // leaves follow.
    for (TreeBinaryTree* node : m_VisibleNodes)
        drawBillboards(node->batchMeshes);
    if (imposters && !billboards.empty())
    {
        FillBillboardMeshes(m_NearBillboardMeshes, billboards.data(), billboards.size(), true, nullptr);
        drawBillboards(m_NearBillboardMeshes);
    }

    // Mesh trees: within the fade end, bent by the wind, squashed in the band.
    m_MeshList.erase(std::remove_if(m_MeshList.begin(), m_MeshList.end(), [&](int i) { return !(instances[(size_t)i].distance < m_FadeEndSqr); }),
                     m_MeshList.end());
    TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? (float)time->GetTimeSinceLevelLoad() : 0.0f;
    MaterialPropertyBlock block(kMemTempAlloc);
    for (int instance : m_MeshList)
    {
        const std::vector<TreeMeshIntermediateRenderer*> renderers = GetInstanceRenderers(instance);
        const TreeInstance& tree = instances[(size_t)instance];
        const TreeDatabase::Prototype* prototype = RuntimePrototype(*m_Database, tree.index);
        if (renderers.empty() || prototype == nullptr || prototype->mesh.Resolve() == nullptr)
            continue;
        float fade = 1.0f;
        if (std::fabs(F) >= 1e-6f)
        {
            const float s = std::min(std::max(((M + F) - std::sqrt(tree.distance)) / F, 0.0f), 1.0f);
            // Smoothstep from 1 at distance M to 0 at M + F. With M 50 and F 10, a tree at 55 gets
            // 0.5 and one at 57.5 about 0.16. Without a band the fade stays 1, which also avoids
            // dividing by zero.
            fade = 3.0f * s * s - 2.0f * s * s * s;
        }
        const AABB box = InstanceWorldBounds(instance);
        const Vector4f wind = GetWindManager().ComputeWindForce(box);
        // Bending fades out along with the tree, so a mesh stands upright at the end of the band,
        // where its billboard takes over.
        const float bf = prototype->bendFactor * fade;
        const float x = box.m_Center.x, z = box.m_Center.z;
        // The tree's own position enters the noise, so neighbours sway out of step, while time
        // moves all of them through it.
        const float noiseX = PerlinNoise(x * 0.22f - t * 4.7f, x * 9.005f), noiseZ = PerlinNoise(z * 0.22f - t * 4.3f, z * 9.005f);
        const float k = bf * kTreeDegreesToRadians * wind.w;
        // The offset and divisor map noise from -0.69 to 0.793 onto 0 to 1. The sway about x then
        // reaches 0.7 degrees, and about z 0.5, each times the bend factor and wind.w.
        const Quaternionf q1 = EulerToQuaternion(Vector3f(0.7f * (noiseX + 0.69f) / 1.483f * k, 0.0f, 0.5f * (noiseZ + 0.69f) / 1.483f * k));
        const float h = std::sqrt(wind.x * wind.x + wind.z * wind.z);
        Quaternionf q2 = Quaternionf::identity;
        if (h > 1e-5f)
        {
            // The axis is horizontal and at right angles to the wind, so the tree leans downwind:
            // wind along +x gives an axis of -z, which tips the top towards +x. The lean is 7
            // degrees times bf and h, so 3.5 degrees for bf 1 and h 0.5; the quaternion takes half
            // the angle.
            const Vector3f axis(wind.z / h, 0.0f, -wind.x / h);
            const float half = 0.5f * bf * 7.0f * kTreeDegreesToRadians * h;
            q2 = Quaternionf(axis.x * std::sin(half), 0.0f, axis.z * std::sin(half), std::cos(half));
        }
        Matrix4x4f bend;
        // The sway q1 is applied first and the lean q2 after it.
        QuaternionToMatrix4x4(q2 * q1, bend);
        const ColorRGBA32 c = tree.color, l = tree.lightmapColor;
        // Adding 1 before the shift lets a lightmap value of 255 leave the colour unchanged, as
        // 200 * 256 >> 8 is 200, while 0 gives black.
        const ColorRGBAf tint((float)((c.r * (l.r + 1)) >> 8) / 255.0f, (float)((c.g * (l.g + 1)) >> 8) / 255.0f, (float)((c.b * (l.b + 1)) >> 8) / 255.0f,
                              (float)((c.a * (l.a + 1)) >> 8) / 255.0f);
        // The mesh is resolved again here and may differ from the one the renderers were built
        // for, so the smallest count limits the loop.
        const int n = std::min({ (int)renderers.size(), (int)prototype->materials.size(), (int)prototype->mesh.Resolve()->GetSubMeshCount() });
        for (int j = 0; j < n; ++j)
        {
            // One block serves every sub-mesh, so values from the previous one are cleared first.
            block.Clear();
            block.AddMatrix(names.bend, bend);
            const ColorRGBAf& base = prototype->baseMaterialColors[(size_t)j];
            block.AddColor(names.color, ColorRGBAf(base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a));
            block.AddFloat(names.cutoff, 0.5f / prototype->halfOverCutoff[(size_t)j]);
            const float scale[4] = { tree.widthScale, tree.heightScale, tree.widthScale, 1.0f };
            block.AddVector(names.scale, scale);
            const float squash[4] = { forward.x, forward.y, forward.z, b * 0.5f * prototype->treeWidth * tree.widthScale };
            block.AddVector(names.squashPlane, squash);
            // Runs from 1 for a full tree to 0.04 at the end of the band, where the mesh is almost
            // flat along the view direction, like the billboard that follows. A fade of 0.5 gives
            // 0.52.
            block.AddFloat(names.squashAmount, fade + 0.04f * (1.0f - fade));
            const float windValue[4] = { wind.x, wind.y, wind.z, wind.w };
            block.AddVector(names.wind, windValue);
            TreeMeshIntermediateRenderer* renderer = renderers[(size_t)j];
            renderer->SetLayer(layer);
            // Both shadow flags are off for a tree inside the band, whose shape is already
            // flattened.
            renderer->SetShadows(fade >= 1.0f, fade >= 1.0f);
            // Only the sign of m_LightmapIndex counts here; the index itself is not passed on.
            renderer->SetLightmapIndex(m_LightmapIndex < 0 ? -1 : 254);
            renderer->SetPropertyBlock(block);
            // The culling node holds its own copy of the layer, and CollectTreeRenderers hands out
            // that copy, so it has to follow the renderer's.
            m_CullingNodes[(size_t)(m_InstanceRanges[(size_t)instance].first + j)].layer = layer;
        }
    }
}
