/*
 * Draws the particles of the emitter on the same game object as quads, in one of several billboard
 * or stretched modes. UpdateRenderer keeps the renderer visible and dirty while there are
 * particles, and UpdateTransformInfo turns the emitter's box into bounds. Render computes each
 * quad's corners in view space on the CPU, writes them to a dynamic vertex buffer and draws them
 * with identity matrices. An animated texture uses a table of UV frames, built from the tile
 * counts or supplied by SetUVTiles, and FrameOf picks an entry from the particle's age. An empty
 * table means the whole texture.
 */
#include "Runtime/Particles/ParticleRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(ParticleRenderer)

namespace LegacyRendererDetail
{
    // Render writes this struct straight into the vertex chunk, so the order and size of its
    // fields are the vertex layout.
    struct QuadVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(QuadVertex) == 36, "a legacy particle vertex is 36 bytes");

    const uint32_t kChannelMask = 0xF;
    // The distance from the centre of a square with side 1 to its corner. Multiplied by a size, it
    // gives the farthest a quad reaches at any rotation: about 1.41 for size 2.
    const float kHalfDiagonal = 0.70710677f;

    // The keys of the sorted mode, shared by every renderer and kept between frames.
    dynamic_array<float>& SortKeys()
    {
        // Render resizes and refills these keys before each sort, so only the allocation carries
        // over. Because the array is shared, its contents hold only until the next sorted renderer
        // is drawn.
        static dynamic_array<float> keys(kMemParticles);
        return keys;
    }

    // In place, ascending keys: the farthest particles first.
    void GnomeSort(ParticleArray& particles, float* keys)
    {
        // Swaps neighbours that are out of order and steps back after each swap. The keys -1, -5,
        // -3 become -5, -1, -3 and then -5, -3, -1. An order that is already nearly right takes
        // about one pass.
        size_t i = 0;
        const size_t n = particles.size();
        while (i + 1 < n)
        {
            // The comparison must stay strict. Equal keys keep their order, while swapping them
            // would repeat forever at index 0.
            if (keys[i] > keys[i + 1])
            {
                std::swap(keys[i], keys[i + 1]);
                std::swap(particles[i], particles[i + 1]);
                if (i > 0)
                    i--;
            }
            else
                i++;
        }
    }

    // Corners run in the same order as the texture coordinates: top left, top right, bottom right,
    // bottom left for an upright billboard.
    struct Corners
    {
        Vector3f p[4];
    };

    // The normal is constant because positions are already in view space, where +z points towards
    // the viewer.
    void Put(QuadVertex* quad, const Corners& c, const ColorRGBA32& color, const float uv[8])
    {
        for (int k = 0; k < 4; k++)
        {
            quad[k].position = c.p[k];
            quad[k].normal = Vector3f(0.0f, 0.0f, 1.0f);
            quad[k].color = color;
            quad[k].u = uv[k * 2];
            quad[k].v = uv[k * 2 + 1];
        }
    }
}

ParticleRenderer::ParticleRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererParticle, label, mode)
    , m_UVFrames(kMemParticles)
{
    Reset();
    // Nothing is drawn until UpdateRenderer has found particles.
    SetRenderable(false);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    renderMode = kLegacyBillboard;
    lengthScale = 2.0f;
    velocityScale = 0.0f;
    maxParticleSize = 0.25f;
    cameraVelocityScale = 0.0f;
    uvAnimation.xTile = 1;
    uvAnimation.yTile = 1;
    uvAnimation.cycles = 1.0f;
    m_UVFrames.clear();
}

// The strings are the names under which the values are stored, so they must stay even where they
// differ from the member, as with renderMode. The UV frame table isn't stored.
template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(renderMode, "m_StretchParticles", 0x800);
    transfer.Transfer(lengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(uvAnimation, "UV Animation");
}
DUROZ_IMPLEMENT_SERIALIZE(ParticleRenderer)

