/*
 * Turns a canvas's UI entries into one mesh whose sub-meshes are the batches, in drawing order.
 * SortKeysOf gives an entry a depth from the earlier entries its rect overlaps and sorts by it;
 * SortRenderEntries hands that order out as copies, while BuildBatchedMesh walks it through
 * pointers. BuildBatchedMesh first gathers neighbouring entries into runs and settles how many
 * vertices of each are kept, then sizes the mesh, writes vertices and bounds together, and last
 * fills the per-batch lists. CanvasBatchData owns the mesh and the property blocks, and a new
 * build clears it first.
 */
#include "Runtime/Canvas/CanvasBatching.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/SimdFloat4.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/VertexData/VertexData.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/Texture.h"

namespace UI
{
    namespace
    {
        const int kBatchedMeshHideFlags = 13;
        // Whole quads of what a mesh holds: 65532.
        const uint32_t kLargestBatchedVertexCount = Mesh::kMaxVertexCount / 4 * 4;

        // What the sort compares, plus the way back to the entry. The index takes no part in the
        // comparison: an overlap puts the later entry at least one deeper, so entries of equal
        // depth do not overlap and may come out in either order.
        struct SortKey
        {
            int depth;
            int index;
            int material;
            int texture;
        };

        // Neighbours in the sorted order that become one sub-mesh. firstEntry counts in that
        // order, not in the caller's array; vertexCount is what is left after the cut and may be
        // 0. isBatch is false for a child canvas, whose run has one entry and no vertices.
        struct BatchRun
        {
            uint32_t vertexCount;
            size_t firstEntry;
            size_t entryCount;
            bool isBatch;
        };

        // (c × (f + 1)) >> 8: 255 keeps the channel, 0 clears it.
        uint8_t Scale(uint8_t value, int factor)
        {
            return (uint8_t)(((int)value * (factor + 1)) >> 8);
        }

        // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The mask keeps the low eight
        // bits, so the result stays in the 0 to 255 that Scale's shift expects of a factor.
        int AlphaByte(float alpha)
        {
            float value = alpha * 255.0f + 0.5f;
            // The cast cuts towards zero, so a negative value first loses almost one to be rounded
            // downwards like a positive one.
            if (value < 0.0f)
                value -= 0.99999994f;
            return (int)value & 255;
        }
    }

    CanvasBatchData::CanvasBatchData()
        : materials(kMemDynamicArray)
        , propertyBlocks(kMemDynamicArray)
        , childCanvas(kMemDynamicArray)
    {
    }

    CanvasBatchData::~CanvasBatchData()
    {
        Clear();
    }

    void CanvasBatchData::Clear()
    {
        // The pointer is only compared until the ID lookup proves that it still names a live
        // object; a mesh destroyed elsewhere is then just forgotten instead of destroyed twice.
        if (mesh != nullptr && FindObjectByInstanceID(meshID) == mesh)
            DestroySingleObject(mesh);
        mesh = nullptr;
        meshID = 0;
        for (MaterialPropertyBlock* block : propertyBlocks)
            DUROZ_DELETE(block, kMemDynamicArray);
        propertyBlocks.clear();
        materials.clear();
        childCanvas.clear();
    }

    // Written as "not strictly apart" so that equal edges count as overlap: x ranges 0 to 1 and 1
    // to 2 overlap because 1 < 1 is false. SortKeysOf holds the same test in a packed and a scalar
    // form, so the three have to change together.
    bool RenderEntriesOverlap(const UIRenderEntry& a, const UIRenderEntry& b)
    {
        return !(a.rectX + a.rectWidth < b.rectX || b.rectX + b.rectWidth < a.rectX || a.rectY + a.rectHeight < b.rectY ||
                 b.rectY + b.rectHeight < a.rectY);
    }

    namespace
    {
        typedef std::vector<SortKey, stl_allocator<SortKey, kMemTempAlloc>> SortKeys;
        typedef int32_t int4 __attribute__((vector_size(16)));

