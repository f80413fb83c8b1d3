// The triangle stripifier, in this order: triangle adjacency (edges, linking); the block array
// that collects strips; the stripifier (following strips, the best strip, joining strips).
#include "Runtime/Core/Math/TriangleStripifier.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Core/Math/RadixSort32.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // A link's top two bits hold an edge number from 0 to 2. All ones would mean edge 3, so
    // kNoNeighbour cannot collide with a real link.
    const uint32_t kLinkFaceMask = 0x3FFFFFFFu;
    // Room for 1024 values; later blocks double in size.
    const uint32_t kFirstBlockBytes = 4096;

    // Byte counts beyond 32 bits fail like any other allocation failure.
    void* AllocateArray(uint64_t count, size_t elementSize)
    {
        // The division catches a product that wrapped past 64 bits. The 32-bit cap bites earlier:
        // at 12 bytes an edge and three edges a face, the edge array fails above 119,304,647
        // faces, well before the face limit in Init.
        uint64_t bytes = count * elementSize;
        if (count != 0 && bytes / count != elementSize)
            return nullptr;
        if (bytes > 0xFFFFFFFFull)
            return nullptr;
        // Callers take null for failure and IsBuilt takes a non-null m_Triangles for success, so a
        // mesh of zero faces needs a real pointer too.
        if (bytes == 0)
            bytes = 16; // an empty array still counts as made
        return AllocateWithLabel(size_t(bytes), 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    }

    template<class T>
    T* AllocateTyped(uint64_t count)
    {
        return static_cast<T*>(AllocateArray(count, sizeof(T)));
    }

    void Free(void* p)
    {
        FreeWithLabel(p, kMemNewDelete);
    }

    // Frees a scratch array on every way out of a function.
    template<class T>
    struct ScratchArray
    {
        T* data;
        // A constructor has no result to return, so users must test data for null before touching
        // it.
        explicit ScratchArray(uint64_t count)
            : data(AllocateTyped<T>(count)) {}
        ~ScratchArray() { Free(data); }
        ScratchArray(const ScratchArray&) = delete;
        ScratchArray& operator=(const ScratchArray&) = delete;
    };
}

// ---------------------------------------------------------------------------------------------
// AdjacencyTriangle

uint8_t AdjacencyTriangle::EdgeIndexOf(uint32_t a, uint32_t b) const
{
    // The result also indexes links. With a repeated vertex several edges can match and the lowest
    // number wins: in 5, 5, 7 the pair 5-7 gives 1.
    const uint32_t v0 = vertices[0], v1 = vertices[1], v2 = vertices[2];
    if ((v0 == a && v1 == b) || (v0 == b && v1 == a))
        return 0;
    if ((v0 == a && v2 == b) || (v0 == b && v2 == a))
        return 1;
    if ((v1 == a && v2 == b) || (v1 == b && v2 == a))
        return 2;
    return 255;
}

// Gives the vertex opposite an edge: in 4, 7, 9 the pair 9-4 is edge 1, so the answer is 7.
uint32_t AdjacencyTriangle::ThirdVertex(uint32_t a, uint32_t b) const
{
    switch (EdgeIndexOf(a, b))
    {
        case 0: return vertices[2];
        case 1: return vertices[1];
        case 2: return vertices[0];
        default: return 0xFFFFFFFFu;
    }
}

// Matches a pair only in winding order (0-1, 1-2, 2-0) but numbers the edges as EdgeIndexOf does.
// In 4, 7, 9 the pair 9, 4 gives 1, while 4, 9 gives 255 unless reversed is set. FollowStrip uses
// this to refuse neighbours wound against the strip.
uint8_t AdjacencyTriangle::DirectedEdgeIndexOf(uint32_t a, uint32_t b, bool reversed) const
{
    if (reversed)
        std::swap(a, b);
    if (vertices[0] == a && vertices[1] == b)
        return 0;
    if (vertices[2] == a && vertices[0] == b)
        return 1;
    if (vertices[1] == a && vertices[2] == b)
        return 2;
    return 255;
}

// ---------------------------------------------------------------------------------------------
// TriangleAdjacency

TriangleAdjacency::TriangleAdjacency()
    : m_EdgeCount(0)
    , m_TriangleCount(0)
    , m_Edges(nullptr)
    , m_FaceCount(0)
    , m_Triangles(nullptr)
{
}