void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The frame table has to be built from the loaded tile counts, because it isn't part of the
    // stored data.
    Super::AwakeFromLoad(mode);
    BuildUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison is also true for NaN, which a test for less than zero would let
    // through.
    if (!(maxParticleSize > 0.0f))
        maxParticleSize = 0.0f;
    uvAnimation.xTile = std::max(uvAnimation.xTile, 1);
    uvAnimation.yTile = std::max(uvAnimation.yTile, 1);
    if (!(uvAnimation.cycles > 0.0f))
        uvAnimation.cycles = 0.0f;
}

// Cuts the texture into xTile by yTile equal frames, row by row from the top. It replaces any
// table given to SetUVTiles.
void ParticleRenderer::BuildUVFrames()
{
    uvAnimation.xTile = std::max(uvAnimation.xTile, 1);
    uvAnimation.yTile = std::max(uvAnimation.yTile, 1);
    m_UVFrames.clear();
    // In 64 bits: the tile counts come from files and scripts unbounded.
    const int64_t n = int64_t(uvAnimation.xTile) * int64_t(uvAnimation.yTile);
    // One tile is the whole texture, which the empty table already stands for.
    if (n == 1)
        return;
    if (n > kMaxUVFrames)
    {
        char message[160];
        snprintf(message, sizeof(message), "UV animation of %d x %d tiles is too large; the whole texture is used", uvAnimation.xTile,
                 uvAnimation.yTile);
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    const float w = 1.0f / float(uvAnimation.xTile);
    const float h = 1.0f / float(uvAnimation.yTile);
    // The new entries hold no defined values, so the loop has to set every field.
    m_UVFrames.resize_uninitialized(uint32_t(n));
    for (int64_t i = 0; i < n; i++)
    {
        LegacyUVFrame& frame = m_UVFrames[size_t(i)];
        frame.x = float(i % uvAnimation.xTile) / float(uvAnimation.xTile);
        // v grows upwards while frames count from the top row down. With 4 by 2 tiles, frame 0
        // gets x 0 and y 0.5, and frame 5 gets x 0.25 and y 1 - 0.5 - 0.5 = 0.
        frame.y = 1.0f - h - float(i / uvAnimation.xTile) / float(uvAnimation.yTile);
        frame.width = w;
        frame.height = h;
    }
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    // Clamping before the comparison means that setting 0 on a renderer with one tile changes
    // nothing and leaves the current table in place.
    tiles = std::max(tiles, 1);
    if (tiles == uvAnimation.xTile)
        return;
    uvAnimation.xTile = tiles;
    BuildUVFrames();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == uvAnimation.yTile)
        return;
    uvAnimation.yTile = tiles;
    BuildUVFrames();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    // The order of the arguments matters: std::max returns its first one when the comparison is
    // false, so NaN becomes 0. The table doesn't depend on the cycles and needs no rebuild.
    cycles = std::max(0.0f, cycles);
    if (cycles != uvAnimation.cycles)
        uvAnimation.cycles = cycles;
}

void ParticleRenderer::SetUVTiles(const LegacyUVFrame* frames, int count)
{
    // A count of zero or less leaves the table empty, which goes back to the whole texture. The
    // tile counts aren't changed.
    m_UVFrames.assign(frames, frames + std::max(count, 0));
}

// Turns the share of life already used into a frame number. With 8 frames, 2 cycles and 1.5 of 2 s
// left, t is 0.75, total is 16 and the result is frame 4.
int ParticleRenderer::FrameOf(const Particle& particle) const
{
    const size_t count = m_UVFrames.size();
    if (count == 0)
        return 0;
    float t = particle.energy / particle.startEnergy;
    // A start energy of 0 can make the ratio NaN or infinite. This brings NaN to 0 and infinity to
    // 1.
    t = !(t > 0.0f) ? 0.0f : std::min(t, 1.0f);
    const float total = std::trunc(float(count) * uvAnimation.cycles);
    // Saturating, whatever the cycles.
    const float f = total * (1.0f - t);
    // Converting a float that doesn't fit the integer is undefined, so values close to 2^64 and
    // above become the largest integer. NaN becomes 0.
    const uint64_t frame = !(f > 0.0f) ? 0u : f >= 1.8e19f ? UINT64_MAX : uint64_t(f);
    return int(frame % count);
}

