// The base device's batching: static batches draw meshes of one shared vertex buffer with one
// index list, dynamic batches transform small meshes and sprites into one chunk of the dynamic
// vertex buffer, and CPU skinning runs as jobs into the meshes' mapped buffers.
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Renderers/VertexData/BatchVertexCopies.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Runtime/Renderers/VertexData/VertexData.h"

namespace
{
    enum
    {
        // Counted in 16-bit indices, so the buffer holds 49152 of them in 98304 bytes. The count
        // divides evenly by 2, 3 and 4, so lines, triangles and quads can all fill it exactly.
        kStaticBatchIndices = 0xC000
    };

    // The one static batch being collected. BeginStaticBatching resets everything except the index
    // buffer, which is kept from batch to batch. Since this is a single shared record, a second
    // begin discards what the first had gathered.
    struct StaticBatch
    {
        uint16_t* indices = nullptr;
        VertexChannelBindings channels;
        int topology = 0;
        uint32_t indexCount = 0;
        uint32_t vertexCount = 0;
        // Starts at the largest value so that the first mesh's start replaces it in the minimum
        // test of StaticBatchMesh.
        uint32_t firstVertex = 0xFFFFFFFFu;
        // One past the last vertex used, not the last vertex itself.
        uint32_t endVertex = 0;
        int meshCount = 0;
        uint64_t startTicks = 0;
    };
    StaticBatch g_Static;

    // The one dynamic batch being collected. The write pointers advance through the mapped chunk
    // in step with the counts, so each adding method must move both together or the next mesh
    // lands in the wrong place.
    struct DynamicBatch
    {
        VertexChannelBindings channels;
        int topology = 0;
        uint32_t channelMask = 0;
        uint32_t maxVertices = 0;
        // Measured in indices as written to the chunk, after quads and line strips are converted,
        // so it can be larger than the caller's limit.
        uint32_t indexCapacity = 0;
        uint32_t stride = 0;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        // True from a successful BeginDynamicBatching until EndDynamicBatching. While it is false,
        // meshes and sprites are left out.
        bool haveChunk = false;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        int meshCount = 0;
        uint64_t startTicks = 0;
    };
    DynamicBatch g_Dynamic;

    // One queued mesh. The job gets the address of info, so a record must neither move nor be
    // destroyed before its group has been waited for.
    struct SkinRecord
    {
        SkinMeshInfo info;
        // Null when the mesh skins into a destination the caller supplied; then there is no stream
        // to unmap at the end.
        VBO* vbo;
    };
    struct SkinningBatch
    {
        // -1 means there is no job group, and each mesh is then skinned on the calling thread.
        int group = -1;
        size_t announced = 0;
        dynamic_array<SkinRecord> records{ kMemGfxDevice };
    };
    // Built on the first call rather than at program start, so the array and its memory label are
    // not touched during static initialisation.
    SkinningBatch& Skinning()
    {
        static SkinningBatch batch;
        return batch;
    }
    JobScheduler* g_SkinningScheduler = nullptr;

    JobScheduler* SkinningScheduler()
    {
        return g_SkinningScheduler != nullptr ? g_SkinningScheduler : GetJobScheduler();
    }

    // True for triangle strips alone. Line strips have their own branches because they are split
    // into separate segments instead of being stitched.
    bool IsStrip(int topology) { return topology == kPrimitiveTriangleStripDeprecated; }

    // Line strips are batched as line lists: strips joined end to end would connect the meshes.
    int ChunkModeForTopology(int topology)
    {
        switch (topology)
        {
            case kPrimitiveTriangles: return kDrawIndexedTriangles;
            case kPrimitiveTriangleStripDeprecated: return kDrawIndexedTriangleStrip;
            case kPrimitiveQuads: return kDrawIndexedQuads;
            case kPrimitiveLines:
            case kPrimitiveLineStrip: return kDrawIndexedLines;
            case kPrimitivePoints: return kDrawIndexedPoints;
            default: return kDrawIndexedTriangles;
        }
    }

