/*
 * Turns strips of 16-bit or 32-bit indices into triangle lists with one set of templates, in two
 * passes. The first counts the triangles to size the output, the second writes them. Both rest on
 * IsTriangle, so the write fills exactly the room that was counted, and a change to one loop has
 * to be made in the other. StripToTriangles runs only the second pass.
 */
#include "Runtime/Renderers/TriangleStrips.h"

namespace
{
    template<class Index>
    bool IsTriangle(Index a, Index b, Index c)
    {
        return a != b && a != c && b != c;
    }

    template<class Index>
    int CountTriangles(const Index* strip, uint32_t count)
    {
        if (strip == nullptr || count < 3)
            return 0;
        int triangles = 0;
        for (uint32_t i = 0; i + 2 < count; ++i)
            if (IsTriangle(strip[i], strip[i + 1], strip[i + 2]))
                ++triangles;
        return triangles;
    }

    template<class Index, class Out>
    void WriteTriangles(const Index* strip, uint32_t count, Out* out)
    {
        if (strip == nullptr || count < 3)
            return;
        for (uint32_t i = 0; i + 2 < count; ++i)
        {
            const Index a = strip[i], b = strip[i + 1], c = strip[i + 2];
            if (!IsTriangle(a, b, c))
                continue;
            // The parity is that of the window's place in the strip, with skipped windows counted.
            // In 0 1 2 2 3 4 the windows at 1 and 2 are skipped, and the one at 3 is odd, so it
            // gives 3 2 4.
            const bool odd = (i & 1) != 0;
            *out++ = (Out)(odd ? b : a);
            *out++ = (Out)(odd ? a : b);
            *out++ = (Out)c;
        }
    }

    template<class Index>
    void AppendTriangles(const Index* strip, uint32_t count, dynamic_array<uint32_t>& out)
    {
        const uint32_t triangles = (uint32_t)CountTriangles(strip, count);
        if (triangles == 0)
            return;
        // Kept as an index because the resize may move the storage. The write pointer is taken
        // afterwards.
        const uint32_t start = out.size();
        out.resize_uninitialized(start + triangles * 3);
        WriteTriangles(strip, count, out.data() + start);
    }
}

int CountTrianglesInStrip(const uint16_t* strip, uint32_t count)
{
    return CountTriangles(strip, count);
}

int CountTrianglesInStrip(const uint32_t* strip, uint32_t count)
{
    return CountTriangles(strip, count);
}

void AppendStripTriangles(const uint16_t* strip, uint32_t count, dynamic_array<uint32_t>& out)
{
    AppendTriangles(strip, count, out);
}

void AppendStripTriangles32(const uint32_t* strip, uint32_t count, dynamic_array<uint32_t>& out)
{
    AppendTriangles(strip, count, out);
}

void StripToTriangles(const uint16_t* strip, uint32_t count, uint16_t* out)
{
    if (out != nullptr)
        WriteTriangles(strip, count, out);
}
