// Named shader property values applied on top of a material for one draw. A store, not a
// sheet: records keep insertion order and one name may appear more than once. Records and
// values are two flat arrays, so a block is copied and hashed as plain words.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"

struct ColorRGBAf;

class MaterialPropertyBlock
{
public:
    struct Property
    {
        int32_t nameIndex;
        uint8_t rows;
        uint8_t cols;
        uint8_t texDim; // 0 for values; else the texture's dimension code
        int32_t arraySize;
        int32_t offset; // first word in the values
    };

    MaterialPropertyBlock() {}
    explicit MaterialPropertyBlock(MemoryLabel label)
        : m_Properties(label)
        , m_Values(label) {}

    void AddFloat(const ShaderLab::FastPropertyName& name, float value);
    void AddVector(const ShaderLab::FastPropertyName& name, const float value[4]);
    // r, g and b are stored linear when the player renders in linear space.
    void AddColor(const ShaderLab::FastPropertyName& name, const ColorRGBAf& value);
    void AddMatrix(const ShaderLab::FastPropertyName& name, const Matrix4x4f& value);
    void AddTexture(const ShaderLab::FastPropertyName& name, TextureDimension dimension, TextureID texture);
    void AppendProperty(const ShaderLab::FastPropertyName& name, const float* source, int rows, int cols, int arraySize);

    // Overwrite the first record of the name, or append one. A record of the name with another
    // shape is an error and nothing changes.
    void SetOrAddComponent(const ShaderLab::FastPropertyName& name, float value, int cols, int component);
    void SetOrAddFloat(const ShaderLab::FastPropertyName& name, float value);
    // The value is converted to linear in linear space, whichever component it is.
    void SetOrAddColorComponent(const ShaderLab::FastPropertyName& name, float value, int cols, int component);
    void SetOrAddVector(const ShaderLab::FastPropertyName& name, const float value[4]);
    void SetOrAddTexture(const ShaderLab::FastPropertyName& name, TextureDimension dimension, TextureID texture);

    // The words of the first record of the name with exactly that shape, or null.
    const float* FindValues(const ShaderLab::FastPropertyName& name, int rows, int cols) const;
    const float* GetFloat(const ShaderLab::FastPropertyName& name) const { return FindValues(name, 1, 1); }
    const float* GetVector(const ShaderLab::FastPropertyName& name) const { return FindValues(name, 1, 4); }
    const float* GetMatrix(const ShaderLab::FastPropertyName& name) const { return FindValues(name, 4, 4); }
    // The colour as added: converted back to gamma in linear space.
    bool GetColor(const ShaderLab::FastPropertyName& name, ColorRGBAf& out) const;
    // The first texture record of the name; 0 when there is none.
    TextureID GetTexture(const ShaderLab::FastPropertyName& name) const;
    // Both counts to 0; the capacity stays.
    void Clear();
    // Copies both arrays word for word.
    void CopyFrom(const MaterialPropertyBlock& other);

    bool IsEmpty() const { return m_Properties.empty(); }
    const dynamic_array<Property>& GetProperties() const { return m_Properties; }
    // 32-bit words: float values, or the texture ID of a texture record.
    const dynamic_array<float>& GetValues() const { return m_Values; }
    const float* GetValues(const Property& property) const { return m_Values.data() + property.offset; }
    TextureID GetTextureID(const Property& property) const;

private:
    // The first record of the name, or -1.
    int FindFirst(const ShaderLab::FastPropertyName& name) const;

    dynamic_array<Property> m_Properties;
    dynamic_array<float> m_Values;
};
