/*
 * Places newly emitted particles on or in a shape and aims their velocity along a direction taken
 * from it. AwakeFromLoad resolves the mesh, registers for its notices, builds the cache of
 * vertices and area-sorted triangles and reseeds the generator; OnMeshModified rebuilds that
 * cache. Start then walks the new particles and draws from m_Random in a fixed order per shape, so
 * adding, dropping or swapping a draw moves the particles that follow. CalculateProceduralBounds
 * draws nothing but relies on the same shape settings, so a change to a shape in Start needs its
 * match there.
 */
#include "Runtime/Particles/ShapeModule.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/ParticleIntroSort.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/TriangleStrips.h"

namespace ShapeModuleDetail
{
    const float kTwoPi = 6.28318548f;
    const float kDegreesToRadians = 0.0174532924f;
    const float kMinLength = 1e-5f;

    float CubeRootExponent()
    {
        // The bit pattern is the float nearest 1/3; memcpy reads it without breaking the aliasing
        // rules.
        const uint32_t bits = 0x3EAAAAABu;
        float exponent;
        memcpy(&exponent, &bits, sizeof(exponent));
        return exponent;
    }

    // (1 - a) x 2 pi.
    float Phi(float a)
    {
        return (1.0f - a) * kTwoPi;
    }

    Vector3f NormalizeOrZero(const Vector3f& v)
    {
        const float length = Magnitude(v);
        // Dividing a tiny vector would blow its rounding noise up to full length, so it becomes
        // zero. A NaN length fails the test and gives zero too.
        return length > kMinLength ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // (x, y) normalised in the plane; (0, 0) when too short.
    void NormalizeOrZero2D(float& x, float& y)
    {
        const float length = std::sqrt(x * x + y * y);
        if (length > kMinLength)
        {
            x /= length;
            y /= length;
        }
        else
        {
            x = 0.0f;
            y = 0.0f;
        }
    }

    // A point of the unit sphere from two draws.
    Vector3f SpherePoint(XorShiftRandom& random)
    {
        // Slices of equal height cover equal areas of a sphere, so an even draw of z spreads the
        // points evenly instead of crowding the poles.
        const float z = 1.0f - 2.0f * random.NextFloat01();
        const float phi = Phi(random.NextFloat01());
        const float s = std::sqrt(1.0f - z * z);
        return Vector3f(s * std::cos(phi), s * std::sin(phi), z);
    }

    // ((m + 1) x p) >> 8 per channel.
    ColorRGBA32 MultiplyColor(const ColorRGBA32& mesh, const ColorRGBA32& particle)
    {
        // The + 1 makes 255 neutral, as 256 x p >> 8 is p. A mesh channel of 127 and a particle
        // channel of 200 give 128 x 200 >> 8 = 100.
        return ColorRGBA32(uint8_t(((mesh.r + 1) * particle.r) >> 8), uint8_t(((mesh.g + 1) * particle.g) >> 8),
                           uint8_t(((mesh.b + 1) * particle.b) >> 8), uint8_t(((mesh.a + 1) * particle.a) >> 8));
    }

    // The comparisons of the axis choice are made in double precision.
    bool LongerThanTenth(const Vector3f& v)
    {
        const double x = v.x, y = v.y, z = v.z;
        // The squared length is compared with 0.1 squared, which saves the root.
        return x * x + y * y + z * z > 0.01;
    }
}

float ShapeCubeRoot(float value)
{
    // The value must not be negative: pow gives NaN for a negative base with a fractional
    // exponent.
    return std::pow(value, ShapeModuleDetail::CubeRootExponent());
}

ShapeModule::ShapeModule()
    : ParticleSystemModule(true)
    , m_Type(kShapeCone)
    , m_Radius(1.0f)
    , m_Angle(25.0f)
    , m_Length(5.0f)
    , m_BoxX(1.0f)
    , m_BoxY(1.0f)
    , m_BoxZ(1.0f)
    , m_PlacementMode(kPlaceOnVertices)
    , m_CachedMesh(nullptr)
    , m_Vertices(kMemParticles)
    , m_VertexCount(0)
    , m_Triangles(kMemParticles)
    , m_TriangleCount(0)
    , m_TotalArea(0.0f)
    , m_RandomDirection(false)
    , m_Random(0)
{
}

ShapeModule::~ShapeModule()
{
    // The mesh's user list must not keep a node that lives inside a destroyed module.
    m_MeshNode.RemoveFromList();
}

void ShapeModule::SetBoxSize(const Vector3f& size)
{
    m_BoxX = size.x;
    m_BoxY = size.y;
    m_BoxZ = size.z;
}

void ShapeModule::Reseed(const ParticleSystemReadOnlyState& roState)
{
    // Restarts the draw sequence, so a call in mid-run changes where later particles land.
    m_Random.SetSeed(NextParticleSeed(roState.randomSeed));
}

void ShapeModule::CheckConsistency()
{
    // kShapeTypeCount itself is no shape, hence the - 1.
    m_Type = std::min(std::max(m_Type, 0), int(kShapeTypeCount) - 1);
    m_PlacementMode = std::min(std::max(m_PlacementMode, 0), int(kPlaceOnTriangles));
    // NaN counts as out of range at both ends.
    m_Angle = !(m_Angle >= 0.0f) ? 0.0f : std::min(m_Angle, 90.0f);
    // The negated test catches NaN as well. A radius of 0 would also leave the sphere shapes
    // without a direction, since they take it from the position.
    if (!(m_Radius > 0.01f))
        m_Radius = 0.01f;
    m_Length = std::max(m_Length, 0.0f);
    m_BoxX = std::max(m_BoxX, 0.0f);
    m_BoxY = std::max(m_BoxY, 0.0f);
    m_BoxZ = std::max(m_BoxZ, 0.0f);
}

void ShapeModule::AwakeFromLoad(Object* owner, const ParticleSystemReadOnlyState& roState)
{
    // The node leaves the old mesh first, since m_Mesh may now resolve to another one. Registering
    // comes before BuildMeshCache because the build may unlink the node again when it cannot use
    // the topology.
    m_MeshNode.RemoveFromList();
    m_MeshNode.owner = owner;
    m_CachedMesh = m_Mesh.Resolve();
    if (m_CachedMesh != nullptr)
        m_CachedMesh->AddObjectUser(m_MeshNode);
    BuildMeshCache();
    Reseed(roState);
}

void ShapeModule::OnMeshModified()
{
    BuildMeshCache();
}

void ShapeModule::OnMeshDeleted()
{
    // The counts keep their old values; the null pointer alone makes Start skip mesh placement and
    // BuildMeshCache stop early.
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
}

void ShapeModule::ClearMeshCache()
{
    // Zero counts are enough to stop Start; the arrays keep their contents until a build resizes
    // them.
    m_VertexCount = 0;
    m_TriangleCount = 0;
    m_TotalArea = 0.0f;
}

// Caches the vertices of the whole mesh but the triangles of its first submesh only. The early
// returns leave the counts at zero, so Start then leaves new particles as they were.
void ShapeModule::BuildMeshCache()
{
    ClearMeshCache();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;

    const uint16_t* triangles = nullptr;
    uint32_t indexCount = 0;
    // Declared outside the branches because triangles may point into it until the triangle loop
    // has copied the indices.
    dynamic_array<uint16_t> converted(kMemTempAlloc);
    if (mesh->GetSubMeshCount() > 0)
    {
        const SubMesh& subMesh = mesh->GetSubMeshFast(0);
        const uint16_t* indices = mesh->GetSubMeshIndices(0);
        if (subMesh.topology == kPrimitiveTriangles)
        {
            triangles = indices;
            indexCount = indices != nullptr ? subMesh.indexCount : 0;
        }
        else if (subMesh.topology == kPrimitiveTriangleStripDeprecated)
        {
            // Counting first gives the buffer its exact size, three indices per triangle; a null
            // index array counts as no triangles.
            const int count = indices != nullptr ? CountTrianglesInStrip(indices, subMesh.indexCount) : 0;
            converted.resize_uninitialized(uint32_t(count) * 3);
            if (count > 0)
                StripToTriangles(indices, subMesh.indexCount, converted.data());
            triangles = converted.data();
            indexCount = converted.size();
        }
        else
        {
            // Lines or points: nothing to place particles on.
            m_CachedMesh = nullptr;
            // Unlinked along with the pointer, so later changes to this mesh bring no rebuild
            // until AwakeFromLoad registers the node again.
            m_MeshNode.RemoveFromList();
            return;
        }
    }

    const VertexData& vertexData = mesh->GetVertexData();
    const uint32_t vertexCount = mesh->GetVertexCount();
    // The channels are read through typed iterators, so one stored in another format is treated as
    // absent.
    const bool hasPositions = vertexData.HasChannel(kChannelVertex) && vertexData.GetChannel(kChannelVertex).format == kChannelFormatFloat;
    const bool hasNormals = vertexData.HasChannel(kChannelNormal) && vertexData.GetChannel(kChannelNormal).format == kChannelFormatFloat;
    const bool hasColors = vertexData.HasChannel(kChannelColor) && vertexData.GetChannel(kChannelColor).format == kChannelFormatColor;
    m_Vertices.resize_uninitialized(hasPositions ? vertexCount : 0);
    if (hasPositions)
    {
        const StrideIteratorOf<Vector3f> positions = vertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
        for (uint32_t v = 0; v < vertexCount; v++)
        {
            VertexRecord& record = m_Vertices[v];
            record.position = positions[v];
            // A zero normal passes through SampleMesh and NormalizeOrZero, so such particles end
            // with zero velocity unless m_RandomDirection supplies a direction.
            record.normal = hasNormals ? vertexData.MakeStrideIterator<Vector3f>(kChannelNormal)[v] : Vector3f(0.0f, 0.0f, 0.0f);
            record.color = hasColors ? vertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor)[v] : ColorRGBA32(255, 255, 255, 255);
        }
    }
    m_VertexCount = int(m_Vertices.size());

