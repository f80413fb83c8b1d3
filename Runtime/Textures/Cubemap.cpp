#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Core/Math/MathUtility.h"

#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Image/ImageMipMap.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Cubemap)

namespace
{

    // Sides: 0 left column, 1 right column, 2 top row, 3 bottom row.
    const int kCubemapNeighbours[6][4][2] = {
        { { 4, 1 }, { 5, 0 }, { 2, 1 }, { 3, 1 } }, { { 5, 1 }, { 4, 0 }, { 2, 0 }, { 3, 0 } },
        { { 1, 2 }, { 0, 2 }, { 5, 2 }, { 4, 2 } }, { { 1, 3 }, { 0, 3 }, { 4, 3 }, { 5, 3 } },
        { { 1, 1 }, { 0, 0 }, { 2, 3 }, { 3, 2 } }, { { 0, 1 }, { 1, 0 }, { 2, 2 }, { 3, 3 } },
    };
    const int kCubemapEdges[12][2] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 1, 1 },
                                       { 1, 2 }, { 1, 3 }, { 4, 2 }, { 4, 3 }, { 5, 2 }, { 5, 3 } };
    // Cube corner of each face corner: top-left, top-right, bottom-left, bottom-right.
    const int kCubemapCorners[6][4] = { { 7, 6, 5, 4 }, { 2, 3, 0, 1 }, { 2, 6, 3, 7 }, { 1, 5, 0, 4 }, { 3, 7, 1, 5 }, { 6, 2, 4, 0 } };

    float* CubemapTexel(const CubemapFaceTexels& face, int x, int y)
    {
        return face.texels + ((size_t)y * face.width + x) * face.channels;
    }

    // The texel at position p along the side, moved inward by d.
    float* CubemapSideTexel(const CubemapFaceTexels& face, int side, int p, int d)
    {
        const int n = face.width;
        switch (side)
        {
            case 0: return CubemapTexel(face, d, p);
            case 1: return CubemapTexel(face, n - 1 - d, p);
            case 2: return CubemapTexel(face, p, d);
            default: return CubemapTexel(face, p, n - 1 - d);
        }
    }

    float CubemapBlendWeight(int mode, float k)
    {
        return mode == 1 || mode == 3 ? k : k * k * (3.0f - 2.0f * k);
    }
}

Cubemap::Cubemap(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_SourceTextures(kMemTexture)
{
    m_SourceTextures.resize_initialized(6);
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(int width, int height, int format, int flags, int, intptr_t nativeTexture)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, 6, nativeTexture))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

void Cubemap::UploadTexture(bool recreate)
{
    // Anything else would read past the faces that are there.
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != 6)
    {
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
        return;
    }
    if (m_ImageData == nullptr)
        return;
    const uint32_t uploadFlags = (recreate || !m_Uploaded) ? 1u : 0u;
    GetGfxDevice().UploadTextureCube(m_TexID, m_ImageData, 6 * m_CompleteImageSize, m_CompleteImageSize, GetGLWidth(), m_TextureFormat,
                                     GetMipmapCount(), uploadFlags, GetActiveTextureColorSpace());
    TextureIDMapInsert(m_TexID, this);
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    if (!m_IsReadable)
    {
        FreeImage();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMap()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != 6)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    for (int face = 0; face < 6; ++face)
        CreateMipMap(m_ImageData + (size_t)face * m_CompleteImageSize, m_Width, m_Width, 1, m_TextureFormat);
}

