/*
 * Packs several textures into one atlas and reports where each landed, as rectangles in fractions
 * of the atlas size. PackTextureAtlas drops nulls and duplicates, then hands the distinct textures
 * to PackUniqueTextures, which picks a format, searches for a size at which all fit and copies the
 * pixels. The search grows the atlas first and shrinks the textures only at the maximum size.
 * Sizes, leaves and rectangles are indexed by input position, while the sorted order only decides
 * who is placed first. Uploading comes last, after the copies.
 */
#include "Runtime/Textures/PackTextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/ImageMipMap.h"
#include "Runtime/Textures/Image/RectanglePacker.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // The choice starts at DXT1 and only moves towards uncompressed: one DXT5 source raises it to
    // DXT5, and anything that cannot be copied block by block ends it at uncompressed.
    enum AtlasBlockKind
    {
        kAtlasUncompressed = 0,
        kAtlasDXT1 = 1,
        kAtlasDXT5 = 2
    };
    const int kMaxAtlasScaleDowns = 100;

    // The size a texture takes in the atlas, after any reduction and without the gap.
    struct AtlasSize
    {
        int width, height;
    };

    // Rounds up: 110 gives 128, 128 stays, and 0 or 1 gives 1.
    int AtlasNextPowerOfTwo(int value)
    {
        int result = 1;
        while (result < value)
            result <<= 1;
        return result;
    }

    // Halves a side above the maximum while it is at least 5; true when it was reduced.
    bool ReduceAtlasSide(int& side, int maximum)
    {
        const int original = side;
        if (side > maximum && side >= 5)
        {
            while (true)
            {
                const int candidate = side / 2;
                // 300 against a maximum of 64 goes 150, 75, 37. The second test ends the halving
                // at 4 for a side of 8 or 9.
                if (candidate <= maximum || side <= 9)
                {
                    side = candidate;
                    break;
                }
                side = candidate;
            }
        }
        return side != original;
    }

    // Copies level by level, resampling where the texture was reduced for the atlas. Pixels the
    // CPU cannot reach directly are read back into the shared temporary buffer.
    void CopyUncompressed(Texture2D& atlas, Texture2D& texture, const RectanglePacker& leaf, AtlasSize size, int gap,
                          PixelImageBuffer& temporary)
    {
        const int levels = std::min(atlas.CountMipmaps(), texture.CountMipmaps());
        int x = (int)leaf.x, y = (int)leaf.y;
        // The leaf includes the gap, which is taken off here so that it stays empty, but at least
        // one pixel is copied.
        int width = std::min(std::max((int)leaf.width - gap, 1), size.width);
        int height = std::min(std::max((int)leaf.height - gap, 1), size.height);
        int levelWidth = size.width, levelHeight = size.height;
        for (int level = 0; level < levels && width > 0 && height > 0; level++)
        {
            PixelImage atlasLevel;
            if (!atlas.ExtractImage(atlasLevel, 0, level))
                break;
            const PixelImage destination = PixelImage::SubImage(atlasLevel, x, y, width, height);
            PixelImage source;
            if (!texture.ExtractImage(source, 0, level))
            {
                temporary.Reformat(levelWidth, levelHeight, kTexFormatRGBA32, true);
                // Nothing to read: the area keeps its zero bytes.
                if (!texture.ReadbackImage(temporary, 0))
                    break;
                source = temporary;
            }
            // Mode 0 is kept for a source that matches the destination exactly; a reduced texture
            // takes mode 2.
            const bool sameSize = source.GetWidth() == width && source.GetHeight() == height;
            PixelImage::BlitFrom(destination, source, sameSize ? 0 : 2);
            // Position and size halve together, so an 8 x 4 area is followed by 4 x 2 and 2 x 1,
            // and the loop ends when the height reaches 0.
            x /= 2;
            y /= 2;
            width /= 2;
            height /= 2;
            levelWidth = std::max(levelWidth / 2, 1);
            levelHeight = std::max(levelHeight / 2, 1);
        }
    }

    // Copies compressed blocks without decoding them to pixels, so the leaf must start on a
    // multiple of 4 and the texture must have its original size.
    void CopyBlocks(Texture2D& atlas, const Texture2D& texture, const RectanglePacker& leaf, AtlasSize size)
    {
        // The error does not stop the packing: this texture's area stays zero and the others are
        // still copied.
        if (texture.GetRawImageData() == nullptr)
        {
            core::string message;
            FormatString(message,
                         "Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in the texture "
                         "importer advanced settings\n",
                         texture.GetName());
            ErrorStringObject(message, texture.GetInstanceID());
            return;
        }
        const int atlasFormat = atlas.GetTextureFormat(), format = texture.GetTextureFormat();
        const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
        const int levels = std::min(atlas.CountMipmaps(), texture.CountMipmaps());
        const uint8_t* source = texture.GetRawImageData();
        uint8_t* atlasLevel = atlas.GetRawImageData();
        int width = size.width, height = size.height;
        int atlasWidth = atlas.GetDataWidth(), atlasHeight = atlas.GetDataHeight();
        int x = (int)leaf.x, y = (int)leaf.y, leafWidth = (int)leaf.width, leafHeight = (int)leaf.height;
        for (int level = 0; level < levels; level++)
        {
            // Blocks of the rows above plus blocks to the left. For a DXT1 atlas 256 wide, x 64
            // and y 32 give 256 x 8 / 4 + 16 = 528 blocks, or byte 4224.
            uint8_t* destination = atlasLevel + ((size_t)atlasWidth * (y / 4) / 4 + x / 4) * blockBytes;
            // When the formats differ the source is DXT1 and the atlas DXT5, because a single DXT5
            // source rules out a DXT1 atlas.
            if (format == atlasFormat)
                CopyCompressedImage(format, source, width, height, destination, atlasWidth, atlasHeight - y, false);
            else
                ConvertDXT1ToDXT5Blocks(source, width, height, destination, atlasWidth);
            // Each pointer steps by its own format's level size, as DXT5 takes twice the bytes of
            // DXT1.
            source += CalculateImageSize(width, height, format);
            atlasLevel += CalculateImageSize(atlasWidth, atlasHeight, atlasFormat);
            width = std::max(width / 2, 4);
            height = std::max(height / 2, 4);
            atlasWidth = std::max(atlasWidth / 2, 4);
            atlasHeight = std::max(atlasHeight / 2, 4);
            // Taken before the halving: a leaf side under 8 would be less than one block in the
            // next level.
            const bool smallLeaf = leafWidth < 8 || leafHeight < 8;
            x /= 2;
            y /= 2;
            leafWidth /= 2;
            leafHeight /= 2;
            // A block cannot start between block borders. A leaf at x 8 is copied at 8 and at 4,
            // and stops before 2.
            if (x % 4 != 0 || y % 4 != 0 || smallLeaf)
                break;
        }
    }
}

