#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ObjectScale.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
// The renderers' inline slot answers: seeing them, the compiler checks for the common kinds
// before calling through the table.
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

int GetLODFadeKeyword()
{
    static const int keyword = CreateShaderKeyword("ENABLE_LOD_FADE");
    return keyword;
}

namespace RenderLoopDetail
{
    // -1 when a draws first, 1 when b does, 0 when the key does not decide.
    template<class T>
    int Ascending(T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    int CompareDistance(float a, float b, bool ascending) { return CompareRenderDistance(a, b, ascending); }

    int ShaderID(const RenderObjectData& o) { return o.shader != nullptr ? o.shader->GetInstanceID() : 0; }
    int MaterialID(const RenderObjectData& o) { return o.material != nullptr ? o.material->GetInstanceID() : 0; }

    int CompareForward(const RenderObjectData& a, const RenderObjectData& b, uint32_t da, uint32_t db, bool opaque)
    {
        int c = 0;
        if (!opaque && (c = CompareDistance(a.distance, b.distance, true)) != 0)
            return c;
        if ((c = Ascending((db & kForwardFirstPassBit) != 0, (da & kForwardFirstPassBit) != 0)) != 0)
            return c;
        if ((c = Ascending(a.lightmapIndex, b.lightmapIndex)) != 0)
            return c;
        if ((c = Ascending(b.staticBatchIndex, a.staticBatchIndex)) != 0)
            return c;
        if (a.staticBatchIndex == 0 && b.staticBatchIndex == 0 && (c = Ascending(a.materialIndex, b.materialIndex)) != 0)
            return c;
        if ((c = Ascending(ShaderID(a), ShaderID(b))) != 0)
            return c;
        if ((c = Ascending(MaterialID(a), MaterialID(b))) != 0)
            return c;
        if ((c = Ascending(da & kPassIndexMask, db & kPassIndexMask)) != 0)
            return c;
        return opaque ? CompareDistance(a.distance, b.distance, false) : 0;
    }

    int CompareVertex(const RenderObjectData& a, const RenderObjectData& b, uint32_t da, uint32_t db, bool opaque)
    {
        int c = 0;
        if (!opaque && (c = CompareDistance(a.distance, b.distance, true)) != 0)
            return c;
        if ((c = Ascending((db & kVertexFirstPassBit) != 0, (da & kVertexFirstPassBit) != 0)) != 0)
            return c;
        if ((c = Ascending(a.lightmapIndex, b.lightmapIndex)) != 0)
            return c;
        if ((c = Ascending(a.staticBatchIndex, b.staticBatchIndex)) != 0)
            return c;
        if (a.staticBatchIndex == 0 && b.staticBatchIndex == 0 && (c = Ascending(a.materialIndex, b.materialIndex)) != 0)
            return c;
        if ((c = Ascending(MaterialID(a), MaterialID(b))) != 0)
            return c;
        if ((c = Ascending(da & kPassIndexMask, db & kPassIndexMask)) != 0)
            return c;
        return opaque ? CompareDistance(a.distance, b.distance, false) : 0;
    }

    Duroz::Material* ResolveSlotMaterial(const BaseRenderer& renderer, int slot)
    {
        Duroz::Material* material = renderer.GetMaterial(slot).Resolve();
        return material != nullptr ? material : Duroz::Material::GetBuiltinDiffuseMaterial();
    }

    // The replacement sub-shader whose tag value equals the material shader's; -1 for none.
    int MatchReplacementSubShader(const Shader& materialShader, const Shader& replacement, int tagID)
    {
        const ShaderLab::RuntimeShader* own = materialShader.GetRuntimeShader();
        if (own == nullptr)
            return -1;
        const int32_t value = own->GetTag(tagID, true);
        if (value == -1)
            return -1;
        return replacement.FindSubShaderWithTag(tagID, value);
    }
}

using namespace RenderLoopDetail;

RenderLoop::RenderLoop(Camera& owningCamera)
    : camera(&owningCamera)
    , cullResults(nullptr)
    , shadowCullData(nullptr)
    , worldToCamera(Matrix4x4f::identity)
    , renderRect(0.0f, 0.0f, 0.0f, 0.0f)
    , cameraPosition(0.0f, 0.0f, 0.0f)
    , orthographicSort(false)
    , queueMin(kQueueIndexMin)
    , queueMax(kGeometryQueueIndexMax + 1)
    , owner(this)
    , objectLists{ RenderObjectDataContainer(kMemDynamicArray), RenderObjectDataContainer(kMemDynamicArray) }
    , temporaryTextures(kMemDynamicArray)
{
}

void RenderLoop::PrepareFrame()
{
    worldToCamera = camera->GetWorldToCameraMatrix();
    RenderTexture* current = camera->GetCurrentTargetTexture();
    if (current != nullptr && current != camera->GetTargetTexture())
        renderRect = Rectf(0.0f, 0.0f, (float)current->GetWidth(), (float)current->GetHeight());
    else
        renderRect = camera->GetPixelRect();
    cameraPosition = camera->GetPosition();
    const int sortMode = camera->GetTransparencySortMode();
    orthographicSort = sortMode == 2 ? true : (sortMode == 1 ? false : camera->GetOrthographic());
    objectLists[kOpaqueList].resize_uninitialized(0);
    objectLists[kTransparentList].resize_uninitialized(0);
    temporaryTextures.resize_uninitialized(0);
}

void RenderLoop::AddTemporaryTexture(RenderTexture* texture)
{
    temporaryTextures.push_back(texture);
}

void RenderLoop::ReleaseTemporaryTextures()
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    for (RenderTexture* texture : temporaryTextures)
        pool.ReleaseTemporary(texture);
    temporaryTextures.resize_uninitialized(0);
    ShaderLab::ReleaseGrabTextures();
}

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return DUROZ_NEW(RenderLoop, kMemRenderer)(camera);
}

