#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

#include <cstring>

static_assert(sizeof(MaterialPropertyBlock::Property) == 16, "records are copied and hashed as 16-byte units");

void MaterialPropertyBlock::AppendProperty(const ShaderLab::FastPropertyName& name, const float* source, int rows, int cols, int arraySize)
{
    if (rows < 1 || rows > 255 || cols < 1 || cols > 255 || arraySize < 1)
        return;
    const int32_t offset = (int32_t)m_Values.size();
    if (m_Properties.size() == m_Properties.capacity())
        m_Properties.reserve(m_Properties.empty() ? 1 : m_Properties.size() * 2);
    Property property = { name.index, (uint8_t)rows, (uint8_t)cols, 0, arraySize, offset };
    m_Properties.push_back(property);
    const size_t count = (size_t)arraySize * rows * cols;
    m_Values.resize_uninitialized((uint32_t)(offset + count));
    std::memcpy(m_Values.data() + offset, source, count * sizeof(float));
}

void MaterialPropertyBlock::AddFloat(const ShaderLab::FastPropertyName& name, float value)
{
    AppendProperty(name, &value, 1, 1, 1);
}

void MaterialPropertyBlock::AddVector(const ShaderLab::FastPropertyName& name, const float value[4])
{
    AppendProperty(name, value, 1, 4, 1);
}

void MaterialPropertyBlock::AddMatrix(const ShaderLab::FastPropertyName& name, const Matrix4x4f& value)
{
    AppendProperty(name, value.GetPtr(), 4, 4, 1);
}

void MaterialPropertyBlock::AddTexture(const ShaderLab::FastPropertyName& name, TextureDimension dimension, TextureID texture)
{
    float word;
    std::memcpy(&word, &texture, sizeof(word));
    AppendProperty(name, &word, 1, 1, 1);
    m_Properties.back().texDim = (uint8_t)dimension;
}

void MaterialPropertyBlock::Clear()
{
    m_Properties.resize_uninitialized(0);
    m_Values.resize_uninitialized(0);
}

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other)
{
    if (this == &other)
        return;
    m_Properties.assign(other.m_Properties.begin(), other.m_Properties.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
}

TextureID MaterialPropertyBlock::GetTextureID(const Property& property) const
{
    TextureID texture;
    std::memcpy(&texture, m_Values.data() + property.offset, sizeof(texture));
    return texture;
}
