/*
 * Turns the particles of one system into vertices. For quads, PrepareParticleDrawConstants first
 * works out everything that is the same for a whole draw, using the terms from
 * GetParticleCameraTerms, and WriteParticleQuads then fills caller-owned memory for a range of
 * particles. For meshes, DrawMeshParticles copies a cached mesh per particle into dynamic chunks
 * and draws them itself. Quad positions come out in camera space with their normals turned back by
 * the inverse view, while mesh vertices stay in the system's space and rely on the device
 * matrices.
 */
#include "Runtime/Particles/ParticleGeometry.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Renderers/Mesh.h"

namespace ParticleGeometryDetail
{
    // A length in NormalizeOrZero, but compared with a squared length in the stretched quads,
    // where it stands for a speed of about 0.0032.
    const float kMinLength = 1e-5f;
    // Both limits are exclusive. Chunk indices are 16 bits wide, and a chunk of at most 65535
    // vertices keeps the highest index at 65534.
    const uint32_t kMaxChunkVertices = 65536;
    const uint32_t kMaxChunkIndices = 32000;

    // Vectors too short to give a reliable direction become zero, so callers have to cope with a
    // zero result; WriteMeshParticle, for one, puts the y axis in its place.
    Vector3f NormalizeOrZero(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > kMinLength ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Truncated toward zero and saturated; NaN gives 0.
    int64_t TruncateSaturated(float value)
    {
        if (!(value == value))
            return 0;
        // This is 2 to the 63rd, the first float that no longer fits. Converting such a value is
        // undefined in C++, so both ends are caught before the cast.
        if (value >= 9.2233720368547758e18f)
            return std::numeric_limits<int64_t>::max();
        if (value <= -9.2233720368547758e18f)
            return std::numeric_limits<int64_t>::min();
        return int64_t(value);
    }

    // The corners of one frame's cell and of the next one.
    struct FrameCells
    {
        float uL, uR, vB, vT;
        float nuL, nuR, nvB, nvT;
        // How far the particle is from this frame to the next, as a fraction; 0 when there is no
        // sheet.
        float blend;
    };

    // Frames run left to right and then down, while v grows upwards. On a 4 x 2 sheet frame 5 is
    // column 1, row 1: u 0.25 to 0.5, v 0 to 0.5. A frame past the last keeps a valid column but
    // its v goes below 0, so what it shows depends on the texture's wrapping. tilesX must not be
    // 0.
    inline void CellOf(const ParticleDrawConstants& c, int64_t frame, float& uL, float& uR, float& vB, float& vT)
    {
        const int64_t column = frame % c.tilesX;
        const int64_t row = frame / c.tilesX;
        uL = float(column) * c.du;
        uR = uL + c.du;
        vB = (1.0f - c.dv) - float(row) * c.dv;
        vT = vB + c.dv;
    }

    template<bool Sheet>
    inline void FrameOf(const ParticleDrawConstants& c, const float* sheetIndex, size_t i, FrameCells& cells)
    {
        // Without a sheet the index array is not read, so it may be null; both cells cover the
        // whole texture.
        if (!Sheet)
        {
            cells.uL = cells.vB = cells.nuL = cells.nvB = 0.0f;
            cells.uR = cells.vT = cells.nuR = cells.nvT = 1.0f;
            cells.blend = 0.0f;
            return;
        }
        // An index of 0.3 on 8 frames gives 2.4: frame 2, next frame 3, blend 0.4. An index of 1
        // gives frame 8, which has the u of frame 0 and a v one texture height lower.
        const float t = sheetIndex[i] * c.frameCount;
        const int64_t f = TruncateSaturated(t);
        cells.blend = t - float(f);
        CellOf(c, f, cells.uL, cells.uR, cells.vB, cells.vT);
        // A saturated frame number is its own successor, since adding 1 would overflow.
        CellOf(c, f == std::numeric_limits<int64_t>::max() ? f : f + 1, cells.nuL, cells.nuR, cells.nvB, cells.nvT);
    }

    inline void Put(ParticleQuadVertex& vertex, const Vector3f& position, const Vector3f& normal, const ColorRGBA32& color, float u, float v,
                    float nu, float nv, float blend)
    {
        vertex.position = position;
        vertex.normal = normal;
        vertex.color = color;
        vertex.u = u;
        vertex.v = v;
        vertex.nextU = nu;
        vertex.nextV = nv;
        vertex.blend = blend;
        vertex.zero = 0.0f;
    }

    // Top-left, top-right, bottom-right, bottom-left of the cell.
    inline void PutQuad(ParticleQuadVertex* quad, const Vector3f corners[4], const Vector3f normals[4], const ColorRGBA32& color,
                        const FrameCells& f)
    {
        // The order of the corners must match the callers' corner arrays, and each corner takes
        // the same corner of the next cell so that the blend mixes matching points.
        Put(quad[0], corners[0], normals[0], color, f.uL, f.vT, f.nuL, f.nvT, f.blend);
        Put(quad[1], corners[1], normals[1], color, f.uR, f.vT, f.nuR, f.nvT, f.blend);
        Put(quad[2], corners[2], normals[2], color, f.uR, f.vB, f.nuR, f.nvB, f.blend);
        Put(quad[3], corners[3], normals[3], color, f.uL, f.vB, f.nuL, f.nvB, f.blend);
    }

    // The scalar writer, used for the stretched, horizontal and vertical modes; billboards go
    // through WriteBillboards. Mode and Sheet are template arguments, so neither choice is tested
    // per particle at run time.
    template<int Mode, bool Sheet>
    void WriteQuads(const ParticleDrawConstants& c, const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                    ParticleQuadVertex* out, size_t first, size_t end)
    {
        const Matrix4x4f& m = c.cameraSpace;
        // k times the camera-to-world rotation of the camera's x and y axes and of the axes.
        const Vector3f kx = c.cameraToWorld.GetAxisX() * c.normalK;
        const Vector3f ky = c.cameraToWorld.GetAxisY() * c.normalK;
        const Vector3f* position = particles.position.data();
        const Vector3f* velocity = particles.velocity.data();
        const Vector3f* animated = particles.animatedVelocity.data();
        const float* rotation = particles.rotation.data();
        const ColorRGBA32* colors = arrays.colors;
        const float* sizes = arrays.sizes;
        // out already points at the quad of particle first, so the quad pointer starts there while
        // i indexes the particle arrays from first.
        ParticleQuadVertex* quad = out;
        for (size_t i = first; i < end; i++, quad += 4)
        {
            const Vector3f p = m.MultiplyPoint3(position[i]);
            const float s = sizes[i];
            // h is half the size after the limit from PrepareParticleDrawConstants. In front of a
            // perspective camera p.z is negative, and so is the slope, which makes the limit grow
            // with distance.
            const float h = std::min(s, c.sizeSlope * p.z + c.sizeOffset) * 0.5f;
            FrameCells cells;
            FrameOf<Sheet>(c, arrays.sheetIndex, i, cells);
            Vector3f corners[4];
            Vector3f normals[4];
            if (Mode == kParticleRenderStretched)
            {
                // The stretch direction is the movement seen in camera space. The camera velocity
                // was already turned into that space, so it can be subtracted directly.
                const Vector3f d = m.MultiplyVector3(velocity[i] + animated[i]) - c.cameraVelocity * c.cameraVelocityScale;
                const float lengthSquared = SqrMagnitude(d);
                // A particle that hardly moves keeps these values: both ends coincide, and the
                // quad has width but no length.
                Vector3f q = p;
                float wx = 1.0f, wy = 0.0f;
                if (lengthSquared > kMinLength)
                {
                    // Multiplied by d, this gives a tail of speed x velocityScale + size x
                    // lengthScale. With speed 4, scales 0.5 and 2 and size 1, g is 0.5 + 2 / 4 = 1
                    // and the tail is 4 long. The size here is the unlimited one.
                    const float g = c.velocityScale + c.lengthScale * s / std::sqrt(lengthSquared);
                    q = p - d * g;
                    // The cross product of the two ends is perpendicular to the plane through them
                    // and the eye, so widening along it turns the ribbon towards the camera. Its z
                    // is dropped to keep the width parallel to the screen.
                    const Vector3f side = Cross(q, p);
                    const float sideLength = std::sqrt(side.x * side.x + side.y * side.y);
                    // A particle moving straight along the line of sight gives no side direction;
                    // a zero width avoids dividing by zero.
                    wx = sideLength > 0.0f ? side.x / sideLength : 0.0f;
                    wy = sideLength > 0.0f ? side.y / sideLength : 0.0f;
                }
                const Vector3f w(h * wx, h * wy, 0.0f);
                corners[0] = p + w;
                corners[1] = q + w;
                corners[2] = q - w;
                corners[3] = p - w;
                const Vector3f n = kx * wx + ky * wy;
                normals[0] = normals[1] = c.normalN0 + n;
                normals[2] = normals[3] = c.normalN0 - n;
            }
            else
            {
                // An eighth of a turn is added because e1 and e2 point at corners, not at edges.
                // Each corner therefore lies h from the centre, which makes h half the diagonal
                // here but half the side in WriteBillboards.
                const float a = rotation[i] + 0.78539819f;
                const float cr = std::cos(a);
                const float sr = std::sin(a);
                const Vector3f e1 = c.axisA * cr + c.axisB * sr;
                const Vector3f e2 = c.axisB * cr - c.axisA * sr;
                // The axes are in camera space and have to be turned back for the normals, while
                // the corners use them as they are.
                const Vector3f n1 = c.cameraToWorld.MultiplyVector3(e1) * c.normalK;
                const Vector3f n2 = c.cameraToWorld.MultiplyVector3(e2) * c.normalK;
                corners[0] = p + e1 * h;
                corners[1] = p + e2 * h;
                corners[2] = p - e1 * h;
                corners[3] = p - e2 * h;
                normals[0] = c.normalN0 + n1;
                normals[1] = c.normalN0 + n2;
                normals[2] = c.normalN0 - n1;
                normals[3] = c.normalN0 - n2;
            }
            PutQuad(quad, corners, normals, colors[i], cells);
        }
    }

    // One 13-lane vertex: the position and the normal's x, the normal's y and z with the colour
    // and u, then v, the next frame's u and v and the blend, and a zero last lane.
    inline void StoreQuadVertex(float* vertex, __m128 first, __m128 second, __m128 third)
    {
        // 4 + 4 + 4 + 1 lanes. The stores are unaligned because a vertex is 52 bytes, and the last
        // one writes a single lane: a full vector would run into the next vertex, or past the
        // buffer after the last.
        _mm_storeu_ps(vertex, first);
        _mm_storeu_ps(vertex + 4, second);
        _mm_storeu_ps(vertex + 8, third);
        _mm_store_ss(vertex + 12, _mm_setzero_ps());
    }

    // Billboards in runs: the sines and cosines of a run first, so that the corner pass keeps
    // its constants in registers that the library call would clobber; then each quad's four
    // corners one vector per component, transposed into the vertices. Every lane does the
    // scalar arithmetic of one corner in the same order, so the vertices are the same bits.
    template<bool Sheet>
    void WriteBillboards(const ParticleDrawConstants& c, const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                         ParticleQuadVertex* out, size_t first, size_t end)
    {
        enum
        {
            kRun = 64
        };
        const float* m = c.cameraSpace.GetPtr();
        // The matrix is stored by columns, so a point is column0 x x + column1 x y + column2 x z +
        // column3.
        const __m128 column0 = _mm_loadu_ps(m);
        const __m128 column1 = _mm_loadu_ps(m + 4);
        const __m128 column2 = _mm_loadu_ps(m + 8);
        const __m128 column3 = _mm_loadu_ps(m + 12);
        const Vector3f kx = c.cameraToWorld.GetAxisX() * c.normalK;
        const Vector3f ky = c.cameraToWorld.GetAxisY() * c.normalK;
        const __m128 n0x = _mm_set1_ps(c.normalN0.x), n0y = _mm_set1_ps(c.normalN0.y), n0z = _mm_set1_ps(c.normalN0.z);
        const __m128 kxx = _mm_set1_ps(kx.x), kxy = _mm_set1_ps(kx.y), kxz = _mm_set1_ps(kx.z);
        const __m128 kyx = _mm_set1_ps(ky.x), kyy = _mm_set1_ps(ky.y), kyz = _mm_set1_ps(ky.z);
        const float sizeSlope = c.sizeSlope;
        const float sizeOffset = c.sizeOffset;
        const Vector3f* position = particles.position.data();
        const float* rotation = particles.rotation.data();
        const ColorRGBA32* colors = arrays.colors;
        static_assert(sizeof(ColorRGBA32) == sizeof(int32_t), "a colour is one 32-bit lane");
        const float* sizes = arrays.sizes;
        float* vertex = reinterpret_cast<float*>(out);
        static_assert(sizeof(ParticleQuadVertex) == 13 * sizeof(float), "a vertex is 13 lanes");
        float cosines[kRun];
        float sines[kRun];
        for (size_t runStart = first; runStart < end; runStart += kRun)
        {
            // The last run may be shorter: 100 particles make runs of 64 and 36.
            const size_t runLength = std::min<size_t>(kRun, end - runStart);
            for (size_t j = 0; j < runLength; j++)
            {
                // No eighth of a turn is added here; the corner offsets below already combine sine
                // and cosine into diagonals.
                cosines[j] = std::cos(rotation[runStart + j]);
                sines[j] = std::sin(rotation[runStart + j]);
            }
            // Four vertices of 13 floats advance the pointer by 52.
            for (size_t j = 0; j < runLength; j++, vertex += 52)
            {
                const size_t i = runStart + j;
                const Vector3f& v = position[i];
                const __m128 p = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_set1_ps(v.x)), _mm_mul_ps(column1, _mm_set1_ps(v.y))),
                                                       _mm_mul_ps(column2, _mm_set1_ps(v.z))),
                                            column3);
                const float pz = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)));
                const float h = std::min(sizes[i], sizeSlope * pz + sizeOffset) * 0.5f;
                const float cr = cosines[j];
                const float sr = sines[j];
                // Lane k is corner k: top-left, top-right, bottom-right, bottom-left.
                const __m128 dx = _mm_setr_ps(sr - cr, sr + cr, cr - sr, -sr - cr);
                // Each corner is the one before it turned by a quarter, so the y of corner k is
                // the x of corner k + 1 and one rotation of the lanes gives it. At rotation 0, dx
                // is -1, 1, 1, -1 and dy is 1, 1, -1, -1.
                const __m128 dy = _mm_shuffle_ps(dx, dx, _MM_SHUFFLE(0, 3, 2, 1));
                const __m128 hh = _mm_set1_ps(h);
                __m128 a0 = _mm_add_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0)), _mm_mul_ps(hh, dx));
                __m128 a1 = _mm_add_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)), _mm_mul_ps(hh, dy));
                // A billboard is parallel to the screen, so its four corners share the centre's
                // depth.
                __m128 a2 = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
                __m128 a3 = _mm_add_ps(_mm_add_ps(n0x, _mm_mul_ps(kxx, dx)), _mm_mul_ps(kyx, dy));
                __m128 b0 = _mm_add_ps(_mm_add_ps(n0y, _mm_mul_ps(kxy, dx)), _mm_mul_ps(kyy, dy));
                __m128 b1 = _mm_add_ps(_mm_add_ps(n0z, _mm_mul_ps(kxz, dx)), _mm_mul_ps(kyz, dy));
                int32_t color;
                // The colour's bits are copied and reinterpreted, not converted to a number. From
                // here on they are only shuffled and stored, never used in arithmetic, so they
                // reach the vertex unchanged.
                memcpy(&color, &colors[i], sizeof(color));
                __m128 b2 = _mm_castsi128_ps(_mm_set1_epi32(color));
                FrameCells f;
                FrameOf<Sheet>(c, arrays.sheetIndex, i, f);
                __m128 b3 = _mm_setr_ps(f.uL, f.uR, f.uR, f.uL);
                // Before the transposes each vector holds one component of four corners;
                // afterwards a0 to a3 hold position and normal x per corner, and b0 to b3 the rest
                // of the normal, the colour and u.
                _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
                _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
                StoreQuadVertex(vertex, a0, b0, _mm_setr_ps(f.vT, f.nuL, f.nvT, f.blend));
                StoreQuadVertex(vertex + 13, a1, b1, _mm_setr_ps(f.vT, f.nuR, f.nvT, f.blend));
                StoreQuadVertex(vertex + 26, a2, b2, _mm_setr_ps(f.vB, f.nuR, f.nvB, f.blend));
                StoreQuadVertex(vertex + 39, a3, b3, _mm_setr_ps(f.vB, f.nuL, f.nvB, f.blend));
            }
        }
    }

    template<int Mode>
    void WriteQuadsOfMode(const ParticleDrawConstants& c, const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                          ParticleQuadVertex* out, size_t first, size_t end)
    {
        // The sheet variant is taken only when the array exists as well, since FrameOf reads it
        // without a check.
        if (c.hasSheetIndex && arrays.sheetIndex != nullptr)
            WriteQuads<Mode, true>(c, particles, arrays, out, first, end);
        else
            WriteQuads<Mode, false>(c, particles, arrays, out, first, end);
    }

    // A channel read with a stride; stride 0 reads one value for every vertex.
    template<class T>
    struct ChannelReader
    {
        const uint8_t* first;
        int stride;

        T operator[](size_t index) const
        {
            T value;
            // Copying bytes allows channels at any alignment within the vertex.
            memcpy(&value, first + index * size_t(stride), sizeof(T));
            return value;
        }
    };

    // One cached mesh as the mesh writer reads it; a missing channel reads one constant.
    struct MeshDescriptor
    {
        uint32_t vertexCount;
        ChannelReader<Vector3f> positions;
        ChannelReader<Vector3f> normals;
        ChannelReader<Vector4f> tangents;
        ChannelReader<Vector2f> uvs;
        ChannelReader<ColorRGBA32> colors;
        // Borrowed from the cache entry, as the channel pointers are from the mesh's vertex data,
        // so a descriptor is valid only while neither changes.
        const uint16_t* indices;
        uint32_t indexCount;
    };

    // ChannelOf keeps the address of these constants instead of a copy, so they need static
    // storage; a temporary would be gone before the vertices are read.
    const Vector3f kNoNormal(0.0f, 0.0f, 0.0f);
    const Vector4f kNoTangent(1.0f, 0.0f, 0.0f, 1.0f);
    const Vector2f kNoUV(0.0f, 0.0f);
    // White leaves the particle's colour as it is in MultiplyColor.
    const ColorRGBA32 kNoColor(255, 255, 255, 255);

    // A channel in another format or with too few components counts as missing too. Extra
    // components are harmless, because the stride steps over them.
    template<class T>
    ChannelReader<T> ChannelOf(const VertexData& data, int channel, int format, int dimension, const T& missing)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        if (data.HasChannel(channel) && info.format == format && info.dimension >= dimension)
            return ChannelReader<T>{ data.GetChannelBegin(channel), data.GetChannelStride(channel) };
        return ChannelReader<T>{ reinterpret_cast<const uint8_t*>(&missing), 0 };
    }

    // Fills out with the usable meshes and returns their number. An empty slot or a mesh without
    // float positions ends the list, whereas an oversized mesh is only skipped, so a descriptor's
    // index can differ from its cache slot.
    int CollectDescriptors(const ParticleMeshCacheEntry* cache, int cacheSize, MeshDescriptor* out)
    {
        int count = 0;
        for (int slot = 0; slot < cacheSize; slot++)
        {
            const ParticleMeshCacheEntry& entry = cache[slot];
            if (entry.mesh == nullptr || entry.indices.empty())
                break;
            const VertexData& data = entry.mesh->GetVertexData();
            const uint32_t vertexCount = entry.mesh->GetVertexCount();
            if (vertexCount == 0 || data.GetDataPtr() == nullptr || !data.HasChannel(kChannelVertex) ||
                data.GetChannel(kChannelVertex).format != kChannelFormatFloat)
                break;
            // A mesh that alone reaches a chunk limit never fits a chunk.
            if (vertexCount >= kMaxChunkVertices || entry.indices.size() >= kMaxChunkIndices)
                continue;
            MeshDescriptor& d = out[count++];
            d.vertexCount = vertexCount;
            d.positions = ChannelOf<Vector3f>(data, kChannelVertex, kChannelFormatFloat, 3, kNoNormal);
            d.normals = ChannelOf<Vector3f>(data, kChannelNormal, kChannelFormatFloat, 3, kNoNormal);
            d.tangents = ChannelOf<Vector4f>(data, kChannelTangent, kChannelFormatFloat, 4, kNoTangent);
            d.uvs = ChannelOf<Vector2f>(data, kChannelTexCoord0, kChannelFormatFloat, 2, kNoUV);
            d.colors = ChannelOf<ColorRGBA32>(data, kChannelColor, kChannelFormatColor, 1, kNoColor);
            d.indices = entry.indices.data();
            d.indexCount = entry.indices.size();
        }
        return count;
    }

    // Adding 1 lets 255 act as exactly one: (255 + 1) x 200 >> 8 is 200. A mesh value of 128 gives
    // 129 x 200 >> 8 = 100, and 0 gives 0.
    inline ColorRGBA32 MultiplyColor(const ColorRGBA32& mesh, const ColorRGBA32& particle)
    {
        return ColorRGBA32(uint8_t(((mesh.r + 1) * particle.r) >> 8), uint8_t(((mesh.g + 1) * particle.g) >> 8),
                           uint8_t(((mesh.b + 1) * particle.b) >> 8), uint8_t(((mesh.a + 1) * particle.a) >> 8));
    }

    template<class T>
    inline uint8_t* PutValue(uint8_t* cursor, const T& value)
    {
        memcpy(cursor, &value, sizeof(T));
        return cursor + sizeof(T);
    }

    // Normals: 0 none, 1 normals, 2 normals and tangents.
    template<int Normals>
    uint8_t* WriteMeshParticle(const MeshDescriptor& d, const Vector3f& position, const Vector3f& axisOfRotation, float rotation, float size,
                               const ColorRGBA32& color, uint8_t* cursor)
    {
        // The quaternion below needs a unit axis, and a particle without a usable one turns about
        // y.
        Vector3f axis = NormalizeOrZero(axisOfRotation);
        if (SqrMagnitude(axis) == 0.0f)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        const float halfSin = std::sin(rotation * 0.5f);
        Matrix4x4f t;
        t.SetTR(position, Quaternionf(axis.x * halfSin, axis.y * halfSin, axis.z * halfSin, std::cos(rotation * 0.5f)));
        Matrix4x4f scaled = t;
        // The first 12 elements are the three rotation columns. The translation after them is left
        // alone, so the size scales the mesh about the particle's position, and t stays unscaled
        // for normals and tangents.
        for (int k = 0; k < 12; k++)
            scaled[k] *= size;
        for (uint32_t v = 0; v < d.vertexCount; v++)
        {
            // The values are packed without gaps in the order position, normal, colour, texture
            // coordinate, tangent. That order has to agree with the channel mask used to request
            // the chunk.
            cursor = PutValue(cursor, scaled.MultiplyPoint3(d.positions[v]));
            if (Normals >= 1)
                cursor = PutValue(cursor, t.MultiplyVector3(d.normals[v]));
            cursor = PutValue(cursor, MultiplyColor(d.colors[v], color));
            cursor = PutValue(cursor, d.uvs[v]);
            if (Normals >= 2)
            {
                const Vector4f tangent = d.tangents[v];
                const Vector3f xyz = t.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
                // w is a sign, not a direction, so it is passed on unrotated.
                cursor = PutValue(cursor, Vector4f(xyz.x, xyz.y, xyz.z, tangent.w));
            }
        }
        return cursor;
    }

    template<int Normals>
    void WriteMeshChunk(const MeshDescriptor* descriptors, int descriptorCount, const ParticleSystemParticles& particles,
                        const ParticleRenderArrays& arrays, size_t first, size_t end, void* vertices, uint16_t* indices)
    {
        uint8_t* cursor = static_cast<uint8_t*>(vertices);
        uint32_t base = 0;
        const bool hasAxis = particles.UsesAxisOfRotation();
        for (size_t i = first; i < end; i++)
        {
            // This must pick the same mesh as the counting loop in DrawMeshParticles, with the
            // same seed and count, or the writes would not fit the chunk that was requested.
            const MeshDescriptor& d = descriptors[ChooseParticleMesh(particles.randomSeed[i], descriptorCount)];
            const Vector3f axis = hasAxis ? particles.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
            cursor = WriteMeshParticle<Normals>(d, particles.position[i], axis, particles.rotation[i], arrays.sizes[i], arrays.colors[i], cursor);
            for (uint32_t k = 0; k < d.indexCount; k++)
                *indices++ = uint16_t(d.indices[k] + base);
            // Each copy's indices are shifted past the vertices already written: after one mesh of
            // 24 vertices, index 5 becomes 29.
            base += d.vertexCount;
        }
    }
}

