// Transforms of strided vertex runs into packed world-space vertices (dynamic batching), and of
// sprite quads. The "Vfp" forms are the scalar twins with the same arguments.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

// Strided source: position at the start of each stride (normal right after it for the normal groups);
// further channels (CopyN = N bytes) read through channelSrc, the tangent through tangentSrc, both
// advancing by the same stride. Destination packed: position, [normal], copied bytes, [tangent].
#define DUROZ_DECLARE_TRANSFORM_VERTICES(NAME)                                                                       \
    void NAME(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix, void* dst, \
              int stride);                                                                                           \
    void NAME##Vfp(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix,       \
                   void* dst, int stride);
#define DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(NAME)                                                               \
    void NAME(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix, void* dst, \
              int stride, const void* tangentSrc);                                                                   \
    void NAME##Vfp(const void* srcBegin, const void* srcEnd, const void* channelSrc, const Matrix4x4f& matrix,       \
                   void* dst, int stride, const void* tangentSrc);

DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosCopy0)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosCopy4)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosCopy8)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosCopy12)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosCopy16)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosCopy20)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosNormalCopy0)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosNormalCopy4)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosNormalCopy8)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosNormalCopy12)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosNormalCopy16)
DUROZ_DECLARE_TRANSFORM_VERTICES(TransformVerticesPosNormalCopy20)
DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(TransformVerticesPosNormalTangentCopy0)
DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(TransformVerticesPosNormalTangentCopy4)
DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(TransformVerticesPosNormalTangentCopy8)
DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(TransformVerticesPosNormalTangentCopy12)
DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(TransformVerticesPosNormalTangentCopy16)
DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT(TransformVerticesPosNormalTangentCopy20)

#undef DUROZ_DECLARE_TRANSFORM_VERTICES
#undef DUROZ_DECLARE_TRANSFORM_VERTICES_TANGENT

// One signature for all table entries; the position and normal groups ignore tangentSrc.
typedef void (*TransformVerticesFunc)(const void* srcBegin, const void* srcEnd, const void* channelSrc,
                                      const Matrix4x4f& matrix, void* dst, int stride, const void* tangentSrc);

// [group][k]: group 0 positions, 1 positions and normals, 2 positions, normals and tangents;
// k copies 4k bytes of further channels (1 for a colour plus 2 per texture-coordinate set).
extern const TransformVerticesFunc TransformVerticesTable[3][6];

// Sprite source vertices: {Vector3f position; Vector2f uv}, 20 bytes. Destination: position, [normal],
// colour (written as given), uv, [tangent]. Normal = -column 2, tangent = (column 0, -1).
void TransformSpriteVerticesPos(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst, const ColorRGBA32& color);
void TransformSpriteVerticesPosNormal(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst, const ColorRGBA32& color);
void TransformSpriteVerticesPosNormalTangent(const void* srcBegin, const void* srcEnd, const Matrix4x4f& matrix, void* dst, const ColorRGBA32& color);
// Scalar form: positions at srcBegin and coordinates at uvSrc, both advancing by stride.
void TransformSpriteVerticesPosVfp(const void* srcBegin, const void* srcEnd, const void* uvSrc, const Matrix4x4f& matrix,
                                   void* dst, int stride, const ColorRGBA32& color);
