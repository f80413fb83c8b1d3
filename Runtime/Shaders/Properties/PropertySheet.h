// Current values of shader properties, keyed by property name. This holds what the device's
// parameter upload reads: floats, vectors, matrices, textures and compute buffers.
#pragma once

#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"

namespace ShaderLab
{
    // The per-texture-property state a sheet keeps.
    struct TexEnv
    {
        TextureID textureID;
        int dimension;
        float mipBias;
        int texGen;
        bool identityMatrix;
        Matrix4x4f matrix;

        TexEnv()
            : textureID(0)
            , dimension(kTexDimAny)
            , mipBias(0.0f)
            , texGen(kTexGenDisabled)
            , identityMatrix(true)
            , matrix(Matrix4x4f::identity) {}
    };

    // A texture as the device binds it: bits 0-3 of flags the dimension, 4-7 the texture
    // coordinate generation, bit 8 an identity matrix.
    struct TextureBinding
    {
        TextureID textureID;
        int samplerUnit;
        float mipBias;
        uint32_t flags;
        Matrix4x4f matrix;

        int Dimension() const { return (int)(flags & 0xF); }
        int TexGen() const { return (int)((flags >> 4) & 0xF); }
        bool IsIdentityMatrix() const { return (flags & 0x100) != 0; }
    };

    // Where a found value came from.
    enum PropertySource
    {
        kSourceNone = 0,
        kSourceBuiltin = 1,
        kSourceSheet = 2,
        kSourceGlobal = 3,
        kSourceDefault = 4
    };

    class PropertySheet
    {
    public:
        void SetFloat(const FastPropertyName& name, float value) { m_Floats[name.index] = value; }
        void SetVector(const FastPropertyName& name, const Vector4f& value) { m_Vectors[name.index] = value; }
        void SetMatrix(const FastPropertyName& name, const Matrix4x4f& value) { m_Matrices[name.index] = value; }
        TexEnv& SetTextureID(const FastPropertyName& name, TextureID id, int dimension);
        void SetComputeBuffer(const FastPropertyName& name, int handle) { m_Buffers[name.index] = handle; }

        // The property's four floats (a float is (f, 0, 0, 0)); built-ins read the device.
        const float* FindVectorValue(const FastPropertyName& name, PropertySource* source = nullptr) const;
        // At most 16 floats; a shorter stored value (a float or vector) falls back to the global
        // sheet, then to the identity matrix.
        const float* FindFloatArray(const FastPropertyName& name, int wantedCount, int* returnedCount, PropertySource* source = nullptr) const;
        // Built-in textures read the device; a texture of another dimension is skipped unless
        // any dimension (5) is asked for; the default is an empty texture of that dimension.
        const TexEnv& FindTextureValue(const FastPropertyName& name, int dimension, PropertySource* source = nullptr) const;
        const int* FindBufferValue(const FastPropertyName& name, PropertySource* source = nullptr) const;

        static PropertySheet& Global();

    private:
        const float* FindOwnVector(int key) const;
        const float* FindOwnMatrix(int key) const;
        const TexEnv* FindOwnTexture(int key, int dimension) const;

        template<class T>
        using Map = std::map<int, T, std::less<int>, stl_allocator<std::pair<const int, T>, kMemShader>>;
        Map<float> m_Floats;
        Map<Vector4f> m_Vectors;
        Map<Matrix4x4f> m_Matrices;
        Map<TexEnv> m_Textures;
        Map<int> m_Buffers;
        mutable Vector4f m_FloatAsVector;
    };

    void PrepareTextureBinding(const TexEnv& texture, int samplerUnit, TextureBinding& out);
}
