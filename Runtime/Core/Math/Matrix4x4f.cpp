/*
 * Builds, composes, inverts and classifies column-major 4x4 transforms and applies them to arrays
 * of points. Vectors are treated as columns, so the right-hand factor of a product acts first and
 * an affine transform keeps its translation in elements 12 to 14. Full products go through the
 * shared matrix routines, while the in-place scale and translate steps update just the affected
 * columns. There are two inversions: elimination for general matrices, and a cofactor form for
 * affine ones that ignores the bottom row.
 */
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4Routines.h"
#include "Runtime/Core/Math/Quaternionf.h"

#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromArray(const float data[16])
{
    // data is taken in storage order, column by column, and must hold sixteen floats outside this
    // matrix, since memcpy does not allow overlap.
    std::memcpy(m_Data, data, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        // Clears the bottom row and the translation column; the corner is set after the loop.
        Get(3, c) = 0.0f;
        Get(c, 3) = 0.0f;
    }
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Identity first, so the translation stays zero and the bottom row stays 0 0 0 1 while the
    // three rows are filled in.
    SetIdentity();
    const Vector3f* rows[3] = { &a, &b, &c };
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = rows[r]->x;
        Get(r, 1) = rows[r]->y;
        Get(r, 2) = rows[r]->z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndAxes(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // The axes become columns with w = 0 and the position a column with w = 1, so the matrix takes
    // local coordinates into the space in which the axes are given. Axes are stored as passed,
    // without normalising.
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(p, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    SetPosition(position);
    return *this;
}

// Builds T * R * S: a point is scaled, then rotated, then moved. Multiplying on the right by a
// scale multiplies whole columns, so scale (2, 1, 1) doubles column 0 and leaves the position
// alone.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    SetTR(position, rotation);
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    return *this;
}

// The inverse of T * R is R^-1 * T^-1. The conjugate is the inverse rotation only for a unit
// quaternion, and Translate multiplies on the right, so the point is moved back before it is
// rotated back. With no rotation, position (1, 2, 3) gives translation (-1, -2, -3).
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    // Half the vertical field of view in radians: 90 degrees gives pi / 4 and a cotangent of 1.
    const float half = fovyDegrees * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float cotangent = std::cos(half) / std::sin(half);
    SetZero();
    m_Data[0] = cotangent / aspect;
    m_Data[5] = cotangent;
    // Depth maps the near plane to -1 and the far plane to 1 after the divide by w. With zNear = 1
    // and zFar = 3 these two elements are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
    // Equal planes would divide by zero.
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = zNear * 2.0f * zFar / (zNear - zFar);
    // Makes w equal to -z, so the view looks down negative z.
    m_Data[11] = -1.0f;
    return *this;
}

// Takes the cotangent of the half angle directly and has no aspect ratio, so x and y are scaled
// alike.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    m_Data[11] = -1.0f;
    return *this;
}

// The extents are measured on the near plane. top precedes bottom here, whereas SetOrtho takes
// bottom first. Elements 8 and 9 skew an off-centre view and are zero for a symmetric one.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f * zNear / (right - left);
    m_Data[8] = (left + right) / (right - left);
    m_Data[5] = 2.0f * zNear / (top - bottom);
    m_Data[9] = (top + bottom) / (top - bottom);
    m_Data[10] = -(zNear + zFar) / (zFar - zNear);
    m_Data[14] = -(2.0f * zFar * zNear) / (zFar - zNear);
    m_Data[11] = -1.0f;
    return *this;
}

// Maps each range onto -1 to 1 without a perspective divide, as w stays 1. For left = 0 and right
// = 4 the factor is 0.5 and the offset -1, so x = 0 goes to -1 and x = 4 to 1. An empty range
// would divide by zero.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[12] = -(left + right) / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[13] = -(bottom + top) / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

// Computes this * other, so other is applied to a point first.
Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    Matrix4x4f temp;
    MultiplyMatrix4x4(this, &other, &temp);
    *this = temp;
    return *this;
}

// Equals this * S: the three axis columns are scaled and the translation column is untouched. Row
// 3 is included so that projective matrices come out right as well.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

