/*
 * Answers height queries by keeping two candidates, the best detail triangle and the best terrain
 * sample, and choosing between them at the end. bind supplies the terrain list and the tolerance;
 * heightAt only reads them and keeps its working state in locals, so calls can run side by side.
 * Creation and destruction go through the navigation allocator and belong together.
 */
#include "Runtime/Navigation/HeightMeshQuery.h"

#include <cmath>
#include <limits>
#include <new>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Objects/InstanceIDMap.h"

HeightMeshQuery::HeightMeshQuery()
    : m_Heightmaps(nullptr)
    , m_ClimbTolerance(0.0f)
{
}

void HeightMeshQuery::bind(const dynamic_array<HeightmapData>* heightmaps, float climbTolerance)
{
    m_Heightmaps = heightmaps;
    m_ClimbTolerance = climbTolerance;
}

NavStatus HeightMeshQuery::heightAt(const dtMeshTile* tile, const dtPolygon* polygon, const float* point, float* outHeight) const
{
    // Raising the point favours ground slightly above it over ground below. With y = 1 and
    // tolerance 0.5, a surface at 1.75 is 0.25 away and beats one at 1.2, which is 0.3 away.
    const float q[3] = { point[0], point[1] + m_ClimbTolerance, point[2] };
    const float kNone = std::numeric_limits<float>::infinity();

    float detail = 0.0f, detailDistance = kNone;
    bool detailFound = false;
    // The polygon must point into this tile's own array. One past the detail meshes has no
    // triangles here and can only get a terrain height.
    const int index = int(polygon - tile->polygons);
    if (tile->header != nullptr && index >= 0 && index < tile->header->detailMeshCount)
    {
        const dtDetailSubMesh& d = tile->detailMeshes[index];
        for (int k = 0; k < d.triangleCount; k++)
        {
            const dtDetailTriangle& triangle = tile->detailTriangles[d.firstTriangle + uint32_t(k)];
            const float* v[3];
            for (int m = 0; m < 3; m++)
            {
                // Indices below the corner count name polygon corners, the rest detail vertices:
                // in a quad, index 5 is detail vertex firstVertex + 1.
                const int vi = triangle.vertices[m];
                v[m] = vi < polygon->vertexCount ? &tile->vertices[size_t(polygon->vertices[vi]) * 3]
                                                 : &tile->detailVertices[size_t(d.firstVertex + uint32_t(vi - polygon->vertexCount)) * 3];
            }
            float h;
            if (navTriangleHeightAt(q, v[0], v[1], v[2], &h) && std::fabs(q[1] - h) < detailDistance)
            {
                detail = h;
                detailDistance = std::fabs(q[1] - h);
                detailFound = true;
            }
        }
    }

    // Terrain entries keep their own best distance; the last step weighs the two.
    float terrain = 0.0f, terrainDistance = kNone;
    bool terrainFound = false;
    // Without a list or a terrain module, only the detail counts.
    ITerrainManager* terrains = m_Heightmaps != nullptr ? GetITerrainManager() : nullptr;
    if (terrains != nullptr)
    {
        const Vector3f at(q[0], q[1], q[2]);
        for (size_t i = 0; i < m_Heightmaps->size(); i++)
        {
            const HeightmapData& entry = (*m_Heightmaps)[i];
            // Asked from the crowd's jobs too: a reference the main thread resolved holds the
            // object while nothing was destroyed since; otherwise the lookup any thread may make.
            Object* terrainData = entry.terrainData.IsResolved() && entry.terrainData.GetWord() != 0
                                      ? reinterpret_cast<Object*>(entry.terrainData.GetWord())
                                      : InstanceIDToObjectThreadSafe(entry.terrainData.GetInstanceID());
            if (terrainData == nullptr)
                continue;
            float h = 0.0f;
            if (terrains->SampleTerrainDataHeight(terrainData, entry.position, at, h) && std::fabs(h - q[1]) < terrainDistance)
            {
                terrain = h;
                terrainDistance = std::fabs(h - q[1]);
                terrainFound = true;
            }
        }
    }

    // The strict comparison gives a tie to the terrain.
    if (detailFound && terrainFound)
    {
        *outHeight = detailDistance < terrainDistance ? detail : terrain;
        return kNavSuccess;
    }
    if (detailFound || terrainFound)
    {
        *outHeight = detailFound ? detail : terrain;
        return kNavSuccess;
    }
    *outHeight = point[1];
    // On failure the output still holds the point's own height, not the raised one.
    return kNavFailure;
}

HeightMeshQuery* CreateHeightMeshQuery()
{
    void* memory = NavAllocate(sizeof(HeightMeshQuery));
    return memory != nullptr ? new (memory) HeightMeshQuery() : nullptr;
}

void DestroyHeightQuery(dtHeightQuery* query)
{
    if (query == nullptr)
        return;
    // The memory came from NavAllocate, so a plain delete would not match it.
    query->~dtHeightQuery();
    NavFree(query);
}