    // What a dynamic chunk holds after conversion: quads as triangles, line strips as lines.
    int DrawnTopology(int topology)
    {
        // Used for the statistics: the counted indices are the converted ones, so they must be
        // divided by the converted topology. One quad is stored as 6 indices and counts as two
        // triangles.
        if (topology == kPrimitiveQuads)
            return kPrimitiveTriangles;
        if (topology == kPrimitiveLineStrip)
            return kPrimitiveLines;
        return topology;
    }

    uint32_t ChannelStride(uint32_t mask)
    {
        // Sums the default byte sizes of the channels whose bits are set. The result is the
        // distance between vertices in a dynamic chunk, and it must match what the transform
        // functions write for the same mask.
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
            if (mask & (1u << c))
                stride += GetDefaultChannelByteSize(c);
        return stride;
    }

    // The time runs from the begin call, so it includes whatever the caller did between adding
    // meshes. A batch that ended up empty is still counted as one batch.
    void AddBatchStats(GfxDeviceStats& stats, int topology, uint32_t indexCount, uint32_t vertexCount, int meshCount, uint64_t startTicks)
    {
        GfxDeviceStats::FrameCounters& frame = stats.frame;
        frame.batches++;
        frame.batchedMeshes += meshCount;
        frame.batchTicks += (int64_t)(GetHostTicks() - startTicks);
        frame.batchedVertices += (int)vertexCount;
        frame.batchedPrimitives += GfxDeviceStats::PrimitiveCount(topology, (int)indexCount);
    }
}

// Belongs between batches: the pointer goes back to null, so StaticBatchMesh takes no mesh until
// the next BeginStaticBatching allocates the buffer again.
void ReleaseStaticBatchIndexBuffer()
{
    if (g_Static.indices != nullptr)
        DUROZ_FREE(kMemGfxDevice, g_Static.indices);
    g_Static.indices = nullptr;
}

// The limit applies to indices after conversion and stitching. A line strip of n indices uses 2 *
// (n - 1) of them, so callers with strips must leave room for that.
int GetMaxStaticBatchIndices()
{
    return kStaticBatchIndices;
}

void SetSkinningJobScheduler(JobScheduler* scheduler)
{
    // The scheduler is looked up again at begin, submit and wait. Change it only while no skinning
    // batch is open, or a group number would be handed to a scheduler that did not create it.
    g_SkinningScheduler = scheduler;
}

// Opens a batch with room for exactly the announced meshes. A negative count is treated as zero,
// and without a scheduler or any announced mesh no group is opened, so SkinMesh does the work
// itself.
void GfxDevice::BeginSkinning(int expectedMeshCount)
{
    SkinningBatch& batch = Skinning();
    // A begin while a batch is open restarts it: its jobs are waited for first.
    if (batch.group >= 0 || !batch.records.empty())
        EndSkinning();
    const int count = expectedMeshCount > 0 ? expectedMeshCount : 0;
    batch.records.clear();
    // Reserving up front fixes the addresses of the records, which the running jobs point to.
    batch.records.reserve(count);
    batch.announced = (size_t)count;
    JobScheduler* scheduler = SkinningScheduler();
    batch.group = scheduler != nullptr && count > 0 ? scheduler->BeginGroup(count) : -1;
}