// Equals this * T, so t is given in the local space of the matrix. On a uniform scale of 2, a
// shift of (1, 0, 0) adds 2 to the x translation.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) = Get(r, 3) + Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        // Starting above the diagonal swaps each pair once; a full range would swap everything
        // back.
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    }
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    // Widening first matters: a product of two floats is exact in double, which limits the loss
    // when the minors cancel.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    }
    // Expansion along row 0 with 2x2 minors of rows 2 and 3.
    const double s0 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    const double s1 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s2 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s3 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s4 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s5 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    // c0 to c3 are the 3x3 minors of row 0, combined below with alternating signs. For diag(2, 3,
    // 4, 1), s0 = 4, c0 = 12 and the determinant is 24.
    const double c0 = m[1][1] * s0 - m[1][2] * s1 + m[1][3] * s2;
    const double c1 = m[1][0] * s0 - m[1][2] * s3 + m[1][3] * s4;
    const double c2 = m[1][0] * s1 - m[1][1] * s3 + m[1][3] * s5;
    const double c3 = m[1][0] * s2 - m[1][1] * s4 + m[1][2] * s5;
    return m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated less-than so that a NaN element counts as different; a plain >=
        // test would let it pass. CompareApproximately uses the same form.
        if (!(std::fabs(m_Data[i] - identity.m_Data[i]) < epsilon))
            return false;
    }
    return true;
}

Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs)
{
    Matrix4x4f out;
    MultiplyMatrix4x4(&lhs, &rhs, &out);
    return out;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    }
    return true;
}

// Judges scale by the lengths of the three axis columns, so a mirrored axis looks the same as an
// unmirrored one. uniformScale stays 1 unless the uniform case is returned.
int ClassifyMatrixScale(const Matrix4x4f& m, float epsilon, float& uniformScale)
{
    uniformScale = 1.0f;
    const float l0 = Magnitude(m.GetAxisX());
    const float l1 = Magnitude(m.GetAxisY());
    const float l2 = Magnitude(m.GetAxisZ());
    const float mn = std::fmin(l0, std::fmin(l1, l2));
    const float mx = std::fmax(l0, std::fmax(l1, l2));
    const double lower = 1.0 - (double)epsilon;
    const double upper = 1.0 + (double)epsilon;
    // Tested before the ratio, which an exact unit scale would also satisfy.
    if ((double)mn >= lower && (double)mx <= upper)
        return kNoScaleTransform;
    // A collapsed axis has length 0 and must not reach the division; it counts as non-uniform.
    // With epsilon 0.01, lengths 2, 2 and 2.01 have ratio 1.005, so the scale is uniform with
    // value 2.
    if (mn != 0.0f && (double)(mx / mn) < upper)
    {
        uniformScale = mn;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

// Treats both inputs as affine with bottom row 0 0 0 1, whatever they hold there. The separate
// result lets out be a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            float v = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
            // The implied bottom row of b is 1 in the last column and 0 elsewhere, so a's
            // translation enters only here.
            if (c == 3)
                v += a.Get(r, 3);
            result.Get(r, c) = v;
        }
    }
    result.m_Data[15] = 1.0f;
    out = result;
}

// Gauss elimination with partial pivoting on the matrix extended by the identity. The source is
// copied into rows before anything is written, so destination may be the same array.
bool InvertMatrix4x4Full(const float* source, float* destination)
{
    // Rows of [M | I]; row r, column c of the source is source[r + 4c].
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = source[r + 4 * c];
            rows[r][4 + c] = (r == c) ? 1.0f : 0.0f;
        }
    }
    // Row exchanges swap these pointers instead of moving eight floats.
    float* order[4] = { rows[0], rows[1], rows[2], rows[3] };

    for (int col = 0; col < 4; ++col)
    {
        int pivot = col;
        // The largest remaining element in the column becomes the pivot, which keeps each factor
        // at magnitude 1 or less and limits rounding growth. It also handles a zero on the
        // diagonal when a lower row has a usable value.
        for (int r = col + 1; r < 4; ++r)
        {
            if (std::fabs(order[r][col]) > std::fabs(order[pivot][col]))
                pivot = r;
        }
        // Only an exact zero counts as singular; a nearly singular matrix is still inverted and
        // may give very large elements.
        if (order[pivot][col] == 0.0f)
        {
            std::memset(destination, 0, sizeof(float) * 16);
            return false;
        }
        std::swap(order[col], order[pivot]);

        const float* p = order[col];
        for (int r = col + 1; r < 4; ++r)
        {
            float* row = order[r];
            const float factor = row[col] / p[col];
            for (int c = col + 1; c < 4; ++c)
                row[c] -= factor * p[c];
            for (int c = 4; c < 8; ++c)
            {
                // The right half starts as the identity, so many of its elements are still zero
                // and need no subtraction.
                if (p[c] != 0.0f)
                    row[c] -= factor * p[c];
            }
            row[col] = 0.0f;
        }
    }

    // Back substitution from the last row up; each row is normalised by its pivot first.
    for (int col = 3; col >= 0; --col)
    {
        float* p = order[col];
        const float inverse = 1.0f / p[col];
        for (int c = 4; c < 8; ++c)
            p[c] *= inverse;
        p[col] = 1.0f;
        for (int r = col - 1; r >= 0; --r)
        {
            float* row = order[r];
            const float factor = row[col];
            if (factor == 0.0f)
                continue;
            for (int c = 4; c < 8; ++c)
                row[c] -= factor * p[c];
            row[col] = 0.0f;
        }
    }

    for (int r = 0; r < 4; ++r)
    {
        // Read through order, since the exchanges applied to both halves of a row and the inverse
        // therefore already stands in the right sequence.
        for (int c = 0; c < 4; ++c)
            destination[r + 4 * c] = order[r][4 + c];
    }
    return true;
}

