// Converts an indexed triangle list into one triangle strip that keeps every triangle's
// winding: strips grow greedily from the triangles with the fewest neighbours and are joined
// with degenerate triangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

struct StripifierInput
{
    uint32_t faceCount;
    const uint32_t* indices32; // 3 per face
    const uint16_t* indices16; // 3 per face; used instead of indices32 when given
};

// The arrays belong to the TriangleStripifier and stay valid until it is reset or destroyed.
struct StripifierOutput
{
    uint32_t stripCount;
    const uint32_t* stripLengths;  // in vertices
    const uint32_t* stripVertices; // all strips back to back
};

// Edge 0 joins vertices 0-1, edge 1 vertices 0-2, edge 2 vertices 1-2. A link holds the
// neighbour's index in its low 30 bits and the neighbour's own edge number in the top 2.
struct AdjacencyTriangle
{
    enum
    {
        kNoNeighbour = 0xFFFFFFFFu
    };

    uint32_t vertices[3];
    uint32_t links[3];

    uint8_t EdgeIndexOf(uint32_t a, uint32_t b) const;
    uint32_t ThirdVertex(uint32_t a, uint32_t b) const;
    uint8_t DirectedEdgeIndexOf(uint32_t a, uint32_t b, bool reversed) const;
};

struct AdjacencyEdge
{
    uint32_t first; // the smaller vertex index
    uint32_t second;
    uint32_t face;
};

class TriangleAdjacency
{
public:
    TriangleAdjacency();
    ~TriangleAdjacency();

    bool Init(const uint16_t* indices16, const uint32_t* indices32, uint32_t faceCount);
    void AppendTriangle(uint32_t v0, uint32_t v1, uint32_t v2);
    bool LinkEdges();
    void Release();

    bool IsBuilt() const { return m_Triangles != nullptr; }
    uint32_t GetFaceCount() const { return m_FaceCount; }
    const AdjacencyTriangle& GetTriangle(uint32_t index) const { return m_Triangles[index]; }

private:
    TriangleAdjacency(const TriangleAdjacency&) = delete;
    TriangleAdjacency& operator=(const TriangleAdjacency&) = delete;

    bool LinkTriangles(const AdjacencyEdge& a, const AdjacencyEdge& b);

    uint32_t m_EdgeCount;
    uint32_t m_TriangleCount;
    AdjacencyEdge* m_Edges;
    uint32_t m_FaceCount;
    AdjacencyTriangle* m_Triangles;
};

// Chain of blocks that never moves a stored value; Flatten copies everything into one buffer.
class BlockArray
{
public:
    BlockArray();
    ~BlockArray();

    bool Append(uint32_t value);
    bool Append(const uint32_t* values, uint32_t count);
    // Null when nothing was stored or memory ran out; owned by the array.
    uint32_t* Flatten();
    size_t GetCount() const { return m_ByteCount / sizeof(uint32_t); }
    void Release();

private:
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;

    struct Block
    {
        Block* next;
        uint8_t* buffer;
        uint32_t used;
        uint32_t capacity;
    };

    Block* m_First;
    Block* m_Last;
    size_t m_ByteCount;
    uint32_t* m_Flattened;
};

class TriangleStripifier
{
public:
    TriangleStripifier();
    ~TriangleStripifier();

    void Reset();
    bool Init(const StripifierInput& input);
    bool Compute(StripifierOutput& output);

private:
    TriangleStripifier(const TriangleStripifier&) = delete;
    TriangleStripifier& operator=(const TriangleStripifier&) = delete;

    struct Candidates;
    uint32_t BuildBestStrip(uint32_t face, Candidates& candidates, bool& ok);
    uint32_t FollowStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* vertexOut,
                         uint32_t* faceOut, uint8_t* tags, int direction) const;
    bool JoinStrips(StripifierOutput& output);

    TriangleAdjacency m_Adjacency;
    uint8_t* m_Tags;
    uint32_t m_StripCount;
    BlockArray m_StripLengths;
    BlockArray m_StripVertices;
    uint32_t m_JoinedLength;
    BlockArray m_JoinedStrip;
};

using StripIndices = std::vector<uint32_t, stl_allocator<uint32_t, kMemGeometry>>;

// False for an empty list, a non-manifold mesh (an edge shared by three or more triangles)
// or when memory runs out; the output then stays empty.
bool TrianglesToStrip(const uint32_t* indices, uint32_t indexCount, StripIndices& strip);