void DeleteRenderLoop(RenderLoop* loop)
{
    if (loop != nullptr)
        DUROZ_DELETE(loop, kMemRenderer);
}

// NaN counted equal to everything would break the strict weak order std::sort relies on.
int CompareRenderDistance(float a, float b, bool ascending)
{
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return ascending ? Ascending(a, b) : Ascending(b, a);
}

float GetLODFade(const VisibleRenderer& node)
{
    float fade = 0.0f;
    std::memcpy(&fade, &node.reserved, sizeof(fade));
    return fade;
}

void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale)
{
    SetObjectScaleAndLODFade(device, lodFade, inverseScale, GetLODFadeKeyword());
}

void SetWorldTransform(GfxDevice& device, const Matrix4x4f& worldMatrix, int transformType)
{
    device.SetWorldMatrixAndType(worldMatrix, transformType);
}

bool RenderPassRecordOrder::operator()(const RenderPassRecord& ra, const RenderPassRecord& rb) const
{
    const RenderObjectData& a = m_Objects[ra.objectIndex];
    const RenderObjectData& b = m_Objects[rb.objectIndex];
    int c = 0;
    if ((c = CompareSortingLayerAndOrder(a.sortingKey, b.sortingKey)) != 0 || (c = Ascending(a.queue, b.queue)) != 0)
        return c < 0;
    const bool opaque = m_Kind == kForwardOpaque || m_Kind == kVertexOpaque;
    if (m_Kind == kForwardOpaque || m_Kind == kForwardTransparent)
        c = CompareForward(a, b, ra.data, rb.data, opaque);
    else
        c = CompareVertex(a, b, ra.data, rb.data, opaque);
    if (c != 0)
        return c < 0;
    return ra.objectIndex < rb.objectIndex;
}

namespace RenderLoopDetail
{
    // The fields of one record that the order compares before the distance (head) and after it
    // (tail), each turned so that a smaller value draws first. An opaque list compares them all
    // before its distance: there the head holds every field and the tail is empty.
    struct SortFields
    {
        enum
        {
            kMaxFields = 10
        };
        int64_t values[kMaxFields];
        int count;

        bool operator==(const SortFields& other) const
        {
            return count == other.count && std::memcmp(values, other.values, sizeof(int64_t) * (size_t)count) == 0;
        }
        bool operator<(const SortFields& other) const
        {
            return std::lexicographical_compare(values, values + count, other.values, other.values + other.count);
        }
    };

    void GetSortFields(RenderPassRecordOrder::Kind kind, const RenderPassRecord& record, const RenderObjectDataContainer& objects, SortFields& head,
                       SortFields& tail)
    {
        const RenderObjectData& o = objects[record.objectIndex];
        const bool forward = kind == RenderPassRecordOrder::kForwardOpaque || kind == RenderPassRecordOrder::kForwardTransparent;
        const bool opaque = kind == RenderPassRecordOrder::kForwardOpaque || kind == RenderPassRecordOrder::kVertexOpaque;
        head.count = tail.count = 0;
        head.values[head.count++] = SortingLayerOf(o.sortingKey);
        head.values[head.count++] = SortingOrderOf(o.sortingKey);
        head.values[head.count++] = o.queue;
        SortFields& rest = opaque ? head : tail;
        const uint32_t firstPass = forward ? kForwardFirstPassBit : kVertexFirstPassBit;
        rest.values[rest.count++] = (record.data & firstPass) != 0 ? 0 : 1;
        rest.values[rest.count++] = o.lightmapIndex;
        rest.values[rest.count++] = forward ? -(int64_t)o.staticBatchIndex : (int64_t)o.staticBatchIndex;
        // Equal batches decide here: the material slot counts only between unbatched objects.
        rest.values[rest.count++] = o.staticBatchIndex == 0 ? o.materialIndex : 0;
        if (forward)
            rest.values[rest.count++] = ShaderID(o);
        rest.values[rest.count++] = MaterialID(o);
        rest.values[rest.count++] = record.data & kPassIndexMask;
    }