// Splits 0 to 1 into meshCount equal parts and returns the part the particle's random value falls
// in. With 4 meshes 0.6 gives mesh 2, and 0.5, on a border, goes to the lower mesh 1. meshCount
// must be above 0.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    const float u = ParticleRandom01(randomSeed, kParticleMeshChoiceSalt);
    const float step = 1.0f / float(meshCount);
    for (int j = 0; j < meshCount; j++)
    {
        if (float(j) * step <= u && u <= float(j + 1) * step)
            return j;
    }
    // Reached when rounding leaves the last border slightly below u.
    return meshCount - 1;
}

ParticleCameraTerms GetParticleCameraTerms(const Camera& camera)
{
    ParticleCameraTerms terms;
    const Rectf rect = camera.GetPixelRect(true);
    const float nearDistance = camera.GetNear();
    // The near plane's width is measured in world units between the lower corners of the camera's
    // pixel rectangle, which works for both kinds of projection.
    const Vector3f left = camera.ScreenToWorldPoint(Vector3f(rect.x, rect.y, nearDistance));
    const Vector3f right = camera.ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, nearDistance));
    terms.nearPlaneWidth = Magnitude(right - left);
    terms.orthographic = camera.GetOrthographic();
    terms.nearDistance = nearDistance;
    terms.velocity = camera.GetVelocity();
    return terms;
}

