// Rectangle of four floats: position of the lower-left corner, then size.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

// Only the corner and size are stored; the far edges and the centre are computed on request, so
// changing x moves the whole rectangle.
struct Rectf
{
    float x, y, width, height;

    constexpr Rectf()
        : x(0.0f)
        , y(0.0f)
        , width(0.0f)
        , height(0.0f) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX)
        , y(inY)
        , width(inWidth)
        , height(inHeight) {}

    // With a negative width this lies to the left of x, since nothing here reorders the edges.
    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    Vector2f GetPosition() const { return Vector2f(x, y); }
    Vector2f GetSize() const { return Vector2f(width, height); }
    // For x = 2 and width = 6 the centre is at 5.
    Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }

    static const char* GetTypeString() { return "Rectf"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set before the first field is transferred.
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }

    // Exact float comparison, with no tolerance.
    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }
};