    // The distance as an unsigned number in draw order (flip: 0 for ascending, all bits for
    // descending); NaN after every number, -0 as 0.
    inline uint32_t DistanceKey(float distance, uint32_t flip)
    {
        uint32_t bits;
        std::memcpy(&bits, &distance, sizeof(bits));
        const uint32_t magnitude = bits & 0x7FFFFFFFu;
        if (magnitude == 0)
            bits = 0;
        // Negative numbers turned whole, the others above them.
        const uint32_t key = (bits ^ ((uint32_t)((int32_t)bits >> 31) | 0x80000000u)) ^ flip;
        return magnitude > 0x7F800000u ? 0xFFFFFFFFu : key;
    }

    // Every key's digits of DigitBits from bit lowBits on, Passes of them, counted at once.
    template<int DigitBits, int Passes>
    void CountDigits(const uint64_t* keys, size_t count, int lowBits, uint32_t (*counts)[1 << DigitBits])
    {
        const uint64_t mask = (1u << DigitBits) - 1;
        for (size_t i = 0; i < count; i++)
        {
            const uint64_t key = keys[i] >> lowBits;
            for (int d = 0; d < Passes; d++)
                counts[d][(key >> (DigitBits * d)) & mask]++;
        }
    }

    // Sorts keys into ascending order of their bits [lowBits, highBits): least significant digit
    // first, passing over the digits that all keys share. Each pass keeps the order of keys equal
    // in its digit, so keys equal in those bits keep the order they came in; a position held in
    // the low bits needs no pass of its own. Keys made of ranks, distances and positions leave
    // most digits varying, where this beats comparison sorting by the comparisons it does not
    // make. The passes go back and forth between keys and scratch: returns the one that holds
    // the result.
    template<int DigitBits>
    uint64_t* RadixSortKeysBy(uint64_t* keys, uint64_t* scratch, size_t count, int lowBits, int highBits)
    {
        constexpr int kBuckets = 1 << DigitBits;
        constexpr int kMaxPasses = (64 + DigitBits - 1) / DigitBits;
        const int passes = highBits > lowBits ? (highBits - lowBits + DigitBits - 1) / DigitBits : 0;
        uint32_t counts[kMaxPasses][kBuckets];
        std::memset(counts, 0, sizeof(counts[0]) * (size_t)passes);
        switch (passes)
        {
            case 1: CountDigits<DigitBits, 1>(keys, count, lowBits, counts); break;
            case 2: CountDigits<DigitBits, 2>(keys, count, lowBits, counts); break;
            case 3: CountDigits<DigitBits, 3>(keys, count, lowBits, counts); break;
            case 4: CountDigits<DigitBits, 4>(keys, count, lowBits, counts); break;
            case 5: CountDigits<DigitBits, 5>(keys, count, lowBits, counts); break;
            case 6: CountDigits<DigitBits, 6>(keys, count, lowBits, counts); break;
            case 7:
                if constexpr (kMaxPasses >= 7)
                    CountDigits<DigitBits, 7>(keys, count, lowBits, counts);
                break;
            case 8:
                if constexpr (kMaxPasses >= 8)
                    CountDigits<DigitBits, 8>(keys, count, lowBits, counts);
                break;
            default: break;
        }
        uint64_t* from = keys;
        uint64_t* to = scratch;
        for (int pass = 0; pass < passes; pass++)
        {
            const int shift = lowBits + DigitBits * pass;
            uint32_t* digit = counts[pass];
            if (digit[(from[0] >> shift) & (kBuckets - 1)] == count)
                continue;
            uint32_t offset = 0;
            for (int d = 0; d < kBuckets; d++)
            {
                const uint32_t n = digit[d];
                digit[d] = offset;
                offset += n;
            }
            for (size_t i = 0; i < count; i++)
            {
                const uint64_t key = from[i];
                to[digit[(key >> shift) & (kBuckets - 1)]++] = key;
            }
            std::swap(from, to);
        }
        return from;
    }