// Takes over the memory block behind the skin: it is freed on failure, after skinning inline, or
// in EndSkinning for a queued mesh, so the caller must not free it. False means the vertex buffer
// could not be mapped or is too small, and nothing was skinned.
bool GfxDevice::SkinMesh(const SkinMeshInfo& skin, VBO* destination)
{
    SkinMeshInfo info = skin;
    if (destination != nullptr)
    {
        VertexStreamMapping mapping;
        if (!destination->MapVertexStream(mapping, 0))
        {
            FreeSkinMeshInfoBlock(info);
            return false;
        }
        // A stream shorter or narrower than the skin would be written past its end.
        if (info.vertexCount < 0 || (uint32_t)info.vertexCount > mapping.vertexCount || info.destinationStride < 0 ||
            (info.vertexCount > 0 && (uint32_t)info.destinationStride > mapping.stride))
        {
            // The stream was mapped successfully, so it has to be unmapped before giving up.
            destination->UnmapVertexStream(0);
            FreeSkinMeshInfoBlock(info);
            return false;
        }
        // The mapped stream replaces any destination the caller set. With a null buffer, the
        // destination already in the skin is used.
        info.destination = mapping.data;
    }
    SkinningBatch& batch = Skinning();
    // Jobs read their records in place, so the records never grow: a mesh beyond the announced
    // count, or one without a job group, skins here and now.
    if (batch.group < 0 || batch.records.size() >= batch.announced || batch.records.size() >= batch.records.capacity())
    {
        // Deformation finishes before the call returns, so the stream can be unmapped and the
        // block freed at once.
        DeformSkinnedMesh(info);
        if (destination != nullptr)
            destination->UnmapVertexStream(0);
        FreeSkinMeshInfoBlock(info);
        return true;
    }
    // The job must see the copy inside the array, since the local one ends with this call. The
    // stream stays mapped until EndSkinning.
    SkinRecord& record = batch.records.push_back(SkinRecord{ info, destination });
    // If the scheduler refuses the job, the mesh is skinned here. Its record stays in the list, so
    // EndSkinning still unmaps and frees it like the others.
    if (!SkinningScheduler()->SubmitJob(batch.group, SkinJob, &record.info, nullptr))
        DeformSkinnedMesh(record.info);
    return true;
}

// Finishes the queued meshes; buffers they were skinned into are not ready for drawing before this
// returns. With no open batch there is nothing to wait for and no record to release.
void GfxDevice::EndSkinning()
{
    SkinningBatch& batch = Skinning();
    // Waiting comes first: jobs may still be reading the records and writing the mapped streams
    // that the loop below releases.
    if (batch.group >= 0)
        SkinningScheduler()->WaitForGroup(batch.group);
    batch.group = -1;
    batch.announced = 0;
    for (size_t i = 0; i < batch.records.size(); ++i)
    {
        SkinRecord& record = batch.records[i];
        if (record.vbo != nullptr)
            record.vbo->UnmapVertexStream(0);
        FreeSkinMeshInfoBlock(record.info);
    }
    batch.records.clear();
}

void GfxDevice::BeginStaticBatching(const VertexChannelBindings& channels, GfxPrimitiveType topology)
{
    // Allocated by the first batch and then reused, until ReleaseStaticBatchIndexBuffer gives it
    // back.
    if (g_Static.indices == nullptr)
        g_Static.indices = static_cast<uint16_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, kStaticBatchIndices * sizeof(uint16_t), 32));
    g_Static.startTicks = GetHostTicks();
    g_Static.channels = channels;
    g_Static.topology = topology;
    g_Static.indexCount = 0;
    g_Static.vertexCount = 0;
    g_Static.firstVertex = 0xFFFFFFFFu;
    g_Static.endVertex = 0;
    g_Static.meshCount = 0;
}

// The indices are copied without an offset, because the meshes share one vertex buffer and their
// indices already address it. firstVertex and vertexCount serve only the drawn range and the
// statistics. A caller detects a rejected mesh by the returned count not having grown.
int GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                               uint32_t indexCount)
{
    if (g_Static.indices == nullptr || indices.indices == nullptr || indexCount == 0)
        return g_Static.meshCount;
    // Stitching adds up to three indices per strip mesh beyond the caller's count: a mesh that
    // does not fit stays out, and the caller draws it alone.
    const bool strip = IsStrip(g_Static.topology);
    const bool lineStrip = g_Static.topology == kPrimitiveLineStrip;
    // The worst case for this mesh. A triangle strip of 5 indices added to a non-empty batch needs
    // 5 + 2 for the join + 1 for the odd length = 8. A line strip of 4 indices needs 2 * 3 = 6,
    // and one with a single index needs none.
    uint32_t needed = indexCount + (strip && g_Static.indexCount > 0 ? 2 : 0) + (strip && (indexCount & 1) ? 1 : 0);
    if (lineStrip)
        needed = indexCount >= 2 ? 2 * (indexCount - 1) : 0;
    // Checked before any state changes, so a mesh that does not fit leaves the batch as it was.
    if (g_Static.indexCount + needed > (uint32_t)kStaticBatchIndices)
    {
        ErrorString("Static batch is full; the mesh is drawn on its own");
        return g_Static.meshCount;
    }
    g_Static.vertexCount += vertexCount;
    // Widens the vertex range that the draw is told about. Meshes at 100 to 149 and 300 to 319
    // give a range of 100 to 320 with the end exclusive, while vertexCount is the plain sum, 70.
    if (firstVertex < g_Static.firstVertex)
        g_Static.firstVertex = firstVertex;
    if (firstVertex + vertexCount > g_Static.endVertex)
        g_Static.endVertex = firstVertex + vertexCount;
    // The start is a byte offset, so it is added to a byte pointer before the cast; index 100 lies
    // at byte 200. Of the two helpers below, the line copy returns the number of indices written
    // and the append returns the new total, hence += in one branch and = in the other.
    const uint16_t* source = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices.indices) + firstIndexByte);
    // Line strips joined end to end would draw a segment between the meshes: they batch as lines.
    if (lineStrip)
        g_Static.indexCount += (uint32_t)CopyLineStripAsLinesWithOffset(g_Static.indices + g_Static.indexCount, source, 0, indexCount, 0, 0);
    else
        g_Static.indexCount = (uint32_t)AppendBatchIndices(g_Static.indices, g_Static.indexCount, source, indexCount, strip);
    return ++g_Static.meshCount;
}

