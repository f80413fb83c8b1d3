// The texture environment of one texture property: the texture shown, its dimension, scale
// and offset, texture matrix, texture-coordinate generation and the default texture used
// while none is assigned. Property sheets own them; the device's built-in texture slots are
// environments too.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"

class Texture;

namespace ShaderLab
{
    class PropertySheet;

    // A texture as the device binds it.
    struct TextureBinding
    {
        enum : uint16_t
        {
            kDimensionMask = 0x000F,
            kTexGenShift = 4,
            kTexGenMask = 0x00F0,
            kIdentityMatrix = 0x0100
        };

        TextureID textureID;
        int32_t nameIndex;
        float mipBias;
        uint16_t flags;
        Matrix4x4f matrix;

        int Dimension() const { return flags & kDimensionMask; }
        int TexGen() const { return (flags & kTexGenMask) >> kTexGenShift; }
        bool IsIdentityMatrix() const { return (flags & kIdentityMatrix) != 0; }
    };

    // "NONE", "1D", "2D", "3D", "cubemap", "any".
    const char* TextureDimensionName(int dimension);

    class TexEnv
    {
    public:
        // Current and declared dimension as given; no texture, identity matrix.
        explicit TexEnv(int dimension = kTexDimAny);
        // From a property declaration: a non-empty matrix name makes that property's matrix
        // the texture matrix; the default texture name shows while nothing is assigned.
        TexEnv(const char* matrixName, const char* defaultTextureName, int dimension, int texGen);
        // Every field but owner and ST vector; a shown texture gets the copy as another user.
        TexEnv(const TexEnv& other);
        TexEnv& operator=(const TexEnv&) = delete;
        ~TexEnv();

        void SetTexture(TextureID id, int textureDimension, Texture* texture, float* st);
        // A raw device texture made while rendering; the assigned ID stays.
        void SetTextureIDAndUVScale(TextureID id, float u, float v);
        // Publishes (texel width, texel height, width, height) to texelSize when given and to
        // the device's built-in vector builtinVector when that is not -1.
        void SetFromTexture(Texture* texture, float* texelSize, int builtinVector);
        void SetUVScale(float u, float v);
        void SetMipBias(float bias);
        void SetScale(float x, float y);
        void SetOffset(float x, float y);
        // 0 and 1 the scale, 2 and 3 the offset.
        void SetScaleOffsetComponent(int index, float value);
        void SetMatrix(const float matrix[16]);
        void SetTexGen(int mode) { texGen = mode; }

        // override -1 uses the environment's own matrix (or its matrix property). A missing
        // texture binds the default texture of the declared dimension, which is remembered.
        void PrepareBinding(const FastPropertyName& name, const FastPropertyName& matrixOverride, const PropertySheet& sheet, TextureBinding& out);

        // Leaves the shown texture's user list; the texture is going away or replaced.
        void DetachTexture();

        int dimension;
        int declaredDimension;
        TextureID textureID;
        TextureID bindTextureID;
        Texture* texture;
        int userIndex;
        PropertySheet* owner;
        float* stVector;
        float uvScale[2];
        float mipBias;
        Matrix4x4f matrix;
        FastPropertyName matrixName;
        float scale[2];
        float offset[2];
        bool isIdentity;
        int texGen;
        FastPropertyName defaultTexture;

    private:
        void MarkOwnerChanged();
        TextureID DefaultBindTextureID() const;
    };
}
