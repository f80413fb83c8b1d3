/*
 * Gives newly emitted legacy particles their start position and velocity from a mesh.
 * SetupParticles picks one start mode for the whole batch, from the settings and from what
 * GetSource can read of the mesh, then walks the array from first to its end, choosing a point and
 * a normal, carrying both to world space and widening the bounds in m_Info. A mesh that cannot be
 * read leaves the particles starting at the emitter itself. m_SystematicVertex carries the
 * in-order walk from one batch to the next.
 */
#include "Runtime/Particles/MeshParticleEmitter.h"
#include <cmath>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Mesh.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MeshParticleEmitter)

namespace MeshEmitterDetail
{
    // What the mesh gives: positions and normals (may be absent), sub-mesh 0's indices.
    struct Source
    {
        StrideIteratorOf<Vector3f> positions;
        StrideIteratorOf<Vector3f> normals;
        bool hasNormals = false;
        uint32_t vertexCount = 0;
        const uint16_t* indices = nullptr;
        uint32_t indexCount = 0;
        int topology = 0;
    };

    // False means there is nothing to start on: no mesh, no indices in sub-mesh 0, no vertices, or
    // positions not stored as floats. Normals in another format count as absent rather than as a
    // failure. The result must be checked before out is used, since it can be partly filled on
    // failure.
    bool GetSource(const Mesh* mesh, Source& out)
    {
        if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMeshFast(0).indexCount == 0)
            return false;
        const VertexData& data = mesh->GetVertexData();
        if (data.GetVertexCount() == 0 || !data.HasChannel(kChannelVertex) || data.GetChannel(kChannelVertex).format != kChannelFormatFloat)
            return false;
        out.positions = data.MakeStrideIterator<Vector3f>(kChannelVertex);
        out.hasNormals = data.HasChannel(kChannelNormal) && data.GetChannel(kChannelNormal).format == kChannelFormatFloat;
        if (out.hasNormals)
            out.normals = data.MakeStrideIterator<Vector3f>(kChannelNormal);
        out.vertexCount = data.GetVertexCount();
        out.indices = mesh->GetSubMeshIndices(0);
        out.indexCount = mesh->GetSubMeshFast(0).indexCount;
        out.topology = mesh->GetSubMeshFast(0).topology;
        return out.indices != nullptr;
    }

    Vector3f NormalOf(const Source& s, uint32_t vertex)
    {
        return s.hasNormals ? s.normals[vertex] : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Takes the position of the triangle's last index, so last must be at least 2. Strips repeat
    // an index to join their parts, and such triangles have no area.
    bool Degenerate(const uint16_t* indices, uint32_t last)
    {
        const uint16_t a = indices[last - 2], b = indices[last - 1], c = indices[last];
        return a == b || b == c || a == c;
    }

    // SetupParticles relies on this before it draws strip triangles: its redraw loop could not end
    // if no triangle had three different indices.
    bool AnyStripTriangle(const Source& s)
    {
        for (uint32_t i = 2; i < s.indexCount; i++)
            if (!Degenerate(s.indices, i))
                return true;
        return false;
    }
}

