// The asset of a scene's baked navigation mesh: the tile set as bytes and the terrains sampled
// at bake time; loaded, it builds the run-time mesh and its query and answers the scene-wide
// path, corner, ray-cast, nearest-point, edge and triangle questions.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Navigation/Runtime/NavMeshTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

struct dtNavMesh;
class dtNavMeshQuery;
class dtHeightQuery;
struct dtQueryFilter;

struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Shared with script code: its layout is the managed record's.
struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    int32_t mask;
    int32_t hit;

    // Position (+inf, +inf, +inf), normal 0, distance +inf, mask 0, hit 0.
    void Reset();
};

enum NavMeshPathStatus
{
    kPathComplete = 0,
    kPathPartial = 1,
    kPathInvalid = 2
};

struct NavMeshPath
{
    enum { kMaxPolygons = 256 };

    uint32_t meshStamp = 0;
    int status = kPathInvalid;
    dtPolyRef polygons[kMaxPolygons];
    int polygonCount = 0;
    Vector3f sourcePosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f targetPosition = Vector3f(0.0f, 0.0f, 0.0f);
};

class NavMesh : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(NavMesh, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum { kSearchNodes = 2048, kSearchIterations = 65535 };

    NavMesh(MemoryLabel label, CreationMode mode);
    ~NavMesh() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void Create();
    void Cleanup();

    int CalculatePolygonPath(NavMeshPath& path, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter) const;
    int CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const;
    bool Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter) const;
    bool SamplePosition(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance) const;
    bool DistanceToEdge(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter) const;
    void Triangulate(dynamic_array<Vector3f>& vertices, dynamic_array<int>& indices, dynamic_array<int>& areas) const;

    dtNavMesh* GetTileMesh() const { return m_TileMesh; }
    dtNavMeshQuery* GetPathQuery() const { return m_PathQuery; }
    dtHeightQuery* GetHeightQuery() const { return m_HeightQuery; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }

    void SetMeshData(const uint8_t* data, size_t size);
    const dynamic_array<uint8_t>& GetMeshData() const { return m_MeshData; }
    dynamic_array<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    Vector3f m_QueryExtents;
    dynamic_array<uint8_t> m_MeshData;
    dynamic_array<HeightmapData> m_Heightmaps;
    dtNavMesh* m_TileMesh;
    dtNavMeshQuery* m_PathQuery;
    dtHeightQuery* m_HeightQuery;
};