TriangleAdjacency::~TriangleAdjacency()
{
    Release();
}

void TriangleAdjacency::Release()
{
    Free(m_Edges);
    Free(m_Triangles);
    m_Edges = nullptr;
    m_Triangles = nullptr;
    m_EdgeCount = m_TriangleCount = m_FaceCount = 0;
}

// Copies the indices, so the caller's arrays are not needed after the return. Each failure leaves
// the object released, which makes IsBuilt false and Compute refuse to run.
bool TriangleAdjacency::Init(const uint16_t* indices16, const uint32_t* indices32, uint32_t faceCount)
{
    Release();
    // A link addresses its neighbour with 30 bits; all ones means no neighbour.
    if (faceCount >= kLinkFaceMask)
        return false;
    if (faceCount != 0 && indices16 == nullptr && indices32 == nullptr)
        return false;

    m_Triangles = AllocateTyped<AdjacencyTriangle>(faceCount);
    m_Edges = AllocateTyped<AdjacencyEdge>(uint64_t(faceCount) * 3);
    if (m_Triangles == nullptr || m_Edges == nullptr)
    {
        Release();
        return false;
    }
    // AppendTriangle drops triangles beyond m_FaceCount, and Release has set it to zero, so it
    // must be set before the loop.
    m_FaceCount = faceCount;

    for (uint32_t i = 0; i < faceCount; ++i)
    {
        if (indices16 != nullptr)
            AppendTriangle(indices16[i * 3], indices16[i * 3 + 1], indices16[i * 3 + 2]);
        else
            AppendTriangle(indices32[i * 3], indices32[i * 3 + 1], indices32[i * 3 + 2]);
    }

    if (!LinkEdges())
    {
        Release();
        return false;
    }
    return true;
}

void TriangleAdjacency::AppendTriangle(uint32_t v0, uint32_t v1, uint32_t v2)
{
    // Ignores triangles beyond the reserved slots, and those that come after LinkEdges has freed
    // the edge list.
    if (m_Triangles == nullptr || m_Edges == nullptr || m_TriangleCount >= m_FaceCount)
        return;

    AdjacencyTriangle& t = m_Triangles[m_TriangleCount];
    t.vertices[0] = v0;
    t.vertices[1] = v1;
    t.vertices[2] = v2;
    t.links[0] = t.links[1] = t.links[2] = AdjacencyTriangle::kNoNeighbour;

    const uint32_t pairs[3][2] = { { v0, v1 }, { v0, v2 }, { v1, v2 } };
    for (int e = 0; e < 3; ++e)
    {
        AdjacencyEdge& edge = m_Edges[m_EdgeCount++];
        // Smaller index first, so both triangles at a shared edge store the same pair whichever
        // way they run along it: 2-1 and 1-2 both become 1, 2. LinkEdges finds neighbours by this
        // equality.
        edge.first = std::min(pairs[e][0], pairs[e][1]);
        edge.second = std::max(pairs[e][0], pairs[e][1]);
        edge.face = m_TriangleCount;
    }
    ++m_TriangleCount;
}

// Links both ways, each side storing the other's edge number. When 0, 1, 2 and 2, 1, 3 share edge
// 1-2, the first gets 1 in links[2] and the second 0x80000000 in links[0], meaning face 0, edge 2.
bool TriangleAdjacency::LinkTriangles(const AdjacencyEdge& a, const AdjacencyEdge& b)
{
    AdjacencyTriangle& ta = m_Triangles[a.face];
    AdjacencyTriangle& tb = m_Triangles[b.face];
    const uint8_t ea = ta.EdgeIndexOf(a.first, a.second);
    const uint8_t eb = tb.EdgeIndexOf(b.first, b.second);
    if (ea == 255 || eb == 255)
        return false;
    ta.links[ea] = b.face | (uint32_t(eb) << 30);
    tb.links[eb] = a.face | (uint32_t(ea) << 30);
    return true;
}