    // The mesh keeps its indices below its vertex count.
    const uint32_t triangleCount = m_VertexCount > 0 ? indexCount / 3 : 0;
    // Without cached positions the count is 0 whatever the indices say, because the loop looks its
    // corners up in m_Vertices.
    m_Triangles.resize_uninitialized(triangleCount);
    float total = 0.0f;
    for (uint32_t t = 0; t < triangleCount; t++)
    {
        TriangleRecord& record = m_Triangles[t];
        for (int k = 0; k < 3; k++)
            record.indices[k] = triangles[t * 3 + k];
        const Vector3f& p0 = m_Vertices[record.indices[0]].position;
        const Vector3f& p1 = m_Vertices[record.indices[1]].position;
        const Vector3f& p2 = m_Vertices[record.indices[2]].position;
        // Half the cross product's length is the area: corners (0,0,0), (2,0,0) and (0,3,0) give a
        // length of 6 and an area of 3.
        record.area = 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
        total += record.area;
    }
    // Largest first lets the running sum in SampleMesh reach its target in few steps. The total
    // was added up in mesh order, so a sum in sorted order may differ from it by rounding.
    ParticleIntroSort(m_Triangles.begin(), m_Triangles.end(), [](const TriangleRecord& a, const TriangleRecord& b) { return a.area > b.area; });
    m_TriangleCount = int(triangleCount);
    m_TotalArea = total;
}

