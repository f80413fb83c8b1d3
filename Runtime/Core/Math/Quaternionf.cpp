/*
 * Converts rotations between Euler angles, matrices and unit quaternions, blends two rotations and
 * measures the angle between them. Both matrix writers share one element formula and differ only
 * in the storage they fill. In the other direction, the from-to and look builders first make a 3x3
 * matrix and pass it to MatrixToQuaternion, which normalises its result.
 */
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

#include <cmath>

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    // Half angles feed the expanded product qY * qX * qZ. For (pi/2, 0, 0), sx and cx are 0.7071
    // and the result is (0.7071, 0, 0, 0.7071).
    const float cx = std::cos(euler.x * 0.5f), sx = std::sin(euler.x * 0.5f);
    const float cy = std::cos(euler.y * 0.5f), sy = std::sin(euler.y * 0.5f);
    const float cz = std::cos(euler.z * 0.5f), sz = std::sin(euler.z * 0.5f);
    return Quaternionf(sx * cy * cz + cx * sy * sz,
                       cx * sy * cz - sx * cy * sz,
                       cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz);
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler(0.0f, 0.0f, 0.0f);
    // The returned bool is not used: at x = +-90 degrees it is false, yet the angles are filled in
    // with z = 0.
    MatrixToEuler(m, euler);
    return euler;
}

namespace
{
    // The rotation part, handed to a setter of (row, column).
    template<class Set>
    inline void QuaternionRotationElements(const Quaternionf& q, Set set)
    {
        // These formulas hold for unit q only. For (0, 0, 0.7071, 0.7071), z2 is 1.4142, so
        // element (0, 0) is 0 and (1, 0) is 1.
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        set(0, 0, 1.0f - (q.y * y2 + q.z * z2));
        set(1, 0, q.x * y2 + q.w * z2);
        set(2, 0, q.x * z2 - q.w * y2);
        set(0, 1, q.x * y2 - q.w * z2);
        set(1, 1, 1.0f - (q.x * x2 + q.z * z2));
        set(2, 1, q.y * z2 + q.w * x2);
        set(0, 2, q.x * z2 + q.w * y2);
        set(1, 2, q.y * z2 - q.w * x2);
        set(2, 2, 1.0f - (q.x * x2 + q.y * y2));
    }
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    QuaternionRotationElements(q, [&out](int r, int c, float v) { out.Get(r, c) = v; });
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    QuaternionRotationElements(q, [&out](int r, int c, float v) { out.Get(r, c) = v; });
    // Storage is column-major: 3, 7 and 11 are the bottom row, 12 to 14 the translation.
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[12] = out.m_Data[13] = out.m_Data[14] = 0.0f;
    out.m_Data[15] = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation the trace is 4w^2 - 1, so this branch means |w| > 0.5 and the divisor s stays
    // above 1.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        out.w = s * 0.5f;
        const float r = 0.5f / s;
        out.x = r * (m.Get(2, 1) - m.Get(1, 2));
        out.y = r * (m.Get(0, 2) - m.Get(2, 0));
        out.z = r * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        static const int next[3] = { 1, 2, 0 };
        // Taking the largest diagonal element picks the largest of x, y and z, which keeps s well
        // away from zero. A half turn about y has diagonal (-1, 1, -1), giving i = 1, s = 2 and y
        // = 1.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = next[i];
        const int k = next[j];
        const float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* v = &out.x;
        v[i] = s * 0.5f;
        const float r = 0.5f / s;
        out.w = r * (m.Get(k, j) - m.Get(j, k));
        v[j] = r * (m.Get(j, i) + m.Get(i, j));
        v[k] = r * (m.Get(k, i) + m.Get(i, k));
    }
    out = Normalize(out);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < 1.0e-5f || toLength < 1.0e-5f)
        return Quaternionf::identity;
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

bool LookRotationToQuaternion(const Vector3f& viewDirection, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(viewDirection, up, &m))
        return false;
    // Reached only on success, so a refused look never writes to out.
    MatrixToQuaternion(m, *out);
    return true;
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float d = Dot(q1, q2);
    Quaternionf target = q2;
    // Take the shorter arc.
    if (d < 0.0f)
    {
        d = -d;
        target = -q2;
    }
    if (d < 0.95f)
    {
        // Here d is in [0, 0.95), so the sine divisor is at least about 0.31.
        const float angle = std::acos(d);
        return (q1 * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
    }
    // Nearly equal: a normalised linear blend avoids dividing by a vanishing sine.
    return Normalize(q1 + (target - q1) * t);
}

float AngularDistance(const Quaternionf& q1, const Quaternionf& q2)
{
    // The absolute value makes q and -q, the same rotation, zero apart.
    return 2.0f * std::acos(std::fmin(std::fabs(Dot(q1, q2)), 1.0f));
}