// Sorts the edges so that equal vertex pairs stand side by side, then links each run of two. The
// edge list is freed on success and failure alike, so a second call returns false.
bool TriangleAdjacency::LinkEdges()
{
    if (m_Edges == nullptr)
        return false;

    const uint32_t count = m_EdgeCount;
    bool ok = true;
    {
        ScratchArray<uint32_t> keys(uint64_t(count) * 3);
        RadixSort32 sorter;
        const uint32_t* ranks = nullptr;
        if (keys.data != nullptr)
        {
            uint32_t* faces = keys.data;
            uint32_t* firsts = keys.data + count;
            uint32_t* seconds = keys.data + 2 * size_t(count);
            for (uint32_t i = 0; i < count; ++i)
            {
                faces[i] = m_Edges[i].face;
                firsts[i] = m_Edges[i].first;
                seconds[i] = m_Edges[i].second;
            }
            // The least significant key goes first, which orders the edges by second, then first,
            // then face. The walk below relies on equal pairs being adjacent.
            ranks = sorter.Sort(faces, count, false).Sort(firsts, count, false).Sort(seconds, count, false).Ranks();
        }
        if (count != 0 && ranks == nullptr)
            ok = false;

        for (uint32_t i = 0; ok && i < count;)
        {
            const AdjacencyEdge& edge = m_Edges[ranks[i]];
            uint32_t j = i + 1;
            while (j < count && m_Edges[ranks[j]].first == edge.first && m_Edges[ranks[j]].second == edge.second)
                ++j;
            // A run of one is a border edge and keeps kNoNeighbour. For 0, 1, 2, 2, 1, 3 the
            // sorted pairs are 0-1, 0-2, 1-2, 1-2, 1-3, 2-3, so one link is made.
            const uint32_t group = j - i;
            if (group == 2)
                ok = LinkTriangles(edge, m_Edges[ranks[i + 1]]);
            else if (group > 2)
                ok = false; // not a manifold mesh
            i = j;
        }
    }

    Free(m_Edges);
    m_Edges = nullptr;
    m_EdgeCount = 0;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// BlockArray

BlockArray::BlockArray()
    : m_First(nullptr)
    , m_Last(nullptr)
    , m_ByteCount(0)
    , m_Flattened(nullptr)
{
}

BlockArray::~BlockArray()
{
    Release();
}

// Also frees the flattened copy, so pointers returned by Flatten die here. The array can be filled
// again afterwards.
void BlockArray::Release()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        Free(block->buffer);
        Free(block);
        block = next;
    }
    m_First = m_Last = nullptr;
    m_ByteCount = 0;
    Free(m_Flattened);
    m_Flattened = nullptr;
}

bool BlockArray::Append(uint32_t value)
{
    if (m_Last == nullptr || m_Last->capacity - m_Last->used < sizeof(uint32_t))
    {
        // Capacities are multiples of four, so no value straddles two blocks. Doubling 2^31 bytes
        // gives 2^32, which AllocateArray refuses, so the cast to uint32_t below loses nothing.
        const uint64_t capacity = m_Last == nullptr ? kFirstBlockBytes : uint64_t(m_Last->capacity) * 2;
        Block* block = AllocateTyped<Block>(1);
        uint8_t* buffer = AllocateTyped<uint8_t>(capacity);
        if (block == nullptr || buffer == nullptr)
        {
            Free(block);
            Free(buffer);
            return false;
        }
        block->next = nullptr;
        block->buffer = buffer;
        block->used = 0;
        block->capacity = uint32_t(capacity);
        if (m_Last != nullptr)
            m_Last->next = block;
        else
            m_First = block;
        m_Last = block;
    }
    memcpy(m_Last->buffer + m_Last->used, &value, sizeof(value));
    m_Last->used += sizeof(value);
    m_ByteCount += sizeof(value);
    return true;
}

// On failure the values added so far stay stored.
bool BlockArray::Append(const uint32_t* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!Append(values[i]))
            return false;
    return true;
}

// Frees the previous copy, so earlier results become invalid. The caller may write to the copy
// without changing the blocks, as JoinStrips does with the lengths.
uint32_t* BlockArray::Flatten()
{
    Free(m_Flattened);
    m_Flattened = nullptr;
    if (m_ByteCount == 0)
        return nullptr;
    m_Flattened = static_cast<uint32_t*>(AllocateArray(m_ByteCount, 1));
    if (m_Flattened == nullptr)
        return nullptr;
    uint8_t* out = reinterpret_cast<uint8_t*>(m_Flattened);
    for (const Block* block = m_First; block != nullptr; block = block->next)
    {
        memcpy(out, block->buffer, block->used);
        out += block->used;
    }
    return m_Flattened;
}

