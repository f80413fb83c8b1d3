/*
 * Draws a heightmap as a quadtree of patches, each a grid of 17 x 17 vertices whatever its level.
 * ChooseLevels marks the nodes as split, drawn or hidden from their error and distance,
 * EnforceNeighborLevels then splits nodes that are too coarse beside a drawn one, across terrain
 * borders too, and SubmitPatches turns the result into renderers. These steps must run in that
 * order, and linked terrains must all finish one step before the next begins. Each node also keeps
 * the state of its last submission, so that only changes release buffers or ask for a rebuild. The
 * index strips are shared by all renderers, one for each combination of edges.
 */
#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/TriangleStripifier.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

namespace TerrainPatchStrips
{
    // A strip is filled when it is first asked for; built tells an empty array from a finished
    // one.
    struct Strip
    {
        dynamic_array<uint16_t>* indices = nullptr;
        bool built = false;
    };
    Strip gStrips[kPatchEdgeMaskCount];

    RegisterRuntimeInitializeAndCleanup gStripRegistration(&TerrainPatchRenderer::InitializePatchIndexStrips, &TerrainPatchRenderer::CleanupPatchIndexStrips, 0);

    // Every live renderer, so that one going away is taken out of the others' neighbours.
    dynamic_array<TerrainPatchRenderer*>& LiveRenderers()
    {
        // Made on first use, so it exists whenever the first renderer is constructed.
        static dynamic_array<TerrainPatchRenderer*> live(kMemTerrain);
        return live;
    }

    struct TriangleWriter
    {
        dynamic_array<uint32_t>& out;
        void operator()(int x0, int z0, int x1, int z1, int x2, int z2) const
        {
            // Vertices are numbered along z first: (1, 2) is 17 + 2 = 19. The last one, (16, 16),
            // is 288, so each index fits in 16 bits.
            out.push_back((uint32_t)(17 * x0 + z0));
            out.push_back((uint32_t)(17 * x1 + z1));
            out.push_back((uint32_t)(17 * x2 + z2));
        }
    };
}

using namespace TerrainPatchStrips;

// Can be called again: arrays that exist are kept and only marked as not built.
void TerrainPatchRenderer::InitializePatchIndexStrips()
{
    for (Strip& strip : gStrips)
    {
        if (strip.indices == nullptr)
            strip.indices = DUROZ_NEW(dynamic_array<uint16_t>, kMemTerrain)(kMemTerrain);
        strip.built = false;
    }
}

void TerrainPatchRenderer::CleanupPatchIndexStrips()
{
    for (Strip& strip : gStrips)
    {
        if (strip.indices != nullptr)
            DUROZ_DELETE(strip.indices, kMemTerrain);
        strip.indices = nullptr;
        strip.built = false;
    }
}

