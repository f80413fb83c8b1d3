// The navigation runtime's vocabulary: status words, polygon references and the stored layout
// of a baked tile. Every record here is laid out exactly as it is stored (little-endian,
// 4-byte aligned, no padding between records).
#pragma once

#include <cstdint>

typedef uint32_t NavStatus;
typedef uint32_t dtPolyRef;

enum : uint32_t
{
    kNavFailure = 0x80000000u,
    kNavSuccess = 0x40000000u,
    kNavInProgress = 0x20000000u,
    kNavStatusDetailMask = 0x00FFFFFFu,
    kNavWrongMagic = 0x00000001u,
    kNavWrongVersion = 0x00000002u,
    kNavOutOfMemory = 0x00000004u,
    kNavInvalidParam = 0x00000008u,
    kNavBufferTooSmall = 0x00000010u,
    kNavOutOfNodes = 0x00000020u,
    kNavPartialResult = 0x00000040u
};

inline bool NavStatusFailed(NavStatus status) { return (status & kNavFailure) != 0; }
inline bool NavStatusSucceeded(NavStatus status) { return (status & kNavSuccess) != 0; }
inline bool NavStatusInProgress(NavStatus status) { return (status & kNavInProgress) != 0; }
inline bool NavStatusDetail(NavStatus status, uint32_t detail) { return (status & detail) != 0; }

enum : uint32_t
{
    kNavTileMagic = 0x444E4156u,
    kNavTileVersion = 13,
    kNavNullLink = 0xFFFFFFFFu
};

// The neighbour value of a border edge, and the side byte of a link that stays in its tile.
enum : uint16_t { kNavBorderEdge = 0x8000 };
enum : uint8_t { kNavInternalSide = 0xFF };

enum { kNavMaxPolygonVertices = 6 };

// Tile flags (header word 60) and tile ownership (insertTile's flags).
enum : uint32_t { kTilePolygonHeights = 1 };
enum : int { kTileOwnsData = 1 };

enum : uint8_t
{
    kPolygonTypeGround = 0,
    kPolygonTypeOffMesh = 1
};

// Off-mesh record flags.
enum : uint8_t { kOffMeshBidirectional = 1 };

struct dtTileGridParams
{
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolygons;
};

struct dtTileHeader
{
    uint32_t magic;
    uint32_t version;
    int32_t cellX;
    int32_t cellZ;
    int32_t layer;
    uint32_t reserved;
    int32_t polygonCount;
    int32_t vertexCount;
    int32_t linkCapacity;
    int32_t detailMeshCount;
    int32_t detailVertexCount;
    int32_t detailTriangleCount;
    int32_t boundsNodeCount;
    int32_t offMeshCount;
    int32_t offMeshBase;
    uint32_t tileFlags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float boundsMin[3];
    float boundsMax[3];
    float boundsQuantFactor;
};

struct dtPolygon
{
    uint32_t firstLink;
    uint16_t vertices[kNavMaxPolygonVertices];
    uint16_t neighbours[kNavMaxPolygonVertices];
    uint32_t flags;
    uint8_t vertexCount;
    uint8_t areaAndType;
    uint8_t padding[2];

    uint8_t area() const { return areaAndType & 0x3F; }
    uint8_t type() const { return areaAndType >> 6; }
    bool isOffMesh() const { return type() == kPolygonTypeOffMesh; }
};

struct dtPolyLink
{
    dtPolyRef target;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t portalMin;
    uint8_t portalMax;
};

struct dtDetailSubMesh
{
    uint32_t firstVertex;
    uint32_t firstTriangle;
    uint16_t vertexCount;
    uint16_t triangleCount;
};

struct dtDetailTriangle
{
    uint16_t vertices[3];
    uint16_t edgeFlags;
};

struct dtBoundsNode
{
    uint16_t min[3];
    uint16_t max[3];
    int32_t index;
};

struct dtOffMeshRecord
{
    float start[3];
    float end[3];
    float radius;
    float costOverride;
    uint16_t polygon;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
};

static_assert(sizeof(dtTileGridParams) == 28, "grid parameters are stored as seven words");
static_assert(sizeof(dtTileHeader) == 104, "the tile header is 104 bytes");
static_assert(sizeof(dtPolygon) == 36, "a polygon is 36 bytes");
static_assert(sizeof(dtPolyLink) == 12, "a link is 12 bytes");
static_assert(sizeof(dtDetailSubMesh) == 12, "a detail sub-mesh is 12 bytes");
static_assert(sizeof(dtDetailTriangle) == 8, "a detail triangle is 8 bytes");
static_assert(sizeof(dtBoundsNode) == 16, "a bounds node is 16 bytes");
static_assert(sizeof(dtOffMeshRecord) == 40, "an off-mesh record is 40 bytes");

// A tile slot of the mesh. A slot whose header is null is empty.
struct dtMeshTile
{
    uint32_t generation;
    uint32_t freeLinkHead;
    dtTileHeader* header;
    dtPolygon* polygons;
    float* vertices;
    dtPolyLink* links;
    dtDetailSubMesh* detailMeshes;
    float* detailVertices;
    dtDetailTriangle* detailTriangles;
    dtBoundsNode* boundsNodes;
    dtOffMeshRecord* offMeshRecords;
    uint8_t* data;
    int dataSize;
    int flags;
    dtMeshTile* next;
};

// Receives the polygons a box query finds, in batches of at most 32 from one tile.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() {}
    virtual void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPolygon* const* polygons, int count) = 0;
};