// Draws the collected meshes in one call with a single world matrix, so all of them must share
// that transform. The batch is not reset here; the next begin does that.
void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrixAndType(matrix, transformType);
    // Line strips were stored as pairs, so they must be drawn and counted as separate lines.
    const int topology = g_Static.topology == kPrimitiveLineStrip ? (int)kPrimitiveLines : g_Static.topology;
    if (g_Static.indexCount > 0)
        vbo.DrawCustomIndexed(g_Static.channels, g_Static.indices, g_Static.indexCount, topology, g_Static.firstVertex,
                              g_Static.endVertex, g_Static.vertexCount);
    AddBatchStats(m_Stats, topology, g_Static.indexCount, g_Static.vertexCount, g_Static.meshCount, g_Static.startTicks);
}

void GfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                     uint32_t maxIndices, GfxPrimitiveType topology)
{
    DynamicBatch& b = g_Dynamic;
    b.startTicks = GetHostTicks();
    b.channels = channels;
    b.channelMask = channelMask;
    b.maxVertices = maxVertices;
    b.topology = topology;
    // Converts the caller's limit to stored indices. Quads turn 4 into 6, so 8 become 12. For line
    // strips, twice the limit covers the real 2 * (n - 1). Triangle strips get no extra room, so
    // the caller's limit must already include the joining indices.
    if (topology == kPrimitiveQuads)
        b.indexCapacity = maxIndices / 4 * 6;
    else if (topology == kPrimitiveLineStrip)
        b.indexCapacity = maxIndices * 2;
    else
        b.indexCapacity = maxIndices;
    b.stride = ChannelStride(channelMask);
    b.vertexCount = 0;
    b.indexCount = 0;
    b.meshCount = 0;
    void* vertices = nullptr;
    void* indicesOut = nullptr;
    b.haveChunk = GetDynamicVBO().GetChunk(channelMask, maxVertices, b.indexCapacity, ChunkModeForTopology(topology), &vertices, &indicesOut);
    b.vertexWrite = static_cast<uint8_t*>(vertices);
    b.indexWrite = static_cast<uint16_t*>(indicesOut);
    // A missing index pointer is acceptable only if no indices were asked for. Otherwise the batch
    // stays without a chunk and each mesh is left out.
    if (!b.haveChunk || b.vertexWrite == nullptr || (b.indexCapacity > 0 && b.indexWrite == nullptr))
        b.haveChunk = false;
}

namespace
{
    // A mesh that would run past the chunk the batch asked for is left out.
    bool DynamicBatchFits(uint32_t vertexCount, uint32_t indexCount)
    {
        // Expects the index count after conversion, the same unit as indexCapacity. A missing
        // chunk is refused silently; a full one is also logged.
        const DynamicBatch& b = g_Dynamic;
        if (!b.haveChunk)
            return false;
        if (b.vertexCount + vertexCount > b.maxVertices || b.indexCount + indexCount > b.indexCapacity)
        {
            ErrorString("Dynamic batch is full; the mesh is drawn on its own");
            return false;
        }
        return true;
    }
}