// Finishes the four cone shapes. Volume types take one draw to push p along d; surface types with
// m_RandomDirection take two to pick a new d within the same cone; otherwise nothing is drawn and
// both stay as they are.
void ShapeModule::ConeVolumeOrDirection(bool volume, float sinA, float cosA, Vector3f& p, Vector3f& d)
{
    using namespace ShapeModuleDetail;
    if (volume)
    {
        // d is not of unit length here, so it is normalised to make the step a true distance of up
        // to m_Length.
        p = p + NormalizeOrZero(d) * (m_Random.NextFloat01() * m_Length);
    }
    else if (m_RandomDirection)
    {
        const float phi = Phi(m_Random.NextFloat01());
        const float rho = std::sqrt(1.0f - m_Random.NextFloat01());
        d = Vector3f(sinA * rho * std::cos(phi), sinA * rho * std::sin(phi), cosA);
    }
}

// Needs at least one vertex and one triangle, which Start checks: the modulo and m_Triangles[0]
// depend on it. The direction comes back unnormalised.
void ShapeModule::SampleMesh(Vector3f& position, Vector3f& direction, ColorRGBA32& color)
{
    if (m_PlacementMode == kPlaceOnVertices)
    {
        const VertexRecord& vertex = m_Vertices[m_Random.Next() % uint32_t(m_VertexCount)];
        position = vertex.position;
        direction = vertex.normal;
        color = vertex.color;
        return;
    }

    // Picks a triangle with a chance proportional to its area. With areas 6, 3 and 1 and a target
    // of 7, the sum reaches 6, then 9, and the second triangle is chosen.
    const float target = (1.0f - m_Random.NextFloat01()) * m_TotalArea;
    // The largest triangle stands in if rounding keeps the sum below the target to the end.
    const TriangleRecord* chosen = &m_Triangles[0];
    float sum = 0.0f;
    for (int t = 0; t < m_TriangleCount; t++)
    {
        sum += m_Triangles[t].area;
        if (!(sum < target))
        {
            chosen = &m_Triangles[t];
            break;
        }
    }
    float u = m_Random.NextFloat01();
    float v = m_Random.NextFloat01();
    // Two free draws cover a parallelogram; the half outside the triangle is folded back in, which
    // keeps the spread even. (0.8, 0.6) becomes (0.2, 0.4), leaving w = 0.4.
    if (u + v > 1.0f)
    {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    float w = 1.0f - u - v;
    if (m_PlacementMode == kPlaceOnEdges)
    {
        // The dropped vertex's weight is split in halves between the other two, so the sum stays
        // 1: (0.2, 0.4, 0.4) becomes (0.4, 0, 0.6) here.
        if ((m_Random.Next() & 1u) != 0)
        {
            // The first and the third vertex.
            u += v / 2.0f;
            w += v / 2.0f;
            v = 0.0f;
        }
        else
        {
            // The second and the third vertex.
            w += u / 2.0f;
            v += u / 2.0f;
            u = 0.0f;
        }
    }
    const VertexRecord& a = m_Vertices[chosen->indices[0]];
    const VertexRecord& b = m_Vertices[chosen->indices[1]];
    const VertexRecord& c = m_Vertices[chosen->indices[2]];
    position = a.position * u + b.position * v + c.position * w;
    direction = a.normal * u + b.normal * v + c.normal * w;
    // Captures the weights after the edge step, so the colour is blended at the same point as the
    // position.
    const auto channel = [u, v, w](uint8_t x, uint8_t y, uint8_t z) {
        return float(x) / 255.0f * u + float(y) / 255.0f * v + float(z) / 255.0f * w;
    };
    color = ColorRGBA32(ColorRGBAf(channel(a.color.r, b.color.r, c.color.r), channel(a.color.g, b.color.g, c.color.g),
                                   channel(a.color.b, b.color.b, c.color.b), channel(a.color.a, b.color.a, c.color.a)));
}

// Handles the particles from first to the end of the store. Their velocity must already hold the
// start speed, because only its magnitude survives, and their colour must be set before a mesh
// tints it.
void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state, ParticleSystemParticles& particles,
                        const Matrix4x4f& emitterMatrix, size_t first)
{
    using namespace ShapeModuleDetail;
    if (m_Type < 0 || m_Type >= kShapeTypeCount)
        return;
    // Both counts matter even for placement on vertices, so a mesh without triangles places
    // nothing.
    if (m_Type == kShapeMesh && (m_CachedMesh == nullptr || m_VertexCount == 0 || m_TriangleCount == 0))
        return;

    const float angle = m_Angle * kDegreesToRadians;
    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);
    // These two shapes pick their random direction in ConeVolumeOrDirection, inside the cone, and
    // must not have it replaced by one from the whole sphere.
    const bool shapeRandomizes = m_Type == kShapeCone || m_Type == kShapeConeShell;
    const Vector3f translation = emitterMatrix.GetPosition();
    const size_t count = particles.GetParticleCount();
    for (size_t i = first; i < count; i++)
    {
        Vector3f p(0.0f, 0.0f, 0.0f);
        // The box sets no direction of its own and keeps this one, along +z.
        Vector3f d(0.0f, 0.0f, 1.0f);
        ColorRGBA32 meshColor(255, 255, 255, 255);
        switch (m_Type)
        {
            case kShapeSphere:
            case kShapeHemisphere:
            {
                const float z = 1.0f - 2.0f * m_Random.NextFloat01();
                const float phi = Phi(m_Random.NextFloat01());
                // Volume grows with the cube of the radius, so the cube root fills the ball
                // evenly: a draw of 0.125 gives half the radius.
                const float c = ShapeCubeRoot(m_Random.NextFloat01());
                const float s = std::sqrt(1.0f - z * z);
                p = Vector3f(s * std::cos(phi), s * std::sin(phi), z) * (m_Radius * c);
                // Mirroring the lower half upwards keeps the spread even and costs no further
                // draw.
                if (m_Type == kShapeHemisphere)
                    p.z = std::fabs(p.z);
                d = p;
                break;
            }
            case kShapeSphereShell:
            case kShapeHemisphereShell:
            {
                p = SpherePoint(m_Random) * m_Radius;
                if (m_Type == kShapeHemisphereShell)
                    p.z = std::fabs(p.z);
                d = p;
                break;
            }
            case kShapeCone:
            case kShapeConeVolume:
            {
                const float phi = Phi(m_Random.NextFloat01());
                // The square root spreads points evenly over the disc, whose area grows with the
                // square of the radius.
                const float rho = std::sqrt(1.0f - m_Random.NextFloat01());
                const float c = std::cos(phi);
                const float s = std::sin(phi);
                p = Vector3f(m_Radius * rho * c, m_Radius * rho * s, 0.0f);
                // The lean grows with the distance from the centre: straight along z at rho = 0,
                // the full cone angle at rho = 1.
                d = Vector3f(sinA * rho * c, sinA * rho * s, cosA);
                ConeVolumeOrDirection(m_Type == kShapeConeVolume, sinA, cosA, p, d);
                break;
            }
            case kShapeBox:
            {
                const float hx = m_BoxX * 0.5f, hy = m_BoxY * 0.5f, hz = m_BoxZ * 0.5f;
                const float ax = m_Random.NextFloat01();
                const float ay = m_Random.NextFloat01();
                const float az = m_Random.NextFloat01();
                // Each axis runs from +half at a draw of 0 to -half at 1: a half size of 0.5 and a
                // draw of 0.25 give 0.375 - 0.125 = 0.25.
                p = Vector3f(hx * (1.0f - ax) - hx * ax, hy * (1.0f - ay) - hy * ay, hz * (1.0f - az) - hz * az);
                break;
            }
            case kShapeMesh:
                SampleMesh(p, d, meshColor);
                break;
            case kShapeConeShell:
            case kShapeConeVolumeShell:
            {
                const float phi = Phi(m_Random.NextFloat01());
                float c = std::cos(phi);
                float s = std::sin(phi);
                // Takes out the rounding of cos and sin, so the point sits on the rim.
                NormalizeOrZero2D(c, s);
                p = Vector3f(m_Radius * c, m_Radius * s, 0.0f);
                d = Vector3f(sinA * c, sinA * s, cosA);
                ConeVolumeOrDirection(m_Type == kShapeConeVolumeShell, sinA, cosA, p, d);
                break;
            }
        }

        // Comes after the placement, so a cone volume has already been filled along its own
        // direction before d is replaced.
        if (m_RandomDirection && !shapeRandomizes)
            d = SpherePoint(m_Random);
        // Unit length is needed for the product with the old speed to keep that speed.
        d = NormalizeOrZero(d);
        // The scale applies to the position only; d was taken before it, so a stretched emitter
        // does not bend the directions.
        p = Scale(p, state.emitterScale);
        // Taking the translation off leaves the turned and scaled shape point, which is added to
        // the position the particle already has.
        const Vector3f offset = emitterMatrix.MultiplyPoint3(p) - translation;
        particles.position[i] = particles.position[i] + offset;
        particles.velocity[i] = emitterMatrix.MultiplyVector3(d) * Magnitude(particles.velocity[i]);
        if (particles.UsesAxisOfRotation())
        {
            const Vector3f forward(0.0f, 0.0f, 1.0f);
            // For a unit d the cross product's length is the sine of its angle to z, so a
            // direction within about 5.7 degrees of z gives no usable axis. The offset from the
            // emitter is tried next, then plain y.
            Vector3f axis = Cross(forward, d);
            if (!LongerThanTenth(axis))
            {
                axis = Cross(forward, offset);
                if (!LongerThanTenth(axis))
                    axis = Vector3f(0.0f, 1.0f, 0.0f);
            }
            particles.axisOfRotation[i] = Normalize(axis);
        }
        // Other shapes leave meshColor white, which would change nothing.
        if (m_Type == kShapeMesh)
            particles.color[i] = MultiplyColor(meshColor, particles.color[i]);
    }
}