// Lists the triangles of one patch. A set bit means a full edge that uses all 17 border vertices;
// a clear bit means an edge beside a coarser patch, which uses every second one so that no crack
// opens. Reduced edges and the corners they touch are written by hand, and the plain grid at the
// end fills the rest. Mask 15 gives 16 x 16 x 2 = 512 triangles, and mask 0 gives 392 + 72 + 16 =
// 480.
void TerrainPatchRenderer::BuildPatchTriangleList(int mask, dynamic_array<uint32_t>& triangles)
{
    mask &= 15;
    triangles.clear();
    const TriangleWriter t{ triangles };
    // Bit 0 is the edge at x = 0, bit 1 at x = 16, bit 2 at z = 16 and bit 3 at z = 0.
    const bool full[4] = { (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0 };
    // The first and last two cells of an edge belong to the corners, which depend on two edges at
    // once. The steps from 2 to 12 cover the part from 2 to 14.
    for (int s = 2; s <= 12; s += 2)
    {
        // Three triangles in place of four fill two cells. For s = 2 they touch the border at z =
        // 2 and z = 4 and skip the vertex at z = 3.
        if (!full[0])
            t(1, s, 0, s, 1, s + 1), t(0, s, 0, s + 2, 1, s + 1), t(0, s + 2, 1, s + 2, 1, s + 1);
    }
    for (int s = 2; s <= 12; s += 2)
    {
        if (!full[1])
            t(15, s, 15, s + 1, 16, s), t(16, s, 15, s + 1, 16, s + 2), t(16, s + 2, 15, s + 1, 15, s + 2);
    }
    for (int s = 2; s <= 12; s += 2)
    {
        if (!full[2])
            t(s, 16, s + 1, 15, s, 15), t(s + 1, 15, s, 16, s + 2, 16), t(s + 2, 16, s + 2, 15, s + 1, 15);
    }
    for (int s = 2; s <= 12; s += 2)
    {
        if (!full[3])
            t(s, 0, s, 1, s + 1, 1), t(s + 1, 1, s + 2, 0, s, 0), t(s + 2, 0, s + 1, 1, s + 2, 1);
    }
    // Corner 0 at (0, 16): bits 0 and 2.
    if (!full[0] && !full[2])
        t(0, 14, 1, 15, 1, 14), t(1, 15, 2, 16, 2, 15), t(0, 16, 1, 15, 0, 14), t(2, 16, 1, 15, 0, 16);
    else if (!full[0])
        t(1, 15, 1, 14, 0, 14), t(0, 16, 1, 15, 0, 14), t(1, 15, 0, 16, 1, 16);
    else if (!full[2])
        t(0, 16, 1, 15, 0, 15), t(1, 15, 2, 16, 2, 15), t(2, 16, 1, 15, 0, 16);
    // Corner 1 at (16, 16): bits 1 and 2.
    if (!full[1] && !full[2])
        t(15, 15, 16, 14, 15, 14), t(14, 16, 15, 15, 14, 15), t(15, 15, 16, 16, 16, 14), t(15, 15, 14, 16, 16, 16);
    else if (!full[1])
        t(15, 14, 15, 15, 16, 14), t(15, 15, 16, 16, 16, 14), t(16, 16, 15, 15, 15, 16);
    else if (!full[2])
        t(15, 15, 16, 16, 16, 15), t(14, 16, 15, 15, 14, 15), t(15, 15, 14, 16, 16, 16);
    // Corner 2 at (0, 0): bits 0 and 3.
    if (!full[0] && !full[3])
        t(1, 1, 0, 2, 1, 2), t(2, 0, 1, 1, 2, 1), t(1, 1, 0, 0, 0, 2), t(1, 1, 2, 0, 0, 0);
    else if (!full[0])
        t(1, 2, 1, 1, 0, 2), t(1, 1, 0, 0, 0, 2), t(0, 0, 1, 1, 1, 0);
    else if (!full[3])
        t(1, 1, 0, 0, 0, 1), t(2, 0, 1, 1, 2, 1), t(1, 1, 2, 0, 0, 0);
    // Corner 3 at (16, 0): bits 1 and 3.
    if (!full[1] && !full[3])
        t(16, 2, 15, 1, 15, 2), t(15, 1, 14, 0, 14, 1), t(16, 0, 15, 1, 16, 2), t(14, 0, 15, 1, 16, 0);
    else if (!full[1])
        t(15, 1, 15, 2, 16, 2), t(16, 0, 15, 1, 16, 2), t(15, 1, 16, 0, 15, 0);
    else if (!full[3])
        t(16, 0, 15, 1, 16, 1), t(15, 1, 14, 0, 14, 1), t(14, 0, 15, 1, 16, 0);

    // The grid reaches the border on full edges and stops one cell short on reduced ones, where
    // the triangles above have filled the outer cells.
    const int x0 = full[0] ? 0 : 1, x1 = full[1] ? 16 : 15;
    const int z0 = full[3] ? 0 : 1, z1 = full[2] ? 16 : 15;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
            t(x, z, x, z + 1, x + 1, z + 1), t(x, z, x + 1, z + 1, x + 1, z);
}

void TerrainPatchRenderer::GetPatchIndexStrip(int edgeMask, const uint16_t*& indices, int& count)
{
    // Brings negative masks into range as well: -1 becomes 15, the same value that the triangle
    // builder gets by masking, so slot and contents agree.
    Strip& strip = gStrips[((edgeMask % 16) + 16) % 16];
    // Covers a request that comes before start-up or after clean-up.
    if (strip.indices == nullptr)
        InitializePatchIndexStrips();
    if (!strip.built)
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        BuildPatchTriangleList(edgeMask, triangles);
        StripIndices stripped;
        TrianglesToStrip(triangles.data(), (uint32_t)triangles.size(), stripped);
        strip.indices->clear();
        // The narrowing loses nothing, as the largest index is 288.
        for (uint32_t index : stripped)
            strip.indices->push_back((uint16_t)index);
        strip.built = true;
    }
    // The caller gets a pointer into the shared array, so it must not free it or keep it past the
    // clean-up.
    indices = strip.indices->data();
    count = (int)strip.indices->size();
}

