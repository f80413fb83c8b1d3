// A 2-D affine transform in the platform's row-vector convention: a point (x, y) maps to
// (a x + c y + tx, b x + d y + ty), and Concat (t1, t2) applies t1 first, then t2.
#pragma once

struct AffineTransform
{
    float a, b, c, d, tx, ty;

    static AffineTransform Identity() { return AffineTransform{ 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }; }
    // Counter-clockwise by angle radians in a y-up frame (clockwise on a y-down screen).
    static AffineTransform MakeRotation(float angle);

    bool IsIdentity() const;
    // A singular transform has no inverse and comes back unchanged.
    AffineTransform Inverted() const;
};

AffineTransform Concat(const AffineTransform& t1, const AffineTransform& t2);
bool operator==(const AffineTransform& lhs, const AffineTransform& rhs);
inline bool operator!=(const AffineTransform& lhs, const AffineTransform& rhs) { return !(lhs == rhs); }