void ShapeModule::CalculateProceduralBounds(MinMaxBox& bounds, const Vector3f& emitterScale, float nearDistance, float farDistance) const
{
    const float r = m_Radius;
    const float angle = m_Angle * ShapeModuleDetail::kDegreesToRadians;
    const float sinA = std::sin(angle);
    Vector3f extentMin, extentMax;
    switch (m_Type)
    {
        case kShapeSphere:
        case kShapeSphereShell:
            extentMin = Vector3f(-r, -r, -r);
            extentMax = Vector3f(r, r, r);
            break;
        case kShapeHemisphere:
        case kShapeHemisphereShell:
            extentMin = Vector3f(-r, -r, 0.0f);
            extentMax = Vector3f(r, r, r);
            break;
        case kShapeCone:
        case kShapeConeShell:
            extentMin = Vector3f(-r, -r, 0.0f);
            extentMax = Vector3f(r, r, 0.0f);
            break;
        case kShapeBox:
            // The box is centred on the origin, so half its size reaches each way.
            extentMax = GetBoxSize() * 0.5f;
            extentMin = extentMax * -1.0f;
            break;
        case kShapeMesh:
            if (m_CachedMesh != nullptr && m_CachedMesh->GetSubMeshCount() > 0)
            {
                // The box of the first submesh, the one BuildMeshCache takes its triangles from.
                const AABB& box = m_CachedMesh->GetSubMeshFast(0).localAABB;
                extentMin = box.GetMin();
                extentMax = box.GetMax();
            }
            else
                extentMin = extentMax = Vector3f(0.0f, 0.0f, 0.0f);
            break;
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
        {
            // Sideways reach is the base radius plus the sideways part of the longest step: radius
            // 1, length 5 and 25 degrees give 1 + 5 x 0.4226, about 3.11.
            const float e = r + m_Length * sinA;
            extentMin = Vector3f(-e, -e, 0.0f);
            extentMax = Vector3f(e, e, m_Length * std::cos(angle));
            break;
        }
        default:
            extentMin = bounds.m_Min;
            extentMax = bounds.m_Max;
            break;
    }
    // Scales the start extents but not the directions, as Start does.
    extentMin = Scale(extentMin, emitterScale);
    extentMax = Scale(extentMax, emitterScale);

    const float inf = std::numeric_limits<float>::infinity();
    Vector3f dmin, dmax;
    const bool inRange = m_Type >= 0 && m_Type < kShapeTypeCount;
    // The two surface cones are left out because their random direction stays within the cone, so
    // the range of the cone case still holds for them.
    if (m_RandomDirection && inRange && m_Type != kShapeCone && m_Type != kShapeConeShell)
    {
        dmin = Vector3f(-1.0f, -1.0f, -1.0f);
        dmax = Vector3f(1.0f, 1.0f, 1.0f);
        nearDistance = std::fabs(nearDistance);
        farDistance = std::fabs(farDistance);
    }
    else
    {
        switch (m_Type)
        {
            case kShapeSphere:
            case kShapeSphereShell:
            case kShapeMesh:
                dmin = Vector3f(-1.0f, -1.0f, -1.0f);
                dmax = Vector3f(1.0f, 1.0f, 1.0f);
                break;
            case kShapeHemisphere:
            case kShapeHemisphereShell:
                dmin = Vector3f(-1.0f, -1.0f, 0.0f);
                dmax = Vector3f(1.0f, 1.0f, 1.0f);
                break;
            case kShapeBox:
                // Without a random direction box particles move along +z only, so x and y gain no
                // travel.
                dmin = Vector3f(0.0f, 0.0f, 0.0f);
                dmax = Vector3f(0.0f, 0.0f, 1.0f);
                break;
            case kShapeCone:
            case kShapeConeShell:
            case kShapeConeVolume:
            case kShapeConeVolumeShell:
                // A unit direction in the cone leans sideways by at most the sine of the angle,
                // while the centre of the disc goes straight up, hence 1 for z.
                dmin = Vector3f(-sinA, -sinA, 0.0f);
                dmax = Vector3f(sinA, sinA, 1.0f);
                break;
            default:
                dmin = Vector3f(inf, inf, inf);
                dmax = Vector3f(-inf, -inf, -inf);
                break;
        }
    }

    for (int axis = 0; axis < 3; axis++)
    {
        // lo and hi are the least and greatest direction components on this axis. With a near
        // distance of 0 and a far distance of 10, an unscaled box of size 1 reaches 0.5 + 10 x 1 =
        // 10.5 on z, while its minimum stays at the start extent, -0.5.
        const float lo = dmin[axis], hi = dmax[axis];
        bounds.m_Min[axis] = std::min(std::min(nearDistance * hi, nearDistance * lo), std::min(extentMin[axis] + farDistance * lo, extentMin[axis]));
        bounds.m_Max[axis] = std::max(std::max(nearDistance * lo, nearDistance * hi), std::max(extentMax[axis] + farDistance * hi, extentMax[axis]));
    }
}