TerrainPatchRenderer::TerrainPatchRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_Nodes(kMemTerrain)
    , m_Position(position)
    , m_TerrainData(terrainData)
    , m_LightmapIndex(lightmapIndex)
    , m_FreeBuffers(kMemTerrain)
{
    LiveRenderers().push_back(this);
    // Without terrain data the scale and levels keep their defaults and no nodes are made.
    if (TerrainData* terrain = GetTerrainData())
    {
        m_Scale = terrain->GetHeightmap().GetScale();
        m_Levels = terrain->GetHeightmap().GetLevels();
    }
    m_SplatMaterials = DUROZ_NEW(SplatMaterials, kMemTerrain)(m_TerrainData);
    InitNodes();
}

TerrainPatchRenderer::~TerrainPatchRenderer()
{
    // Done first, so that no other renderer can reach this one through a link while it is taken
    // apart.
    UnlinkFromNeighbors();
    DUROZ_DELETE(m_SplatMaterials, kMemTerrain);
    // Nodes hand their buffers to the free list, so the one loop after this deletes both used and
    // spare buffers.
    for (QuadTreeNode& node : m_Nodes)
        ReleaseNodeBuffer(node);
    for (VBO* buffer : m_FreeBuffers)
        GetGfxDevice().DeleteVBO(buffer);
    m_FreeBuffers.clear();
}

