// The vertices of one particle draw: the constants a draw takes from the camera, the renderer
// and the texture sheet; four camera-space vertices per particle for the quad modes; copies
// of the cached meshes at every particle for the mesh mode, drawn in chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class ParticleSystem;
class ParticleSystemParticles;
class ParticleSystemRenderer;
class VertexChannelBindings;
struct ParticleMeshCacheEntry;

enum
{
    // Position, normal, colour, uv and the tangent slot.
    kParticleQuadChannelMask = 0x2F,
    kParticleQuadVertexSize = 52
};

// The salt of the mesh a particle shows in mesh mode.
const uint32_t kParticleMeshChoiceSalt = 0xBC524E5Fu;

// One quad vertex as the dynamic buffer receives it.
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
    // The next frame's cell corner, the blend toward it, 0.
    float nextU, nextV, blend, zero;
};
static_assert(sizeof(ParticleQuadVertex) == kParticleQuadVertexSize, "quad vertices are 52 bytes");

struct ParticleDrawConstants
{
    // The largest quad size at camera depth z: sizeSlope x z + sizeOffset.
    float sizeSlope;
    float sizeOffset;
    Vector3f cameraVelocity;
    int64_t tilesX;
    int64_t tilesY;
    float frameCount;
    float du;
    float dv;
    // The quad axes of the fixed-plane modes.
    Vector3f axisA;
    Vector3f axisB;
    float normalK;
    Vector3f normalN0;
    // Camera to world, and the particles' camera-space transform.
    Matrix4x4f cameraToWorld;
    Matrix4x4f cameraSpace;
    bool hasSheetIndex;
    float cameraVelocityScale;
    float velocityScale;
    float lengthScale;
};

// The per-particle values of the render-time pass; sheetIndex may be null.
struct ParticleRenderArrays
{
    const ColorRGBA32* colors;
    const float* sizes;
    const float* sheetIndex;
};

// The draw constants from camera terms: the near-plane width, whether the camera is
// orthographic, its near distance and its velocity in world space.
struct ParticleCameraTerms
{
    float nearPlaneWidth;
    bool orthographic;
    float nearDistance;
    Vector3f velocity;
};
ParticleCameraTerms GetParticleCameraTerms(const Camera& camera);

// renderMode, maxParticleSize and so on come from the renderer; tiles from the UV module.
void PrepareParticleDrawConstants(const ParticleSystemRenderer& renderer, const ParticleCameraTerms& camera, const Matrix4x4f& view,
                                  const Matrix4x4f& systemMatrix, int tilesX, int tilesY, bool hasSheetIndex, ParticleDrawConstants& out);

// Particles [first, end) as quads, four vertices each from out; a mode outside 0 to 3 writes
// nothing.
void WriteParticleQuads(const ParticleDrawConstants& constants, const ParticleSystemParticles& particles, const ParticleRenderArrays& arrays,
                        void* out, size_t first, size_t end, int renderMode);

// Every particle as a copy of one of the cached meshes, in chunks below 65536 vertices and
// 32000 indices, drawn with view and the system matrix as world matrix.
void DrawMeshParticles(const ParticleMeshCacheEntry* cache, int cacheSize, const ParticleSystemParticles& particles,
                       const ParticleRenderArrays& arrays, const VertexChannelBindings& channels, const Matrix4x4f& view,
                       const Matrix4x4f& systemMatrix);

// The mesh index a particle of the seed shows among meshCount meshes.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);