// Copies the mesh into the chunk with its vertices already transformed by its own matrix, which
// lets meshes with different transforms share one draw. A return value that has not grown means
// the mesh was left out.
int GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexData& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                const IndexBufferData& indices, uint32_t firstIndexByte, uint32_t indexCount)
{
    DynamicBatch& b = g_Dynamic;
    // A mesh without indices draws nothing; its vertices would also make the next strip join
    // onto an index that was never written.
    if (indices.indices == nullptr || indexCount == 0)
        return b.meshCount;
    const bool strip = IsStrip(b.topology);
    // First an estimate for the capacity test, later replaced by what the copy really wrote. 10
    // quad indices make 2 whole quads and 12 stored indices, the 2 left over being dropped. A
    // triangle strip of 5 joining earlier meshes counts 5 + 2 + 1 = 8.
    uint32_t written = indexCount;
    if (b.topology == kPrimitiveQuads)
        written = indexCount / 4 * 6;
    else if (b.topology == kPrimitiveLineStrip)
        written = indexCount >= 2 ? 2 * (indexCount - 1) : 0;
    else if (strip)
        written = indexCount + (b.vertexCount > 0 ? 2 : 0) + (indexCount & 1);
    if (!DynamicBatchFits(vertexCount, written))
        return b.meshCount;

    if (b.topology == kPrimitiveQuads)
    {
        const uint32_t quads = indexCount / 4;
        // Each quad needs 6 indices of 2 bytes, 12 bytes in all. The extra 4 keep the request
        // above zero when there is no whole quad.
        uint16_t* triangles = static_cast<uint16_t*>(DUROZ_MALLOC(kMemTempAlloc, quads * 12 + 4));
        const uint16_t* source = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices.indices) + firstIndexByte);
        FillQuadIndicesAsTriangles(triangles, quads * 12, source, quads);
        // Vertices are packed from the batch's current end, so indices must be rebased: with
        // firstVertex 200 and 30 vertices already in the chunk, index 203 has to become 33. No
        // strip joining is needed, as these are separate triangles by now.
        written = (uint32_t)CopyIndicesWithOffset(b.indexWrite, triangles, 0, quads * 6, firstVertex, b.vertexCount, false);
        DUROZ_FREE(kMemTempAlloc, triangles);
    }
    else if (b.topology == kPrimitiveLineStrip)
        written = (uint32_t)CopyLineStripAsLinesWithOffset(b.indexWrite, indices.indices, firstIndexByte, indexCount, firstVertex, b.vertexCount);
    else
        written = (uint32_t)CopyIndicesWithOffset(b.indexWrite, indices.indices, firstIndexByte, indexCount, firstVertex, b.vertexCount, strip);

    // Must run before vertexCount and the write pointers move, since it fills the place that the
    // indices just written refer to.
    TransformBatchVertexChannels(vertices, b.vertexWrite, matrix, firstVertex, vertexCount, b.channelMask);
    b.vertexWrite += (size_t)vertexCount * b.stride;
    // Advances by the real number written rather than the estimate, leaving no gap before the next
    // mesh.
    b.indexWrite += written;
    b.vertexCount += vertexCount;
    b.indexCount += written;
    return ++b.meshCount;
}

