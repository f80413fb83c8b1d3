// Current values of shader properties, keyed by property name: floats, vectors, matrices,
// textures with their environments and derived "_ST" and "_TexelSize" vectors, compute
// buffers, and which properties are colours. Every material owns one; one global sheet holds
// what scripts set for all shaders. Lookups go built-in storage, this sheet, the global
// sheet, then a fixed default, and report which answered.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/ThreadSharedObject.h"

class Texture;
namespace Duroz
{
    class Material;
}

namespace ShaderLab
{
    class TexEnv;

    // Where a looked-up value came from.
    enum PropertySource
    {
        kSourceSheet = 0,
        kSourceGlobal = 1,
        kSourceBuiltin = 2,
        kSourceNoName = 3,
        kSourceDefault = 4
    };

    class PropertySheet : public ThreadSharedObject
    {
    public:
        // The sheet's record of one texture property. The vectors point into this sheet's
        // vector map, or into the device's built-in vectors when the derived name is built-in.
        struct TexEnvEntry
        {
            TexEnv* texEnv;
            float* stVector;
            float* texelSizeVector;
        };

        PropertySheet();
        PropertySheet(const PropertySheet& other);
        PropertySheet& operator=(const PropertySheet&) = delete;
        ~PropertySheet() override;

        void SetFloat(const FastPropertyName& name, float value);
        void SetVector(const FastPropertyName& name, const Vector4f& value);
        float* SetVectorValues(const FastPropertyName& name, float x, float y, float z, float w);
        void SetVectorComponent(const FastPropertyName& name, int index, float value);
        // The vector this sheet holds under the name, or null: a write through it is SetVector
        // without the insertion.
        Vector4f* FindOwnVector(const FastPropertyName& name)
        {
            Map<Vector4f>::iterator found = m_Vectors.find(name.index);
            return found != m_Vectors.end() ? &found->second : nullptr;
        }
        void SetMatrix(const FastPropertyName& name, int count, const float* values);
        const float* GetMatrix(const FastPropertyName& name, int* count) const;

        TexEnv* SetTexture(const FastPropertyName& name, Texture* texture);
        // A device texture without a texture object (render-time textures); ID 0 is no texture.
        TexEnv* SetTextureID(const FastPropertyName& name, TextureID id, int width, int height, float texelWidth, float texelHeight, float uvScaleX, float uvScaleY);
        TexEnv* SetTextureWithScaleAndOffset(const FastPropertyName& name, Texture* texture, float scaleX, float scaleY, float offsetX, float offsetY);
        void SetTextureScale(const FastPropertyName& name, float x, float y);
        void SetTextureOffset(const FastPropertyName& name, float x, float y);
        // 0 and 1 the scale, 2 and 3 the offset.
        void SetTextureScaleAndOffsetComponent(const FastPropertyName& name, int index, float value);
        TexEnvEntry& GetOrCreateTexEnv(const FastPropertyName& name);
        // Takes ownership of env; the derived vectors take the source's values when given.
        TexEnvEntry& AddTexEnvEntry(const FastPropertyName& name, TexEnv* env, const TexEnvEntry* source);
        TexEnv* GetTexEnv(const FastPropertyName& name) const;
        const TexEnvEntry* GetTexEnvEntry(const FastPropertyName& name) const;

        void MarkColorProperty(const FastPropertyName& name) { m_ColorProperties.insert(name.index); }
        bool IsColorProperty(const FastPropertyName& name) const { return m_ColorProperties.count(name.index) != 0; }
        // Values only; the colour set does not count.
        bool HasProperty(const FastPropertyName& name) const;

        void SetComputeBuffer(const FastPropertyName& name, ComputeBufferID handle);
        const ComputeBufferID* GetComputeBuffer(const FastPropertyName& name) const;

        // Floats and vectors of from, blended towards to's (zero where to lacks them).
        void LerpProperties(const PropertySheet& from, const PropertySheet& to, float t);
        size_t GetMemoryUsage() const;

        Duroz::Material* GetOwner() const { return m_Owner; }
        void SetOwner(Duroz::Material* owner) { m_Owner = owner; }

        // The lookups. source may be null.
        const float* FindValue(const FastPropertyName& name, PropertySource* source = nullptr) const;
        const float* FindVector(const FastPropertyName& name, PropertySource* source = nullptr) const;
        // Matrices and matrix arrays: up to 16 floats are asked an entry must hold them all;
        // more accept any entry. count is what the answer holds.
        const float* FindMatrix(const FastPropertyName& name, int requestedCount, int* count, PropertySource* source = nullptr) const;
        const ComputeBufferID* FindBuffer(const FastPropertyName& name, PropertySource* source = nullptr) const;
        // A candidate needs a texture and, unless dimension is 5, that dimension. Binding
        // remembers the default texture in the answer, so it is not const.
        TexEnv* FindTexEnv(const FastPropertyName& name, int dimension, PropertySource* source = nullptr) const;
        // Both -1 when the property exists nowhere.
        void GetTexEnvDimensionAndTexGen(const FastPropertyName& name, int* dimension, int* texGen) const;

        template<class T>
        using Map = std::map<int, T, std::less<int>, stl_allocator<std::pair<const int, T>, kMemShader>>;
        // Keyed by the name's index.
        const Map<float>& GetFloats() const { return m_Floats; }
        const Map<Vector4f>& GetVectors() const { return m_Vectors; }
        const Map<TexEnvEntry>& GetTexEnvs() const { return m_TexEnvs; }

    private:
        using NameSet = std::set<int, std::less<int>, stl_allocator<int, kMemShader>>;

        struct MatrixRegion
        {
            int offset;
            int count;
        };

        void CreateDerivedVectors(const FastPropertyName& name, TexEnvEntry& entry);
        void UpdateTexelSize(TexEnvEntry& entry, Texture* texture);
        void RecomputeST(TexEnvEntry& entry);

        Map<float> m_Floats;
        Map<Vector4f> m_Vectors;
        Map<MatrixRegion> m_Matrices;
        dynamic_array<float> m_MatrixValues;
        Map<TexEnvEntry> m_TexEnvs;
        NameSet m_ColorProperties;
        Map<ComputeBufferID> m_Buffers;
        Duroz::Material* m_Owner;
    };
}
