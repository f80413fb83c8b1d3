// Colours as four floats for computation and four bytes for vertex data and compact tables.
#pragma once

#include <cstdint>

struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf()
        : r(0.0f)
        , g(0.0f)
        , b(0.0f)
        , a(0.0f) {}
    ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f)
        : r(inR)
        , g(inG)
        , b(inB)
        , a(inA) {}

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// Clamped to 0..1 (NaN gives 0), scaled by 255 and rounded half up.
inline uint8_t NormalizedToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        value = 1.0f;
    return uint8_t(value * 255.0f + 0.5f);
}

inline float ByteToNormalized(uint8_t value)
{
    return value / 255.0f;
}

// Bytes r, g, b, a in that order in memory.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32()
        : r(0)
        , g(0)
        , b(0)
        , a(0) {}
    ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
        : r(inR)
        , g(inG)
        , b(inB)
        , a(inA) {}
    explicit ColorRGBA32(const ColorRGBAf& c)
        : r(NormalizedToByte(c.r))
        , g(NormalizedToByte(c.g))
        , b(NormalizedToByte(c.b))
        , a(NormalizedToByte(c.a)) {}

    ColorRGBAf ToColorRGBAf() const
    {
        return ColorRGBAf(ByteToNormalized(r), ByteToNormalized(g), ByteToNormalized(b), ByteToNormalized(a));
    }

    // The four bytes read as one little-endian word, so that r comes first in a stream.
    uint32_t GetPacked() const { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24); }
    void SetPacked(uint32_t rgba)
    {
        r = uint8_t(rgba);
        g = uint8_t(rgba >> 8);
        b = uint8_t(rgba >> 16);
        a = uint8_t(rgba >> 24);
    }

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }

    // Serialized as one "rgba" field of type "unsigned int".
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        unsigned int rgba = GetPacked();
        transfer.Transfer(rgba, "rgba");
        SetPacked(rgba);
    }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");