ParticleEmitter* ParticleRenderer::EmitterOf() const
{
    const Duroz::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleEmitter>() : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = EmitterOf())
    {
        // Particles move even when the object doesn't, so the renderer is marked dirty at each
        // update while there are any.
        const bool any = !emitter->GetParticleArray().empty();
        SetRenderable(any);
        if (any)
            SetDirty();
    }
    else
        m_PendingNode.RemoveFromList();
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    using namespace LegacyRendererDetail;
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        // The matrix leaves out the object's scale, so scaling the object doesn't scale its
        // particles. Render uses the same unscaled matrix.
        m_TransformInfo.worldMatrix = transform.GetLocalToWorldMatrixNoScale();
        m_TransformInfo.transformType = kNoScaleTransform;
        m_TransformInfo.invScale = 1.0f;
    }
    if (!m_BoundsDirty)
        return;
    const ParticleEmitter* emitter = EmitterOf();
    if (emitter == nullptr)
    {
        m_TransformInfo.localAABB = AABB::zero;
        m_TransformInfo.worldAABB = AABB::zero;
        return;
    }
    const PrivateParticleInfo& info = emitter->GetInfo();
    MinMaxBox box = info.aabb;
    if (renderMode == kLegacyStretched)
    {
        for (const Particle& p : emitter->GetParticleArray())
        {
            const float speedSquared = SqrMagnitude(p.velocity);
            if (!(speedSquared > 1e-5f))
                continue;
            // The tail lies behind the particle by velocityScale * speed + lengthScale * size.
            // With velocity (2, 0, 0), size 1, velocityScale 0 and lengthScale 2, the factor is 1
            // and the tail is 2 units back. The check above keeps the division away from zero
            // speed.
            const Vector3f tail = p.position - p.velocity * (velocityScale + lengthScale * p.size / std::sqrt(speedSquared));
            box.m_Min = Min(box.m_Min, tail);
            box.m_Max = Max(box.m_Max, tail);
        }
    }
    // The emitter's box holds only positions, so it grows on every side by the half diagonal of
    // the largest particle.
    const float pad = info.maxParticleSize * kHalfDiagonal;
    box.m_Min = box.m_Min - Vector3f(pad, pad, pad);
    box.m_Max = box.m_Max + Vector3f(pad, pad, pad);
    // The box is built from a centre and half extents: from -1 to 3 gives centre 1 and extent 2.
    const AABB padded((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    // The emitter's box is in the space its particles live in, so the other box is derived from
    // it.
    if (info.useWorldSpace)
    {
        m_TransformInfo.worldAABB = padded;
        m_TransformInfo.localAABB = TransformAABB(padded, transform.GetWorldToLocalMatrixNoScale());
    }
    else
    {
        m_TransformInfo.localAABB = padded;
        m_TransformInfo.worldAABB = TransformAABB(padded, transform.GetLocalToWorldMatrixNoScale());
    }
}

void ParticleRenderer::Render(int, const VertexChannelBindings& channels)
{
    using namespace LegacyRendererDetail;
    ParticleEmitter* emitter = EmitterOf();
    CameraRegistry* cameras = GetCameraRegistryPtr();
    Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    if (emitter == nullptr || emitter->GetParticleArray().empty() || camera == nullptr)
        return;
    // The reference isn't const because the sorted mode reorders the emitter's own particles. The
    // next frame therefore starts close to sorted, which suits GnomeSort.
    ParticleArray& particles = emitter->GetParticleArray();
    const bool world = emitter->GetInfo().useWorldSpace;
    Transform& transform = GetTransform();
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();

    // The two directions that span a horizontal billboard, in the particles' own space. The
    // vertical mode replaces them.
    Vector3f a1(1.0f, 0.0f, 0.0f), a2(0.0f, 0.0f, 1.0f);
    if (renderMode == kLegacyVerticalBillboard)
    {
        const Duroz::GameObject* cameraObject = camera->GetGameObject();
        const Transform* cameraTransform = cameraObject != nullptr ? cameraObject->QueryComponent<Transform>() : nullptr;
        const Quaternionf rotation = cameraTransform != nullptr ? cameraTransform->GetRotation() : Quaternionf::identity;
        const Vector3f f = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
        // The camera's forward direction, turned a quarter about y and kept level: forward (0, 0,
        // 1) gives (1, 0, 0). A camera looking straight up or down has no level part, so a1
        // becomes zero to avoid dividing by zero.
        const Vector3f across(f.z, 0.0f, -f.x);
        const float length = Magnitude(across);
        a1 = length > 1e-5f ? across / length : Vector3f(0.0f, 0.0f, 0.0f);
        a2 = Vector3f(0.0f, 1.0f, 0.0f);
    }
    Matrix4x4f mv = view;
    Vector3f cameraVelocity = camera->GetVelocity();
    if (!world)
    {
        // For local particles, mv goes from local to view space in one step. The camera velocity
        // is turned into local space because it is subtracted from the particles' velocities.
        mv = view * transform.GetLocalToWorldMatrixNoScale();
        cameraVelocity = transform.InverseTransformDirection(cameraVelocity);
    }

    // The viewport's world width at the far plane bounds the drawn size.
    const Rectf rect = camera->GetPixelRect(true);
    const float far = camera->GetFar();
    const float viewportWidth = Magnitude(camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, far)) -
                                          camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, far)));
    const bool orthographic = camera->GetOrthographic();
    // Caps a size at a share of the visible width, which in perspective shrinks with the distance.
    // With a width of 100 at far plane 50 and a maximum of 0.25, a particle at z = -10 may be 100
    // * 0.25 / 50 * 10 = 5 wide.
    const auto limited = [&](float size, float z) {
        const float limit = orthographic ? viewportWidth * maxParticleSize : -(viewportWidth * maxParticleSize / far) * z;
        return std::min(size, limit);
    };

    if (renderMode == kLegacySortedBillboard)
    {
        dynamic_array<float>& keys = SortKeys();
        keys.resize_uninitialized(uint32_t(particles.size()));
        // This row gives the view space z. The translation is left out because it shifts every key
        // equally. z is negative in front of the camera, so ascending keys draw from back to
        // front.
        const Vector3f row(mv.Get(2, 0), mv.Get(2, 1), mv.Get(2, 2));
        for (size_t i = 0; i < particles.size(); i++)
            keys[i] = Dot(row, particles[i].position);
        GnomeSort(particles, keys.data());
    }

    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t vertexCount = uint32_t(particles.size()) * 4;
    void* out = nullptr;
    void* indices = nullptr;
    // Leaving here is fine for the device state, because the matrices are changed only after the
    // vertices are written.
    if (!vbo.GetChunk(kChannelMask, vertexCount, 0, kDrawQuads, &out, &indices))
        return;
    QuadVertex* quad = static_cast<QuadVertex*>(out);
    bool rotated = false;
    for (const Particle& p : particles)
    {
        Corners c;
        const Vector3f P = mv.MultiplyPoint3(p.position);
        if (renderMode == kLegacyBillboard || renderMode == kLegacySortedBillboard)
        {
            const float h = limited(p.size, P.z) * 0.5f;
            const Vector2f offsets[4] = { Vector2f(-h, h), Vector2f(h, h), Vector2f(h, -h), Vector2f(-h, -h) };
            // Once one particle has a rotation, the following ones also go through sine and
            // cosine. A rotation of 0 then gives 1 and 0, so these corners stay the same.
            rotated = rotated || p.rotation != 0.0f;
            const float cs = rotated ? std::cos(p.rotation) : 1.0f;
            const float sn = rotated ? std::sin(p.rotation) : 0.0f;
            for (int k = 0; k < 4; k++)
            {
                const float dx = offsets[k].x, dy = offsets[k].y;
                // A positive angle turns the quad clockwise on screen: at 90 degrees the corner
                // (-h, h) moves to (h, h).
                c.p[k] = Vector3f(P.x + dx * cs + dy * sn, P.y - dx * sn + dy * cs, P.z);
            }
        }
        else if (renderMode == kLegacyHorizontalBillboard || renderMode == kLegacyVerticalBillboard)
        {
            rotated = rotated || p.rotation != 0.0f;
            Vector3f r1 = a1, r2 = a2;
            float depth = P.z - p.size * kHalfDiagonal;
            if (rotated)
            {
                const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
                r1 = a1 * cs + a2 * sn;
                r2 = a2 * cs - a1 * sn;
                depth = P.z;
            }
            const float h = limited(p.size, depth) * 0.5f;
            // These corners are offset in the particles' space and then transformed, so the quad
            // keeps its orientation instead of facing the camera.
            c.p[0] = mv.MultiplyPoint3(p.position - r1 * h + r2 * h);
            c.p[1] = mv.MultiplyPoint3(p.position + r1 * h + r2 * h);
            c.p[2] = mv.MultiplyPoint3(p.position + r1 * h - r2 * h);
            c.p[3] = mv.MultiplyPoint3(p.position - r1 * h - r2 * h);
        }
        else
        {
            const Vector3f s = p.velocity - cameraVelocity * cameraVelocityScale;
            const float speedSquared = SqrMagnitude(s);
            // Scaled by k, s has the length velocityScale * speed + lengthScale * size. For speed
            // 4, scales 0.5 and 2 and size 1, k is 0.5 + 0.5 = 1. Below the threshold k is 0,
            // which avoids dividing by a tiny speed.
            const float k = speedSquared > 1e-5f ? velocityScale + lengthScale * p.size / std::sqrt(speedSquared) : 0.0f;
            if (renderMode == kLegacyStretchedForward)
            {
                const Vector3f q = mv.MultiplyPoint3(p.position + s * k);
                const float h = limited(p.size, q.z) * 0.5f;
                Vector2f d(q.x - P.x, q.y - P.y);
                // A particle moving along the view axis has almost no direction on screen, so the
                // x axis stands in for it.
                if (d.x * d.x + d.y * d.y < 1e-5f)
                    d = Vector2f(1.0f, 0.0f);
                const float length = std::sqrt(d.x * d.x + d.y * d.y);
                // The screen direction turned by 90 degrees and scaled to half the width: d = (3,
                // 4) with h = 1 gives (-0.8, 0.6).
                const Vector3f o(-d.y * h / length, d.x * h / length, 0.0f);
                c.p[0] = P + o;
                c.p[1] = q + o;
                c.p[2] = q - o;
                c.p[3] = P - o;
            }
            else
            {
                const Vector3f t = mv.MultiplyPoint3(p.position - s * k);
                const float h = limited(p.size, t.z) * 0.5f;
                // The cross product is perpendicular to both the streak and the line from the eye
                // to the particle, so the width is spread across the view.
                const Vector3f cross = Cross(P, P - t);
                const float length = std::sqrt(cross.x * cross.x + cross.y * cross.y);
                // The length is 0 when the streak points at the eye or has no extent. The offset
                // is then zero too, and the quad has no width.
                const Vector3f o = length > 0.0f ? Vector3f(cross.x * h / length, cross.y * h / length, 0.0f) : Vector3f(cross.x * h, cross.y * h, 0.0f);
                c.p[0] = P + o;
                c.p[1] = t + o;
                c.p[2] = t - o;
                c.p[3] = P - o;
            }
        }
        float uv[8] = { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
        if (!m_UVFrames.empty())
        {
            const LegacyUVFrame& f = m_UVFrames[size_t(FrameOf(p))];
            // Listed in corner order, with the frame's upper edge first, to match the default
            // coordinates above.
            const float frameUV[8] = { f.x, f.y + f.height, f.x + f.width, f.y + f.height, f.x + f.width, f.y, f.x, f.y };
            std::copy(frameUV, frameUV + 8, uv);
        }
        Put(quad, c, p.color, uv);
        quad += 4;
    }
    // The chunk is released with the number of vertices written before it is drawn.
    vbo.ReleaseChunk(vertexCount, 0);
    // The vertices are already in view space, so both matrices must be identity or the transform
    // would be applied twice.
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    vbo.DrawChunk(channels);
    // Puts the camera's view back for whatever is drawn next.
    device.SetViewMatrix(view);
}
