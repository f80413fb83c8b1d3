// Mesh: sub-meshes, their indices and topologies, and the local boxes.
#include "Runtime/Renderers/Mesh.h"

#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/MeshInternal.h"
#include "Runtime/Renderers/TriangleStrips.h"

namespace
{
    // Turns two corners into a centre and half-sizes: from 0 to 4 along an axis gives centre 2 and
    // extent 2.
    AABB BoxOf(const MinMaxBox& box)
    {
        return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

    // Quads count as two triangles each, and leftover indices are dropped: ten indices give 10 / 4
    // * 2 = 4. An unknown topology counts as 0.
    uint32_t PrimitiveCount(int topology, uint32_t n)
    {
        switch (topology)
        {
            case kPrimitiveTriangles: return n / 3;
            // Strips shorter than one primitive hold none.
            case kPrimitiveTriangleStripDeprecated: return n >= 2 ? n - 2 : 0;
            case kPrimitiveQuads: return n / 4 * 2;
            case kPrimitiveLines: return n / 2;
            case kPrimitiveLineStrip: return n >= 1 ? n - 1 : 0;
            case kPrimitivePoints: return n;
            default: return 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sub-meshes and bounds

const uint16_t* Mesh::GetSubMeshIndices(uint32_t index) const
{
    // firstByte is an offset in bytes, not in indices. An empty sub-mesh placed at the very end of
    // the buffer gives null as well, so callers must expect null from a valid index.
    if (index >= m_SubMeshes.size() || m_IndexBuffer.empty() || m_SubMeshes[index].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

namespace
{
    // The indices a sub-mesh may read: never past the end of the index data.
    uint32_t AvailableIndexCount(const dynamic_array<uint8_t>& buffer, const SubMesh& subMesh)
    {
        // Also keeps the unsigned subtraction below from wrapping round.
        if (subMesh.firstByte >= buffer.size())
            return 0;
        // With 12 bytes of data, a start at byte 8 and six indices claimed, (12 - 8) / 2 = 2 may
        // be read.
        return std::min(subMesh.indexCount, (buffer.size() - subMesh.firstByte) / 2);
    }
}

// Adds up primitives of every topology, lines and points included, from the stated index counts;
// it is not a count of triangles.
uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t count = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
        count += PrimitiveCount(subMesh.topology, subMesh.indexCount);
    return count;
}

// Stores the span from the lowest to the highest index used, not the number of distinct vertices:
// indices 5, 9 and 7 give firstVertex 5 and vertexCount 5. The caller must pass an existing
// sub-mesh, as the index is not checked.
void Mesh::RecalculateSubMeshVertexRange(uint32_t index)
{
    SubMesh& subMesh = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndices(index);
    const uint32_t n = AvailableIndexCount(m_IndexBuffer, subMesh);
    if (indices == nullptr || n == 0)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    // Starting values that the first index replaces. They rely on the early return above: with no
    // index read, the unsigned high - low + 1 would come out as 2.
    uint32_t low = 0xFFFFFFFFu, high = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        low = std::min<uint32_t>(low, indices[i]);
        high = std::max<uint32_t>(high, indices[i]);
    }
    subMesh.firstVertex = low;
    subMesh.vertexCount = high - low + 1;
}

// Boxes only the positions that the sub-mesh's indices name. Blend shape offsets are not included
// here; they enter the whole-mesh box in RecalculateBoundsInternal.
void Mesh::RecalculateSubMeshBounds(uint32_t index)
{
    SubMesh& subMesh = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndices(index);
    const uint32_t n = AvailableIndexCount(m_IndexBuffer, subMesh);
    const StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    MinMaxBox box;
    bool any = false;
    if (indices != nullptr && positions.pointer != nullptr)
        any = EncapsulateIndexedPoints(box, positions.pointer, (size_t)positions.stride, GetVertexCount(), indices, n);
    // A box that received no point has no meaningful limits, so a zero box at the origin is stored
    // instead.
    subMesh.localAABB = any ? BoxOf(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Updates the whole-mesh box and then each sub-mesh box without telling anyone; callers follow it
// with NotifyBoundsChanged once their own changes are complete.
void Mesh::RecalculateBoundsInternal()
{
    const uint32_t vertexCount = GetVertexCount();
    const StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    MinMaxBox box;
    if (positions.pointer != nullptr)
    {
        EncapsulatePoints(box, positions.pointer, (size_t)positions.stride, vertexCount);
        // Each offset is applied to the base position on its own, and entries that name a vertex
        // beyond the end are skipped.
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index < vertexCount)
                box.Encapsulate(MeshInternal::ReadVector3(positions, shape.index) + shape.vertex);
        }
    }
    if (vertexCount != 0 && positions.pointer != nullptr)
        m_LocalAABB = BoxOf(box);
    else
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

// Replaces the whole-mesh box only; the sub-mesh boxes stay as they are. A later
// RecalculateBounds, or adding sub-meshes through SetSubMeshCount, overwrites the box given here.
void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    NotifyBoundsChanged();
}

// ---------------------------------------------------------------------------------------------
// Indices

void Mesh::AppendSubMeshTriangles(MeshIndices32& out, uint32_t index) const
{
    // Appends without clearing, which lets GetTriangles gather all sub-meshes in one list. A
    // sub-mesh that fails logs its error and adds nothing, and the others still contribute.
    if (index >= m_SubMeshes.size())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& subMesh = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndices(index);
    // A null pointer becomes a count of 0, so the loops below never dereference it.
    const uint32_t n = indices != nullptr ? AvailableIndexCount(m_IndexBuffer, subMesh) : 0;
    switch (subMesh.topology)
    {
        case kPrimitiveTriangles:
            for (uint32_t i = 0; i < n; ++i)
                out.push_back(indices[i]);
            break;
        case kPrimitiveQuads:
            // A trailing group of fewer than four indices is ignored. The quad 4, 5, 6, 7 becomes
            // 4, 5, 6 and 4, 6, 7, so both halves keep its winding.
            for (uint32_t q = 0; q + 4 <= n; q += 4)
            {
                const uint32_t a = indices[q], b = indices[q + 1], c = indices[q + 2], d = indices[q + 3];
                const uint32_t six[6] = { a, b, c, a, c, d };
                out.insert(out.end(), six, six + 6);
            }
            break;
        case kPrimitiveTriangleStripDeprecated:
            AppendStripTriangles(indices, n, out);
            break;
        default:
            ErrorString("Failed getting triangles. Submesh topology is lines or points.");
            break;
    }
}

void Mesh::GetTriangles(MeshIndices32& out) const
{
    out.clear();
    for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
        AppendSubMeshTriangles(out, s);
}

void Mesh::GetSubMeshTriangles(MeshIndices32& out, uint32_t subMesh) const
{
    out.clear();
    AppendSubMeshTriangles(out, subMesh);
}

// Returns the indices as stored, in the sub-mesh's own topology, with no conversion to triangles.
// A bad sub-mesh index leaves the output empty.
void Mesh::GetIndices(MeshIndices32& out, uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= m_SubMeshes.size())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    const uint32_t n = indices != nullptr ? AvailableIndexCount(m_IndexBuffer, m_SubMeshes[subMesh]) : 0;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(indices[i]);
}

// Numbers triangles across all sub-meshes in order. Each call expands the whole mesh into a
// temporary list, so it is costly inside a loop.
bool Mesh::GetTriangle(uint32_t triangle, uint32_t out[3]) const
{
    MeshIndices32 all(kMemTempAlloc);
    GetTriangles(all);
    // Computed in 64 bits: for triangle 0x55555555 the 32-bit sum would wrap to 2 and pass the
    // test.
    if ((uint64_t)triangle * 3 + 3 > all.size())
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = all[(size_t)triangle * 3 + k];
    return true;
}

// Replaces one sub-mesh's slice of the shared index buffer. All checks come before the first
// change, so a refused call leaves the indices as they were; after that the slice is resized,
// later sub-meshes are moved along, and the values are written.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t index, int topology, int options)
{
    WaitOnCPUFence();
    const bool onlyRoom = (options & kIndicesOnlyMakeRoom) != 0;
    const bool sixteen = (options & kIndices16Bit) != 0;
    // Null is accepted when there is nothing to copy: for a count of 0, or when only room is asked
    // for.
    if (indices == nullptr && count != 0 && !onlyRoom)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (index >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!onlyRoom)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t value = sixteen ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
            if (value >= vertexCount)
            {
                ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }

    SubMesh& subMesh = m_SubMeshes[index];
    // The slice is clamped to the buffer, so a sub-mesh that claims more than is there cannot make
    // the erase or insert run past the end.
    const uint32_t first = std::min<uint32_t>(subMesh.firstByte, m_IndexBuffer.size());
    const uint32_t oldBytes = std::min<uint32_t>(subMesh.indexCount * 2u, m_IndexBuffer.size() - first);
    const uint32_t newBytes = count * 2u;
    // Only the tail of the slice changes size. Growing from 6 to 9 indices inserts 18 - 12 = 6
    // zero bytes at first + 12, which pushes the later sub-meshes' data back intact.
    if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + first + newBytes, m_IndexBuffer.begin() + first + oldBytes);
    else if (newBytes > oldBytes)
    {
        dynamic_array<uint8_t> room(kMemTempAlloc);
        room.resize_initialized(newBytes - oldBytes, 0);
        m_IndexBuffer.insert(m_IndexBuffer.begin() + first + oldBytes, room.begin(), room.end());
    }
    subMesh.firstByte = first;
    subMesh.indexCount = count;
    subMesh.topology = topology;
    // Must run upwards, since each start is built from the predecessor just updated: after a first
    // sub-mesh of 9 indices the second starts at byte 18.
    for (uint32_t k = index + 1; k < m_SubMeshes.size(); ++k)
        m_SubMeshes[k].firstByte = m_SubMeshes[k - 1].firstByte + 2u * m_SubMeshes[k - 1].indexCount;
    if (!onlyRoom && count != 0)
    {
        // Taken only after the resize, because inserting may move the buffer to other memory.
        uint16_t* out = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + first);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = sixteen ? static_cast<const uint16_t*>(indices)[i] : (uint16_t) static_cast<const uint32_t*>(indices)[i];
    }

    // Skips the scan of the indices and gives sub-mesh 0 the full vertex range and the mesh's
    // current box, whichever sub-mesh was set.
    if (options & kIndicesWholeMeshRange)
    {
        SubMesh& whole = m_SubMeshes[0];
        whole.firstVertex = 0;
        whole.vertexCount = GetVertexCount();
        whole.localAABB = m_LocalAABB;
        NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
    }
    else
    {
        RecalculateSubMeshVertexRange(index);
        RecalculateSubMeshBounds(index);
        NotifyBoundsChanged();
    }
    if (options & kIndicesMarkCollisionDirty)
        m_CollisionMesh.MarkDirty();
    // No vertex channel has changed, only the indices.
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology)
{
    return SetIndices(indices, count, subMesh, topology, kIndicesMarkCollisionDirty);
}

// Adding and removing both work at the end of the list. New sub-meshes are empty, and removed ones
// take their indices with them.
void Mesh::SetSubMeshCount(uint32_t count)
{
    WaitOnCPUFence();
    const uint32_t current = m_SubMeshes.size();
    if (count == current)
        return;
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        // The device copy of the indices must go with them.
        m_IndicesDirty = true;
        NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
        return;
    }
    if (count < current)
    {
        // Read before the list is shortened, as it needs the first sub-mesh being dropped. With
        // starts at bytes 0, 12 and 30, going down to one sub-mesh cuts the buffer at 12.
        const uint32_t cut = std::min<uint32_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size());
        m_IndexBuffer.resize_uninitialized(cut);
        m_SubMeshes.resize_uninitialized(count);
        NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
        return;
    }
    // An empty sub-mesh starts at the end of the data, where a later SetIndices call can insert
    // its slice.
    while (m_SubMeshes.size() < count)
        m_SubMeshes.push_back(MeshInternal::EmptySubMesh(m_IndexBuffer.size()));
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

