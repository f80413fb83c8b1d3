/*
 * Builds, inverts, combines and compares 2-D affine transforms as plain values.
 */
#include "Platform/Views/AffineTransform.h"
#include <cmath>

AffineTransform AffineTransform::MakeRotation(float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    return AffineTransform{ c, s, -s, c, 0.0f, 0.0f };
}

bool AffineTransform::IsIdentity() const
{
    // Exact float comparison, so a rotation that is only nearly identity returns false.
    return *this == Identity();
}

AffineTransform AffineTransform::Inverted() const
{
    const float det = a * d - b * c;
    if (det == 0.0f)
        return *this;
    // Inverts the 2x2 part, then sends the negated translation through it: scale 2 with tx 10
    // becomes scale 0.5 with tx -5.
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return AffineTransform{ ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id) };
}

AffineTransform Concat(const AffineTransform& t1, const AffineTransform& t2)
{
    return AffineTransform{ t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                            t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty };
}

bool operator==(const AffineTransform& lhs, const AffineTransform& rhs)
{
    return lhs.a == rhs.a && lhs.b == rhs.b && lhs.c == rhs.c && lhs.d == rhs.d && lhs.tx == rhs.tx && lhs.ty == rhs.ty;
}
