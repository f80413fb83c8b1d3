// Fixed-function passes on GL ES: the state condenses into a key, the key into a pair of GLSL
// texts, compiled once per key by the device.
#pragma once

#include <cstdint>
#include <cstring>
#include "Runtime/Core/Utility/CoreString.h"

enum
{
    kFixedFunctionStages = 8,
    kFixedFunctionLights = 4
};

enum FixedFunctionKeyFlags
{
    kFFLighting = 0x01,
    kFFSeparateSpecular = 0x02,
    kFFAllLightsDirectional = 0x04,
    kFFPoints = 0x08,
    kFFUniformColor = 0x10,
    kFFColorMaterialAmbientDiffuse = 0x20,
    kFFColorMaterialEmission = 0x40,
};

// Unfilled fields hold 0xFF bytes; the whole record (padding included) is filled first so the
// caches can compare bytes.
struct FixedFunctionKey
{
    uint32_t colorCombiners[kFixedFunctionStages];
    uint32_t alphaCombiners[kFixedFunctionStages];
    uint32_t texGenModes[kFixedFunctionStages];
    uint32_t lightTypes;         // 4 bits per light: 0 spot, 1 directional, 2 point
    uint32_t textureMatrixFlags; // bit 2i: stage i needs its matrix; 2i+1: divides by w
    uint8_t cubeStages;
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaFunction;
    uint8_t flags;

    FixedFunctionKey() { Clear(); }
    // All 0xFF, then the fields every key fills set to 0.
    void Clear();

    int LightType(int light) const { return (int)((lightTypes >> (4 * light)) & 0xF); }
    bool NeedsTextureMatrix(int stage) const { return (textureMatrixFlags >> (2 * stage)) & 1; }
    bool Projected(int stage) const { return (textureMatrixFlags >> (2 * stage + 1)) & 1; }
    bool IsCube(int stage) const { return (cubeStages >> stage) & 1; }

    bool operator==(const FixedFunctionKey& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    bool operator<(const FixedFunctionKey& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};

// The members each generator reads; the shader caches are keyed by these.
struct FixedFunctionVertexMembers
{
    explicit FixedFunctionVertexMembers(const FixedFunctionKey& key);
    uint32_t texGenModes[kFixedFunctionStages];
    uint32_t lightTypes, textureMatrixFlags;
    uint8_t flags, stageCount, cubeStages, lightCount, fogMode, pad[3];
    bool operator<(const FixedFunctionVertexMembers& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};
struct FixedFunctionFragmentMembers
{
    explicit FixedFunctionFragmentMembers(const FixedFunctionKey& key);
    uint32_t colorCombiners[kFixedFunctionStages], alphaCombiners[kFixedFunctionStages], texGenModes[kFixedFunctionStages];
    uint8_t stageCount, cubeStages, fogMode, alphaFunction;
    bool operator<(const FixedFunctionFragmentMembers& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
};

// Combiner word fields.
namespace ffcombiner
{
    enum
    {
        kSourcePrev = 0,
        kSourceTexture = 1,
        kSourceConstant = 2,
        kSourceVertexColor = 3
    };
    enum
    {
        kReplace = 0,
        kModulate = 1,
        kAdd = 2,
        kAddSigned = 3,
        kSubtract = 4,
        kDot3 = 6,
        kDot3RGBA = 7
    };
    enum
    {
        kInterpolate = 0,
        kMultiplyAdd = 1,
        kMultiplySubtract = 3
    };
    // A plain word: operation op on A (source, modifier) and B.
    inline uint32_t Word(int op, int sourceA, int modA, int sourceB, int modB, int scale = 1)
    {
        return (uint32_t)(sourceB & 3) | ((uint32_t)(modB & 0x3F) << 2) | ((uint32_t)(op & 0x7F) << 8) | ((uint32_t)(sourceA & 3) << 16) |
            ((uint32_t)(modA & 0x3F) << 18) | ((uint32_t)(scale & 0xFF) << 24);
    }
    // An extended word: op 0 interpolate, 1 multiply-add, 3 multiply-subtract; C's modifier bits m give (m * 2) + 1.
    inline uint32_t ExtendedWord(int op, int sourceA, int modA, int sourceB, int modB, int sourceC, int modBitsC, int scale = 1)
    {
        return (uint32_t)(sourceB & 3) | ((uint32_t)(modB & 0x3F) << 2) | ((uint32_t)(sourceC & 3) << 8) | ((uint32_t)(modBitsC & 3) << 11) |
            ((uint32_t)(op & 3) << 13) | 0x8000u | ((uint32_t)(sourceA & 3) << 16) | ((uint32_t)(modA & 0x3F) << 18) |
            ((uint32_t)(scale & 0xFF) << 24);
    }
}

// Part: 0 RGBA, 1 RGB, 2 alpha.
void WriteCombinerSource(core::string& out, int stage, int part, int modifier, int source);
void WriteCombinerExpression(core::string& out, int stage, uint32_t word, int part);
// version 200 for GL ES 2.0, 300 for GL ES 3.0; the uniform-buffer form follows the capability record.
void GenerateFixedFunctionVertexShader(core::string& out, const FixedFunctionKey& key, int version);
void GenerateFixedFunctionFragmentShader(core::string& out, const FixedFunctionKey& key, int version);