// ---------------------------------------------------------------------------------------------
// TriangleStripifier

// Work buffers of the three candidate strips tried from each start triangle. One tag copy
// serves all three: each candidate clears the tags it set before the next one runs.
struct TriangleStripifier::Candidates
{
    // Face i of a strip spans vertices i to i + 2, so there are always two more vertices than
    // faces.
    uint32_t* vertices[3];
    uint32_t* faces[3];
    // Nonzero for faces of finished strips and of the candidate being followed.
    uint8_t* tags;

    explicit Candidates(uint32_t faceCount)
    {
        for (int c = 0; c < 3; ++c)
        {
            // A strip through all faces has faceCount + 2 vertices, and BuildBestStrip may repeat
            // one in front, so at least faceCount + 3 slots are needed.
            vertices[c] = AllocateTyped<uint32_t>(uint64_t(faceCount) + 5);
            faces[c] = AllocateTyped<uint32_t>(uint64_t(faceCount) + 2);
            if (vertices[c] != nullptr)
                memset(vertices[c], 0xFF, (size_t(faceCount) + 5) * sizeof(uint32_t));
            if (faces[c] != nullptr)
                memset(faces[c], 0xFF, (size_t(faceCount) + 2) * sizeof(uint32_t));
        }
        // Not cleared here; Compute zeroes it after IsValid has passed.
        tags = AllocateTyped<uint8_t>(faceCount);
    }
    ~Candidates()
    {
        for (int c = 0; c < 3; ++c)
        {
            Free(vertices[c]);
            Free(faces[c]);
        }
        Free(tags);
    }
    bool IsValid() const
    {
        for (int c = 0; c < 3; ++c)
            if (vertices[c] == nullptr || faces[c] == nullptr)
                return false;
        return tags != nullptr;
    }
    Candidates(const Candidates&) = delete;
    Candidates& operator=(const Candidates&) = delete;
};

TriangleStripifier::TriangleStripifier()
    : m_Tags(nullptr)
    , m_StripCount(0)
    , m_JoinedLength(0)
{
}

TriangleStripifier::~TriangleStripifier()
{
    Reset();
}

void TriangleStripifier::Reset()
{
    m_JoinedStrip.Release();
    m_JoinedLength = 0;
    m_StripVertices.Release();
    m_StripLengths.Release();
    m_StripCount = 0;
    Free(m_Tags);
    m_Tags = nullptr;
    m_Adjacency.Release();
}

bool TriangleStripifier::Init(const StripifierInput& input)
{
    Reset();
    return m_Adjacency.Init(input.indices16, input.indices32, input.faceCount);
}

// Adds one vertex per face: oldest and middle determine newest, and the walk leaves over the edge
// middle-newest. It ends at a border, at a neighbour wound the wrong way or at a tagged face. The
// first face is not tested against the tags, so a second walk can begin on a face the first one
// has tagged. Returns the vertex count.
uint32_t TriangleStripifier::FollowStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* vertexOut,
                                         uint32_t* faceOut, uint8_t* tags, int direction) const
{
    vertexOut[0] = oldest;
    vertexOut[1] = middle;
    uint32_t length = 2;
    for (;;)
    {
        const AdjacencyTriangle& triangle = m_Adjacency.GetTriangle(face);
        const uint32_t newest = triangle.ThirdVertex(oldest, middle);
        vertexOut[length++] = newest;
        *faceOut++ = face;
        tags[face] = 1;
        // Strip triangles alternate in winding, so the direction expected along the shared edge
        // alternates too. Leaving 0, 1, 2 with direction now 1, the neighbour must contain 2 to 1,
        // as 2, 1, 3 does.
        direction ^= 1;

        const uint8_t edge = triangle.EdgeIndexOf(middle, newest);
        if (edge == 255 || triangle.links[edge] == AdjacencyTriangle::kNoNeighbour)
            break;
        const uint32_t next = triangle.links[edge] & kLinkFaceMask;
        if (m_Adjacency.GetTriangle(next).DirectedEdgeIndexOf(middle, newest, direction == 1) == 255)
            break;
        // This also ends a walk that comes back round a closed ring of triangles.
        if (tags[next] != 0)
            break;
        face = next;
        oldest = middle;
        middle = newest;
    }
    return length;
}

