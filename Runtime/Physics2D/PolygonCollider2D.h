// PolygonColliderBase2D and PolygonCollider2D: closed paths in the collider's local space (a path
// inside another cuts a hole), decomposed into convex Box2D polygons of at most 8 points, one
// fixture each. A piece that is too thin for Box2D is left out (error state 2); no piece at all
// is error state 1.
#pragma once

#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Utilities/PolygonPathList.h"

class b2PolygonShape;
// One build's shapes, released once the fixtures hold copies.
using PolygonPieces = std::vector<b2PolygonShape, stl_allocator<b2PolygonShape, kMemTempAlloc>>;

class PolygonColliderBase2D : public Collider2D
{
    DUROZ_DECLARE_OBJECT_CLASS(PolygonColliderBase2D, Collider2D)
public:
    PolygonColliderBase2D(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}

    void CreateShapes(Rigidbody2D* ignore) override;
    virtual const PolygonPathList& GetPaths() const = 0;

private:
    // The pieces of every path of more than 2 points mapped through the matrix; false for none.
    bool DecomposePaths(PolygonPieces& pieces, const Matrix4x4f& matrix);
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    DUROZ_DECLARE_OBJECT_CLASS(PolygonCollider2D, PolygonColliderBase2D)
    DUROZ_DECLARE_SERIALIZE()
public:
    PolygonCollider2D(MemoryLabel label, CreationMode mode);
    ~PolygonCollider2D() override;
    // A pentagon of radius 1 around the origin.
    void Reset() override;
    // The outline of the game object's sprite, else a pentagon fitted to its bounds.
    void PostReset() override;

    const PolygonPathList& GetPaths() const override { return m_Poly; }
    // For the path edits; RecreateFromPaths after them.
    PolygonPathList& GetPathsForEdit() { return m_Poly; }
    void RecreateFromPaths();

    // The corners' angles are a float step added up in float: beyond this many sides the last
    // corners stray more than a quarter of a side from their places (beyond about 8000 they pass
    // the first ones), so no regular polygon of more sides can be made.
    enum
    {
        kMaxPrimitiveSides = 4096
    };
    // A regular polygon made the only path, then a rebuild keeping contacts. More sides than
    // kMaxPrimitiveSides are refused with an error and change nothing.
    bool CreatePrimitive(int sides, float scaleX, float scaleY, float offsetX, float offsetY);

    // n points clockwise from the top (ox, oy + sy) on the ellipse of radii (sx, sy); false, and
    // out unchanged, for more than kMaxPrimitiveSides.
    static bool MakeRegularPolygon(int sides, float scaleX, float scaleY, float offsetX, float offsetY, PolygonPathList& out);

private:
    PolygonPathList m_Poly;
};
