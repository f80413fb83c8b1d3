#include "Runtime/Shaders/Properties/PropertySheet.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace ShaderLab
{
    namespace
    {
        const Vector4f kZeroVector;
        const int kZeroBuffer = 0;

        void SetSource(PropertySource* source, PropertySource value)
        {
            if (source != nullptr)
                *source = value;
        }

        const TexEnv& DefaultTexture(int dimension)
        {
            static TexEnv defaults[kTexDimAny + 1];
            static bool made = false;
            if (!made)
            {
                for (int d = 0; d <= kTexDimAny; ++d)
                    defaults[d].dimension = d;
                made = true;
            }
            return defaults[dimension >= 0 && dimension <= kTexDimAny ? dimension : kTexDimAny];
        }
    }

    PropertySheet& PropertySheet::Global()
    {
        static PropertySheet global;
        return global;
    }

    TexEnv& PropertySheet::SetTextureID(const FastPropertyName& name, TextureID id, int dimension)
    {
        TexEnv& env = m_Textures[name.index];
        env.textureID = id;
        env.dimension = dimension;
        return env;
    }

    const float* PropertySheet::FindOwnVector(int key) const
    {
        Map<Vector4f>::const_iterator v = m_Vectors.find(key);
        if (v != m_Vectors.end())
            return v->second.GetPtr();
        Map<float>::const_iterator f = m_Floats.find(key);
        if (f != m_Floats.end())
        {
            m_FloatAsVector = Vector4f(f->second, 0.0f, 0.0f, 0.0f);
            return m_FloatAsVector.GetPtr();
        }
        return nullptr;
    }

    const float* PropertySheet::FindOwnMatrix(int key) const
    {
        Map<Matrix4x4f>::const_iterator m = m_Matrices.find(key);
        return m != m_Matrices.end() ? m->second.GetPtr() : nullptr;
    }

    const TexEnv* PropertySheet::FindOwnTexture(int key, int dimension) const
    {
        Map<TexEnv>::const_iterator t = m_Textures.find(key);
        if (t == m_Textures.end())
            return nullptr;
        if (dimension != kTexDimAny && t->second.dimension != dimension)
            return nullptr;
        return &t->second;
    }

    const float* PropertySheet::FindVectorValue(const FastPropertyName& name, PropertySource* source) const
    {
        if (name.IsBuiltinVector())
        {
            SetSource(source, kSourceBuiltin);
            return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(name.BuiltinIndex()).GetPtr();
        }
        if (const float* own = FindOwnVector(name.index))
        {
            SetSource(source, kSourceSheet);
            return own;
        }
        if (this != &Global())
        {
            if (const float* global = Global().FindOwnVector(name.index))
            {
                SetSource(source, kSourceGlobal);
                return global;
            }
        }
        SetSource(source, kSourceDefault);
        return kZeroVector.GetPtr();
    }

    const float* PropertySheet::FindFloatArray(const FastPropertyName& name, int wantedCount, int* returnedCount, PropertySource* source) const
    {
        if (wantedCount > 16)
            wantedCount = 16;
        if (name.IsBuiltinMatrix())
        {
            *returnedCount = wantedCount;
            SetSource(source, kSourceBuiltin);
            return GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(name.BuiltinIndex()).GetPtr();
        }
        // Only a full matrix satisfies the request; a float or vector is too short.
        if (const float* own = FindOwnMatrix(name.index))
        {
            *returnedCount = wantedCount;
            SetSource(source, kSourceSheet);
            return own;
        }
        if (this != &Global())
        {
            if (const float* global = Global().FindOwnMatrix(name.index))
            {
                *returnedCount = wantedCount;
                SetSource(source, kSourceGlobal);
                return global;
            }
        }
        *returnedCount = wantedCount;
        SetSource(source, kSourceDefault);
        return Matrix4x4f::identity.GetPtr();
    }

    const TexEnv& PropertySheet::FindTextureValue(const FastPropertyName& name, int dimension, PropertySource* source) const
    {
        if (const TexEnv* own = FindOwnTexture(name.index, dimension))
        {
            SetSource(source, kSourceSheet);
            return *own;
        }
        if (this != &Global())
        {
            if (const TexEnv* global = Global().FindOwnTexture(name.index, dimension))
            {
                SetSource(source, kSourceGlobal);
                return *global;
            }
        }
        SetSource(source, kSourceDefault);
        return DefaultTexture(dimension);
    }

    const int* PropertySheet::FindBufferValue(const FastPropertyName& name, PropertySource* source) const
    {
        Map<int>::const_iterator b = m_Buffers.find(name.index);
        if (b != m_Buffers.end())
        {
            SetSource(source, kSourceSheet);
            return &b->second;
        }
        if (this != &Global())
        {
            b = Global().m_Buffers.find(name.index);
            if (b != Global().m_Buffers.end())
            {
                SetSource(source, kSourceGlobal);
                return &b->second;
            }
        }
        SetSource(source, kSourceDefault);
        return &kZeroBuffer;
    }

    void PrepareTextureBinding(const TexEnv& texture, int samplerUnit, TextureBinding& out)
    {
        out.textureID = texture.textureID;
        out.samplerUnit = samplerUnit;
        out.mipBias = texture.mipBias;
        out.flags = (uint32_t)(texture.dimension & 0xF) | ((uint32_t)(texture.texGen & 0xF) << 4) | (texture.identityMatrix ? 0x100u : 0u);
        out.matrix = texture.matrix;
    }
}
