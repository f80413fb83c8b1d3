/*
 * Turns a list of outline paths into convex Box2D fixtures, and fills that list from a sprite,
 * from bounds or from a regular polygon. CreateShapes finds the body and the matrix,
 * DecomposePaths maps the paths through the matrix and splits them into convex pieces, and
 * CreateFixtures attaches those. The concrete collider only owns the paths, so a change to them
 * takes effect when the shapes are recreated.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include <box2d/box2d.h>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/ContourTessellator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ObjectBounds.h"
#include "Runtime/Physics2D/PolygonMath2D.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Sprite.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(PolygonColliderBase2D)
DUROZ_IMPLEMENT_OBJECT_CLASS(PolygonCollider2D)

namespace
{
    // Box2D's linear slop, squared: mapped path points this close to the one kept before merge.
    const float kPathWeldDistanceSquared = 2.5e-5f;
    const float kPieceSkin = 0.01f;
    // What the sprite outline is traced with.
    const float kOutlineDetail = 0.25f;
    const uint8_t kOutlineAlphaTolerance = 200;

    // The kept points of one path; none when a point maps out of range.
    size_t TransformPath(const PolygonPathList::Path& path, const Matrix4x4f& matrix, dynamic_array<Vector2f>& out)
    {
        out.clear();
        for (const Vector2f& point : path)
        {
            Vector2f mapped;
            if (!MapShapePointWithinLimits(matrix, point, mapped))
            {
                // One bad point discards the whole path, as an outline with a corner missing would
                // be a different shape.
                out.clear();
                return 0;
            }
            // The distance is measured from the last kept point, not from the last one read, so a
            // run of tiny steps cannot vanish entirely. With points at x 0, 0.003 and 0.006 the
            // second is dropped (0.000009) and the third is kept (0.000036).
            if (!out.empty())
            {
                const float dx = mapped.x - out.back().x;
                const float dy = mapped.y - out.back().y;
                if (dx * dx + dy * dy <= kPathWeldDistanceSquared)
                    continue;
            }
            out.push_back(mapped);
        }
        return out.size();
    }
}

// The shared building.

void PolygonColliderBase2D::CreateShapes(Rigidbody2D* ignore)
{
    const Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The first path decides whether there is anything to build: with fewer than three points in
    // it no shape is made and no error is set.
    const PolygonPathList& paths = GetPaths();
    if (paths.GetPathCount() == 0 || paths.GetPath(0).size() < 3)
        return;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    FindBodyAndShapeMatrix(body, matrix, ignore);
    // Owns the shapes until CreateFixtures returns. Box2D clones a shape when it makes a fixture,
    // so local storage is enough.
    PolygonPieces pieces;
    if (!DecomposePaths(pieces, matrix))
    {
        SetErrorState(kNoShape);
        return;
    }
    // Addresses are taken only after the pieces are complete, since growing the container could
    // move them.
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    shapes.resize_uninitialized(pieces.size());
    for (size_t i = 0; i < pieces.size(); i++)
        shapes[i] = &pieces[i];
    b2FixtureDef definition;
    CreateFixtures(definition, body, &shapes);
}

bool PolygonColliderBase2D::DecomposePaths(PolygonPieces& pieces, const Matrix4x4f& matrix)
{
    ContourTessellator tessellator;
    dynamic_array<Vector2f> mapped(kMemTempAlloc);
    const PolygonPathList& paths = GetPaths();
    for (size_t i = 0; i < paths.GetPathCount(); i++)
    {
        // Two points or fewer enclose no area.
        if (paths.GetPath(i).size() <= 2)
            continue;
        const size_t kept = TransformPath(paths.GetPath(i), matrix, mapped);
        tessellator.AddContour(mapped.data(), kept);
    }
    if (tessellator.GetContourCount() == 0)
        return false;
    dynamic_array<ConvexPolygon2D> convex(kMemTempAlloc);
    int dropped = 0;
    if (!DecomposeContours2D(tessellator, convex, dropped))
        return false;
    // A partial result is still used: the state records the loss and the remaining pieces become
    // fixtures.
    if (dropped > 0)
        SetErrorState(kSomePiecesDropped);
    pieces.clear();
    pieces.reserve(convex.size());
    for (const ConvexPolygon2D& piece : convex)
    {
        b2Vec2 vertices[kMaxPolygon2DVertices];
        for (int i = 0; i < piece.count; i++)
            vertices[i].Set(piece.points[i].x, piece.points[i].y);
        pieces.emplace_back();
        pieces.back().Set(vertices, piece.count);
        pieces.back().m_radius = kPieceSkin;
    }
    return !pieces.empty();
}

// The polygon collider.

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

PolygonCollider2D::~PolygonCollider2D() = default;

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Poly, "m_Poly");
}
DUROZ_IMPLEMENT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::Reset()
{
    Super::Reset();
    MakeRegularPolygon(5, 1.0f, 1.0f, 0.0f, 0.0f, m_Poly);
}

// Picks the best starting outline available: the sprite's traced outline, then a pentagon fitted
// to the local bounds, then a pentagon of radius 1. A sprite that yields no path falls through to
// the bounds.
void PolygonCollider2D::PostReset()
{
    Super::PostReset();
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
    {
        MakeRegularPolygon(5, 1.0f, 1.0f, 0.0f, 0.0f, m_Poly);
        return;
    }
    if (const SpriteRenderer* renderer = gameObject->QueryComponentExact<SpriteRenderer>())
    {
        if (const Sprite* sprite = renderer->GetSprite().Resolve())
        {
            m_Poly.GenerateFromSprite(*sprite, Vector2f(0.0f, 0.0f), kOutlineDetail, kOutlineAlphaTolerance, true);
            if (m_Poly.GetPathCount() > 0)
                return;
        }
    }
    AABB bounds;
    if (GetLocalBoundsFromRendererOrMesh(*gameObject, bounds))
    {
        // The larger half-size wins, so extents of 2 by 0.5 give a pentagon of radius 2 around the
        // bounds' centre.
        float radius = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // Flat bounds or a NaN extent would give a useless pentagon, so the radius becomes 1.
        if (!(radius > 0.0f))
            radius = 1.0f;
        MakeRegularPolygon(5, radius, radius, bounds.m_Center.x, bounds.m_Center.y, m_Poly);
        return;
    }
    MakeRegularPolygon(5, 1.0f, 1.0f, 0.0f, 0.0f, m_Poly);
}

void PolygonCollider2D::RecreateFromPaths()
{
    RecreateShapes(true, nullptr);
}

bool PolygonCollider2D::CreatePrimitive(int sides, float scaleX, float scaleY, float offsetX, float offsetY)
{
    // The side count is checked before the paths are written, so a refused call leaves the old
    // outline and its shapes as they were.
    if (!MakeRegularPolygon(sides, scaleX, scaleY, offsetX, offsetY, m_Poly))
    {
        ErrorString(Format("Cannot create a 2D polygon primitive collider with more than %d sides.", (int)kMaxPrimitiveSides).c_str());
        return false;
    }
    RecreateShapes(true, nullptr);
    return true;
}

bool PolygonCollider2D::MakeRegularPolygon(int sides, float scaleX, float scaleY, float offsetX, float offsetY, PolygonPathList& out)
{
    if (sides > kMaxPrimitiveSides)
        return false;
    const int count = sides > 0 ? sides : 0;
    dynamic_array<Vector2f> points(kMemTempAlloc);
    points.reserve(count);
    // The divisor is at least 1, so zero sides cannot divide by zero. Zero or negative counts
    // leave one empty path, from which CreateShapes builds nothing.
    const float step = 6.2831855f / (float)(count > 0 ? count : 1);
    float angle = 0.0f;
    for (int i = 0; i < count; i++)
    {
        // Sine for x and cosine for y put the first corner at the top and go round clockwise: four
        // sides with scale 1 give about (0, 1), (1, 0), (0, -1) and (-1, 0).
        points.push_back(Vector2f(offsetX + scaleX * std::sin(angle), offsetY + scaleY * std::cos(angle)));
        angle += step;
    }
    // Paths left over from an earlier outline are dropped, so the polygon is the only one.
    out.SetPathCount(1);
    out.SetPath(0, points.data(), points.size());
    return true;
}
