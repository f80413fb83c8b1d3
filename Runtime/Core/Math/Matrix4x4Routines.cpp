/*
 * Multiplies, copies and transposes column-major 4x4 matrices, singly or over arrays. Two inner
 * kernels do the products, one working on whole columns as four-lane vectors and one on single
 * floats, and the public functions are thin wrappers or loops around them. Each operation reads a
 * matrix's inputs completely before storing its result, which is what lets an output share memory
 * with an input.
 */
#include "Runtime/Core/Math/Matrix4x4Routines.h"
#include "Runtime/Core/Math/SimdFloat4.h"

namespace
{
    // Column k of lhs * rhs: ((lhs.c0 r0k + lhs.c1 r1k) + lhs.c2 r2k) + lhs.c3 r3k.
    inline void MultiplyColumnsVector(const Float4Columns& l, const float* rhs, float4 out[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            // Column k of the right matrix supplies the four weights that blend the left matrix's
            // columns.
            const float* r = rhs + 4 * k;
            out[k] = ((l.c0 * r[0] + l.c1 * r[1]) + l.c2 * r[2]) + l.c3 * r[3];
        }
    }

    inline void MultiplyVector(const float* lhs, const float* rhs, float* out)
    {
        // All of both inputs are read before the first store, so out may alias either.
        const Float4Columns l = LoadColumns(lhs);
        float r[16];
        std::memcpy(r, rhs, sizeof(r));
        float4 result[4];
        MultiplyColumnsVector(l, r, result);
        for (int k = 0; k < 4; ++k)
            StoreFloat4(out + 4 * k, result[k]);
    }

    // Adds the products in the same order as MultiplyColumnsVector, so the two forms stay closely
    // comparable. The local copies and the delayed write to out permit aliasing.
    inline void MultiplyScalar(const float* lhs, const float* rhs, float* out)
    {
        float l[16], r[16], result[16];
        std::memcpy(l, lhs, sizeof(l));
        std::memcpy(r, rhs, sizeof(r));
        for (int k = 0; k < 4; ++k)
        {
            for (int row = 0; row < 4; ++row)
            {
                result[row + 4 * k] = ((l[row] * r[4 * k] + l[row + 4] * r[4 * k + 1]) + l[row + 8] * r[4 * k + 2]) + l[row + 12] * r[4 * k + 3];
            }
        }
        std::memcpy(out, result, sizeof(result));
    }
}

// The four columns are loaded before the first store, so source and destination may be the same
// matrix.
void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    const Float4Columns c = LoadColumns(source->m_Data);
    float* d = destination->m_Data;
    StoreFloat4(d, c.c0);
    StoreFloat4(d + 4, c.c1);
    StoreFloat4(d + 8, c.c2);
    StoreFloat4(d + 12, c.c3);
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // De-interleave on load: row r of the source becomes column r of the destination.
    const float* s = source->m_Data;
    // The four rows must be gathered before any store; otherwise transposing in place would read
    // elements already overwritten.
    const float4 r0 = { s[0], s[4], s[8], s[12] };
    const float4 r1 = { s[1], s[5], s[9], s[13] };
    const float4 r2 = { s[2], s[6], s[10], s[14] };
    const float4 r3 = { s[3], s[7], s[11], s[15] };
    float* d = destination->m_Data;
    StoreFloat4(d, r0);
    StoreFloat4(d + 4, r1);
    StoreFloat4(d + 8, r2);
    StoreFloat4(d + 12, r3);
}

void MultiplyMatrix4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    MultiplyVector(lhs->m_Data, rhs->m_Data, out->m_Data);
}

void MultiplyMatrix4x4Vfp(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out)
{
    MultiplyScalar(lhs->m_Data, rhs->m_Data, out->m_Data);
}

// Aliasing holds element by element: out may start at a or at b, but an out shifted by one matrix
// would overwrite a later input before it is read. A count of 0 or less does nothing.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyVector(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArray4x4Vfp(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyScalar(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    // Loaded once ahead of the loop, so the original base is used throughout even if it lies
    // inside out.
    const Float4Columns baseColumns = LoadColumns(base->m_Data);
    for (int i = 0; i < count; ++i)
    {
        // a[i] and b[i] are fully read into registers before out[i], which may be a[i], is written.
        const Float4Columns ai = LoadColumns(a[i].m_Data);
        float bi[16];
        std::memcpy(bi, b[i].m_Data, sizeof(bi));
        float4 c[4];
        MultiplyColumnsVector(ai, bi, c);
        // The inner product goes back to plain floats because MultiplyColumnsVector takes its
        // right-hand side as scalar weights. It is formed before base is applied, giving base *
        // (a[i] * b[i]).
        float cData[16];
        for (int k = 0; k < 4; ++k)
            StoreFloat4(cData + 4 * k, c[k]);
        float4 result[4];
        MultiplyColumnsVector(baseColumns, cData, result);
        for (int k = 0; k < 4; ++k)
            StoreFloat4(out[i].m_Data + 4 * k, result[k]);
    }
}
