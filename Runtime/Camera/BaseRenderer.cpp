#include "Runtime/Camera/BaseRenderer.h"
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapST(1.0f, 1.0f, 0.0f, 0.0f)
    , m_RendererType((uint8_t)type)
    , m_LightmapIndex(kNoLightmap)
    , m_CastShadows(true)
    , m_ReceiveShadows(true)
    , m_IsVisibleInScene(false)
    , m_TransformDirty(true)
    , m_BoundsDirty(true)
    , m_CustomProperties(nullptr)
    , m_CustomPropertiesHash(0)
    , m_SortKey(0)
{
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.worldAABB = AABB::zero;
    m_TransformInfo.localAABB = AABB::zero;
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.transformType = 0;
}

BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::GetWorldAABB(AABB& out)
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    out = m_TransformInfo.worldAABB;
}

void BaseRenderer::SetLightmapIndex(int index)
{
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

void BaseRenderer::ComputeCustomPropertiesHash()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    const dynamic_array<float>& values = m_CustomProperties->GetValues();
    m_CustomPropertiesHash = (int)MurmurHash2(values.data(), values.size() * sizeof(float), 0x9747b28c);
}

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    const int r = 24;
    uint32_t h = seed ^ (uint32_t)length;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (length >= 4)
    {
        uint32_t k;
        std::memcpy(&k, bytes, 4);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        bytes += 4;
        length -= 4;
    }
    switch (length)
    {
    case 3:
        h ^= (uint32_t)bytes[2] << 16;
        [[fallthrough]];
    case 2:
        h ^= (uint32_t)bytes[1] << 8;
        [[fallthrough]];
    case 1:
        h ^= bytes[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