// Expects distinct, non-null textures. False means that they did not fit or that the atlas could
// not be initialised; in the second case outRects has already been written.
bool PackUniqueTextures(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* outRects, int gap,
                        int creationFlags)
{
    maximumSize = std::max(maximumSize, 8);
    dynamic_array<AtlasSize> sizes(kMemTempAlloc);
    sizes.resize_initialized((size_t)count);
    int kind = kAtlasDXT1;
    bool anyMipmapped = false, anyPlain = false;
    for (int i = 0; i < count; i++)
    {
        Texture2D& texture = *textures[i];
        AtlasSize& size = sizes[(size_t)i];
        size.width = texture.GetDataWidth();
        size.height = texture.GetDataHeight();
        // The single | is deliberate in effect: || would skip the height whenever the width was
        // reduced.
        const bool scaled = ReduceAtlasSide(size.width, maximumSize) | ReduceAtlasSide(size.height, maximumSize);
        const int format = texture.GetTextureFormat();
        if ((format != kTexFormatDXT1 && format != kTexFormatDXT5) || scaled)
            kind = kAtlasUncompressed;
        else if (kind == kAtlasDXT1 && format == kTexFormatDXT5)
            kind = kAtlasDXT5;
        anyMipmapped |= texture.HasMipMap();
        anyPlain |= !texture.HasMipMap();
    }
    // Block levels are copied and not rebuilt later, so textures with and without mipmaps cannot
    // share a compressed atlas.
    if (anyMipmapped && anyPlain)
        kind = kAtlasUncompressed;

    dynamic_array<int> order(kMemTempAlloc);
    order.resize_initialized((size_t)count);
    for (int i = 0; i < count; i++)
        order[(size_t)i] = i;
    // Stable, so that textures of equal area keep their input order.
    std::stable_sort(order.begin(), order.end(), [&sizes](int a, int b) {
        // Largest area first, in 64 bits so that the product cannot overflow.
        return (int64_t)sizes[(size_t)a].width * sizes[(size_t)a].height > (int64_t)sizes[(size_t)b].width * sizes[(size_t)b].height;
    });

    int64_t total = 0;
    for (const AtlasSize& size : sizes)
        total += (int64_t)size.width * size.height;
    // Starts from a near square of the total area. Three 64 x 64 textures make 12288: the root,
    // 110, gives width 128, and 12288 / 128 = 96 gives height 128.
    int width = std::min(maximumSize, AtlasNextPowerOfTwo((int)std::floor(std::sqrt((double)total))));
    int height = std::min(maximumSize, AtlasNextPowerOfTwo((int)std::min<int64_t>(total / std::max(width, 1), INT32_MAX)));

    RectanglePacker root;
    dynamic_array<RectanglePacker*> leaves(kMemTempAlloc);
    leaves.resize_initialized((size_t)count, nullptr);
    int scaleDowns = 0;
    while (true)
    {
        // Every attempt starts from an empty tree. Leaves of a failed attempt are not read, since
        // the loop ends only after all were placed again.
        RectanglePacker::Reset(root);
        root.x = root.y = 0.0f;
        root.width = (float)width;
        root.height = (float)height;
        bool placed = true;
        for (int index : order)
        {
            const AtlasSize& size = sizes[(size_t)index];
            leaves[(size_t)index] = RectanglePacker::Insert(root, (float)size.width, (float)size.height, (float)gap, kind != kAtlasUncompressed);
            if (leaves[(size_t)index] == nullptr)
            {
                placed = false;
                break;
            }
        }
        if (placed)
            break;
        // Growth doubles the shorter side, or the height when equal: 128 x 64, 128 x 128, 128 x
        // 256, 256 x 256. A side at the maximum leaves the growth to the other.
        if (width == maximumSize && height == maximumSize)
        {
            // Allows 100 rounds of shrinking; the next failure gives up before the atlas or
            // outRects is touched.
            if (++scaleDowns > kMaxAtlasScaleDowns)
                return false;
            for (AtlasSize& size : sizes)
            {
                // 100 x 40 becomes 75 x 30. A texture with a side under 5 keeps its size, so no
                // side shrinks to 0.
                if (size.width >= 5 && size.height >= 5)
                {
                    size.width = size.width * 3 / 4;
                    size.height = size.height * 3 / 4;
                }
            }
            // Scaled blocks cannot be copied as they are.
            kind = kAtlasUncompressed;
        }
        else if (width == maximumSize)
            height = std::min(height * 2, maximumSize);
        else if (height == maximumSize)
            width = std::min(width * 2, maximumSize);
        else if (width >= height)
            height = std::min(height * 2, maximumSize);
        else
            width = std::min(width * 2, maximumSize);
    }

    const float w = (float)width, h = (float)height;
    for (int i = 0; i < count; i++)
    {
        const RectanglePacker& leaf = *leaves[(size_t)i];
        const AtlasSize& size = sizes[(size_t)i];
        // Uses the texture's size, not the leaf's, which keeps the gap outside. A 64 x 32 texture
        // at (128, 0) in a 256 x 256 atlas gives 0.5, 0, 0.25, 0.125.
        outRects[i] = Rectf(leaf.x / w, leaf.y / h, (size.width + leaf.x) / w - leaf.x / w, (size.height + leaf.y) / h - leaf.y / h);
    }

    const int format = kind == kAtlasDXT1 ? kTexFormatDXT1 : (kind == kAtlasDXT5 ? kTexFormatDXT5 : kTexFormatARGB32);
    if (!atlas.InitTexture(width, height, format, creationFlags | (anyMipmapped ? Texture2D::kMipmapMask : 0), 1))
        return false;
    // Gaps, unused space and textures that could not be read thus show as zero bytes.
    std::memset(atlas.GetRawImageData(), 0, (size_t)atlas.GetCompleteImageSize());

    PixelImageBuffer temporary(1, 1, kTexFormatRGBA32);
    for (int index : order)
    {
        Texture2D& texture = *textures[index];
        if (kind == kAtlasUncompressed)
            CopyUncompressed(atlas, texture, *leaves[(size_t)index], sizes[(size_t)index], gap, temporary);
        else
            CopyBlocks(atlas, texture, *leaves[(size_t)index], sizes[(size_t)index]);
    }
    return true;
}