    // Wider digits save passes over long lists and cost more counters to clear and add up: the
    // digit width of fewer steps, a pass costing some ten steps per key and two per counter.
    uint64_t* RadixSortKeys(uint64_t* keys, uint64_t* scratch, size_t count, int lowBits, int highBits)
    {
        const int bits = highBits > lowBits ? highBits - lowBits : 0;
        const size_t narrow = (size_t)((bits + 7) / 8) * (10 * count + 2 * 256);
        const size_t wide = (size_t)((bits + 10) / 11) * (10 * count + 2 * 2048);
        return wide < narrow ? RadixSortKeysBy<11>(keys, scratch, count, lowBits, highBits) : RadixSortKeysBy<8>(keys, scratch, count, lowBits, highBits);
    }

    int BitsFor(uint64_t largest)
    {
        int bits = 0;
        while (bits < 64 && (largest >> bits) != 0)
            bits++;
        return bits;
    }

    // What the order reads of a record besides its distance and object. The narrow fields are
    // packed into whole words: compared field by field, the compiler merged neighbours into wide
    // loads of narrow stores, which stalled on every record.
    struct SortSignature
    {
        const Duroz::Material* material;
        const Shader* shader;
        // The queue above the sorting key.
        uint64_t queueAndSortingKey;
        // The static batch above the lightmap index above the material slot.
        uint64_t batchAndSlots;
        uint64_t passData;

