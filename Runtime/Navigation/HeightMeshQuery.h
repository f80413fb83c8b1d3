// The ground height at a point of a polygon from its detail triangles and from every terrain the
// NavMesh asset lists, whichever lies nearer the point raised by the climb tolerance. Read-only
// once bound: the crowd's jobs ask it from worker threads.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"

struct HeightmapData;

class HeightMeshQuery : public dtHeightQuery
{
public:
    HeightMeshQuery();

    // The list is the asset's and must outlive the query; null for none.
    void bind(const dynamic_array<HeightmapData>* heightmaps, float climbTolerance);
    NavStatus heightAt(const dtMeshTile* tile, const dtPolygon* polygon, const float* point, float* outHeight) const override;

    const dynamic_array<HeightmapData>* GetHeightmaps() const { return m_Heightmaps; }
    float GetClimbTolerance() const { return m_ClimbTolerance; }

private:
    const dynamic_array<HeightmapData>* m_Heightmaps;
    float m_ClimbTolerance;
};

HeightMeshQuery* CreateHeightMeshQuery();
void DestroyHeightQuery(dtHeightQuery* query);
