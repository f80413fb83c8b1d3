// Hot 4x4 matrix loops. Each exists as a four-lane vector form (the one the engine calls) and,
// where noted, a scalar twin with the "Vfp" suffix taking the same arguments.
// Outputs may be the same memory as any input.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// out = lhs * rhs (rhs applied first).
void MultiplyMatrix4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out);
void MultiplyMatrix4x4Vfp(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out);

// out[i] = a[i] * b[i].
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
void MultiplyMatrixArray4x4Vfp(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);

// out[i] = base * (a[i] * b[i]); out may be the a array (skinning matrices written over the bones).
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);

// The name the rest of the engine knows the general product by.
inline void MultiplyMatrices4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    MultiplyMatrix4x4(lhs, rhs, out);
}