// Sprite indices are stored one for one, without the quad or line strip conversion, so the batch's
// topology has to suit them as they are.
int GfxDevice::DynamicBatchSprite(const Matrix4x4f& matrix, const void* spriteVertices, uint32_t vertexCount, const uint16_t* indices,
                                  uint32_t indexCount, uint32_t packedColor)
{
    DynamicBatch& b = g_Dynamic;
    // The empty cases are tested first, so a sprite with nothing to draw does not log a full
    // batch.
    if (spriteVertices == nullptr || indices == nullptr || indexCount == 0 || !DynamicBatchFits(vertexCount, indexCount))
        return b.meshCount;
    // The packed colour's bytes are r, g, b, a in memory order.
    uint8_t bytes[4];
    std::memcpy(bytes, &packedColor, sizeof(bytes));
    const ColorRGBA32 color(bytes[0], bytes[1], bytes[2], bytes[3]);
    TransformBatchVertices(b.vertexWrite, b.indexWrite, b.channelMask, matrix, spriteVertices, 0, indices, indexCount, vertexCount,
                           b.vertexCount, color);
    b.vertexWrite += (size_t)vertexCount * b.stride;
    b.indexWrite += indexCount;
    b.vertexCount += vertexCount;
    b.indexCount += indexCount;
    return ++b.meshCount;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatch& b = g_Dynamic;
    if (b.haveChunk)
    {
        DynamicVBO& chunk = GetDynamicVBO();
        // Gives the chunk the counts really used, which may be well below what was reserved, and
        // does so before the draw.
        chunk.ReleaseChunk(b.vertexCount, b.indexCount);
        // The vertices were transformed when they were added. Any other world matrix would
        // transform them a second time.
        SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
        chunk.DrawChunk(b.channels);
        // Closes the batch: further meshes are refused until the next begin.
        b.haveChunk = false;
    }
    AddBatchStats(m_Stats, DrawnTopology(b.topology), b.indexCount, b.vertexCount, b.meshCount, b.startTicks);
}

// Records one batch that was not drawn through the begin and end calls here. It adds no batching
// time.
void GfxDevice::AddBatchingStats(int primitives, int vertices, int batchedMeshes)
{
    GfxDeviceStats::FrameCounters& frame = m_Stats.frame;
    frame.batches++;
    frame.batchedPrimitives += primitives;
    frame.batchedVertices += vertices;
    frame.batchedMeshes += batchedMeshes;
}

namespace
{
    // A regular dodecahedron of unit circumradius with one face up: the top ring, the two
    // middle rings (the lower one turned by 36 degrees) and the bottom ring.
    void DodecahedronVertices(float out[20][3])
    {
        const double pi = 3.14159265358979323846;
        const double sqrt5 = std::sqrt(5.0);
        // Both radii are for an edge length of 1, about 1.1135 to a face and 1.4013 to a corner.
        // Their ratio is the height of the top face on the unit sphere, about 0.7947, and the
        // upper middle ring lies at about 0.1876.
        const double inradius = std::sqrt((25.0 + 11.0 * sqrt5) / 10.0) / 2.0;
        const double circumradius = std::sqrt(3.0) * (1.0 + sqrt5) / 4.0;
        const double zTop = inradius / circumradius;
        const double zMiddle = zTop * (sqrt5 - 2.0);
        // Each row is height, ring radius and turn in degrees. The radius follows from the height,
        // because a point on the unit sphere at height z is sqrt(1 - z * z) from the axis.
        const double rings[4][3] = { { zTop, std::sqrt(1.0 - zTop * zTop), 0.0 },
                                     { zMiddle, std::sqrt(1.0 - zMiddle * zMiddle), 0.0 },
                                     { -zMiddle, std::sqrt(1.0 - zMiddle * zMiddle), 36.0 },
                                     { -zTop, std::sqrt(1.0 - zTop * zTop), 36.0 } };
        for (int ring = 0; ring < 4; ++ring)
            for (int k = 0; k < 5; ++k)
            {
                // Corners in a ring are 72 degrees apart. Ring 2 with k = 1 gives 72 + 36 = 108
                // degrees, stored as vertex 11.
                const double angle = (72.0 * k + rings[ring][2]) * pi / 180.0;
                out[ring * 5 + k][0] = (float)(rings[ring][1] * std::cos(angle));
                out[ring * 5 + k][1] = (float)(rings[ring][1] * std::sin(angle));
                out[ring * 5 + k][2] = (float)rings[ring][0];
            }
    }