        bool operator==(const SortSignature& o) const
        {
            return material == o.material && shader == o.shader && queueAndSortingKey == o.queueAndSortingKey && batchAndSlots == o.batchAndSlots &&
                   passData == o.passData;
        }
        // The top bits of every field folded and mixed once: lists alternating between a few
        // materials ask for every record, and a collision only costs a probe.
        uint32_t Hash(int bits) const
        {
            const uint64_t folded = ((uint64_t)(uintptr_t)material >> 4) ^ ((uint64_t)(uintptr_t)shader << 7) ^ queueAndSortingKey ^ (batchAndSlots << 3) ^
                                    (passData >> 11);
            return (uint32_t)((folded * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        }
    };

    inline SortSignature GetSortSignature(const RenderPassRecord& record, const RenderObjectData& o)
    {
        return SortSignature{ o.material, o.shader, (uint64_t)(uint32_t)o.queue << 32 | o.sortingKey,
                              (uint64_t)(uint32_t)o.staticBatchIndex << 32 | (uint64_t)o.lightmapIndex << 16 | o.materialIndex,
                              record.data & (kPassIndexMask | kForwardFirstPassBit | kVertexFirstPassBit) };
    }

    // The distinct signatures of a list, each ranked by the fields before and after the
    // distance; a list of few materials has few.
    class SortGroups
    {
    public:
        enum
        {
            kMaxGroups = 64,
            // The groups by signature, open addressed, at most half full.
            kTableBits = 7,
            kTableSize = 1 << kTableBits
        };
        // False when there are more than the groups kept.
        bool Find(const SortSignature& signature, const RenderPassRecord& record, const RenderObjectDataContainer& objects,
                  RenderPassRecordOrder::Kind kind, uint32_t& group)
        {
            if (m_Count > 0)
            {
                if (m_Signatures[m_Last] == signature)
                {
                    group = m_Last;
                    return true;
                }
                // Lists that cycle through a few groups mostly repeat what came after the last one.
                const uint32_t follower = m_Followers[m_Last];
                if (m_Signatures[follower] == signature)
                {
                    group = m_Last = follower;
                    return true;
                }
            }
            uint32_t slot = signature.Hash(kTableBits);
            for (; m_Table[slot] != 0; slot = (slot + 1) & (kTableSize - 1))
            {
                if (m_Signatures[m_Table[slot] - 1] == signature)
                {
                    group = m_Table[slot] - 1u;
                    m_Followers[m_Last] = (uint8_t)group;
                    m_Last = group;
                    return true;
                }
            }
            if (m_Count == kMaxGroups)
                return false;
            m_Table[slot] = (uint8_t)(m_Count + 1);
            m_Signatures[m_Count] = signature;
            GetSortFields(kind, record, objects, m_Heads[m_Count], m_Tails[m_Count]);
            m_Followers[m_Last] = (uint8_t)m_Count;
            // Until it is followed, a group's follower is itself.
            m_Followers[m_Count] = (uint8_t)m_Count;
            group = m_Last = m_Count++;
            return true;
        }
        // Dense ranks of the groups' fields before (head) and after (tail) the distance; the
        // largest rank given is returned.
        uint32_t RankHeads(uint32_t ranks[kMaxGroups]) const { return Rank(m_Heads, ranks); }
        uint32_t RankTails(uint32_t ranks[kMaxGroups]) const { return Rank(m_Tails, ranks); }

    private:
        uint32_t Rank(const SortFields* fields, uint32_t ranks[kMaxGroups]) const
        {
            uint32_t order[kMaxGroups];
            for (uint32_t i = 0; i < m_Count; i++)
                order[i] = i;
            std::sort(order, order + m_Count, [fields](uint32_t a, uint32_t b) { return fields[a] < fields[b]; });
            uint32_t rank = 0;
            for (uint32_t i = 0; i < m_Count; i++)
            {
                if (i > 0 && fields[order[i - 1]] < fields[order[i]])
                    rank++;
                ranks[order[i]] = rank;
            }
            return rank;
        }

        // A group's place plus one; zero, no group.
        uint8_t m_Table[kTableSize] = {};
        // Per group, the group that came after it last time it was left.
        uint8_t m_Followers[kMaxGroups];
        SortSignature m_Signatures[kMaxGroups];
        SortFields m_Heads[kMaxGroups];
        SortFields m_Tails[kMaxGroups];
        uint32_t m_Count = 0;
        uint32_t m_Last = 0;
    };

    // Where each group rank's keys start in a stable counting pass.
    inline void GroupRankOffsets(const uint64_t* from, size_t count, int groupShift, const uint32_t* ranks, uint32_t (&offsets)[SortGroups::kMaxGroups])
    {
        std::fill(std::begin(offsets), std::end(offsets), 0u);
        for (size_t i = 0; i < count; i++)
            offsets[ranks[from[i] >> groupShift]]++;
        uint32_t offset = 0;
        for (uint32_t r = 0; r < SortGroups::kMaxGroups; r++)
        {
            const uint32_t n = offsets[r];
            offsets[r] = offset;
            offset += n;
        }
    }

    // A stable counting pass over keys by the rank of the group each key holds in its top bits;
    // returns to, which holds the result.
    uint64_t* SortByGroupRank(const uint64_t* from, uint64_t* to, size_t count, int groupShift, const uint32_t* ranks)
    {
        uint32_t offsets[SortGroups::kMaxGroups];
        GroupRankOffsets(from, count, groupShift, ranks, offsets);
        for (size_t i = 0; i < count; i++)
        {
            const uint64_t key = from[i];
            to[offsets[ranks[key >> groupShift]]++] = key;
        }
        return to;
    }

    // SortByGroupRank, each key written as the record at its position in source.
    void ScatterRecordsByGroupRank(const uint64_t* from, uint64_t* to, size_t count, int groupShift, const uint32_t* ranks, const RenderPassRecord* source,
                                   uint64_t positionMask)
    {
        uint32_t offsets[SortGroups::kMaxGroups];
        GroupRankOffsets(from, count, groupShift, ranks, offsets);
        static_assert(sizeof(RenderPassRecord) == sizeof(uint64_t), "a record takes its key's place");
        for (size_t i = 0; i < count; i++)
        {
            const uint64_t key = from[i];
            std::memcpy(&to[offsets[ranks[key >> groupShift]]++], &source[(size_t)(key & positionMask)], sizeof(RenderPassRecord));
        }
    }

    // The order of the comparison as head rank, distance, tail rank, then position (records come
    // in object order, which breaks the last ties as the comparison does), over 64-bit keys of
    // distance and position. False, with nothing changed, when a list does not fit that form.
    bool SortRenderPassRecordsByKey(RenderPassRecords& records, const RenderObjectDataContainer& objects, RenderPassRecordOrder::Kind kind)
    {
        const size_t count = records.size();
        const bool opaque = kind == RenderPassRecordOrder::kForwardOpaque || kind == RenderPassRecordOrder::kVertexOpaque;
        const int positionBits = BitsFor(count - 1);
        // A key: the record's group in the top bits, its distance, its position in the low bits.
        static_assert(SortGroups::kMaxGroups <= 64, "a group fits in the key's top six bits");
        const int groupShift = 58;
        if (positionBits + 32 > groupShift)
            return false;
        // The keys and the radix sort's scratch in one block.
        dynamic_array<uint64_t> memory(kMemTempAlloc);
        memory.resize_uninitialized((uint32_t)count * 2);
        uint64_t* const keys = memory.data();
        uint64_t* const scratch = keys + count;
        SortGroups found;
        int32_t lastObject = 0;
        const RenderPassRecord* const source = records.data();
        const RenderObjectData* const objectData = objects.data();
        // An opaque list draws its nearest first.
        const uint32_t flip = opaque ? 0xFFFFFFFFu : 0u;
        for (size_t i = 0; i < count; i++)
        {
            const RenderPassRecord& record = source[i];
            if (record.objectIndex < lastObject)
                return false;
            lastObject = record.objectIndex;
            const RenderObjectData& object = objectData[record.objectIndex];
            uint32_t group = 0;
            if (!found.Find(GetSortSignature(record, object), record, objects, kind, group))
                return false;
            keys[i] = (uint64_t)group << groupShift | (uint64_t)DistanceKey(object.distance, flip) << positionBits | i;
        }
        uint32_t headRanks[SortGroups::kMaxGroups], tailRanks[SortGroups::kMaxGroups];
        const int headBits = BitsFor(found.RankHeads(headRanks)), tailBits = BitsFor(found.RankTails(tailRanks));
        const uint64_t positionMask = (1ull << positionBits) - 1;
        uint64_t* sorted = keys;
        if (count < 256)
        {
            // Short lists sort faster by comparison, of whole keys: head rank, distance, tail rank,
            // position.
            if (positionBits + headBits + tailBits + 32 > 64)
                return false;
            for (size_t i = 0; i < count; i++)
            {
                const uint64_t group = keys[i] >> groupShift;
                uint64_t key = (uint64_t)headRanks[group] << 32 | ((keys[i] >> positionBits) & 0xFFFFFFFFu);
                key = key << tailBits | tailRanks[group];
                keys[i] = key << positionBits | i;
            }
            std::sort(keys, keys + count);
        }
        else
        {
            // Least significant first, each pass keeping the order of what it finds equal: the
            // tail ranks, the distance, the head ranks; the positions were in order to begin with.
            if (tailBits != 0)
                sorted = SortByGroupRank(sorted, sorted == keys ? scratch : keys, count, groupShift, tailRanks);
            sorted = RadixSortKeys(sorted, sorted == keys ? scratch : keys, count, positionBits, positionBits + 32);
            if (headBits != 0)
            {
                // The pass by head rank, the last, takes each key's record to its place at once.
                uint64_t* const to = sorted == keys ? scratch : keys;
                ScatterRecordsByGroupRank(sorted, to, count, groupShift, headRanks, source, positionMask);
                std::memcpy(records.data(), to, count * sizeof(RenderPassRecord));
                return true;
            }
        }
        // Each key turns into its record where it lies, then the records go back in that order.
        for (size_t i = 0; i < count; i++)
        {
            const RenderPassRecord record = source[(size_t)(sorted[i] & positionMask)];
            std::memcpy(&sorted[i], &record, sizeof(record));
        }
        static_assert(sizeof(RenderPassRecord) == sizeof(uint64_t), "a record takes its key's place");
        std::memcpy(records.data(), sorted, count * sizeof(RenderPassRecord));
        return true;
    }
}

void SortRenderPassRecords(RenderPassRecords& records, const RenderObjectDataContainer& objects, RenderPassRecordOrder::Kind kind)
{
    if (records.size() < 2)
        return;
    if (!SortRenderPassRecordsByKey(records, objects, kind))
        std::sort(records.begin(), records.end(), RenderPassRecordOrder(kind, objects));
}

RenderQueueCallbackCursor::RenderQueueCallbackCursor(const CameraCullingResults& cullResults, int queueMin, int queueMax)
    : m_CullResults(cullResults)
    , m_Next(GetCameraRegistry().GetRenderables().begin())
    , m_QueueMin(queueMin)
    , m_QueueMax(queueMax)
    , m_LastQueue(queueMin)
{
}

void RenderQueueCallbackCursor::RunBelow(int bound)
{
    const CameraRegistry::Renderables& renderables = GetCameraRegistry().GetRenderables();
    while (m_Next != renderables.end() && m_Next->first < bound)
    {
        Renderable* renderable = m_Next->second;
        const bool below = m_Next->first < m_QueueMin;
        // Step first: the callback may take itself out of the registry.
        ++m_Next;
        if (!below)
            renderable->RenderRenderable(m_CullResults);
    }
}

void RenderQueueCallbackCursor::BeforeQueue(int queue)
{
    if (queue <= m_LastQueue)
        return;
    // Below, not up to: a callback keyed at a queue draws after that queue's objects.
    RunBelow(queue);
    m_LastQueue = queue;
}

void RenderQueueCallbackCursor::Finish()
{
    RunBelow(m_QueueMax);
}

namespace RenderLoopDetail
{
    // What a material slot draws with in this list: the material, the shader, the sub-shader and
    // the queue, or nothing. Renderers mostly share few materials, so answers are kept for the
    // next slots of the same material.
    struct SlotMaterial
    {
        bool known = false;
        int instanceID = 0;
        Duroz::Material* material = nullptr;
        Shader* shader = nullptr;
        int subShader = -1;
        int queue = 0;
        bool drawn = false;
    };