        // The keys in drawing order. Each entry's rect edges are taken once into rows of their
        // own, so that the overlap test of every pair reads four packed floats per earlier
        // entry; an edge is the same sum the test of two entries takes.
        void SortKeysOf(const UIRenderEntry* entries, size_t count, SortKeys& keys)
        {
            // One allocation holds four rows of count floats: left, right, bottom and top.
            std::vector<float, stl_allocator<float, kMemTempAlloc>> edges(count * 4);
            std::vector<int, stl_allocator<int, kMemTempAlloc>> depths(count);
            float* left = edges.data();
            float* right = left + count;
            float* bottom = right + count;
            float* top = bottom + count;
            for (size_t i = 0; i < count; i++)
            {
                left[i] = entries[i].rectX;
                right[i] = entries[i].rectX + entries[i].rectWidth;
                bottom[i] = entries[i].rectY;
                top[i] = entries[i].rectY + entries[i].rectHeight;
            }
            keys.resize(count);
            // Entries are taken in the order given, so the depths of all earlier ones are final
            // when entry i reads them. The work grows with the square of the count.
            for (size_t i = 0; i < count; i++)
            {
                // Four earlier entries a step, without branches.
                const float l = left[i], r = right[i], b = bottom[i], t = top[i];
                const float4 l4 = SplatFloat4(l), r4 = SplatFloat4(r), b4 = SplatFloat4(b), t4 = SplatFloat4(t);
                int4 deepest = { 0, 0, 0, 0 };
                size_t j = 0;
                // Stops at the last whole group of four before i: for i = 10 it handles 0 to 7 and
                // leaves 8 and 9 to the scalar loop, so no lane reads a depth that is not yet set.
                for (; j + 4 <= i; j += 4)
                {
                    int4 earlier;
                    std::memcpy(&earlier, depths.data() + j, sizeof(earlier));
                    // A comparison yields all ones in a lane where it holds, so a lane of apart is
                    // all ones when the rects are apart and zero when they overlap.
                    const int4 apart = (r4 < LoadFloat4(left + j)) | (LoadFloat4(right + j) < l4) | (t4 < LoadFloat4(bottom + j)) |
                        (LoadFloat4(top + j) < b4);
                    // Overlapped lanes keep the earlier depth plus one and the others become 0,
                    // which cannot raise the maximum.
                    const int4 over = (earlier + 1) & ~apart;
                    deepest = over > deepest ? over : deepest;
                }
                int depth = std::max(std::max(deepest[0], deepest[1]), std::max(deepest[2], deepest[3]));
                for (; j < i; j++)
                {
                    if (!(r < left[j] || right[j] < l || t < bottom[j] || top[j] < b))
                        depth = std::max(depth, depths[j] + 1);
                }
                depths[i] = depth;
                keys[i] = SortKey{ depth, (int)i, entries[i].material, entries[i].texture };
            }
            // Depth comes first because it carries the drawing order; material and texture only
            // bring equals together within one depth, where moving entries past each other breaks
            // no overlap.
            std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
                if (a.depth != b.depth)
                    return a.depth < b.depth;
                if (a.material != b.material)
                    return a.material < b.material;
                return a.texture < b.texture;
            });
        }
    }

    // Replaces what out held. The entries must not lie in out itself, since it is emptied and
    // refilled while they are still being read.
    void SortRenderEntries(const UIRenderEntry* entries, size_t count, dynamic_array<UIRenderEntry>& out)
    {
        SortKeys keys;
        SortKeysOf(entries, count, keys);
        out.resize_uninitialized(0);
        for (const SortKey& key : keys)
            out.push_back(entries[key.index]);
    }

    // The entries and their vertex arrays must stay in place until this returns, as they are read
    // through pointers. A count of 0 still makes a mesh, with no vertices and no sub-meshes.
    void BuildBatchedMesh(const UIRenderEntry* entries, size_t count, float alpha, bool normals, bool positionUVs, CanvasBatchData& batches,
                          const char* ownerName)
    {
        batches.Clear();
        // The entries are read in sorted order where they lie.
        SortKeys keys;
        SortKeysOf(entries, count, keys);
        std::vector<const UIRenderEntry*, stl_allocator<const UIRenderEntry*, kMemTempAlloc>> sorted(count);
        for (size_t i = 0; i < count; i++)
            sorted[i] = &entries[keys[i].index];

        // Runs, keeping only what one mesh holds.
        std::vector<BatchRun, stl_allocator<BatchRun, kMemTempAlloc>> runs;
        // Vertices kept per sorted entry. Child canvases keep the initial 0.
        std::vector<uint32_t, stl_allocator<uint32_t, kMemTempAlloc>> usedVertices(count, 0);
        uint32_t total = 0;
        bool cut = false;
        for (size_t i = 0; i < count; i++)
        {
            const UIRenderEntry& entry = *sorted[i];
            if (entry.childCanvas)
            {
                // A run of its own also ends the one before it, so entries on either side of a
                // child canvas do not merge across it.
                runs.push_back(BatchRun{ 0, i, 1, false });
                continue;
            }
            // The division drops vertices that do not fill a quad: 7 vertices give one quad. Null
            // or empty input gives none, yet the entry still takes part in the runs below.
            uint32_t quads = entry.vertices != nullptr && entry.vertexCount > 0 ? (uint32_t)entry.vertexCount / 4 : 0;
            // total is a multiple of four and never exceeds the limit, so the subtraction cannot
            // wrap. After 16000 quads (64000 vertices) there is room for (65532 - 64000) / 4 = 383
            // more.
            const uint32_t room = (kLargestBatchedVertexCount - total) / 4;
            if (quads > room)
            {
                quads = room;
                cut = true;
            }
            usedVertices[i] = quads * 4;
            total += quads * 4;
            BatchRun* last = runs.empty() ? nullptr : &runs.back();
            // Only the latest run is considered, since joining an older one would draw the entry
            // too early. Depth is not compared: an entry over another of the same material and
            // texture may share its run, because its quads come later in the indices.
            if (last != nullptr && last->isBatch && sorted[last->firstEntry]->material == entry.material &&
                sorted[last->firstEntry]->texture == entry.texture)
            {
                last->entryCount++;
                last->vertexCount += usedVertices[i];
            }
            else
            {
                runs.push_back(BatchRun{ usedVertices[i], i, 1, true });
            }
        }
        // Reported after the loop, so several shortened entries still give one message.
        if (cut)
            ErrorString(Format("Canvas '%s' has more UI vertices than one batched mesh holds: only the first %u are drawn.", ownerName, kLargestBatchedVertexCount).c_str());

        Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode);
        mesh->SetHideFlags(kBatchedMeshHideFlags);
        mesh->SetName("BatchedMesh");
        batches.mesh = mesh;
        batches.meshID = mesh != nullptr ? mesh->GetInstanceID() : 0;

        // The vertices go straight into the new mesh's storage.
        uint32_t channels = (1 << kChannelVertex) | (1 << kChannelColor) | (1 << kChannelTexCoord0);
        if (normals)
            channels |= (1 << kChannelNormal) | (1 << kChannelTangent);
        if (positionUVs)
            channels |= 1 << kChannelTexCoord1;
        mesh->ResizeVertices(total, channels);
        VertexData& data = *mesh->GetVertexDataForWriting();
        const StrideIteratorOf<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kChannelVertex);
        const StrideIteratorOf<ColorRGBA32> colors = data.MakeStrideIterator<ColorRGBA32>(kChannelColor);
        const StrideIteratorOf<Vector2f> uvs = data.MakeStrideIterator<Vector2f>(kChannelTexCoord0);
        // These three are made whether or not their channel was asked for, so the loop below
        // writes through them only under the same flags.
        const StrideIteratorOf<Vector2f> positionUV = data.MakeStrideIterator<Vector2f>(kChannelTexCoord1);
        const StrideIteratorOf<Vector3f> normalValues = data.MakeStrideIterator<Vector3f>(kChannelNormal);
        const StrideIteratorOf<Vector4f> tangentValues = data.MakeStrideIterator<Vector4f>(kChannelTangent);
        // Quad q over the whole index data is (4q, 4q+1, 4q+2, 4q+2, 4q+3, 4q).
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.resize_uninitialized((size_t)total / 4 * 6);
        for (uint32_t q = 0; q < total / 4; q++)
        {
            // The last possible quad is 16382, with base 65528 and last corner 65531, so the
            // 16-bit casts lose nothing.
            const uint16_t base = (uint16_t)(q * 4);
            uint16_t* corners = indices.data() + (size_t)q * 6;
            corners[0] = base;
            corners[1] = (uint16_t)(base + 1);
            corners[2] = (uint16_t)(base + 2);
            corners[3] = (uint16_t)(base + 2);
            corners[4] = (uint16_t)(base + 3);
            corners[5] = base;
        }

        // Each run's sub-mesh holds its quads, with the vertex range they span and the box the
        // mesh itself would take over its indices; the mesh's box is that of all the vertices in
        // order. Both are taken while the vertices are written: the run's vertices in order give
        // its indices' box too unless a coordinate is -0 (their order then decides a zero's
        // sign), and a NaN needs them one by one.
        const AABB none(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        auto boxOf = [](const MinMaxBox& box) { return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f); };
        const uint8_t* positionBytes = reinterpret_cast<const uint8_t*>(positions.pointer);
        dynamic_array<SubMesh> subMeshes(kMemTempAlloc);
        subMeshes.resize_uninitialized(runs.size());
        MinMaxBox whole;
        const int alphaByte = AlphaByte(alpha);
        uint32_t k = 0;
        for (size_t i = 0; i < runs.size(); i++)
        {
            const BatchRun& run = runs[i];
            SubMesh& subMesh = subMeshes[i];
            const uint32_t firstVertex = k;
            // Four vertices make six indices of two bytes each: a run starting at vertex 4 starts
            // at byte 12.
            subMesh.firstByte = firstVertex / 4 * 6 * 2;
            subMesh.indexCount = run.vertexCount / 4 * 6;
            subMesh.topology = kPrimitiveTriangles;
            subMesh.firstVertex = run.vertexCount != 0 ? firstVertex : 0;
            subMesh.vertexCount = run.vertexCount;
            subMesh.localAABB = none;
            // Such a run still keeps its sub-mesh, so that sub-mesh i and batch i stay the same
            // thing; k need not move, as it has no vertices.
            if (!run.isBatch || run.vertexCount == 0)
                continue;
            MinMaxBoxPass pass((MinMaxBox()));
            for (size_t e = run.firstEntry; e < run.firstEntry + run.entryCount; e++)
            {
                const UIRenderEntry& entry = *sorted[e];
                const Float4Columns matrix = LoadColumns(entry.matrix.GetPtr());
                const int red = entry.color.r, green = entry.color.g, blue = entry.color.b;
                // The canvas alpha is folded into the entry's alpha once, and the vertices are
                // scaled by the result: 255 at canvas alpha 128 gives 255 × 129 >> 8 = 128.
                const int entryAlpha = ((int)entry.color.a * (alphaByte + 1)) >> 8;
                // Directions leave out the matrix's translation. They are the same for all
                // vertices of the entry and are not normalised here.
                const Vector3f normal = entry.matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
                const Vector3f tangent = entry.matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
                const UIVertex* in = entry.vertices;
                const uint32_t used = usedVertices[e];
                for (uint32_t v = 0; v < used; v++, k++)
                {
                    const UIVertex& vertex = in[v];
                    // The columns' sums in MultiplyPoint3's order.
                    const float4 position = matrix.c0 * SplatFloat4(vertex.position.x) + matrix.c1 * SplatFloat4(vertex.position.y) +
                        matrix.c2 * SplatFloat4(vertex.position.z) + matrix.c3;
                    StoreFloat3(&positions[k].x, position);
                    pass.Take(position);
                    ColorRGBA32 color = vertex.color;
                    color.r = Scale(color.r, red);
                    color.g = Scale(color.g, green);
                    color.b = Scale(color.b, blue);
                    color.a = Scale(color.a, entryAlpha);
                    colors[k] = color;
                    uvs[k] = vertex.uv;
                    // Taken before the matrix, so this channel holds the entry's own coordinates.
                    if (positionUVs)
                        positionUV[k] = Vector2f(vertex.position.x, vertex.position.y);
                    if (normals)
                    {
                        normalValues[k] = normal;
                        tangentValues[k] = Vector4f(tangent.x, tangent.y, tangent.z, -1.0f);
                    }
                }
            }
            MinMaxBox inOrder, byIndex;
            const bool ordered = pass.Finish(inOrder);
            // The fallback reads back the positions just stored in the mesh, so it has to follow
            // the vertex loop.
            if (!ordered)
                EncapsulatePoints(inOrder, positionBytes + (size_t)firstVertex * positions.stride, (size_t)positions.stride, run.vertexCount);
            // The indices 0, 1, 2, 2, 3, 0 visit a quad's first corner again at the end, which the
            // plain vertex order does not. The indices count from the start of the mesh, hence the
            // unshifted positions.
            if (ordered && !pass.HadNegativeZero())
                byIndex = inOrder;
            else
                EncapsulateIndexedPoints(byIndex, positionBytes, (size_t)positions.stride, total, indices.data() + subMesh.firstByte / 2,
                                         subMesh.indexCount);
            subMesh.localAABB = boxOf(byIndex);
            // Grown from the box in vertex order, not from byIndex, because the mesh's own box is
            // taken that way.
            whole.m_Min = Min(whole.m_Min, inOrder.m_Min);
            whole.m_Max = Max(whole.m_Max, inOrder.m_Max);
        }
        mesh->SetSubMeshes(subMeshes.data(), (uint32_t)subMeshes.size(), indices.data(), (uint32_t)indices.size(), total != 0 ? boxOf(whole) : none,
                           channels);

        const ShaderLab::FastPropertyName mainTexture("_MainTex");
        // The three lists grow together, one element per run, so that one batch number serves them
        // and the sub-mesh.
        for (const BatchRun& run : runs)
        {
            const UIRenderEntry& first = *sorted[run.firstEntry];
            batches.materials.push_back(run.isBatch ? first.material : 0);
            MaterialPropertyBlock* block = nullptr;
            // The texture is looked up by ID at each build. An ID that finds nothing, or finds an
            // object that is no texture, leaves the block null and the batch is still kept.
            Object* object = run.isBatch && first.texture != 0 ? InstanceIDToObjectThreadSafe(first.texture) : nullptr;
            Texture* texture = object != nullptr && object->IsDerivedFrom<Texture>() ? static_cast<Texture*>(object) : nullptr;
            if (texture != nullptr)
            {
                block = DUROZ_NEW(MaterialPropertyBlock, kMemDynamicArray)(kMemDynamicArray);
                block->AddTexture(mainTexture, texture->GetDimension(), texture->GetTextureID());
            }
            batches.propertyBlocks.push_back(block);
            batches.childCanvas.push_back(!run.isBatch);
        }
        // The alpha now baked into the vertex colours; Clear leaves this field as it is.
        batches.alpha = alpha;
    }
}
