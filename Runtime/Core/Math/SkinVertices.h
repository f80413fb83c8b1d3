// CPU skinning of packed vertex runs: Pos (12 bytes), PosNormal (24), PosNormalTangent (40, tangent w kept).
// Arguments: bone matrices, source begin, source end (begin + count * layout size, at least one vertex),
// influences (one record per vertex: int32 index, BoneInfluence2 or BoneInfluence), destination in the
// same layout. Weights are applied as given; nothing is renormalised. The "Vfp" forms are the scalar twins.
#pragma once

#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

void SkinVertices1BonePos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const int32_t* influences, void* dst);
void SkinVertices1BonePosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const int32_t* influences, void* dst);
void SkinVertices1BonePosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const int32_t* influences, void* dst);
void SkinVertices2BonePos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinVertices2BonePosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinVertices2BonePosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinVertices4BonePos(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinVertices4BonePosNormal(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinVertices4BonePosNormalTangent(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence* influences, void* dst);

void SkinVertices1BonePosVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const int32_t* influences, void* dst);
void SkinVertices1BonePosNormalVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const int32_t* influences, void* dst);
void SkinVertices1BonePosNormalTangentVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const int32_t* influences, void* dst);
void SkinVertices2BonePosVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinVertices2BonePosNormalVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinVertices2BonePosNormalTangentVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence2* influences, void* dst);
void SkinVertices4BonePosVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinVertices4BonePosNormalVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence* influences, void* dst);
void SkinVertices4BonePosNormalTangentVfp(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const BoneInfluence* influences, void* dst);