void Cubemap::SmoothEdges(int width)
{
    if (m_ImageData == nullptr || !m_MipMap || m_Width <= 0)
        return;
    const size_t faceFloats = (size_t)m_Width * m_Width * 4;
    float* buffer = static_cast<float*>(DUROZ_MALLOC(kMemTempAlloc, faceFloats * 6 * sizeof(float)));
    if (buffer == nullptr)
        return;
    const int levels = GetMipmapCount();
    for (int level = 0; level < levels; ++level)
    {
        const int s = (m_Width >> level) > 1 ? m_Width >> level : 1;
        CubemapFaceTexels faces[6];
        PixelImage views[6];
        bool complete = true;
        for (int f = 0; f < 6 && complete; ++f)
        {
            if (!ExtractImage(views[f], f, level))
            {
                ErrorStringObject("Can't draw into cubemap", GetInstanceID());
                complete = false;
                break;
            }
            faces[f] = CubemapFaceTexels{ s, s, 4, buffer + faceFloats * f };
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x)
                {
                    const ColorRGBA32 c = GetImagePixel(views[f].GetData(), s, s, m_TextureFormat, true, x, y);
                    float* t = CubemapTexel(faces[f], x, y);
                    t[0] = c.r / 255.0f;
                    t[1] = c.g / 255.0f;
                    t[2] = c.b / 255.0f;
                    t[3] = c.a / 255.0f;
                }
        }
        if (!complete)
            break;
        ProcessCubemapFaceEdges(faces, 4, width);
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x)
                {
                    const float* t = CubemapTexel(faces[f], x, y);
                    SetImagePixel(views[f], x, y, true, ColorRGBAf(t[0], t[1], t[2], t[3]));
                }
    }
    DUROZ_FREE(kMemTempAlloc, buffer);
}

void ProcessCubemapFaceEdges(CubemapFaceTexels faces[6], int mode, int width)
{
    if (mode == 0 || width == 0)
        return;
    const int n = faces[0].width;
    const int channels = faces[0].channels;
    if (n == 1)
    {
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int f = 0; f < 6; ++f)
                sum += faces[f].texels[c];
            for (int f = 0; f < 6; ++f)
                faces[f].texels[c] = sum / 6.0f;
        }
        return;
    }
    // Corners: each cube corner is shared by three faces.
    for (int corner = 0; corner < 8; ++corner)
    {
        float* texels[3];
        int found = 0;
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k)
            {
                if (kCubemapCorners[f][k] != corner || found == 3)
                    continue;
                const int x = (k == 0 || k == 2) ? 0 : n - 1;
                const int y = k < 2 ? 0 : n - 1;
                texels[found++] = CubemapTexel(faces[f], x, y);
            }
        if (found != 3)
            continue;
        for (int c = 0; c < channels; ++c)
        {
            const float average = (texels[0][c] + texels[1][c] + texels[2][c]) * 0.33333334f;
            texels[0][c] = texels[1][c] = texels[2][c] = average;
        }
    }
    if (n <= 2)
        return;
    const int depth = (n / 2) < width ? n / 2 : width;
    for (const auto& edge : kCubemapEdges)
    {
        const int face = edge[0], side = edge[1];
        const int other = kCubemapNeighbours[face][side][0], otherSide = kCubemapNeighbours[face][side][1];
        const bool reversed = side == otherSide || side + otherSide == 3;
        for (int p = 1; p <= n - 2; ++p)
        {
            const int q = reversed ? n - 1 - p : p;
            for (int c = 0; c < channels; ++c)
            {
                float& a = CubemapSideTexel(faces[face], side, p, 0)[c];
                float& b = CubemapSideTexel(faces[other], otherSide, q, 0)[c];
                const float joined = (a + b) / 2.0f;
                const float g = a - joined, h = b - joined;
                a = b = joined;
                for (int d = 1; d < depth; ++d)
                {
                    const float k = (float)(depth - d) / (float)depth;
                    const float weight = CubemapBlendWeight(mode, k);
                    float& inA = CubemapSideTexel(faces[face], side, p, d)[c];
                    float& inB = CubemapSideTexel(faces[other], otherSide, q, d)[c];
                    if (mode <= 2)
                    {
                        inA -= weight * g;
                        inB -= weight * h;
                    }
                    else
                    {
                        inA -= weight * (inA - joined);
                        inB -= weight * (inB - joined);
                    }
                }
            }
        }
    }
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

DUROZ_IMPLEMENT_SERIALIZE(Cubemap)
