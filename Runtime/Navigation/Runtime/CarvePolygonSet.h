// One tile's ground polygons while obstacles cut holes into them: vertices welded on a 0.01 grid,
// convex polygons clipped by convex hulls, what lies outside a hull triangulated and merged back
// into convex polygons of at most six vertices, and neighbours linked across shared edges.
// Coordinates are relative to the tile's centre.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct CarvePolygon
{
    // 0 = none, else the index of the polygon across edge k (vertex k to k + 1) + 1.
    uint16_t neighbours[6];
    uint16_t vertices[6];
    int vertexCount;
    // 0 for a polygon loaded from the tile, 1 for one produced by carving.
    int changed;
};

// n . p + d = 0 on the plane; the normal points out of the hull.
struct CarvePlane
{
    float nx, ny, nz, d;
};

struct CarveHull
{
    dynamic_array<CarvePlane> planes;
};

// A convex polygon as positions; a clipped polygon gains at most one point per plane.
struct CarvePoints
{
    enum { kCapacity = 32 };
    Vector3f points[kCapacity];
    int count = 0;

    void push(const Vector3f& p)
    {
        if (count < kCapacity)
            points[count++] = p;
    }
};

class CarvePolygonSet
{
public:
    CarvePolygonSet();

    void reserve(int polygons, int vertices);
    // Appends the quantised point without looking for an equal vertex.
    void appendVertex(const Vector3f& point);
    void appendPolygon(const uint16_t* indices, int count, int source);

    // Cuts every hull out of the polygons; true when any polygon was cut.
    bool carveByHulls(const CarveHull* hulls, int hullCount);
    // Drops degenerate polygons and links neighbours across shared edges.
    void finishCarve();

    const dynamic_array<CarvePolygon>& polygons() const { return m_Polygons; }
    const dynamic_array<Vector3f>& vertices() const { return m_Vertices; }
    const dynamic_array<int>& sources() const { return m_Sources; }

    // The geometry, open to the carving code's tests.
    static float Quantize(float x);
    static Vector3f Quantize(const Vector3f& p);
    static bool IsDegenerate(const Vector3f* points, int count);
    static void ClipByPlane(const CarvePoints& polygon, const CarvePlane& plane, CarvePoints& out);
    static void ClipByHull(const CarvePoints& polygon, const CarveHull& hull, CarvePoints& out);
    static int FarthestVertexBeyond(const Vector3f& a, const Vector3f& b, const CarvePoints& polygon);
    // Triangles covering polygon outside its part inside a hull, appended to pieces.
    static void SubtractInside(const CarvePoints& polygon, const CarvePoints& inside, dynamic_array<CarvePoints>& pieces);
    static bool JoinPair(const CarvePoints& a, const CarvePoints& b, CarvePoints& merged);
    static void MergePieces(dynamic_array<CarvePoints>& pieces);

private:
    int weldVertex(const Vector3f& point);
    void addPiece(const CarvePoints& piece, int source, int changed);
    void removePolygon(int index);
    void polygonPositions(int index, CarvePoints& out) const;
    bool polygonIsDegenerate(const CarvePolygon& polygon) const;
    void collectSharedEdges();

    dynamic_array<CarvePolygon> m_Polygons;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int> m_Sources;
    dynamic_array<CarvePoints> m_Pieces;
};
