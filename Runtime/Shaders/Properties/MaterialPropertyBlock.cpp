/*
 * Stores shader values as small records that point into one flat array of 32-bit words. Every new
 * record goes through AppendProperty, which places its words at the end of the array, while the
 * SetOrAdd methods first look for a record of the name and overwrite its words in place. Lookups
 * scan the records from the front, so the earliest match wins. Colours are converted on the way in
 * and back on the way out according to the active colour space, which therefore has to be the same
 * at both moments.
 */
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"

// The name index, three single bytes with one of padding, and two 32-bit integers make 16; a new
// field would break this.
static_assert(sizeof(MaterialPropertyBlock::Property) == 16, "records are copied and hashed as 16-byte units");

// The source must hold arraySize * rows * cols floats. A refused shape leaves both arrays
// untouched.
void MaterialPropertyBlock::AppendProperty(const ShaderLab::FastPropertyName& name, const float* source, int rows, int cols, int arraySize)
{
    // Rows and columns are stored in one byte each, so 256 would wrap to 0.
    if (rows < 1 || rows > 255 || cols < 1 || cols > 255 || arraySize < 1)
        return;
    const int32_t offset = (int32_t)m_Values.size();
    // Doubling the capacity (1, 2, 4, 8) keeps repeated appends from reallocating each time.
    if (m_Properties.size() == m_Properties.capacity())
        m_Properties.reserve(m_Properties.empty() ? 1 : m_Properties.size() * 2);
    Property property = { name.index, (uint8_t)rows, (uint8_t)cols, 0, arraySize, offset };
    m_Properties.push_back(property);
    const size_t count = (size_t)arraySize * rows * cols;
    // The new words need no initial value because the copy below fills all of them.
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

void MaterialPropertyBlock::AddColor(const ShaderLab::FastPropertyName& name, const ColorRGBAf& value)
{
    float words[4] = { value.r, value.g, value.b, value.a };
    // Alpha is left out of the loop: it is coverage, not a gamma-encoded intensity.
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        for (int i = 0; i < 3; ++i)
            words[i] = GammaToLinearSpace(words[i]);
    }
    AppendProperty(name, words, 1, 4, 1);
}

void MaterialPropertyBlock::AddMatrix(const ShaderLab::FastPropertyName& name, const Matrix4x4f& value)
{
    AppendProperty(name, value.GetPtr(), 4, 4, 1);
}

void MaterialPropertyBlock::AddTexture(const ShaderLab::FastPropertyName& name, TextureDimension dimension, TextureID texture)
{
    // The ID's bits are copied, not converted to a float value, so GetTextureID gets the same
    // integer back.
    float word;
    std::memcpy(&word, &texture, sizeof(word));
    AppendProperty(name, &word, 1, 1, 1);
    // A 1x1 shape with one element is never refused, so the last record is the one just appended.
    m_Properties.back().texDim = (uint8_t)dimension;
}

void MaterialPropertyBlock::Clear()
{
    m_Properties.resize_uninitialized(0);
    m_Values.resize_uninitialized(0);
}

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other)
{
    // Assigning an array from its own range is not something to rely on, and there is nothing to
    // copy.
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

int MaterialPropertyBlock::FindFirst(const ShaderLab::FastPropertyName& name) const
{
    for (size_t i = 0; i < m_Properties.size(); ++i)
    {
        // The shape is not compared here; callers that overwrite check it themselves.
        if (m_Properties[i].nameIndex == name.index)
            return (int)i;
    }
    return -1;
}

namespace
{
    void ReportShapeMismatch()
    {
        ErrorString("The material property is different from already stored property.");
    }
}

void MaterialPropertyBlock::SetOrAddComponent(const ShaderLab::FastPropertyName& name, float value, int cols, int component)
{
    // The component must lie inside the row, or the write below would land in the next record's
    // words.
    if (cols < 1 || cols > 4 || component < 0 || component >= cols)
        return;
    const int found = FindFirst(name);
    if (found < 0)
    {
        // The other components of a new record start at 0: value 0.5 with cols 4 and component 2
        // stores 0, 0, 0.5, 0.
        float words[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        words[component] = value;
        AppendProperty(name, words, 1, cols, 1);
        return;
    }
    const Property& property = m_Properties[found];
    // Only the first record of the name is tested, even if a later one has the right shape.
    if (property.rows != 1 || property.cols != cols || property.arraySize != 1)
    {
        ReportShapeMismatch();
        return;
    }
    m_Values[property.offset + component] = value;
}

void MaterialPropertyBlock::SetOrAddFloat(const ShaderLab::FastPropertyName& name, float value)
{
    SetOrAddComponent(name, value, 1, 0);
}

void MaterialPropertyBlock::SetOrAddColorComponent(const ShaderLab::FastPropertyName& name, float value, int cols, int component)
{
    if (GetActiveColorSpace() == kLinearColorSpace)
        value = GammaToLinearSpace(value);
    SetOrAddComponent(name, value, cols, component);
}

void MaterialPropertyBlock::SetOrAddVector(const ShaderLab::FastPropertyName& name, const float value[4])
{
    const int found = FindFirst(name);
    if (found < 0)
    {
        AppendProperty(name, value, 1, 4, 1);
        return;
    }
    const Property& property = m_Properties[found];
    if (property.rows != 1 || property.cols != 4 || property.arraySize != 1)
    {
        ReportShapeMismatch();
        return;
    }
    std::memcpy(m_Values.data() + property.offset, value, 4 * sizeof(float));
}

void MaterialPropertyBlock::SetOrAddTexture(const ShaderLab::FastPropertyName& name, TextureDimension dimension, TextureID texture)
{
    const int found = FindFirst(name);
    if (found < 0)
    {
        AddTexture(name, dimension, texture);
        return;
    }
    Property& property = m_Properties[found];
    if (property.rows != 1 || property.cols != 1 || property.arraySize != 1)
    {
        ReportShapeMismatch();
        return;
    }
    std::memcpy(m_Values.data() + property.offset, &texture, sizeof(texture));
    // The dimension is rewritten with the ID, as the new texture may be of another kind than the
    // old one.
    property.texDim = (uint8_t)dimension;
}

// Unlike FindFirst this passes over records of another shape. The pointer goes into the value
// array, so a later append may invalidate it.
const float* MaterialPropertyBlock::FindValues(const ShaderLab::FastPropertyName& name, int rows, int cols) const
{
    for (const Property& property : m_Properties)
    {
        if (property.nameIndex == name.index && property.rows == rows && property.cols == cols)
            return m_Values.data() + property.offset;
    }
    return nullptr;
}

bool MaterialPropertyBlock::GetColor(const ShaderLab::FastPropertyName& name, ColorRGBAf& out) const
{
    const float* words = FindValues(name, 1, 4);
    // The output colour is left as it was when the lookup fails.
    if (words == nullptr)
        return false;
    out.r = words[0];
    out.g = words[1];
    out.b = words[2];
    out.a = words[3];
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        out.r = LinearToGammaSpace(out.r);
        out.g = LinearToGammaSpace(out.g);
        out.b = LinearToGammaSpace(out.b);
    }
    return true;
}

TextureID MaterialPropertyBlock::GetTexture(const ShaderLab::FastPropertyName& name) const
{
    for (const Property& property : m_Properties)
    {
        // The dimension code tells a texture from a float, since both are stored as 1x1.
        if (property.nameIndex == name.index && property.texDim != 0)
            return GetTextureID(property);
    }
    return 0;
}