void TerrainPatchRenderer::UnlinkFromNeighbors()
{
    dynamic_array<TerrainPatchRenderer*>& live = LiveRenderers();
    for (TerrainPatchRenderer* other : live)
        for (TerrainPatchRenderer*& neighbor : other->m_Neighbors)
            if (neighbor == this)
                neighbor = nullptr;
    // Removed only after the loop above, which also clears a link from the renderer to itself.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

TerrainData* TerrainPatchRenderer::GetTerrainData() const
{
    return m_TerrainData.Resolve();
}

void TerrainPatchRenderer::SetNeighbors(TerrainPatchRenderer* left, TerrainPatchRenderer* top, TerrainPatchRenderer* right, TerrainPatchRenderer* bottom)
{
    // The slots follow the direction numbers left, right, top, bottom, which differ from the order
    // of the parameters.
    m_Neighbors[kPatchEdgeLeft] = left;
    m_Neighbors[kPatchEdgeRight] = right;
    m_Neighbors[kPatchEdgeTop] = top;
    m_Neighbors[kPatchEdgeBottom] = bottom;
}

TerrainPatchRenderer* TerrainPatchRenderer::GetNeighbor(int direction) const
{
    return direction >= 0 && direction < 4 ? m_Neighbors[direction] : nullptr;
}

// Builds the node array anew. All earlier node pointers become invalid, and buffers still held by
// nodes must have been released before.
void TerrainPatchRenderer::InitNodes()
{
    m_Nodes.clear();
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return;
    const Heightmap& heightmap = terrain->GetHeightmap();
    // Node lookups run by the thousand each frame: the first index of each level is kept.
    m_Levels = std::min(std::max(m_Levels, 0), (int)kHeightmapMaximumLevels);
    for (int level = 0; level <= m_Levels; ++level)
        m_LevelStart[level] = Heightmap::PatchIndex(0, 0, level, m_Levels);
    // With three levels there are 64 + 16 + 4 + 1 = 85 nodes. The root comes last, which is why
    // the walks start at the back of the array.
    m_Nodes.resize_initialized((size_t)Heightmap::GetTotalPatchCount(m_Levels), QuadTreeNode());
    for (int level = 0; level <= m_Levels; ++level)
    {
        // Each level halves the side: with three levels, level 1 has 1 << 2 = 4 patches a side.
        const int side = 1 << (m_Levels - level);
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
            {
                QuadTreeNode& node = m_Nodes[(size_t)NodeIndex(x, z, level)];
                node.x = x, node.z = z, node.level = level;
                node.maxError = heightmap.GetMaximumHeightError(x, z, level);
                node.worldBounds = heightmap.GetPatchBounds(x, z, level);
                // The heightmap gives bounds relative to the terrain; distances to the camera need
                // them in world space.
                node.worldBounds.m_Center += m_Position;
            }
    }
}

// Finds a node by position, going over to a linked terrain when the position lies one step
// outside. The owner is written only when a node is found, so callers set it to null first.
QuadTreeNode* TerrainPatchRenderer::LookupNode(int x, int z, int level, TerrainPatchRenderer** owner) const
{
    if (level < 0)
        return nullptr;
    const TerrainPatchRenderer* current = this;
    // Each step leaves a renderer over one border; a ring of links cannot go round for ever.
    for (int steps = 0; current != nullptr && current->m_Levels >= level && steps < 8; ++steps)
    {
        // The number of patches a side at this level. With d = 8, a position of x = 8, z = 3
        // becomes x = 0, z = 3 on the right neighbour.
        const int d = 1 << (current->m_Levels - level);
        if (x >= 0 && x < d && z >= 0 && z < d)
        {
            TerrainPatchRenderer* found = const_cast<TerrainPatchRenderer*>(current);
            if (owner != nullptr)
                *owner = found;
            return found->GetNode(x, z, level);
        }
        if (x == -1 && current->m_Neighbors[kPatchEdgeLeft] != nullptr)
            current = current->m_Neighbors[kPatchEdgeLeft], x = d - 1;
        else if (x == d && current->m_Neighbors[kPatchEdgeRight] != nullptr)
            current = current->m_Neighbors[kPatchEdgeRight], x = 0;
        else if (z == d && current->m_Neighbors[kPatchEdgeTop] != nullptr)
            current = current->m_Neighbors[kPatchEdgeTop], z = 0;
        else if (z == -1 && current->m_Neighbors[kPatchEdgeBottom] != nullptr)
            current = current->m_Neighbors[kPatchEdgeBottom], z = d - 1;
        else
            return nullptr;
    }
    return nullptr;
}

QuadTreeNode* TerrainPatchRenderer::LookupNeighbor(const QuadTreeNode& node, int direction, TerrainPatchRenderer** owner) const
{
    // In order of direction: left, right, top, bottom. The edge mask bits use the same order.
    static const int kStep[4][2] = { { -1, 0 }, { 1, 0 }, { 0, 1 }, { 0, -1 } };
    return LookupNode(node.x + kStep[direction][0], node.z + kStep[direction][1], node.level, owner);
}

void TerrainPatchRenderer::ChooseLevels(const Camera& camera, int maximumLOD, float pixelError, float basemapDistance)
{
    // Nodes are never split below this level; a negative maximum means no limit.
    m_FloorLevel = maximumLOD >= 0 ? std::min(m_Levels, maximumLOD) : 0;
    const float nearClip = camera.GetNear();
    const float halfFov = camera.GetFov() * kPI / 360.0f;
    const float viewportHeight = camera.GetPixelRect().height;
    // The distance at which an error of one unit covers the allowed pixels. The near distance
    // cancels out: with a field of view of 60 degrees, 1000 pixels of height and an error of 5
    // pixels, it is 1.732 / 0.01, about 173.
    m_ErrorScale = nearClip / std::fabs(nearClip * std::tan(halfFov)) / (2.0f * pixelError / viewportHeight);
    m_CameraPosition = camera.GetPosition();
    m_BasemapDistanceSqr = basemapDistance * basemapDistance;
    // Starts at the root, after the camera values that MarkNode reads have been stored.
    if (!m_Nodes.empty())
        MarkNode(m_Nodes.back());
}

void TerrainPatchRenderer::HideDescendants(const QuadTreeNode& node)
{
    if (node.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        // The two bits of i choose the child: i = 3 is the one at (2x + 1, 2z + 1).
        QuadTreeNode* child = GetNode(2 * node.x + (i & 1), 2 * node.z + (i >> 1), node.level - 1);
        // A hidden node has no drawn or split nodes below it, so the walk can stop here.
        if (child == nullptr || child->state == QuadTreeNode::kHidden)
            continue;
        child->state = QuadTreeNode::kHidden;
        HideDescendants(*child);
    }
}

// Makes a node a leaf of the drawn tree. Whatever was split or drawn below it is hidden, so no
// ground is covered twice.
void TerrainPatchRenderer::SetDrawn(QuadTreeNode& node)
{
    node.state = QuadTreeNode::kDrawn;
    const float distanceSqr = AABB::CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    // Near patches use the splat materials, all others the base map. The other flags stay as they
    // are.
    if (distanceSqr < m_BasemapDistanceSqr)
        node.flags |= QuadTreeNode::kNear;
    else
        node.flags &= ~QuadTreeNode::kNear;
    HideDescendants(node);
}

void TerrainPatchRenderer::MarkNode(QuadTreeNode& node)
{
    const float distanceSqr = AABB::CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    const float reach = node.maxError * m_ErrorScale;
    // Draws the node when it is further away than its error reaches. An infinite error never
    // passes the distance test, so such nodes split down to the floor level. The floor is at least
    // 0, so a node without children is never split.
    if (distanceSqr > reach * reach || node.level == m_FloorLevel)
    {
        SetDrawn(node);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    for (int i = 0; i < 4; ++i)
        MarkNode(*GetNode(2 * node.x + (i & 1), 2 * node.z + (i >> 1), node.level - 1));
}

void TerrainPatchRenderer::EnforceNeighborLevels()
{
    if (!m_Nodes.empty())
        EnforceNeighborLevels(m_Nodes.back());
}

// Keeps drawn neighbours within one level of each other, since a reduced edge can only match a
// patch of twice the size. Only drawn nodes are checked; split ones pass the check on to their
// children.
void TerrainPatchRenderer::EnforceNeighborLevels(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kHidden)
        return;
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            EnforceNeighborLevels(*GetNode(2 * node.x + (i & 1), 2 * node.z + (i >> 1), node.level - 1));
        return;
    }
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainPatchRenderer* owner = nullptr;
        QuadTreeNode* neighbor = LookupNeighbor(node, direction, &owner);
        // A drawn neighbour matches, and a split one has finer leaves that make their own check. A
        // hidden one is covered by something coarser, and a hidden root has no parent to look at.
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden || neighbor->level == owner->m_Levels)
            continue;
        QuadTreeNode* parent = owner->GetNode(neighbor->x / 2, neighbor->z / 2, neighbor->level + 1);
        // If the parent is hidden too, the drawn patch is at least two levels coarser. A level 0
        // node beside a drawn level 2 node splits that one, which leaves level 1 patches next to
        // it.
        if (parent != nullptr && parent->state == QuadTreeNode::kHidden)
            owner->ForceSplitParent(*parent);
    }
}