    void ResolveSlot(const BaseRenderer& renderer, int slot, const CameraCullingResults& cullResults, SlotMaterial& out)
    {
        out.known = true;
        out.drawn = false;
        Duroz::Material* material = ResolveSlotMaterial(renderer, slot);
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
            return;
        Shader* replacement = cullResults.replacementShader;
        int subShader = -1;
        if (replacement != nullptr)
        {
            const bool replacementTag = cullResults.replacementHasTag;
            subShader = replacementTag ? MatchReplacementSubShader(*shader, *replacement, cullResults.replacementTagID) : 0;
            if (subShader < 0 || replacement->GetRuntimeShader() == nullptr)
                return;
        }
        int queue = material->GetCustomRenderQueue();
        if (queue < 0)
            queue = replacement != nullptr ? replacement->GetRuntimeShader()->GetRenderQueue(subShader) : shader->GetRuntimeShader()->GetRenderQueue();
        out.material = material;
        out.shader = replacement != nullptr ? replacement : shader;
        out.subShader = subShader;
        out.queue = queue;
        out.drawn = true;
    }
}

namespace RenderLoopDetail
{
    // The renderer's own fields 16 records ahead, what its kind adds 8 ahead.
    inline void FetchRendererAhead(const VisibleRenderer* visible, uint32_t count, uint32_t v)
    {
        if (v + 16 < count && visible[v + 16].renderer != nullptr)
            visible[v + 16].renderer->PrefetchFields();
        if (v + 8 < count && visible[v + 8].renderer != nullptr)
            visible[v + 8].renderer->PrefetchDrawData();
    }
}

namespace RenderLoopDetail
{
    // The answers for the materials seen last, by instance ID: sets of two, the one answered
    // last first, so that a couple of materials that share a set do not push each other out.
    struct KeptSlotMaterials
    {
        enum
        {
            kCount = 64
        };
        SlotMaterial sets[kCount];
    };