MeshParticleEmitter::MeshParticleEmitter(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , interpolateTriangles(false)
    , systematic(false)
    , minNormalVelocity(0.0f)
    , maxNormalVelocity(0.0f)
    , m_SystematicVertex(0)
{
}

// The mesh reference and the vertex cursor are not touched here.
void MeshParticleEmitter::Reset()
{
    Super::Reset();
    interpolateTriangles = false;
    systematic = false;
    minNormalVelocity = 0.0f;
    maxNormalVelocity = 0.0f;
}

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(interpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(systematic, "m_Systematic");
    // The two flags are written first, so padding is needed before the floats.
    transfer.Align();
    transfer.Transfer(minNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(maxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
DUROZ_IMPLEMENT_SERIALIZE(MeshParticleEmitter)

void MeshParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation, int first)
{
    using namespace LegacyParticleRandom;
    using namespace MeshEmitterDetail;
    XorShiftRandom& random = LegacyParticleRandom::Mesh();
    const float dt = FrameDelta();
    const Transform* transform = GetTransform();
    Matrix3x3f scale;
    scale.SetIdentity();
    if (transform != nullptr)
        scale = transform->GetWorldScaleMatrix();
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with
    // scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) before rotation. If the inversion
    // fails, normals stay in mesh space.
    Matrix3x3f normalMatrix = rotation * scale;
    if (!normalMatrix.InvertTranspose())
        normalMatrix.SetIdentity();

    Source source;
    const bool usable = GetSource(m_Mesh.Resolve(), source);
    enum
    {
        kOrigin,
        kSystematic,
        kTriangles,
        kStrip,
        kRandomVertex
    } mode = kOrigin;
    if (usable)
    {
        if (systematic)
        {
            if (source.vertexCount == 0)
                return;
            mode = kSystematic;
            // The cursor outlives the call and SetMesh does not reset it, so it can lie past the
            // end of a smaller mesh.
            if (m_SystematicVertex < 0 || uint32_t(m_SystematicVertex) >= source.vertexCount)
                m_SystematicVertex = 0;
        }
        else if (interpolateTriangles)
        {
            // Fewer than three indices, or a strip of only degenerate triangles, has no point to
            // start from.
            if (source.indexCount < 3)
                return;
            if (source.topology == kPrimitiveTriangles)
                mode = kTriangles;
            else if (source.topology == kPrimitiveTriangleStripDeprecated && AnyStripTriangle(source))
                mode = kStrip;
            else
                return;
        }
        else
            mode = kRandomVertex;
    }

    const Vector3f moved = m_EmitterPosition - m_PreviousEmitterPosition;
    for (size_t i = size_t(first); i < particles.size(); i++)
    {
        Particle& p = particles[i];
        Vector3f point(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
        uint32_t vertex = 0;
        // Drawn before SetupEnergy, which is handed the same generator; changing the order could
        // change the particles a given seed produces.
        if (mode == kRandomVertex)
            vertex = uint32_t(Int(random, int(source.vertexCount)));
        SetupEnergy(p, random);
        if (mode == kSystematic)
        {
            vertex = uint32_t(m_SystematicVertex);
            // Wraps at the end: with 4 vertices the cursor goes 2, 3, 0.
            m_SystematicVertex = uint32_t(m_SystematicVertex + 1) >= source.vertexCount ? 0 : m_SystematicVertex + 1;
        }
        if (mode == kSystematic || mode == kRandomVertex)
        {
            point = source.positions[vertex];
            normal = NormalOf(source, vertex);
        }
        else if (mode == kTriangles || mode == kStrip)
        {
            uint32_t i0, i1, i2;
            if (mode == kTriangles)
            {
                // The integer division ignores leftover indices: 8 indices count as 2 triangles.
                const uint32_t triangle = uint32_t(Int(random, int(source.indexCount / 3)));
                i0 = source.indices[triangle * 3];
                i1 = source.indices[triangle * 3 + 1];
                i2 = source.indices[triangle * 3 + 2];
            }
            else
            {
                // With 5 indices this gives 2 to 4. The earlier check for three indices keeps the
                // divisor above zero.
                uint32_t last = 2 + random.Next() % (source.indexCount - 2);
                bool found = !Degenerate(source.indices, last);
                // A degenerate pick is drawn again, then moved forward to the next sound triangle.
                // For indices 0 1 2 2 3 4, a redraw of 3 moves on to 5. Running off the end means
                // another draw.
                while (!found)
                {
                    last = 2 + random.Next() % (source.indexCount - 2);
                    while (last < source.indexCount && Degenerate(source.indices, last))
                        last++;
                    found = last < source.indexCount;
                }
                i0 = source.indices[last - 2];
                i1 = source.indices[last - 1];
                i2 = source.indices[last];
            }
            float a = random.NextFloat01();
            float b = random.NextFloat01();
            // Folds the half of the unit square outside the triangle back into it, so no weight is
            // negative: 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for c.
            if (a + b > 1.0f)
            {
                a = 1.0f - a;
                b = 1.0f - b;
            }
            const float c = 1.0f - a - b;
            point = source.positions[i0] * a + source.positions[i1] * b + source.positions[i2] * c;
            normal = NormalOf(source, i0) * a + NormalOf(source, i1) * b + NormalOf(source, i2) * c;
        }
        Vector3f worldNormal = normalMatrix.MultiplyVector3(normal);
        const float length = Magnitude(worldNormal);
        // A mesh without normals, or normals that cancel out, gives length 0; the guard avoids
        // dividing by it.
        worldNormal = length > 0.0f ? worldNormal / length : Vector3f(0.0f, 0.0f, 0.0f);
        const float t = Ranged(random, 0.0f, dt);
        const float u = random.NextFloat01();
        // t and u are drawn separately: t moves the particle along velocityOffset by part of a
        // frame, u spreads it along the emitter's path since its previous position. The mesh point
        // is scaled before it is rotated.
        p.position = m_PreviousEmitterPosition + velocityOffset * t + moved * u + rotation.MultiplyVector3(scale.MultiplyVector3(point));
        p.velocity = velocityOffset + worldNormal * Ranged(random, minNormalVelocity, maxNormalVelocity);
        p.velocity = p.velocity + rotation.MultiplyVector3(InUnitBall(random, rndVelocity));
        SetupCommon(p, random);
        m_Info.Encapsulate(p.position);
    }
}