// Makes the given node drawn by splitting its parent, after first working upwards until a drawn
// ancestor is found.
void TerrainPatchRenderer::ForceSplitParent(QuadTreeNode& node)
{
    if (node.level >= m_Levels)
        return;
    QuadTreeNode* parent = GetNode(node.x / 2, node.z / 2, node.level + 1);
    if (parent->state == QuadTreeNode::kHidden)
        ForceSplitParent(*parent);
    if (parent->state != QuadTreeNode::kDrawn)
        return;
    QuadTreeNode* children[4];
    for (int i = 0; i < 4; ++i)
    {
        children[i] = GetNode(2 * parent->x + (i & 1), 2 * parent->z + (i >> 1), parent->level - 1);
        SetDrawn(*children[i]);
    }
    // The new, finer leaves may now be too fine for their own neighbours, so the balancing spreads
    // outwards from them, over terrain borders if needed.
    for (QuadTreeNode* child : children)
        EnforceNeighborLevels(*child);
    parent->state = QuadTreeNode::kSplit;
}

int TerrainPatchRenderer::ComputeEdgeMask(const QuadTreeNode& node) const
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        const QuadTreeNode* neighbor = LookupNeighbor(node, direction, nullptr);
        // A hidden neighbour means a coarser patch, so its bit stays clear. With no neighbour, or
        // one as fine or finer, the full edge is used: a coarser patch on the right alone gives 15
        // - 2 = 13.
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainPatchRenderer::SubmitPatches(Camera* camera, int layer, bool castShadows, Duroz::Material* materialTemplate)
{
    // Kept in members because the walk over the nodes hands them to each renderer it creates.
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    m_PassMaterials = m_SplatMaterials->GetMaterials(materialTemplate, m_SplatMaterialCount);
    m_BasemapMaterial = m_SplatMaterials->GetSplatBaseMaterial(materialTemplate);
    if (!m_Nodes.empty())
        SyncNode(m_Nodes.back());
}

