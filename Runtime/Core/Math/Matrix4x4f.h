// 4x4 float matrix, column-major: element (row r, column c) at index r + 4c, translation in 12..14.
// Products are lhs * rhs with rhs applied first.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

struct Matrix3x3f;
struct Quaternionf;

// Nothing here keeps the matrix affine: the bottom row (3, 7, 11, 15) is ordinary data, and
// whether it takes part depends on the function called. m_Data is public, and the raw-pointer
// functions below take it directly.
struct Matrix4x4f
{
    float m_Data[16];

    enum InitIdentity
    {
        kIdentity
    };

    // Gives the all-zero matrix, which sends points to the origin; an identity start needs the
    // kIdentity tag.
    constexpr Matrix4x4f()
        : m_Data{} {}
    constexpr explicit Matrix4x4f(InitIdentity)
        : m_Data{ 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f } {}
    explicit Matrix4x4f(const float data[16]) { SetFromArray(data); }
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    // No range check: Get(1, 2) reads index 1 + 2 * 4 = 9, but Get(4, 0) quietly lands on index 4,
    // which is row 0 of column 1.
    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    // The axes are columns 0 to 2 as stored, so they carry any scale and are not normalised.
    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetColumn(int c) const { return Vector4f(m_Data[c * 4], m_Data[c * 4 + 1], m_Data[c * 4 + 2], m_Data[c * 4 + 3]); }
    Vector4f GetRow(int r) const { return Vector4f(m_Data[r], m_Data[r + 4], m_Data[r + 8], m_Data[r + 12]); }
    void SetColumn(int c, const Vector4f& v)
    {
        m_Data[c * 4] = v.x;
        m_Data[c * 4 + 1] = v.y;
        m_Data[c * 4 + 2] = v.z;
        m_Data[c * 4 + 3] = v.w;
    }
    void SetRow(int r, const Vector4f& v)
    {
        m_Data[r] = v.x;
        m_Data[r + 4] = v.y;
        m_Data[r + 8] = v.z;
        m_Data[r + 12] = v.w;
    }
    // Leaves index 15 as it was, so on a default-constructed matrix it stays 0.
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    // Point: translation applied (w = 1); no division by w.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    // Direction: no translation (w = 0).
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Keeps the resulting w for the caller, who must divide by it after a perspective projection:
    // with -1 at index 11 and 0 at 3, 7 and 15, w comes out as -z.
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetFromArray(const float data[16]);
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndAxes(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Inverse of SetTR: multiplied by a SetTRS matrix of the same position and rotation, it leaves
    // the bare scale.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    // fovyDegrees is the full vertical angle: 60 gives cot(30 degrees) = 1.732 at index 5, and
    // index 0 is that divided by aspect.
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    // top and bottom: the upper and lower extent of the near rectangle.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);
    // bottom comes before top here, the reverse of SetFrustum; swapped arguments still compile and
    // flip y.
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Multiplies on the right, this = this * other, so other acts on points first. Scale and
    // Translate follow the same order: Scale leaves the translation column alone, and Translate
    // moves along the matrix's own axes.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();
    double GetDeterminant() const;
    // The comparison is strict, so epsilon 0 rejects even an exact identity.
    bool IsIdentity(float epsilon = kEpsilon) const;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Stored row by row as "e00", "e01", ... "e33"; column-major in memory.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = { "e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33" };
        // The names run row by row while Get strides over columns: r = 2, c = 1 pairs name 9,
        // "e21", with element 2 + 4 = 6.
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(Get(r, c), kNames[4 * r + c]);
        }
    }

    static const Matrix4x4f identity;
};

// Defined after the struct because the type is incomplete inside it. inline allows the definition
// in a header included by many sources, and constexpr makes the value ready before any dynamic
// initialisation runs.
inline constexpr Matrix4x4f Matrix4x4f::identity(Matrix4x4f::kIdentity);

Matrix4x4f operator*(const Matrix4x4f& lhs, const Matrix4x4f& rhs);

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = kEpsilon);

enum MatrixScaleClass
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2
};
// Sets uniformScale to 1 first; to the scale when the result is kUniformScaleTransform.
int ClassifyMatrixScale(const Matrix4x4f& m, float epsilon, float& uniformScale);

// Affine product: the bottom rows of a and b are ignored; out's bottom row is (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// Both write an all-zero matrix and return false when the source is singular; in place is allowed.
bool InvertMatrix4x4Full(const float* source, float* destination);
// Ignores the source's bottom row. Small scales count as singular: a uniform 1e-4 still inverts,
// 1e-5 does not.
bool InvertMatrix4x4General3D(const float* source, float* destination);
inline bool InvertMatrix4x4Full(const Matrix4x4f& source, Matrix4x4f& destination)
{
    return InvertMatrix4x4Full(source.m_Data, destination.m_Data);
}
inline bool InvertMatrix4x4General3D(const Matrix4x4f& source, Matrix4x4f& destination)
{
    return InvertMatrix4x4General3D(source.m_Data, destination.m_Data);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// Strides are in bytes, from the start of one point to the start of the next, and may differ
// between input and output.
void TransformPoints3x3Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