// On failure nothing is uploaded, and only the entries of null textures in outRects have been set.
bool PackTextureAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* outRects, int gap, bool upload,
                      bool makeNonReadable)
{
    maximumSize = std::min(maximumSize, GetGraphicsCaps().maxTextureSize);
    // A negative gap would make the packer split its free space for ever.
    gap = std::max(gap, 0);
    dynamic_array<Texture2D*> unique(kMemTempAlloc);
    dynamic_array<int> slots(kMemTempAlloc);
    slots.resize_initialized((size_t)std::max(count, 0), -1);
    for (int i = 0; i < count; i++)
    {
        Texture2D* texture = textures[i];
        if (texture == nullptr)
        {
            outRects[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        Texture2D* const* found = std::find(unique.begin(), unique.end(), texture);
        // Must come before the push, which may move the array and invalidate the iterator. A, B,
        // null, A gives slots 0, 1, -1, 0.
        slots[(size_t)i] = (int)(found - unique.begin());
        if (found == unique.end())
            unique.push_back(texture);
    }
    // With only nulls or a count of 0 the atlas keeps its contents, and the call still uploads if
    // asked and succeeds.
    if (!unique.empty())
    {
        dynamic_array<Rectf> rects(kMemTempAlloc);
        rects.resize_initialized(unique.size());
        if (!PackUniqueTextures(atlas, maximumSize, (int)unique.size(), unique.data(), rects.data(), gap, upload ? 0 : Texture2D::kKeepOldImageMask))
            return false;
        for (int i = 0; i < count; i++)
        {
            if (slots[(size_t)i] >= 0)
                outRects[i] = rects[(size_t)slots[(size_t)i]];
        }
    }
    if (upload)
    {
        // A compressed atlas keeps the levels that CopyBlocks wrote.
        if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.RebuildMipMap();
        if (makeNonReadable)
        {
            // Both flags are set ahead of the awake call, so they already hold when it runs.
            atlas.SetIsReadable(false);
            atlas.SetUnreloadable(true);
        }
        atlas.AwakeFromLoad(kAwakeCreatedByEngine);
    }
    return true;
}