void PrepareParticleDrawConstants(const ParticleSystemRenderer& renderer, const ParticleCameraTerms& camera, const Matrix4x4f& view,
                                  const Matrix4x4f& systemMatrix, int tilesX, int tilesY, bool hasSheetIndex, ParticleDrawConstants& out)
{
    using namespace ParticleGeometryDetail;
    const int mode = renderer.GetRenderMode();
    const float maxSize = renderer.GetMaxParticleSize();
    if (camera.orthographic)
    {
        out.sizeSlope = 0.0f;
        out.sizeOffset = camera.nearPlaneWidth * maxSize;
    }
    else
    {
        // The visible width at a distance is the near plane's width x distance / near distance,
        // and maxSize is the share of it a particle may fill. With width 0.6, near 0.3 and maxSize
        // 0.5 the slope is -1, so at z = -10 the limit is 10 out of a visible 20.
        out.sizeSlope = -(camera.nearPlaneWidth * maxSize) / camera.nearDistance;
        out.sizeOffset = 0.0f;
    }
    out.cameraVelocity = view.MultiplyVector3(camera.velocity);

    // Stored counts can be anything; the products are taken in 64 bits.
    out.tilesX = std::max<int64_t>(tilesX, 1);
    // Both counts are raised to at least 1 because the cell sizes divide by them and CellOf takes
    // a remainder by tilesX.
    out.tilesY = std::max<int64_t>(tilesY, 1);
    out.frameCount = float(out.tilesX * out.tilesY);
    out.du = 1.0f / float(out.tilesX);
    out.dv = 1.0f / float(out.tilesY);
    out.hasSheetIndex = hasSheetIndex;

    // Billboard and stretched quads do not use the axes, which stay zero for them.
    out.axisA = Vector3f(0.0f, 0.0f, 0.0f);
    out.axisB = Vector3f(0.0f, 0.0f, 0.0f);
    if (mode == kParticleRenderHorizontal)
    {
        out.axisA = view.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        out.axisB = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    else if (mode == kParticleRenderVertical)
    {
        const Vector3f forward = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f x = NormalizeOrZero(Vector3f(forward.z, 0.0f, -forward.x));
        out.axisA = view.MultiplyVector3(x);
        out.axisB = view.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }

    // The renderer's normal direction scales a quarter turn. At 0 the normals spread outwards from
    // the quad's centre; at 1 the spread vanishes and all four corners share normalN0.
    const float theta = renderer.GetNormalDirection() * 90.0f * 0.017453292f;
    // Billboard corner offsets have length 1.414, so the extra factor brings their spread back to
    // unit length; the other modes already start from unit directions.
    out.normalK = std::cos(theta) * (mode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
    InvertMatrix4x4Full(view, out.cameraToWorld);
    Vector3f facing(0.0f, 0.0f, 1.0f);
    if (mode == kParticleRenderHorizontal || mode == kParticleRenderVertical)
        facing = view.MultiplyVector3(NormalizeOrZero(Cross(out.axisA, out.axisB)));
    out.normalN0 = out.cameraToWorld.MultiplyVector3(facing) * std::sin(theta);
    out.cameraSpace = view * systemMatrix;
    out.cameraVelocityScale = renderer.GetCameraVelocityScale();
    out.velocityScale = renderer.GetVelocityScale();
    out.lengthScale = renderer.GetLengthScale();
}

// Writes four vertices of 52 bytes for each particle in [first, end), starting at out. The
// constants must come from PrepareParticleDrawConstants for the same render mode, since the axes
// and the normal scale depend on it.
void WriteParticleQuads(const ParticleDrawConstants& constants, const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                        void* out, size_t first, size_t end, int renderMode)
{
    using namespace ParticleGeometryDetail;
    ParticleQuadVertex* vertices = static_cast<ParticleQuadVertex*>(out);
    switch (renderMode)
    {
        case kParticleRenderBillboard:
            if (constants.hasSheetIndex && arrays.sheetIndex != nullptr)
                WriteBillboards<true>(constants, particles, arrays, vertices, first, end);
            else
                WriteBillboards<false>(constants, particles, arrays, vertices, first, end);
            break;
        case kParticleRenderStretched:
            WriteQuadsOfMode<kParticleRenderStretched>(constants, particles, arrays, vertices, first, end);
            break;
        case kParticleRenderHorizontal:
            WriteQuadsOfMode<kParticleRenderHorizontal>(constants, particles, arrays, vertices, first, end);
            break;
        case kParticleRenderVertical:
            WriteQuadsOfMode<kParticleRenderVertical>(constants, particles, arrays, vertices, first, end);
            break;
        // Any other mode writes nothing and leaves the memory as it was.
        default:
            break;
    }
}

void DrawMeshParticles(const ParticleMeshCacheEntry* cache, int cacheSize, const ParticleSystemParticles& particles,
                       const ParticleRenderArrays& arrays, const VertexChannelBindings& channels, const Matrix4x4f& view,
                       const Matrix4x4f& systemMatrix)
{
    using namespace ParticleGeometryDetail;
    MeshDescriptor descriptors[ParticleSystemRenderer::kMaxMeshes];
    const int descriptorCount = CollectDescriptors(cache, std::min<int>(cacheSize, ParticleSystemRenderer::kMaxMeshes), descriptors);
    // Without a usable mesh nothing is drawn; ChooseParticleMesh would otherwise divide by a count
    // of zero.
    if (descriptorCount == 0)
        return;

    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const uint32_t requested = channels.GetSourceMap();
    int normals = 0;
    // Tangents bring normals with them, because the vertex writer has no variant with tangents
    // alone.
    if ((requested & (1u << kShaderChannelTangent)) != 0)
        normals = 2;
    else if ((requested & (1u << kShaderChannelNormal)) != 0)
        normals = 1;
    if (normals >= 1)
        mask |= 1u << kShaderChannelNormal;
    if (normals >= 2)
        mask |= 1u << kShaderChannelTangent;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const size_t count = particles.GetParticleCount();
    size_t next = 0;
    while (next < count)
    {
        uint32_t vertexTotal = 0;
        uint32_t indexTotal = 0;
        size_t end = next;
        // Measures how many particles fit before any memory is requested. For a mesh of 24
        // vertices and 36 indices the index limit decides: 888 copies need 31968 indices, one more
        // would need 32004, so 2000 particles take chunks of 888, 888 and 224.
        for (; end < count; end++)
        {
            const MeshDescriptor& d = descriptors[ChooseParticleMesh(particles.randomSeed[end], descriptorCount)];
            // The first particle of a chunk fits because CollectDescriptors drops meshes that
            // reach a limit alone. Otherwise end would stay at next and the outer loop would not
            // advance.
            if (vertexTotal + d.vertexCount >= kMaxChunkVertices || indexTotal + d.indexCount >= kMaxChunkIndices)
                break;
            vertexTotal += d.vertexCount;
            indexTotal += d.indexCount;
        }
        void* vertices = nullptr;
        void* indices = nullptr;
        // If no chunk is available, the remaining particles are left out of this draw; chunks
        // drawn before stay.
        if (!vbo.GetChunk(mask, vertexTotal, indexTotal, kDrawIndexedTriangles, &vertices, &indices))
            return;
        uint16_t* indexOut = static_cast<uint16_t*>(indices);
        // The variant must match the mask built above, as it determines how many bytes each vertex
        // takes.
        if (normals == 0)
            WriteMeshChunk<0>(descriptors, descriptorCount, particles, arrays, next, end, vertices, indexOut);
        else if (normals == 1)
            WriteMeshChunk<1>(descriptors, descriptorCount, particles, arrays, next, end, vertices, indexOut);
        else
            WriteMeshChunk<2>(descriptors, descriptorCount, particles, arrays, next, end, vertices, indexOut);
        // The chunk is released with the exact totals that were written, before it is drawn.
        vbo.ReleaseChunk(vertexTotal, indexTotal);
        device.SetViewMatrix(view);
        // Mesh vertices hold positions in the system's space, so the device has to apply the
        // system's matrix, unlike the quads, which contain it already.
        device.SetWorldMatrix(systemMatrix);
        vbo.DrawChunk(channels);
        next = end;
    }
}
