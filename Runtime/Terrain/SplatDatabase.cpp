#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    const int kSplatHideFlags = 13;
    const int kClampWrapMode = 1;

    int ClampSplatResolution(int resolution)
    {
        return std::min(std::max(resolution, (int)SplatDatabase::kMinResolution), (int)SplatDatabase::kMaxResolution);
    }

    int AlphamapsNeeded(int layers)
    {
        return (layers + 3) / 4;
    }

    // One layer's texels at the mip the base map's density asks for, with its 16.16 walk.
    struct SplatSampler
    {
        dynamic_array<uint32_t> pixels{ kMemTempAlloc };
        int width = 1;
        uint32_t xStep = 0, yStep = 0, xMask = 0, yMask = 0, xStart = 0, y = 0;
    };

    uint32_t PackPixel(const ColorRGBA32& c)
    {
        return (uint32_t)c.r | ((uint32_t)c.g << 8) | ((uint32_t)c.b << 16) | ((uint32_t)c.a << 24);
    }
}

double SplatTileCount(float terrainSize, float tileSize)
{
    const double tiles = (double)terrainSize / (double)tileSize;
    return std::isfinite(tiles) && tiles > 0.0 ? tiles : 1.0;
}

double SplatTileOffset(double tiles, float tileOffset, float terrainSize)
{
    const double value = tiles * ((double)tileOffset / (double)terrainSize);
    return std::isfinite(value) ? value : 0.0;
}

SplatDatabase::SplatDatabase(TerrainData* owner)
    : m_TerrainData(owner)
    , m_Splats(kMemTerrain)
    , m_AlphaTextures(kMemTerrain)
{
}

SplatDatabase::~SplatDatabase()
{
    m_BaseMap.Destroy();
}

int SplatDatabase::ContextID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

