// Offsets from the four edges of a rectangle, as GUI styles and script fields store them.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Rectf.h"

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    int GetHorizontal() const { return left + right; }
    int GetVertical() const { return top + bottom; }
    // Shrinks or grows the rectangle by its edges, so that the far edges stay where the offsets
    // put them.
    Rectf Remove(const Rectf& rect) const
    {
        const float x0 = rect.x + (float)left, x1 = (rect.x + rect.width) - (float)right;
        const float y0 = rect.y + (float)top, y1 = (rect.y + rect.height) - (float)bottom;
        return Rectf(x0, y0, x1 - x0, y1 - y0);
    }
    Rectf Add(const Rectf& rect) const
    {
        const float x0 = rect.x - (float)left, x1 = (rect.x + rect.width) + (float)right;
        const float y0 = rect.y - (float)top, y1 = (rect.y + rect.height) + (float)bottom;
        return Rectf(x0, y0, x1 - x0, y1 - y0);
    }

    static const char* GetTypeString() { return "RectOffset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};
