#include "Runtime/Canvas/CanvasBatching.h"
#include <algorithm>
#include <cmath>
#include <vector>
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

        struct SortKey
        {
            int depth;
            int index;
            int material;
            int texture;
        };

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

        int AlphaByte(float alpha)
        {
            float value = alpha * 255.0f + 0.5f;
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

    bool RenderEntriesOverlap(const UIRenderEntry& a, const UIRenderEntry& b)
    {
        return !(a.rectX + a.rectWidth < b.rectX || b.rectX + b.rectWidth < a.rectX || a.rectY + a.rectHeight < b.rectY ||
                 b.rectY + b.rectHeight < a.rectY);
    }

    void SortRenderEntries(const UIRenderEntry* entries, size_t count, dynamic_array<UIRenderEntry>& out)
    {
        std::vector<SortKey, stl_allocator<SortKey, kMemTempAlloc>> keys(count);
        for (size_t i = 0; i < count; i++)
        {
            int depth = 0;
            for (size_t j = 0; j < i; j++)
            {
                if (RenderEntriesOverlap(entries[i], entries[j]))
                    depth = std::max(depth, keys[j].depth + 1);
            }
            keys[i] = SortKey{ depth, (int)i, entries[i].material, entries[i].texture };
        }
        std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
            if (a.depth != b.depth)
                return a.depth < b.depth;
            if (a.material != b.material)
                return a.material < b.material;
            return a.texture < b.texture;
        });
        out.resize_uninitialized(0);
        for (const SortKey& key : keys)
            out.push_back(entries[key.index]);
    }

    void BuildBatchedMesh(const UIRenderEntry* entries, size_t count, float alpha, bool normals, bool positionUVs, CanvasBatchData& batches,
                          const char* ownerName)
    {
        batches.Clear();
        dynamic_array<UIRenderEntry> sorted(kMemTempAlloc);
        SortRenderEntries(entries, count, sorted);

        // Runs, keeping only what one mesh holds.
        std::vector<BatchRun, stl_allocator<BatchRun, kMemTempAlloc>> runs;
        std::vector<uint32_t, stl_allocator<uint32_t, kMemTempAlloc>> usedVertices(sorted.size(), 0);
        uint32_t total = 0;
        bool cut = false;
        for (size_t i = 0; i < sorted.size(); i++)
        {
            const UIRenderEntry& entry = sorted[i];
            if (entry.childCanvas)
            {
                runs.push_back(BatchRun{ 0, i, 1, false });
                continue;
            }
            uint32_t quads = entry.vertices != nullptr && entry.vertexCount > 0 ? (uint32_t)entry.vertexCount / 4 : 0;
            const uint32_t room = (kLargestBatchedVertexCount - total) / 4;
            if (quads > room)
            {
                quads = room;
                cut = true;
            }
            usedVertices[i] = quads * 4;
            total += quads * 4;
            BatchRun* last = runs.empty() ? nullptr : &runs.back();
            if (last != nullptr && last->isBatch && sorted[last->firstEntry].material == entry.material &&
                sorted[last->firstEntry].texture == entry.texture)
            {
                last->entryCount++;
                last->vertexCount += usedVertices[i];
            }
            else
            {
                runs.push_back(BatchRun{ usedVertices[i], i, 1, true });
            }
        }
        if (cut)
            ErrorString(Format("Canvas '%s' has more UI vertices than one batched mesh holds: only the first %u are drawn.", ownerName, kLargestBatchedVertexCount).c_str());

        Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode);
        mesh->SetHideFlags(kBatchedMeshHideFlags);
        mesh->SetName("BatchedMesh");
        batches.mesh = mesh;
        batches.meshID = mesh != nullptr ? mesh->GetInstanceID() : 0;

        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        dynamic_array<Vector2f> uvs(kMemTempAlloc);
        dynamic_array<Vector2f> positionUV(kMemTempAlloc);
        dynamic_array<Vector3f> normalValues(kMemTempAlloc);
        dynamic_array<Vector4f> tangentValues(kMemTempAlloc);
        positions.resize_uninitialized(total);
        colors.resize_uninitialized(total);
        uvs.resize_uninitialized(total);
        positionUV.resize_uninitialized(positionUVs ? total : 0);
        normalValues.resize_uninitialized(normals ? total : 0);
        tangentValues.resize_uninitialized(normals ? total : 0);
        // The mesh's box, taken on the way: NaN positions are left out, as the mesh's own
        // bounds leave them.
        float lowX = INFINITY, lowY = INFINITY, lowZ = INFINITY;
        float highX = -INFINITY, highY = -INFINITY, highZ = -INFINITY;
        const int alphaByte = AlphaByte(alpha);
        uint32_t k = 0;
        for (const BatchRun& run : runs)
        {
            if (!run.isBatch)
                continue;
            for (size_t e = run.firstEntry; e < run.firstEntry + run.entryCount; e++)
            {
                const UIRenderEntry& entry = sorted[e];
                const int entryAlpha = ((int)entry.color.a * (alphaByte + 1)) >> 8;
                const Vector3f normal = entry.matrix.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
                const Vector3f tangent = entry.matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
                for (uint32_t v = 0; v < usedVertices[e]; v++, k++)
                {
                    const UIVertex& vertex = entry.vertices[v];
                    const Vector3f position = entry.matrix.MultiplyPoint3(vertex.position);
                    positions[k] = position;
                    lowX = position.x < lowX ? position.x : lowX;
                    lowY = position.y < lowY ? position.y : lowY;
                    lowZ = position.z < lowZ ? position.z : lowZ;
                    highX = position.x > highX ? position.x : highX;
                    highY = position.y > highY ? position.y : highY;
                    highZ = position.z > highZ ? position.z : highZ;
                    ColorRGBA32 color = vertex.color;
                    color.r = Scale(color.r, entry.color.r);
                    color.g = Scale(color.g, entry.color.g);
                    color.b = Scale(color.b, entry.color.b);
                    color.a = Scale(color.a, entryAlpha);
                    colors[k] = color;
                    uvs[k] = vertex.uv;
                    if (positionUVs)
                        positionUV[k] = Vector2f(vertex.position.x, vertex.position.y);
                    if (normals)
                    {
                        normalValues[k] = normal;
                        tangentValues[k] = Vector4f(tangent.x, tangent.y, tangent.z, -1.0f);
                    }
                }
            }
        }

        // The sub-meshes come first, while the mesh has no vertices to take bounds over; each
        // takes its bounds once, when its indices are set below.
        mesh->SetSubMeshCount((uint32_t)runs.size());
        uint32_t channels = (1 << kChannelVertex) | (1 << kChannelColor) | (1 << kChannelTexCoord0);
        if (normals)
            channels |= (1 << kChannelNormal) | (1 << kChannelTangent);
        if (positionUVs)
            channels |= 1 << kChannelTexCoord1;
        mesh->ResizeVertices(total, channels);
        if (total != 0)
        {
            mesh->SetVertices(positions.data(), total);
            mesh->SetColors32(colors.data(), total);
            mesh->SetUV(0, uvs.data(), total);
            if (positionUVs)
                mesh->SetUV(1, positionUV.data(), total);
            if (normals)
            {
                mesh->SetNormals(normalValues.data(), total);
                mesh->SetTangents(tangentValues.data(), total);
            }
        }
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        uint32_t firstVertex = 0;
        for (size_t i = 0; i < runs.size(); i++)
        {
            const uint32_t firstQuad = firstVertex / 4;
            const uint32_t quadCount = runs[i].vertexCount / 4;
            indices.resize_uninitialized((size_t)quadCount * 6);
            for (uint32_t q = 0; q < quadCount; q++)
            {
                const uint16_t base = (uint16_t)((firstQuad + q) * 4);
                uint16_t* corners = indices.data() + (size_t)q * 6;
                corners[0] = base;
                corners[1] = (uint16_t)(base + 1);
                corners[2] = (uint16_t)(base + 2);
                corners[3] = (uint16_t)(base + 2);
                corners[4] = (uint16_t)(base + 3);
                corners[5] = base;
            }
            mesh->SetIndices(indices.data(), (uint32_t)indices.size(), (uint32_t)i, kPrimitiveTriangles, Mesh::kIndices16Bit);
            firstVertex += runs[i].vertexCount;
        }
        // What a recalculation would give: the sub-meshes have theirs already.
        const Vector3f low(lowX, lowY, lowZ), high(highX, highY, highZ);
        mesh->SetBounds(total != 0 ? AABB((low + high) * 0.5f, (high - low) * 0.5f) : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)));
        mesh->SetChannelsDirty(channels, true);

        const ShaderLab::FastPropertyName mainTexture("_MainTex");
        for (const BatchRun& run : runs)
        {
            const UIRenderEntry& first = sorted[run.firstEntry];
            batches.materials.push_back(run.isBatch ? first.material : 0);
            MaterialPropertyBlock* block = nullptr;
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
        batches.alpha = alpha;
    }
}