    // What making one node's render objects reads and writes besides the node, its renderer and
    // the kept materials. Apart from those: the kept materials go out to the slot resolution,
    // after which the compiler would load everything beside them again for each object.
    struct RenderObjectMaking
    {
        float viewRow[4];
        Vector3f cameraPosition;
        bool orthographicSort;
        // Each list's records, count and room, stored back when all nodes are done.
        struct ListEnd
        {
            RenderObjectData* data;
            uint32_t size;
            uint32_t capacity;
        };
        ListEnd ends[2];
    };

    // One node's render objects. Instantiated for the mesh renderer too, whose slot answers the
    // compiler then reads inline instead of through the table.
    template<class Kind>
    inline void AddRenderObjects(RenderLoop& loop, const CameraCullingResults& cullResults, RenderObjectMaking& making, KeptSlotMaterials& kept,
                                 VisibleRenderer& node, const Kind& renderer)
    {
        // The renderer's answers first and the arithmetic after them: values kept in registers
        // across its calls would be stored and loaded again around each.
        const float fudge = renderer.GetSortingFudge();
        const int staticBatch = renderer.GetStaticBatchIndex();
        const int materialCount = renderer.GetMaterialCount();
        const int lightmapIndex = renderer.GetLightmapIndexInt();
        const uint32_t sortingKey = renderer.GetSortKey();
        for (int i = 0; i < materialCount; i++)
        {
            const int instanceID = renderer.GetMaterial(i).GetInstanceID();
            const int subsetIndex = renderer.GetSubsetIndex(i);
            SlotMaterial* set = &kept.sets[(((uint32_t)instanceID * 2654435761u) >> 26) & ~1u];
            const SlotMaterial* found = &set[0];
            // An empty slot is resolved each time: it draws with the built-in material.
            if (!set[0].known || instanceID == 0 || instanceID != set[0].instanceID)
            {
                if (instanceID != 0 && set[1].known && instanceID == set[1].instanceID)
                    found = &set[1];
                else
                {
                    set[1] = set[0];
                    ResolveSlot(renderer, i, cullResults, set[0]);
                    set[0].instanceID = instanceID;
                }
            }
            const SlotMaterial& last = *found;
            if (!last.drawn)
                continue;
            const float* viewRow = making.viewRow;
            const Vector3f c = node.transformInfo.worldAABB.m_Center;
            const float t = c.x * viewRow[0] + c.y * viewRow[1] + c.z * viewRow[2] + viewRow[3];
            const Vector3f d = c - making.cameraPosition;
            const float base = making.orthographicSort ? t : -(d.x * d.x + d.y * d.y + d.z * d.z);
            // Written in place: a record made aside and copied in costs as much again.
            const int which = last.queue <= kGeometryQueueIndexMax ? kOpaqueList : kTransparentList;
            RenderObjectMaking::ListEnd& end = making.ends[which];
            if (end.size == end.capacity)
            {
                RenderObjectDataContainer& list = loop.objectLists[which];
                list.resize_uninitialized(end.size);
                list.reserve(end.size < 64 ? 64 : end.size * 2);
                end.data = list.data();
                end.capacity = list.capacity();
            }
            RenderObjectData& object = end.data[end.size++];
            object.material = last.material;
            object.queue = last.queue;
            object.subsetIndex = (uint16_t)subsetIndex;
            object.subShaderIndex = (int16_t)last.subShader;
            object.materialIndex = (uint16_t)i;
            object.lightmapIndex = (uint16_t)lightmapIndex;
            object.staticBatchIndex = staticBatch;
            object.distance = base - fudge;
            object.viewDepth = -t;
            object.node = &node;
            object.shader = last.shader;
            object.sortingKey = sortingKey;
        }
    }
}

void BuildRenderObjects(RenderLoop& loop, CameraCullingResults& cullResults)
{
    RenderObjectMaking making;
    // Copies: the lists written could otherwise alias them, and they would be read again for
    // every object.
    const float viewRow[4] = { loop.worldToCamera[2], loop.worldToCamera[6], loop.worldToCamera[10], loop.worldToCamera[14] };
    std::memcpy(making.viewRow, viewRow, sizeof(viewRow));
    making.cameraPosition = loop.cameraPosition;
    making.orthographicSort = loop.orthographicSort;
    for (int l = 0; l < 2; l++)
        making.ends[l] = RenderObjectMaking::ListEnd{ loop.objectLists[l].data(), loop.objectLists[l].size(), loop.objectLists[l].capacity() };
    KeptSlotMaterials kept;
    const uint32_t visibleCount = cullResults.visibleRenderers.size();
    VisibleRenderer* visible = cullResults.visibleRenderers.data();
    const bool fetchAhead = visibleCount > kFetchRenderersAheadFrom;
    for (uint32_t v = 0; v < visibleCount; v++)
    {
        if (fetchAhead)
            FetchRendererAhead(visible, visibleCount, v);
        VisibleRenderer& node = visible[v];
        if (!std::isfinite(node.transformInfo.invScale))
            continue;
        const BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        if (renderer->GetRendererType() == kRendererMesh)
            AddRenderObjects(loop, cullResults, making, kept, node, static_cast<const MeshRenderer&>(*renderer));
        else
            AddRenderObjects(loop, cullResults, making, kept, node, *renderer);
    }
    for (int l = 0; l < 2; l++)
        loop.objectLists[l].resize_uninitialized(making.ends[l].size);
}

void DoRenderLoop(RenderLoop& loop, int renderingPath, CameraCullingResults& cullResults)
{
    GfxDevice& device = GetGfxDevice();
    loop.cullResults = &cullResults;
    loop.shadowCullData = cullResults.shadowCullData;
    const bool wireframe = device.GetWireframe();

    loop.PrepareFrame();
    BuildRenderObjects(loop, cullResults);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    // The opaque list goes to the camera's rendering path, the transparent one to the vertex-lit
    // or forward path.
    const bool vertexLit = renderingPath == Camera::kRenderPathVertex;
    loop.queueMin = kQueueIndexMin;
    loop.queueMax = kGeometryQueueIndexMax + 1;
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthResolved = false;
    if (renderingPath == Camera::kRenderPathPrePass)
    {
        RenderObjectDataContainer leftovers(kMemDynamicArray);
        RenderTexture* mainShadow = nullptr;
        RenderPrePassObjects(loop, loop.objectLists[kOpaqueList], leftovers, depthTexture, depthNormalsTexture, mainShadow, cullResults.activeLights,
                             linear, depthResolved);
        if (!leftovers.empty())
        {
            RenderForwardObjects(loop, leftovers, true, true, mainShadow, linear, false);
            RenderDepthTexturesAfterPrePass(*loop.camera, depthTexture, depthNormalsTexture, leftovers, depthResolved, true, true);
        }
    }
    else if (vertexLit)
        RenderVertexLitObjects(loop, loop.objectLists[kOpaqueList], true, linear, true);
    else
        RenderForwardObjects(loop, loop.objectLists[kOpaqueList], true, false, linear, true);

    device.SetSRGBWrite(linear);
    loop.camera->RenderSkybox();
    device.SetSRGBWrite(false);
    RenderImageFilters(loop, loop.camera->GetTargetTexture(), true);

    loop.queueMin = kGeometryQueueIndexMax + 1;
    loop.queueMax = kQueueIndexMax;
    if (vertexLit)
        RenderVertexLitObjects(loop, loop.objectLists[kTransparentList], false, linear, false);
    else
        RenderForwardObjects(loop, loop.objectLists[kTransparentList], false, false, linear, false);
    RenderDepthTexturesAfterPrePass(*loop.camera, depthTexture, depthNormalsTexture, loop.objectLists[kTransparentList], depthResolved, false, false);

    loop.cullResults = nullptr;
    loop.shadowCullData = nullptr;
    device.SetWireframe(wireframe);
}