Texture2D* SplatDatabase::ResolveTexture(const PPtr<Texture2D>& reference, bool threaded) const
{
    if (!threaded)
        return reference.Resolve();
    Object* object = InstanceIDToObjectThreadSafe(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index)
{
    if (index < 0 || index >= (int)m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[index].Resolve();
}

void SplatDatabase::FillAlphaTexture(Texture2D& texture, const ColorRGBAf& color)
{
    PixelImage image;
    if (!texture.ExtractImage(image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    auto channel = [](float value) { return (uint8_t)(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f); };
    const uint8_t argb[4] = { channel(color.a), channel(color.r), channel(color.g), channel(color.b) };
    for (int row = 0; row < image.GetHeight(); ++row)
    {
        uint8_t* pixel = image.GetData() + (size_t)row * image.GetRowBytes();
        for (int column = 0; column < image.GetWidth(); ++column, pixel += 4)
            std::copy(argb, argb + 4, pixel);
    }
    texture.Apply(true, false);
}

Texture2D* SplatDatabase::CreateAlphaTexture(const ColorRGBAf& color)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
    texture->SetWrapMode(kClampWrapMode);
    FillAlphaTexture(*texture, color);
    core::string name;
    FormatString(name, "SplatAlpha %u", (unsigned)m_AlphaTextures.size());
    texture->SetName(name.c_str());
    return texture;
}

void SplatDatabase::AppendMissingAlphaTextures(int needed)
{
    while ((int)m_AlphaTextures.size() < needed)
    {
        const ColorRGBAf color = m_AlphaTextures.empty() ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        m_AlphaTextures.push_back(PPtr<Texture2D>(CreateAlphaTexture(color)));
    }
}

void SplatDatabase::AwakeFromLoad(int mode)
{
    const int needed = AlphamapsNeeded((int)m_Splats.size());
    if ((mode & 2) != 0)
    {
        // Stored lists one alphamap short of the layers are repaired here: the load-time hook
        // may not make objects.
        if ((int)m_AlphaTextures.size() < needed)
        {
            AppendMissingAlphaTextures(needed);
            m_BasemapDirty = true;
        }
        return;
    }
    for (int i = 0; i < needed && i < (int)m_AlphaTextures.size(); ++i)
    {
        if (m_AlphaTextures[i].Resolve() == nullptr)
        {
            const ColorRGBAf color = i == 0 ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
            m_AlphaTextures[i] = PPtr<Texture2D>(CreateAlphaTexture(color));
        }
    }
    AppendMissingAlphaTextures(needed);
    m_BasemapDirty = true;
}

void SplatDatabase::SetSplatPrototypes(const SplatPrototype* prototypes, int count)
{
    count = std::max(count, 0);
    const int needed = AlphamapsNeeded(count);
    AppendMissingAlphaTextures(needed);
    if ((int)m_AlphaTextures.size() > needed)
    {
        for (size_t i = (size_t)needed; i < m_AlphaTextures.size(); ++i)
            DestroySingleObject(m_AlphaTextures[i].Resolve());
        m_AlphaTextures.resize_initialized((size_t)needed);
    }
    m_Splats.assign(prototypes, prototypes + count);
    RecalculateBasemap(true);
}

void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = ClampSplatResolution(resolution);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = m_AlphaTextures[i].Resolve();
        if (texture == nullptr)
            continue;
        texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
        FillAlphaTexture(*texture, i == 0 ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
    }
    RecalculateBasemap(true);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = ClampSplatResolution(resolution);
    RecalculateBasemap(true);
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BasemapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

Texture2D* SplatDatabase::AlphamapOrReport(int index, bool threaded) const
{
    Texture2D* texture = ResolveTexture(m_AlphaTextures[index], threaded);
    if (texture == nullptr)
    {
        core::string message;
        FormatString(message, "splatdatabase alphamap %d is null", index);
        ErrorStringObject(message, ContextID());
    }
    return texture;
}

namespace
{
    void ClearColorBlock(dynamic_array<ColorRGBAf>& block, size_t texels)
    {
        block.resize_initialized(texels, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        std::fill(block.begin(), block.end(), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
    }

    // Channel c of texel i of alphamap k against its layer's place in the interleaved weights.
    template<class Visit>
    void ForEachAlphamapChannel(size_t texels, int layers, int k, Visit visit)
    {
        const int channels = std::min(4, layers - 4 * k);
        for (size_t i = 0; i < texels; ++i)
            for (int c = 0; c < channels; ++c)
                visit(i, c, i * (size_t)layers + (size_t)(4 * k + c));
    }

    bool BlockInsideAlphamap(int x, int y, int width, int height, int resolution)
    {
        return x >= 0 && y >= 0 && width >= 0 && height >= 0 && (int64_t)x + width <= resolution && (int64_t)y + height <= resolution;
    }
}

void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out)
{
    if (out == nullptr || !BlockInsideAlphamap(x, y, width, height, m_AlphamapResolution))
        return;
    const int layers = (int)m_Splats.size();
    const size_t texels = (size_t)width * (size_t)height;
    dynamic_array<ColorRGBAf> block(kMemTempAlloc);
    for (int k = 0; k < (int)m_AlphaTextures.size(); ++k)
    {
        ClearColorBlock(block, texels);
        Texture2D* texture = AlphamapOrReport(k, false);
        if (texture != nullptr && texels != 0 && !texture->GetPixels(x, y, width, height, 0, block.data()))
            ClearColorBlock(block, texels);
        ForEachAlphamapChannel(texels, layers, k, [&](size_t i, int c, size_t layer) { out[layer] = (&block[i].r)[c]; });
    }
}

void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* weights)
{
    if (weights == nullptr || !BlockInsideAlphamap(x, y, width, height, m_AlphamapResolution))
        return;
    const int layers = (int)m_Splats.size();
    const size_t texels = (size_t)width * (size_t)height;
    dynamic_array<ColorRGBAf> block(kMemTempAlloc);
    for (int k = 0; k < (int)m_AlphaTextures.size(); ++k)
    {
        ClearColorBlock(block, texels);
        ForEachAlphamapChannel(texels, layers, k, [&](size_t i, int c, size_t layer) { (&block[i].r)[c] = weights[layer]; });
        Texture2D* texture = AlphamapOrReport(k, false);
        if (texture == nullptr)
            continue;
        texture->SetPixels(x, y, width, height, (int)texels, block.data());
        texture->Apply(true, false);
    }
    m_BasemapDirty = true;
}

void SplatDatabase::GetSplatWeights(dynamic_array<uint8_t>& out, bool threaded)
{
    const int count = (int)m_AlphaTextures.size();
    for (int k = 0; k < count; ++k)
    {
        Texture2D* texture = AlphamapOrReport(k, threaded);
        core::string message;
        if (texture != nullptr && texture->GetDataWidth() != m_AlphamapResolution)
        {
            if (k == 0)
            {
                FormatString(message,
                             "splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please resave the terrain asset.",
                             0);
                WarningStringObject(message, ContextID());
                m_AlphamapResolution = texture->GetDataWidth();
            }
            else
            {
                FormatString(message, "splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", k);
                ErrorStringObject(message, ContextID());
            }
        }
    }

    const int resolution = m_AlphamapResolution;
    const int layers = (int)m_Splats.size();
    const size_t texels = (size_t)resolution * (size_t)resolution;
    out.resize_initialized(texels * (size_t)layers, 0);
    std::fill(out.begin(), out.end(), (uint8_t)0);
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    for (int k = 0; k < count && 4 * k < layers; ++k)
    {
        Texture2D* texture = ResolveTexture(m_AlphaTextures[k], threaded);
        pixels.resize_initialized(texels, ColorRGBA32(0, 0, 0, 0));
        const bool valid = texture != nullptr && texture->GetDataWidth() == resolution && texture->GetDataHeight() == resolution &&
                           texture->GetPixels32(0, pixels.data());
        if (!valid)
        {
            core::string message;
            FormatString(message, "splatdatabase alphamap %d is invalid", k);
            ErrorStringObject(message, ContextID());
            continue;
        }
        ForEachAlphamapChannel(texels, layers, k, [&](size_t i, int c, size_t layer) { out[layer] = (&pixels[i].r)[c]; });
    }
}

void SplatDatabase::RecalculateBasemap(bool allowUpload)
{
    const bool threaded = !allowUpload;
    const int B = m_BaseMapResolution;
    Texture2D* basemap = threaded ? m_BaseMap.GetUnregistered() : m_BaseMap.Get();
    if (basemap == nullptr)
    {
        // Not registered: the loading thread may build it; UploadBasemap gives it its ID.
        Object* object = ProduceObject<Texture2D>(kMemTexture, kCreateObjectDefault);
        if (object == nullptr)
            return;
        basemap = static_cast<Texture2D*>(object);
        m_BaseMap.Set(basemap, 0);
        basemap->Reset();
        basemap->InitTexture(B, B, kTexFormatRGBA32, Texture2D::kMipmapMask | Texture2D::kKeepOldImageMask, 1, 0);
    }
    else if (basemap->GetDataWidth() != B || basemap->GetDataHeight() != B || basemap->GetTextureFormat() != kTexFormatRGBA32 || !basemap->HasMipMap())
        basemap->Resize(B, B, kTexFormatRGBA32, true);

    const Vector3f size = m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetSize() : Vector3f(0.0f, 0.0f, 0.0f);
    const int layers = (int)m_Splats.size();
    std::vector<SplatSampler, stl_allocator<SplatSampler, kMemTempAlloc>> samplers((size_t)layers);
    bool anyColorSpace = false;
    for (int l = 0; l < layers; ++l)
    {
        const SplatPrototype& prototype = m_Splats[l];
        SplatSampler& sampler = samplers[l];
        Texture2D* texture = ResolveTexture(prototype.texture, threaded);
        if (texture == nullptr)
        {
            core::string message;
            FormatString(message, "Terrain splat %d is null.", l);
            ErrorStringObject(message, ContextID());
            sampler.pixels.resize_initialized(1, 0xFFFFFFFFu);
            continue;
        }
        const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        const double tilesX = SplatTileCount(size.x, prototype.tileSize.x);
        const double tilesZ = SplatTileCount(size.z, prototype.tileSize.y);
        const int64_t pxX = std::max<int64_t>(1, SaturateToInt32(B / tilesX));
        const int64_t pxZ = std::max<int64_t>(1, SaturateToInt32(B / tilesZ));
        const int64_t quotient = ((int64_t)w * h) / (pxX * pxZ);
        int mip = quotient > 0 ? (int)(0.5f * std::log2((float)quotient)) : 0;
        mip = std::min(std::max(mip, 0), std::max(texture->CountMipmaps() - 1, 0));
        const int minSide = GetTextureFormatMinSize(texture->GetTextureFormat());
        const int W = std::max(minSide, w >> mip), H = std::max(minSide, h >> mip);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        colors.resize_initialized((size_t)W * (size_t)H, ColorRGBA32(0, 0, 0, 0));
        sampler.pixels.resize_initialized((size_t)W * (size_t)H, 0u);
        if (texture->GetPixels32(mip, colors.data()))
        {
            for (size_t i = 0; i < colors.size(); ++i)
                sampler.pixels[i] = PackPixel(colors[i]);
        }
        else
            ErrorStringObject("Failed to get pixels of splat texture", ContextID());
        sampler.width = W;
        sampler.xMask = (uint32_t)W * 65536u - 1u;
        sampler.yMask = (uint32_t)H * 65536u - 1u;
        sampler.xStep = (uint32_t)SaturateToInt32(tilesX * W / B * 65536.0);
        sampler.yStep = (uint32_t)SaturateToInt32(tilesZ * H / B * 65536.0);
        const uint32_t xOffset = (uint32_t)SaturateToInt32(SplatTileOffset(tilesX, prototype.tileOffset.x, size.x) * W * 65536.0);
        const uint32_t yOffset = (uint32_t)SaturateToInt32(SplatTileOffset(tilesZ, prototype.tileOffset.y, size.z) * H * 65536.0);
        sampler.xStart = (xOffset + (uint32_t)((int32_t)sampler.xStep / 2)) & sampler.xMask;
        sampler.y = (yOffset + (uint32_t)((int32_t)sampler.yStep / 2)) & sampler.yMask;
        if (texture->GetStoredColorSpace() != 0)
            anyColorSpace = true;
    }
    basemap->SetStoredColorSpaceNoDirty(anyColorSpace ? 1 : 0);

    dynamic_array<uint8_t> weights(kMemTempAlloc);
    GetSplatWeights(weights, threaded);
    // Read after the weights: a first alphamap of another width changes the resolution.
    const int R = m_AlphamapResolution;

    PixelImage image;
    if (basemap->ExtractImage(image, 0, 0))
    {
        if (layers == 0)
        {
            for (int row = 0; row < image.GetHeight(); ++row)
                std::fill_n(image.GetData() + (size_t)row * image.GetRowBytes(), (size_t)image.GetWidth() * 4, (uint8_t)255);
        }
        else
        {
            const int64_t aStep = ((int64_t)R * 65536) / B;
            for (int r = 0; r < B; ++r)
            {
                const int64_t weightRow = ((r * aStep) >> 16) * R;
                uint32_t* out = reinterpret_cast<uint32_t*>(image.GetData() + (size_t)r * image.GetRowBytes());
                for (int c = 0; c < B; ++c)
                    out[c] = 0;
                for (int l = 0; l < layers; ++l)
                {
                    SplatSampler& sampler = samplers[l];
                    const uint32_t* source = sampler.pixels.data() + (size_t)(sampler.y >> 16) * sampler.width;
                    const uint8_t* layerWeights = weights.data() + l;
                    uint32_t x = sampler.xStart;
                    for (int c = 0; c < B; ++c)
                    {
                        const uint32_t w = layerWeights[(weightRow + ((c * aStep) >> 16)) * layers];
                        const uint32_t p = source[x >> 16];
                        x = (x + sampler.xStep) & sampler.xMask;
                        out[c] += ((w * (p & 0xFF)) >> 8) | (((w * ((p >> 8) & 0xFF)) >> 8) << 8) | (((w * ((p >> 16) & 0xFF)) >> 8) << 16);
                    }
                }
                for (SplatSampler& sampler : samplers)
                    sampler.y = (sampler.y + sampler.yStep) & sampler.yMask;
            }
        }
    }
    basemap->RebuildMipMap();
    if (allowUpload)
        UploadBasemap();
    m_BasemapDirty = false;
}

void SplatDatabase::UploadBasemap()
{
    Texture2D* basemap = m_BaseMap.Get();
    if (basemap == nullptr)
        return;
    if (basemap->GetInstanceID() == 0)
    {
        AllocateNextLowestInstanceID(basemap);
        m_BaseMap.Registered(basemap->GetInstanceID());
        basemap->SetHideFlags(kSplatHideFlags);
        basemap->SetWrapMode(kClampWrapMode);
    }
    basemap->AwakeFromLoad(kAwakeCreatedByEngine);
}
