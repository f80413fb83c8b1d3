/*
 * Gathers contours in one flat point array and turns them into a triangle list with the GLU
 * tessellator. Tessellate feeds every point in, callbacks collect pointers to the resulting
 * corners in a local state, and the positions are copied out at the end. The stored contours stay
 * as they are, so it can run again with another winding rule.
 */
#include "Runtime/Core/Math/ContourTessellator.h"
#include <GL/glu.h>
#include <deque>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
    struct ContourTessVertex
    {
        GLdouble coords[3];
    };

    struct ContourTessState
    {
        // GLU and corners both hold pointers into this container, so adding a vertex must not move
        // earlier ones; a vector could reallocate and leave them dangling.
        std::deque<ContourTessVertex, stl_allocator<ContourTessVertex, kMemTempAlloc>> storage; // addresses stay put
        std::vector<const ContourTessVertex*, stl_allocator<const ContourTessVertex*, kMemTempAlloc>> corners;
        bool failed = false;
    };

    void ContourTessBegin(GLenum, void*) {}
    void ContourTessEnd(void*) {}
    // Its presence makes the tessellator emit separate triangles only.
    void ContourTessEdgeFlag(GLboolean, void*) {}
    void ContourTessVertexCallback(void* vertex, void* data)
    {
        static_cast<ContourTessState*>(data)->corners.push_back(static_cast<const ContourTessVertex*>(vertex));
    }
    // GLU calls this where edges cross or points merge. The new vertex needs only a position, so
    // the source vertices and their weights are ignored.
    void ContourTessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
    {
        ContourTessState* state = static_cast<ContourTessState*>(data);
        ContourTessVertex v = { { coords[0], coords[1], coords[2] } };
        state->storage.push_back(v);
        *out = &state->storage.back();
    }
    void ContourTessError(GLenum, void* data)
    {
        static_cast<ContourTessState*>(data)->failed = true;
    }

    using ContourTessCallback = void (*)();
}

ContourTessellator::ContourTessellator()
    : m_Points(kMemTempAlloc)
    , m_ContourEnds(kMemTempAlloc)
{
}

void ContourTessellator::AddContour(const Vector2f* points, size_t count)
{
    // Contours of 4 and 3 points give the ends 4 and 7; each contour starts where the one before
    // it ended.
    m_Points.insert(m_Points.end(), points, points + count);
    m_ContourEnds.push_back(m_Points.size());
}

bool ContourTessellator::Tessellate(ContourWinding winding, dynamic_array<Vector2f>& corners) const
{
    corners.clear();
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    ContourTessState state;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<ContourTessCallback>(ContourTessBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<ContourTessCallback>(ContourTessEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<ContourTessCallback>(ContourTessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<ContourTessCallback>(ContourTessVertexCallback));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<ContourTessCallback>(ContourTessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<ContourTessCallback>(ContourTessError));
    // For two nested squares wound the same way, odd leaves the inner one as a hole and nonzero
    // fills it.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, winding == kContourWindingOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    gluTessBeginPolygon(tess, &state);
    size_t begin = 0;
    for (size_t end : m_ContourEnds)
    {
        gluTessBeginContour(tess);
        for (size_t i = begin; i < end; i++)
        {
            ContourTessVertex v = { { m_Points[i].x, m_Points[i].y, 0.0 } };
            state.storage.push_back(v);
            // The second pointer is what the vertex callback receives, so it must stay valid until
            // the corners are copied out.
            gluTessVertex(tess, state.storage.back().coords, &state.storage.back());
        }
        gluTessEndContour(tess);
        begin = end;
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // corners was cleared at the top, so a failure returns an empty list.
    if (state.failed || state.corners.size() % 3 != 0)
        return false;
    corners.resize_uninitialized(state.corners.size());
    for (size_t i = 0; i < state.corners.size(); i++)
        corners[i] = Vector2f(float(state.corners[i]->coords[0]), float(state.corners[i]->coords[1]));
    return true;
}