// Gives direct access to the live vertex data, or null while stream compression is on, so callers
// must check the result. Nothing is marked dirty here; channelsWritten in SetSubMeshes reports
// what was written.
VertexData* Mesh::GetVertexDataForWriting()
{
    if (m_StreamCompression != 0)
        return nullptr;
    WaitOnCPUFence();
    return &m_VertexData;
}

// Replaces all sub-meshes and indices at once. Vertex ranges and boxes are stored as supplied, not
// recalculated, so the caller has to have them right.
bool Mesh::SetSubMeshes(const SubMesh* subMeshes, uint32_t count, const uint16_t* indices, uint32_t indexCount, const AABB& bounds,
                        uint32_t channelsWritten)
{
    WaitOnCPUFence();
    // A 64-bit sum, so that very large counts cannot wrap round and happen to match indexCount.
    uint64_t next = 0;
    bool laidOut = indices != nullptr || indexCount == 0;
    for (uint32_t s = 0; s < count && laidOut; ++s)
    {
        // Each sub-mesh must start where the one before it ended: counts of 6 and 3 need starts at
        // bytes 0 and 12 and an indexCount of 9.
        laidOut = subMeshes[s].firstByte == next * 2u && (subMeshes[s].topology != kPrimitiveTriangles || subMeshes[s].indexCount % 3 == 0);
        next += subMeshes[s].indexCount;
    }
    if (!laidOut || next != indexCount)
    {
        ErrorString("Failed setting sub-meshes. They must lie one after the other over the supplied indices, triangle lists of whole triangles.");
        return false;
    }
    uint16_t highest = 0;
    for (uint32_t i = 0; i < indexCount; ++i)
        highest = indices[i] > highest ? indices[i] : highest;
    // Comparing the highest index alone covers them all; with no indices there is nothing to
    // compare, even on a mesh without vertices.
    if (indexCount != 0 && highest >= GetVertexCount())
    {
        ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }
    // Room first, so that a failed allocation leaves the mesh as it was.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(indices);
    if (!m_SubMeshes.reserve(count) || !m_IndexBuffer.assign(bytes, bytes + (size_t)indexCount * 2u))
        return false;
    // Fits into the room reserved above, so the list is replaced only once both allocations have
    // succeeded.
    m_SubMeshes.assign(subMeshes, subMeshes + count);
    m_LocalAABB = bounds;
    SetChannelsDirty(channelsWritten, true);
    NotifyBoundsChanged();
    return true;
}