    // The twelve pentagons as vertex numbers: top T0-4, upper middle U5-9, lower middle L10-14,
    // bottom B15-19; L_k lies between U_k and U_k+1.
    void DodecahedronFaces(int faces[12][5])
    {
        for (int k = 0; k < 5; ++k)
        {
            // The next corner around the ring, wrapping from 4 back to 0.
            const int n = (k + 1) % 5;
            faces[0][k] = k;
            faces[1][k] = 15 + (4 - k);
            // For k = 0 the upper face is 0, 1, 6, 10, 5 and the lower one 15, 10, 6, 11, 16; they
            // share the edge from 10 to 6. The direction of each list does not matter here, since
            // DrawShapeImmediate corrects it.
            const int upper[5] = { k, n, 5 + n, 10 + k, 5 + k };
            const int lower[5] = { 15 + k, 10 + k, 5 + n, 10 + n, 15 + n };
            std::memcpy(faces[2 + k], upper, sizeof(upper));
            std::memcpy(faces[7 + k], lower, sizeof(lower));
        }
    }
}

// Draws around the point x, y, z. For the cube, size is half the edge: at x = 5 with size 1 it
// spans 4 to 6. An unknown kind logs an error and draws nothing.
void GfxDevice::DrawShapeImmediate(float x, float y, float z, float size, int shapeKind)
{
    if (shapeKind == 0)
    {
        // Corners of each face counter-clockwise seen from outside: -z, +z, -x, +x, -y, +y.
        static const float kCube[24][3] = {
            { -1, -1, -1 }, { -1, 1, -1 }, { 1, 1, -1 }, { 1, -1, -1 }, { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 }, { -1, -1, -1 }, { -1, -1, 1 }, { -1, 1, 1 }, { -1, 1, -1 }, { 1, -1, -1 }, { 1, 1, -1 }, { 1, 1, 1 }, { 1, -1, 1 }, { -1, -1, -1 }, { 1, -1, -1 }, { 1, -1, 1 }, { -1, -1, 1 }, { -1, 1, -1 }, { -1, 1, 1 }, { 1, 1, 1 }, { 1, 1, -1 }
        };
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0, 0, 0);
        for (const auto& c : kCube)
            ImmediateVertex(x + c[0] * size, y + c[1] * size, z + c[2] * size);
        ImmediateEnd();
        return;
    }
    if (shapeKind == 1)
    {
        float v[20][3];
        int faces[12][5];
        DodecahedronVertices(v);
        DodecahedronFaces(faces);
        // Enlarges the unit shape until its faces, not its corners, lie at distance size: 0.79465
        // * 1.258408 is about 1. The sphere therefore touches every face from inside.
        const float radius = size * 1.258408f;
        ImmediateBegin(kPrimitiveTriangles);
        ImmediateNormal(0, 0, 0);
        for (auto& face : faces)
        {
            // Wind every pentagon outwards: its normal points away from the centre.
            const float* a = v[face[0]];
            const float* b = v[face[1]];
            const float* c = v[face[2]];
            const float e1[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
            const float e2[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
            const float n[3] = { e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0] };
            // The shape is centred on the origin here, so corner a also serves as the outward
            // direction. A negative dot product means the normal points inwards; swapping 1 with 4
            // and 2 with 3 reverses the order and keeps corner 0, turning 0, 1, 6, 10, 5 into 0,
            // 5, 10, 6, 1.
            if (n[0] * a[0] + n[1] * a[1] + n[2] * a[2] < 0.0f)
                for (int i = 0; i < 2; ++i)
                    std::swap(face[1 + i], face[4 - i]);
            for (int t = 0; t < 3; ++t)
            {
                // Splits the pentagon into a fan from its first corner: 0-1-2, 0-2-3 and 0-3-4.
                // The 12 faces give 36 triangles, or 108 vertices.
                const int corners[3] = { face[0], face[t + 1], face[t + 2] };
                for (int corner : corners)
                    ImmediateVertex(x + v[corner][0] * radius, y + v[corner][1] * radius, z + v[corner][2] * radius);
            }
        }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}

const char* const kInvalidGLBeginModeMessage = "Invalid mode for GL.Begin";

// On false the topology is left unwritten, so a caller must test the result before using it. Line
// strips, for example, have no accepted mode here.
bool GLBeginModeToTopology(int mode, GfxPrimitiveType& topology)
{
    switch (mode)
    {
        case 1: topology = kPrimitiveLines; return true;
        case 4: topology = kPrimitiveTriangles; return true;
        case 5: topology = kPrimitiveTriangleStripDeprecated; return true;
        case 7: topology = kPrimitiveQuads; return true;
        default: return false;
    }
}