// Brings one node from its last submitted state to the chosen one. Buffers are released when a
// node stops being drawn, rebuilds are asked for only where something changed, and a drawn node
// makes its renderers on each call.
void TerrainPatchRenderer::SyncNode(QuadTreeNode& node)
{
    const int previous = node.previousState;
    auto forChildren = [&](void (TerrainPatchRenderer::*visit)(QuadTreeNode&)) {
        if (node.level == 0)
            return;
        for (int i = 0; i < 4; ++i)
            (this->*visit)(*GetNode(2 * node.x + (i & 1), 2 * node.z + (i >> 1), node.level - 1));
    };
    if (node.state == QuadTreeNode::kDrawn)
    {
        const int mask = ComputeEdgeMask(node);
        if (previous != QuadTreeNode::kDrawn)
        {
            // Must come before the rebuild flags are set, because releasing the buffer clears
            // them.
            ReleaseNodeBuffer(node);
            if (TerrainData* terrain = GetTerrainData())
                node.renderData.bounds = terrain->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
            node.flags |= QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices;
            node.edgeMask = mask;
        }
        else if (std::isinf(node.maxError))
        {
            // With an infinite error the vertices are built again on each submission, even when
            // the node was drawn before.
            node.flags |= QuadTreeNode::kRebuildVertices;
            if (mask != node.edgeMask)
                node.flags |= QuadTreeNode::kRebuildIndices, node.edgeMask = mask;
        }
        else if (mask != node.edgeMask)
            node.flags |= QuadTreeNode::kRebuildIndices, node.edgeMask = mask;
        EmitNodeRenderers(node);
        // The node took the place of its children, which are no longer visited, so their buffers
        // are given back here.
        if (previous == QuadTreeNode::kSplit)
            forChildren(&TerrainPatchRenderer::ReleaseSubtreeBuffers);
    }
    else if (node.state == QuadTreeNode::kSplit)
    {
        if (previous == QuadTreeNode::kDrawn)
            ReleaseNodeBuffer(node);
        forChildren(&TerrainPatchRenderer::SyncNode);
    }
    else
    {
        if (previous == QuadTreeNode::kDrawn)
            ReleaseNodeBuffer(node);
        if (previous == QuadTreeNode::kSplit)
            forChildren(&TerrainPatchRenderer::ReleaseSubtreeBuffers);
    }
    // Set last, as the comparison above needs the old value.
    node.previousState = node.state;
}

// Goes by the previous states, since they tell which nodes were drawn and may hold buffers; the
// current states are already hidden.
void TerrainPatchRenderer::ReleaseSubtreeBuffers(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kHidden)
        return;
    if (node.previousState == QuadTreeNode::kSplit && node.level > 0)
    {
        for (int i = 0; i < 4; ++i)
            ReleaseSubtreeBuffers(*GetNode(2 * node.x + (i & 1), 2 * node.z + (i >> 1), node.level - 1));
    }
    else if (node.previousState == QuadTreeNode::kDrawn)
        ReleaseNodeBuffer(node);
    // When the node is drawn again later, the next submission sees it as new and asks for a full
    // rebuild.
    node.previousState = QuadTreeNode::kHidden;
}