// Follows a strip both ways from the start triangle for each of its three rotations, stores the
// longest and returns how many faces it used. That number leaves out a repeated vertex, so Compute
// can add it to its face total.
uint32_t TriangleStripifier::BuildBestStrip(uint32_t face, Candidates& candidates, bool& ok)
{
    const AdjacencyTriangle& start = m_Adjacency.GetTriangle(face);
    const uint32_t p = start.vertices[0], q = start.vertices[1], r = start.vertices[2];
    // The rotations keep the winding but leave the triangle over different edges: q-r, p-q and
    // r-p.
    const uint32_t startEdges[3][2] = { { p, q }, { r, p }, { q, r } };

    uint32_t lengths[3];
    uint32_t firstLengths[3];
    for (int c = 0; c < 3; ++c)
    {
        uint32_t* vertices = candidates.vertices[c];
        uint32_t* faces = candidates.faces[c];
        const uint32_t forward = FollowStrip(face, startEdges[c][0], startEdges[c][1], vertices, faces, candidates.tags, 0);
        // Puts the start triangle last so the strip can grow past it: 0, 1, 2, 3 becomes 3, 2, 1,
        // 0, with the start triangle 0, 1, 2 in the last three slots.
        std::reverse(vertices, vertices + forward);
        std::reverse(faces, faces + forward - 2);
        // This walk writes the start triangle's three vertices and its face again in the same
        // slots, hence the minus 3 in the total. Direction starts at 1 because the triangle is now
        // read against its winding.
        const uint32_t backward = FollowStrip(face, vertices[forward - 3], vertices[forward - 2],
                                              vertices + forward - 3, faces + forward - 3, candidates.tags, 1);
        lengths[c] = forward + backward - 3;
        firstLengths[c] = forward;
        for (uint32_t i = 0; i + 2 < lengths[c]; ++i)
            candidates.tags[faces[i]] = 0;
    }

    int best = 0;
    // On a tie the earlier candidate wins.
    for (int c = 1; c < 3; ++c)
        if (lengths[c] > lengths[best])
            best = c;

    uint32_t* strip = candidates.vertices[best];
    const uint32_t* faces = candidates.faces[best];
    const uint32_t facesUsed = lengths[best] - 2;
    // m_Tags keeps Compute from starting on these faces, and candidates.tags keeps later walks out
    // of them. Without both, a triangle could be drawn twice.
    for (uint32_t i = 0; i < facesUsed; ++i)
    {
        m_Tags[faces[i]] = 1;
        candidates.tags[faces[i]] = 1;
    }

    // One-sided strips: the start triangle must keep its winding.
    uint32_t length = lengths[best];
    // The start triangle lies reversed at position forward - 3. Odd positions are drawn reversed,
    // so an even forward length is already right and an odd one needs fixing.
    if (firstLengths[best] & 1)
    {
        if (length == 3 || length == 4)
        {
            // Swapping the middle pair flips the winding without an extra vertex: 2, 1, 0 becomes
            // 2, 0, 1. In a strip of four the pair is the shared edge, so both triangles survive.
            std::swap(strip[1], strip[2]);
        }
        else
        {
            // Now the start triangle reads in its own winding at position length - forward, which
            // must be even. With length 6 and forward 5 it is 1, so the first vertex is doubled to
            // move it to 2.
            std::reverse(strip, strip + length);
            if ((length - firstLengths[best]) & 1)
            {
                memmove(strip + 1, strip, length * sizeof(uint32_t));
                ++length;
            }
        }
    }

    ok = m_StripVertices.Append(strip, length) && m_StripLengths.Append(length);
    return facesUsed;
}

