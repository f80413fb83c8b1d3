/*
 * Holds the state that drawing reads from a renderer and refreshes its transform part on demand.
 * Derived classes fill m_TransformInfo in UpdateTransformInfo, which GetUpdatedTransformInfo, and
 * through it GetWorldAABB, calls while a dirty flag is set. The hash of the custom property block
 * is stored only when ComputeCustomPropertiesHash runs, so it must run again after the block's
 * values change. ApplyCustomProperties then copies the block's values into a material.
 */
#include "Runtime/Camera/BaseRenderer.h"
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/MurmurHash.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapST(1.0f, 1.0f, 0.0f, 0.0f)
    , m_RendererType((uint8_t)type)
    , m_LightmapIndex(kNoLightmap)
    , m_CastShadows(true)
    , m_ReceiveShadows(true)
    , m_IsVisibleInScene(false)
    , m_TransformDirty(true)
    , m_BoundsDirty(true)
    , m_SortKey(0)
    , m_CustomPropertiesHash(0)
    , m_CustomProperties(nullptr)
{
    // Both dirty flags start set, so the first refresh replaces these values. The plain getters,
    // such as GetWorldMatrix, do not refresh and return them until then.
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.worldAABB = AABB::zero;
    m_TransformInfo.localAABB = AABB::zero;
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.transformType = 0;
}

BaseRenderer::~BaseRenderer() = default;

const BaseRenderer::TransformInfo& BaseRenderer::GetUpdatedTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

void BaseRenderer::GetWorldAABB(AABB& out)
{
    out = GetUpdatedTransformInfo().worldAABB;
}

void BaseRenderer::SetLightmapIndex(int index)
{
    // The value 255 takes the last branch and stores the same byte as kNoLightmap, so it means no
    // lightmap but logs no error.
    if (index < 0)
        m_LightmapIndex = kNoLightmap;
    else if (index > 255)
    {
        m_LightmapIndex = kNoLightmap;
        ErrorString("Lightmap index must be less than 256");
    }
    else
        m_LightmapIndex = (uint8_t)index;
}

int BaseRenderer::ComputeCustomPropertiesHash()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomPropertiesHash = 0;
        return 0;
    }
    // Every value word, so blocks that differ anywhere never share a draw state.
    const dynamic_array<float>& values = m_CustomProperties->GetValues();
    m_CustomPropertiesHash = (int)MurmurHash2A(values.data(), values.size() * sizeof(float), 0x9747b28c);
    return m_CustomPropertiesHash;
}

void BaseRenderer::ApplyCustomProperties(const BaseRenderer& renderer, Duroz::Material& material, Shader* shader, int subShaderIndex)
{
    const MaterialPropertyBlock* block = renderer.m_CustomProperties;
    if (block == nullptr || shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    const ShaderLab::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (subShaderIndex < 0 || subShaderIndex >= runtime.GetSubShaderCount())
        return;
    const dynamic_array<ShaderLab::FastPropertyName>& used = runtime.GetSubShader(subShaderIndex).GetPropertyNames();
    if (used.empty())
        return;
    for (const MaterialPropertyBlock::Property& property : block->GetProperties())
    {
        // Texture entries are skipped, so only float data is copied below.
        if (property.texDim != 0)
            continue;
        ShaderLab::FastPropertyName name;
        name.index = property.nameIndex;
        // Names the sub-shader does not use are left alone on the material.
        if (std::find(used.begin(), used.end(), name) == used.end())
            continue;
        const float* values = block->GetValues(property);
        // The shape picks the setter: 4x4 is a matrix, 1x4 a colour and 1x1 a float. An entry of
        // another shape sets nothing.
        if (property.rows == 4 && property.cols == 4)
        {
            Matrix4x4f matrix;
            std::memcpy(matrix.GetPtr(), values, sizeof(float) * 16);
            material.SetMatrix(name, matrix);
        }
        else if (property.rows == 1 && property.cols == 4)
            material.SetColor(name, ColorRGBAf(values[0], values[1], values[2], values[3]));
        else if (property.rows == 1 && property.cols == 1)
            material.SetFloat(name, values[0]);
    }
}