// Inverts an affine matrix: the upper-left 3x3 through its cofactors, then the translation. The
// source's bottom row is not read, and the result's is always 0 0 0 1 on success. Use
// InvertMatrix4x4Full for projections.
bool InvertMatrix4x4General3D(const float* source, float* destination)
{
    // Working from a copy allows source and destination to be the same array.
    float s[16];
    std::memcpy(s, source, sizeof(s));
    auto m = [&s](int r, int c) { return s[r + 4 * c]; };

    // Sum the determinant's terms by sign so that cancellation is judged on the whole.
    float positive = 0.0f;
    float negative = 0.0f;
    const float terms[6] = {
        m(0, 0) * m(1, 1) * m(2, 2), m(1, 0) * m(2, 1) * m(0, 2), m(2, 0) * m(0, 1) * m(1, 2),
        -m(2, 0) * m(1, 1) * m(0, 2), -m(1, 0) * m(0, 1) * m(2, 2), -m(0, 0) * m(2, 1) * m(1, 2)
    };
    for (float t : terms)
    {
        if (t >= 0.0f)
            positive += t;
        else
            negative += t;
    }
    const float det = positive + negative;
    const float detSquared = det * det;
    // Rejects determinants below about 3.2e-13 in magnitude. A uniform scale of 1e-4 has
    // determinant 1e-12 and passes; 1e-5 gives 1e-15 and is reported as singular.
    if ((double)detSquared < 1.0e-25)
    {
        std::memset(destination, 0, sizeof(float) * 16);
        return false;
    }

    const float invDet = 1.0f / det;
    float d[16];
    // The transposed cofactors divided by the determinant, written one row of the inverse at a
    // time.
    d[0] = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * invDet;
    d[4] = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * invDet;
    d[8] = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * invDet;
    d[1] = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * invDet;
    d[5] = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * invDet;
    d[9] = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * invDet;
    d[2] = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * invDet;
    d[6] = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * invDet;
    d[10] = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * invDet;

    const float tx = m(0, 3), ty = m(1, 3), tz = m(2, 3);
    // The inverse translation is minus the inverse 3x3 times the old one, so it needs the nine
    // elements above. A scale of 2 with translation (4, 0, 0) gives d[0] = 0.5 and d[12] = -2.
    d[12] = -(d[0] * tx + d[4] * ty + d[8] * tz);
    d[13] = -(d[1] * tx + d[5] * ty + d[9] * tz);
    d[14] = -(d[2] * tx + d[6] * ty + d[10] * tz);
    d[3] = d[7] = d[11] = 0.0f;
    d[15] = 1.0f;
    std::memcpy(destination, d, sizeof(d));
    return true;
}

namespace
{
    // Strides count bytes, so positions can sit inside larger vertex records, and the bytes
    // between outputs are left alone. Translate selects the point or vector product at compile
    // time.
    template<bool Translate>
    inline void TransformPointsStrided(const Matrix4x4f& m, const unsigned char* in, int inStride, unsigned char* out,
                                       int outStride, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Vector3f p;
            // memcpy avoids any alignment demand on the buffers. Each input is copied before its
            // output is stored, so working in place with equal strides is possible.
            std::memcpy(&p, in, sizeof(p));
            const Vector3f r = Translate ? m.MultiplyPoint3(p) : m.MultiplyVector3(p);
            std::memcpy(out, &r, sizeof(r));
            in += inStride;
            out += outStride;
        }
    }
}

// in and out may be the same array, as each result is computed from its own element alone. A count
// of 0 or less leaves out unchanged.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformPoints3x3Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    TransformPointsStrided<false>(m, static_cast<const unsigned char*>(in), inStride, static_cast<unsigned char*>(out),
                                  outStride, count);
}

void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    TransformPointsStrided<true>(m, static_cast<const unsigned char*>(in), inStride, static_cast<unsigned char*>(out),
                                 outStride, count);
}
