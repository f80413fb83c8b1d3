// Shared helpers of the math unit tests.
#pragma once

#include <gtest/gtest.h>
#include "Runtime/Core/Math/Matrix4x4f.h"

// Matrices are written in tests as rows, the way they read on paper.
inline Matrix4x4f MatrixFromRows(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            m.m_Data[r + 4 * c] = rows[r][c];
    }
    return m;
}

inline void ExpectMatrixRows(const float rows[4][4], const Matrix4x4f& m, float tol)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(rows[r][c], m.m_Data[r + 4 * c], tol) << "row " << r << " column " << c;
    }
}

inline void ExpectMatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], tol) << "element " << i;
}

inline void ExpectVector3Near(const Vector3f& expected, const Vector3f& actual, float tol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

#include <string>
#include <vector>

// Records the fields a Transfer walk visits, with their addresses, and the version it sets.
struct RecordingTransfer
{
    struct Field
    {
        std::string name;
        const void* address;
    };
    std::vector<Field> fields;
    int version = 1;

    void SetVersion(int v) { version = v; }
    void Transfer(float& value, const char* name) { fields.push_back(Field{ name, &value }); }
    template<class T>
    void Transfer(T& value, const char* name)
    {
        fields.push_back(Field{ name, &value });
        value.Transfer(*this);
    }

    std::string Names() const
    {
        std::string joined;
        for (const Field& f : fields)
            joined += (joined.empty() ? "" : " ") + f.name;
        return joined;
    }
};