void TerrainPatchRenderer::ReleaseNodeBuffer(QuadTreeNode& node)
{
    // Buffers are kept for other patches instead of being deleted, as level changes free and need
    // them all the time.
    if (node.vertexBuffer != nullptr)
        m_FreeBuffers.push_back(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    node.flags &= ~(QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices);
}

VBO* TerrainPatchRenderer::AcquireVertexBuffer()
{
    if (!m_FreeBuffers.empty())
    {
        // A reused buffer may still hold another patch's data, so it has to be filled again before
        // drawing.
        VBO* buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return buffer;
    }
    return GetGfxDevice().CreateVBO();
}

void TerrainPatchRenderer::EmitNodeRenderers(QuadTreeNode& node)
{
    Matrix4x4f matrix;
    // The patch bounds are relative to the terrain, and this matrix moves them to its place in the
    // world.
    matrix.SetTranslate(m_Position);
    auto emit = [&](Duroz::Material* material) {
        QuadTreeNodeRenderer* renderer =
            QuadTreeNodeRenderer::Create(matrix, node.renderData.bounds, material, m_Layer, m_CastShadows, true, m_Camera);
        renderer->Initialize(this, &node);
        renderer->SetLightmapIndex(m_LightmapIndex);
    };
    if ((node.flags & QuadTreeNode::kNear) != 0)
    {
        // One renderer for each splat material, so two materials draw the same patch twice; the
        // base map needs just one.
        for (int pass = 0; pass < m_SplatMaterialCount; ++pass)
            emit(m_PassMaterials[pass]);
    }
    else
        emit(m_BasemapMaterial);
}

void TerrainPatchRenderer::ClearNodeStates()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        // Looks at both states, because a node may have been marked anew since its last submission
        // while still holding a buffer.
        if (node.previousState == QuadTreeNode::kDrawn || node.state == QuadTreeNode::kDrawn)
            ReleaseNodeBuffer(node);
        node.state = node.previousState = QuadTreeNode::kHidden;
    }
}

void TerrainPatchRenderer::RebuildAllNodes()
{
    // Must run before the nodes are made anew, otherwise the buffers they hold would be lost.
    ClearNodeStates();
    m_SplatMaterials->Cleanup();
    DUROZ_DELETE(m_SplatMaterials, kMemTerrain);
    if (TerrainData* terrain = GetTerrainData())
    {
        m_Scale = terrain->GetHeightmap().GetScale();
        m_Levels = terrain->GetHeightmap().GetLevels();
    }
    m_SplatMaterials = DUROZ_NEW(SplatMaterials, kMemTerrain)(m_TerrainData);
    InitNodes();
}

// Updates only the errors; the node states follow at the next choice of levels.
void TerrainPatchRenderer::RefreshNodeErrors()
{
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
        node.maxError = terrain->GetHeightmap().GetMaximumHeightError(node.x, node.z, node.level);
}

void TerrainPatchRenderer::RefreshNodeBounds()
{
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        node.worldBounds = terrain->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
        // Moved to world space as in InitNodes, since the heightmap's bounds are relative to the
        // terrain.
        node.worldBounds.m_Center += m_Position;
    }
}

void TerrainPatchRenderer::ReleaseAllVertexBuffers()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        ReleaseNodeBuffer(node);
        // Set after the release, which clears these flags. Nodes that stay drawn would otherwise
        // not be asked to rebuild, because neither their state nor their edges changed.
        node.flags |= QuadTreeNode::kRebuildVertices | QuadTreeNode::kRebuildIndices;
    }
    // By now the free list also holds the buffers just taken from the nodes, so this deletes every
    // buffer of the renderer.
    for (VBO* buffer : m_FreeBuffers)
        GetGfxDevice().DeleteVBO(buffer);
    m_FreeBuffers.clear();
}