// Repeats the last vertex of one strip and the first of the next, so each triangle across the seam
// is degenerate. 2, 0, 1 and 5, 3, 4 become 2, 0, 1, 1, 5, 5, 5, 3, 4, where the third 5 corrects
// the winding.
bool TriangleStripifier::JoinStrips(StripifierOutput& output)
{
    uint32_t* lengths = m_StripLengths.Flatten();
    const uint32_t* refs = m_StripVertices.Flatten();
    if (m_StripCount != 0 && (lengths == nullptr || refs == nullptr))
        return false;

    m_JoinedStrip.Release();
    m_JoinedLength = 0;
    for (uint32_t k = 0; k < m_StripCount; ++k)
    {
        if (k != 0)
        {
            // Flattened strips lie back to back, so this is the previous strip's last vertex.
            const uint32_t lastRef = refs[-1];
            const uint32_t firstRef = refs[0];
            if (!m_JoinedStrip.Append(lastRef) || !m_JoinedStrip.Append(firstRef))
                return false;
            m_JoinedLength += 2;
            // Joining flips the winding when the strip would start at an odd position.
            if (m_JoinedLength & 1)
            {
                // A strip that already starts with a doubled vertex loses one copy instead of
                // gaining another; either way its start shifts by one. Shortening lengths[k] as
                // refs advances keeps refs landing on the next strip.
                if (refs[1] != firstRef)
                {
                    if (!m_JoinedStrip.Append(firstRef))
                        return false;
                    ++m_JoinedLength;
                }
                else
                {
                    --lengths[k];
                    ++refs;
                }
            }
        }
        if (!m_JoinedStrip.Append(refs, lengths[k]))
            return false;
        m_JoinedLength += lengths[k];
        refs += lengths[k];
    }

    const uint32_t* joined = m_JoinedStrip.Flatten();
    if (m_JoinedLength != 0 && joined == nullptr)
        return false;
    // These point into the object, so another Compute invalidates them too. A mesh of zero faces
    // reports one strip of length 0 with null vertices.
    output.stripCount = 1;
    output.stripLengths = &m_JoinedLength;
    output.stripVertices = joined;
    return true;
}

// Leaves the adjacency unchanged, so it can run again after a single Init.
bool TriangleStripifier::Compute(StripifierOutput& output)
{
    if (!m_Adjacency.IsBuilt())
        return false;

    m_JoinedStrip.Release();
    m_JoinedLength = 0;
    m_StripVertices.Release();
    m_StripLengths.Release();
    m_StripCount = 0;
    Free(m_Tags);

    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    m_Tags = AllocateTyped<uint8_t>(faceCount);
    bool ok = m_Tags != nullptr;
    {
        ScratchArray<uint32_t> neighbourCounts(faceCount);
        Candidates candidates(faceCount);
        ok = ok && neighbourCounts.data != nullptr && candidates.IsValid();

        const uint32_t* order = nullptr;
        RadixSort32 sorter;
        if (ok)
        {
            memset(m_Tags, 0, faceCount);
            memset(candidates.tags, 0, faceCount);
            for (uint32_t i = 0; i < faceCount; ++i)
            {
                const AdjacencyTriangle& t = m_Adjacency.GetTriangle(i);
                neighbourCounts.data[i] = uint32_t(t.links[0] != AdjacencyTriangle::kNoNeighbour) +
                    uint32_t(t.links[1] != AdjacencyTriangle::kNoNeighbour) +
                    uint32_t(t.links[2] != AdjacencyTriangle::kNoNeighbour);
            }
            order = sorter.Sort(neighbourCounts.data, faceCount, true).Ranks();
            ok = faceCount == 0 || order != nullptr;
        }

        uint32_t facesDone = 0;
        uint32_t position = 0;
        while (ok && facesDone != faceCount)
        {
            // Tagged faces stay tagged, so position never has to move back. While facesDone is
            // below faceCount an untagged face remains, which keeps the search inside the array.
            while (m_Tags[order[position]] != 0)
                ++position;
            facesDone += BuildBestStrip(order[position], candidates, ok);
            ++m_StripCount;
        }
    }
    Free(m_Tags);
    m_Tags = nullptr;

    return ok && JoinStrips(output);
}

bool TrianglesToStrip(const uint32_t* indices, uint32_t indexCount, StripIndices& strip)
{
    strip.clear();
    if (indexCount == 0 || indices == nullptr)
        return false;

    TriangleStripifier stripifier;
    // An incomplete last triangle is dropped: 7 indices make 2 faces.
    StripifierInput input = { indexCount / 3, indices, nullptr };
    StripifierOutput output;
    if (!stripifier.Init(input) || !stripifier.Compute(output))
        return false;

    const uint32_t length = output.stripLengths[0];
    // The output belongs to the local stripifier, so it must be copied before returning. Filling a
    // new vector and swapping it in also sheds any larger buffer the caller's vector had.
    StripIndices result;
    result.reserve(length);
    result.assign(output.stripVertices, output.stripVertices + length);
    strip.swap(result);
    return true;
}
