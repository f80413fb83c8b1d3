/*
 * Holds shader values by name, in a separate map for each kind, and resolves a name to the value a
 * shader should see. Setting a texture also maintains two derived vectors, "_ST" for scale and
 * offset and "_TexelSize" for size, which live in this sheet's vector map or in the device's
 * built-in parameters and are written through pointers kept in the texture entry. The Find methods
 * try the built-in values, this sheet, the global sheet and a default, and report which one
 * answered. Those pointers are the main thing to protect: a stored vector must not move or be
 * erased while a texture entry refers to it.
 */
#include "Runtime/Shaders/Properties/PropertySheet.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Properties/TexEnvHooks.h"

namespace ShaderLab
{
    namespace
    {
        // Failed lookups return the address of one of these, so callers can read the result
        // without a null test.
        const float kZeroFloat = 0.0f;
        const Vector4f kZeroVector(0.0f, 0.0f, 0.0f, 0.0f);
        const ComputeBufferID kZeroBuffer = 0;

        // Reporting where a value came from is optional; a null pointer skips it.
        void SetSource(PropertySource* source, PropertySource value)
        {
            if (source != nullptr)
                *source = value;
        }

        BuiltinShaderParamValues& Builtins()
        {
            return GetGfxDevice().GetBuiltinParamValues();
        }

        // An index past the texture table has no built-in environment.
        TexEnv* BuiltinTexEnv(const FastPropertyName& name)
        {
            if (!name.IsBuiltin() || name.BuiltinIndex() >= kShaderTexEnvCount)
                return nullptr;
            return &Builtins().GetWritableTexEnvParam(name.BuiltinIndex());
        }

        // An environment with texture ID 0 never fits, not even for kTexDimAny. This is what sends
        // a lookup on to the next source when a texture has been set to null.
        bool Fits(const TexEnv* env, int dimension)
        {
            return env != nullptr && env->textureID != 0 && (dimension == kTexDimAny || env->dimension == dimension);
        }

        // Starting values of the derived vectors: scale 1 with offset 0 leaves coordinates
        // unchanged, and the texel size matches what UpdateTexelSize writes for a null texture.
        const Vector4f kSTCreated(1.0f, 1.0f, 0.0f, 0.0f);
        const Vector4f kTexelSizeCreated(1.0f, 1.0f, 1.0f, 1.0f);
    }

    PropertySheet::PropertySheet()
        : ThreadSharedObject(kMemShader)
        , m_MatrixValues(kMemDynamicArray)
        , m_Owner(nullptr)
    {
    }

    // The value maps are copied directly, but texture entries are rebuilt one by one: their
    // pointers would otherwise still lead into the other sheet's vectors, and both sheets would
    // delete the same TexEnv. The copy starts without an owner.
    PropertySheet::PropertySheet(const PropertySheet& other)
        : ThreadSharedObject(other)
        , m_Floats(other.m_Floats)
        , m_Vectors(other.m_Vectors)
        , m_Matrices(other.m_Matrices)
        , m_MatrixValues(other.m_MatrixValues)
        , m_ColorProperties(other.m_ColorProperties)
        , m_Buffers(other.m_Buffers)
        , m_Owner(nullptr)
    {
        for (const Map<TexEnvEntry>::value_type& entry : other.m_TexEnvs)
        {
            // The map keeps only the index, so the name is rebuilt from it; AddTexEnvEntry needs
            // it to form the derived names.
            FastPropertyName name;
            name.index = entry.first;
            AddTexEnvEntry(name, DUROZ_NEW(TexEnv, kMemShader)(*entry.second.texEnv), &entry.second);
        }
    }

    PropertySheet::~PropertySheet()
    {
        // Only the environments are owned here. The derived vectors belong to the vector map or to
        // the device and must not be freed.
        for (Map<TexEnvEntry>::value_type& entry : m_TexEnvs)
            DUROZ_DELETE(entry.second.texEnv, kMemShader);
    }

    void PropertySheet::SetFloat(const FastPropertyName& name, float value)
    {
        m_Floats[name.index] = value;
    }

    void PropertySheet::SetVector(const FastPropertyName& name, const Vector4f& value)
    {
        m_Vectors[name.index] = value;
    }

    // Returns the stored words, so the caller can go on writing to them without another lookup.
    float* PropertySheet::SetVectorValues(const FastPropertyName& name, float x, float y, float z, float w)
    {
        Vector4f& stored = m_Vectors[name.index];
        stored = Vector4f(x, y, z, w);
        return stored.GetPtr();
    }

    void PropertySheet::SetVectorComponent(const FastPropertyName& name, int index, float value)
    {
        if (index < 0 || index > 3)
            return;
        m_Vectors[name.index].GetPtr()[index] = value;
    }

    // Matrices share one float array, and each name owns a region of it. A region is reused while
    // the new data fits: after 16 floats at offset 0, setting 32 opens a new region at offset 16,
    // and a later 16 goes back into that same region.
    void PropertySheet::SetMatrix(const FastPropertyName& name, int count, const float* values)
    {
        if (count <= 0 || values == nullptr)
            return;
        Map<MatrixRegion>::iterator found = m_Matrices.find(name.index);
        if (found == m_Matrices.end() || found->second.count < count)
        {
            // The old region, if any, is abandoned: the store never shrinks.
            const int offset = (int)m_MatrixValues.size();
            m_MatrixValues.resize_uninitialized((uint32_t)(offset + count));
            const MatrixRegion region = { offset, count };
            m_Matrices[name.index] = region;
            found = m_Matrices.find(name.index);
        }
        // A shorter write keeps the offset but lowers the count, so readers never see leftover
        // floats behind the new ones.
        found->second.count = count;
        std::memcpy(m_MatrixValues.data() + found->second.offset, values, (size_t)count * sizeof(float));
    }

    // The pointer leads into the shared array, which may be reallocated when a later SetMatrix
    // needs a new region; use it before then.
    const float* PropertySheet::GetMatrix(const FastPropertyName& name, int* count) const
    {
        Map<MatrixRegion>::const_iterator found = m_Matrices.find(name.index);
        if (found == m_Matrices.end())
        {
            if (count != nullptr)
                *count = 0;
            return nullptr;
        }
        if (count != nullptr)
            *count = found->second.count;
        return m_MatrixValues.data() + found->second.offset;
    }

    // Fills the entry's two pointers. For "_MainTex" the names are "_MainTex_ST" and
    // "_MainTex_TexelSize"; each resolves to the device's built-in vector if there is one,
    // otherwise to a vector in this sheet.
    void PropertySheet::CreateDerivedVectors(const FastPropertyName& name, TexEnvEntry& entry)
    {
        static const char* const kSuffixes[2] = { "_ST", "_TexelSize" };
        float** pointers[2] = { &entry.stVector, &entry.texelSizeVector };
        const Vector4f* created[2] = { &kSTCreated, &kTexelSizeCreated };
        for (int i = 0; i < 2; ++i)
        {
            if (*pointers[i] != nullptr)
                continue;
            core::string derived(name.GetName());
            derived += kSuffixes[i];
            int builtin = 0;
            // With a built-in name, later writes through the pointer change the device's shared
            // values, not something private to this sheet.
            if (FindBuiltinVectorParam(derived.c_str(), &builtin))
            {
                *pointers[i] = Builtins().GetWritableVectorParam(builtin).GetPtr();
                continue;
            }
            const FastPropertyName derivedName(derived.c_str());
            // Insert leaves an existing vector alone, so a value already stored under the derived
            // name is kept. The copy constructor relies on this: the copied vectors are found
            // here, not reset.
            Map<Vector4f>::iterator stored = m_Vectors.insert(Map<Vector4f>::value_type(derivedName.index, *created[i])).first;
            *pointers[i] = stored->second.GetPtr();
        }
    }

    PropertySheet::TexEnvEntry& PropertySheet::GetOrCreateTexEnv(const FastPropertyName& name)
    {
        Map<TexEnvEntry>::iterator found = m_TexEnvs.find(name.index);
        if (found != m_TexEnvs.end())
            return found->second;
        TexEnvEntry entry = { DUROZ_NEW(TexEnv, kMemShader)(kTexDimAny), nullptr, nullptr };
        entry.texEnv->owner = this;
        // The pointers are filled in before the entry is inserted, so the map never holds an entry
        // whose vectors are null.
        CreateDerivedVectors(name, entry);
        return m_TexEnvs.insert(Map<TexEnvEntry>::value_type(name.index, entry)).first->second;
    }

    // Takes ownership of env, which must come from the same allocator as the ones made here,
    // because this sheet deletes it. If source is given, its derived vector values are carried
    // over.
    PropertySheet::TexEnvEntry& PropertySheet::AddTexEnvEntry(const FastPropertyName& name, TexEnv* env, const TexEnvEntry* source)
    {
        TexEnvEntry entry = { env, nullptr, nullptr };
        env->owner = this;
        CreateDerivedVectors(name, entry);
        if (source != nullptr)
        {
            // Both entries point to the same storage when the derived name is built in, and then
            // there is nothing to copy.
            if (source->stVector != nullptr && entry.stVector != source->stVector)
                std::memcpy(entry.stVector, source->stVector, 4 * sizeof(float));
            if (source->texelSizeVector != nullptr && entry.texelSizeVector != source->texelSizeVector)
                std::memcpy(entry.texelSizeVector, source->texelSizeVector, 4 * sizeof(float));
        }
        Map<TexEnvEntry>::iterator found = m_TexEnvs.find(name.index);
        if (found != m_TexEnvs.end())
        {
            // Adding the environment that is already stored must not delete it, as the entry goes
            // on using it.
            if (found->second.texEnv != env)
                DUROZ_DELETE(found->second.texEnv, kMemShader);
            found->second = entry;
            return found->second;
        }
        return m_TexEnvs.insert(Map<TexEnvEntry>::value_type(name.index, entry)).first->second;
    }

    TexEnv* PropertySheet::GetTexEnv(const FastPropertyName& name) const
    {
        const TexEnvEntry* entry = GetTexEnvEntry(name);
        return entry != nullptr ? entry->texEnv : nullptr;
    }

    const PropertySheet::TexEnvEntry* PropertySheet::GetTexEnvEntry(const FastPropertyName& name) const
    {
        Map<TexEnvEntry>::const_iterator found = m_TexEnvs.find(name.index);
        return found != m_TexEnvs.end() ? &found->second : nullptr;
    }

    // Writes the texel size from the hook into x and y, and the GL width and height into z and w.
    // Any hook that is not installed leaves 1 in its place.
    void PropertySheet::UpdateTexelSize(TexEnvEntry& entry, Texture* texture)
    {
        const TexEnvHooks& hooks = GetTexEnvHooks();
        float* v = entry.texelSizeVector;
        if (texture == nullptr)
        {
            v[0] = v[1] = v[2] = v[3] = 1.0f;
            return;
        }
        float texel[2] = { 1.0f, 1.0f };
        if (hooks.getTexelSize != nullptr)
            hooks.getTexelSize(texture, texel);
        v[0] = texel[0];
        v[1] = texel[1];
        v[2] = hooks.getGLWidth != nullptr ? (float)hooks.getGLWidth(texture) : 1.0f;
        v[3] = hooks.getGLHeight != nullptr ? (float)hooks.getGLHeight(texture) : 1.0f;
    }

    // The texture's own uvScale is multiplied into the scale, but the offset is passed on as it
    // is: a uvScale of 0.5 with a scale of 2 gives 1 in the vector. It has to run after any change
    // to either factor.
    void PropertySheet::RecomputeST(TexEnvEntry& entry)
    {
        const TexEnv& env = *entry.texEnv;
        float* st = entry.stVector;
        st[0] = env.uvScale[0] * env.scale[0];
        st[1] = env.uvScale[1] * env.scale[1];
        st[2] = env.offset[0];
        st[3] = env.offset[1];
    }

    // Binds a texture and refreshes both derived vectors. A null texture keeps the entry, with its
    // scale and offset, but gives it ID 0, so lookups treat it as empty and fall through.
    TexEnv* PropertySheet::SetTexture(const FastPropertyName& name, Texture* texture)
    {
        TexEnvEntry& entry = GetOrCreateTexEnv(name);
        TexEnv& env = *entry.texEnv;
        if (texture != nullptr)
        {
            const TexEnvHooks& hooks = GetTexEnvHooks();
            const TextureID id = hooks.getTextureID != nullptr ? hooks.getTextureID(texture) : 0;
            const int dimension = hooks.getDimension != nullptr ? hooks.getDimension(texture) : kTexDimNone;
            env.SetTexture(id, dimension, texture, entry.stVector);
            UpdateTexelSize(entry, texture);
            // The mismatch is only reported: the texture has already been assigned above and stays
            // assigned. kTexDimAny accepts every dimension.
            if (env.declaredDimension != kTexDimAny && env.declaredDimension != dimension)
                ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                   TextureDimensionName(dimension), TextureDimensionName(env.declaredDimension), name.GetName()));
        }
        else
        {
            env.SetTexture(0, kTexDimNone, nullptr, entry.stVector);
            UpdateTexelSize(entry, nullptr);
        }
        // Comes last because it reads the scales from the environment, which SetTexture has just
        // been allowed to change.
        RecomputeST(entry);
        return &env;
    }

    // Binds a raw device texture that has no Texture object. There is nothing to ask for its size,
    // so the caller supplies it and the dimension is taken as 2D.
    TexEnv* PropertySheet::SetTextureID(const FastPropertyName& name, TextureID id, int width, int height, float texelWidth, float texelHeight, float uvScaleX, float uvScaleY)
    {
        // ID 0 means no texture and takes the same path as a null one; the size and scale
        // arguments are then ignored.
        if (id == 0)
            return SetTexture(name, nullptr);
        TexEnvEntry& entry = GetOrCreateTexEnv(name);
        TexEnv& env = *entry.texEnv;
        env.SetTexture(id, kTexDim2D, nullptr, entry.stVector);
        // Has to precede RecomputeST, which multiplies this scale into the vector.
        env.SetUVScale(uvScaleX, uvScaleY);
        float* v = entry.texelSizeVector;
        v[0] = texelWidth;
        v[1] = texelHeight;
        v[2] = (float)width;
        v[3] = (float)height;
        RecomputeST(entry);
        return &env;
    }

    TexEnv* PropertySheet::SetTextureWithScaleAndOffset(const FastPropertyName& name, Texture* texture, float scaleX, float scaleY, float offsetX, float offsetY)
    {
        TexEnv* env = SetTexture(name, texture);
        env->SetOffset(offsetX, offsetY);
        env->SetScale(scaleX, scaleY);
        // SetTexture has computed the vector with the previous scale and offset, so it is computed
        // again with the new ones.
        RecomputeST(GetOrCreateTexEnv(name));
        return env;
    }

    void PropertySheet::SetTextureScale(const FastPropertyName& name, float x, float y)
    {
        TexEnvEntry& entry = GetOrCreateTexEnv(name);
        entry.texEnv->SetScale(x, y);
        // The environment keeps the plain scale and only the vector gets the product; storing the
        // product in both would apply uvScale twice at the next recompute.
        entry.stVector[0] = x * entry.texEnv->uvScale[0];
        entry.stVector[1] = y * entry.texEnv->uvScale[1];
    }

    void PropertySheet::SetTextureOffset(const FastPropertyName& name, float x, float y)
    {
        TexEnvEntry& entry = GetOrCreateTexEnv(name);
        entry.texEnv->SetOffset(x, y);
        entry.stVector[2] = x;
        entry.stVector[3] = y;
    }

    // Indices 0 and 1 are the scale, 2 and 3 the offset. With a uvScale of 0.5, the value 4 at
    // index 0 puts 2 in the vector, while at index 2 it stays 4.
    void PropertySheet::SetTextureScaleAndOffsetComponent(const FastPropertyName& name, int index, float value)
    {
        if (index < 0 || index > 3)
            return;
        TexEnvEntry& entry = GetOrCreateTexEnv(name);
        entry.texEnv->SetScaleOffsetComponent(index, value);
        entry.stVector[index] = index < 2 ? value * entry.texEnv->uvScale[index] : value;
    }

    // Looks at this sheet alone, not at built-in or global values. A texture set to null or a
    // buffer set to handle 0 still counts, although FindTexEnv and FindBuffer pass over them.
    bool PropertySheet::HasProperty(const FastPropertyName& name) const
    {
        const int key = name.index;
        return m_Floats.count(key) != 0 || m_Vectors.count(key) != 0 || m_Matrices.count(key) != 0 || m_TexEnvs.count(key) != 0 || m_Buffers.count(key) != 0;
    }

    void PropertySheet::SetComputeBuffer(const FastPropertyName& name, ComputeBufferID handle)
    {
        m_Buffers[name.index] = handle;
    }

    const ComputeBufferID* PropertySheet::GetComputeBuffer(const FastPropertyName& name) const
    {
        Map<ComputeBufferID>::const_iterator found = m_Buffers.find(name.index);
        // Gives the address of a zero handle for an unknown name, so callers may dereference
        // without a test.
        return found != m_Buffers.end() ? &found->second : &kZeroBuffer;
    }

    // Blends floats and vectors into this sheet; matrices, textures and buffers are not touched.
    // The names come from the first sheet: one missing in the second fades towards 0, so 4 at t =
    // 0.25 becomes 3, and one found only in the second is ignored. t is not clamped.
    void PropertySheet::LerpProperties(const PropertySheet& from, const PropertySheet& to, float t)
    {
        for (const Map<float>::value_type& f : from.m_Floats)
        {
            Map<float>::const_iterator other = to.m_Floats.find(f.first);
            const float v = other != to.m_Floats.end() ? other->second : 0.0f;
            m_Floats[f.first] = f.second * (1.0f - t) + v * t;
        }
        for (const Map<Vector4f>::value_type& f : from.m_Vectors)
        {
            Map<Vector4f>::const_iterator other = to.m_Vectors.find(f.first);
            const Vector4f& v = other != to.m_Vectors.end() ? other->second : kZeroVector;
            m_Vectors[f.first] = Vector4f(f.second.x * (1.0f - t) + v.x * t, f.second.y * (1.0f - t) + v.y * t,
                                          f.second.z * (1.0f - t) + v.z * t, f.second.w * (1.0f - t) + v.w * t);
        }
    }

    size_t PropertySheet::GetMemoryUsage() const
    {
        // An estimate from entry counts and fixed sizes. The matrix array is counted whole,
        // including regions that were abandoned.
        return sizeof(PropertySheet) + 8 * (m_Floats.size() + m_ColorProperties.size() + m_Buffers.size()) + 20 * m_Vectors.size() + 12 * m_Matrices.size() + 16 * m_TexEnvs.size() + 4 * m_MatrixValues.size();
    }

    // Resolves a float in the order built-in, this sheet, global sheet, zero. A built-in name
    // never reaches the maps, so a float stored here under such a name is not seen.
    const float* PropertySheet::FindValue(const FastPropertyName& name, PropertySource* source) const
    {
        if (!name.IsValid())
        {
            SetSource(source, kSourceNoName);
            return &kZeroFloat;
        }
        if (name.IsBuiltin())
        {
            // Built-in indices beyond the vector table belong to no vector, so they read as zero
            // instead of running past its end.
            if (name.BuiltinIndex() >= kShaderVecCount)
            {
                SetSource(source, kSourceDefault);
                return &kZeroFloat;
            }
            SetSource(source, kSourceBuiltin);
            // Built-in floats are kept in the vector table; the pointer leads to the first
            // component.
            return Builtins().GetVectorParam(name.BuiltinIndex()).GetPtr();
        }
        Map<float>::const_iterator found = m_Floats.find(name.index);
        if (found != m_Floats.end())
        {
            SetSource(source, kSourceSheet);
            return &found->second;
        }
        // There may be no global sheet, in which case the lookup ends with the default.
        if (const PropertySheet* global = GetGlobalPropertySheet())
        {
            found = global->m_Floats.find(name.index);
            if (found != global->m_Floats.end())
            {
                SetSource(source, kSourceGlobal);
                return &found->second;
            }
        }
        SetSource(source, kSourceDefault);
        return &kZeroFloat;
    }

    // Follows the same order as FindValue but searches the vector maps, so a float of the same
    // name is not found here.
    const float* PropertySheet::FindVector(const FastPropertyName& name, PropertySource* source) const
    {
        if (!name.IsValid())
        {
            SetSource(source, kSourceNoName);
            return kZeroVector.GetPtr();
        }
        if (name.IsBuiltin())
        {
            if (name.BuiltinIndex() >= kShaderVecCount)
            {
                SetSource(source, kSourceDefault);
                return kZeroVector.GetPtr();
            }
            SetSource(source, kSourceBuiltin);
            return Builtins().GetVectorParam(name.BuiltinIndex()).GetPtr();
        }
        Map<Vector4f>::const_iterator found = m_Vectors.find(name.index);
        if (found != m_Vectors.end())
        {
            SetSource(source, kSourceSheet);
            return found->second.GetPtr();
        }
        if (const PropertySheet* global = GetGlobalPropertySheet())
        {
            found = global->m_Vectors.find(name.index);
            if (found != global->m_Vectors.end())
            {
                SetSource(source, kSourceGlobal);
                return found->second.GetPtr();
            }
        }
        SetSource(source, kSourceDefault);
        return kZeroVector.GetPtr();
    }

    // Returns matrix floats and how many of them may be read. Unlike source, count must not be
    // null, as every path writes it.
    const float* PropertySheet::FindMatrix(const FastPropertyName& name, int requestedCount, int* count, PropertySource* source) const
    {
        // The identity and a built-in matrix have 16 floats, so a larger request may not be
        // promised more than that.
        const int capped = std::min(requestedCount, 16);
        if (!name.IsValid())
        {
            *count = capped;
            SetSource(source, kSourceNoName);
            return Matrix4x4f::identity.GetPtr();
        }
        if (name.IsBuiltin())
        {
            *count = capped;
            if (name.BuiltinIndex() >= kShaderMatCount)
            {
                SetSource(source, kSourceDefault);
                return Matrix4x4f::identity.GetPtr();
            }
            SetSource(source, kSourceBuiltin);
            return Builtins().GetMatrixParam(name.BuiltinIndex()).GetPtr();
        }
        // This sheet comes first, so its own matrix hides a global one of the same name.
        const PropertySheet* sheets[2] = { this, GetGlobalPropertySheet() };
        const PropertySource sources[2] = { kSourceSheet, kSourceGlobal };
        for (int i = 0; i < 2; ++i)
        {
            if (sheets[i] == nullptr)
                continue;
            int stored = 0;
            const float* values = sheets[i]->GetMatrix(name, &stored);
            // A request of up to 16 floats needs a full match, while a larger one, for an array,
            // takes what is there: asking for 16 skips a stored 12 and tries the global sheet, but
            // asking for 64 accepts a stored 32 and reports 32.
            if (values != nullptr && (requestedCount > 16 || stored >= requestedCount))
            {
                *count = std::min(stored, requestedCount);
                SetSource(source, sources[i]);
                return values;
            }
        }
        *count = capped;
        SetSource(source, kSourceDefault);
        return Matrix4x4f::identity.GetPtr();
    }

    const ComputeBufferID* PropertySheet::FindBuffer(const FastPropertyName& name, PropertySource* source) const
    {
        if (!name.IsValid())
        {
            SetSource(source, kSourceNoName);
            return &kZeroBuffer;
        }
        const ComputeBufferID* own = GetComputeBuffer(name);
        // A stored handle of 0 is treated like a missing one, so clearing a buffer here lets the
        // global one show through.
        if (*own != 0)
        {
            SetSource(source, kSourceSheet);
            return own;
        }
        if (const PropertySheet* global = GetGlobalPropertySheet())
        {
            const ComputeBufferID* shared = global->GetComputeBuffer(name);
            if (*shared != 0)
            {
                SetSource(source, kSourceGlobal);
                return shared;
            }
        }
        SetSource(source, kSourceDefault);
        return &kZeroBuffer;
    }

    // Finds an environment that holds a texture of the wanted dimension. The source is noted
    // before each attempt and overwritten by the next, so it ends up naming the one that
    // succeeded.
    TexEnv* PropertySheet::FindTexEnv(const FastPropertyName& name, int dimension, PropertySource* source) const
    {
        const PropertySheet* global = GetGlobalPropertySheet();
        if (name.IsBuiltin())
        {
            SetSource(source, kSourceBuiltin);
            TexEnv* builtin = BuiltinTexEnv(name);
            if (Fits(builtin, dimension))
                return builtin;
        }
        else if (TexEnv* own = GetTexEnv(name))
        {
            SetSource(source, kSourceSheet);
            if (Fits(own, dimension))
                return own;
            // The sheet knows the name but has no suitable texture, so the property's declared
            // default is tried next, either as a built-in or by its name in the global sheet.
            const FastPropertyName& fallback = own->defaultTexture;
            if (fallback.IsBuiltin())
            {
                SetSource(source, kSourceBuiltin);
                TexEnv* builtin = BuiltinTexEnv(fallback);
                if (Fits(builtin, dimension))
                    return builtin;
            }
            else if (global != nullptr)
            {
                SetSource(source, kSourceGlobal);
                TexEnv* shared = global->GetTexEnv(fallback);
                if (Fits(shared, dimension))
                    return shared;
            }
        }
        // Reached when nothing above fitted, for built-in names as well; here the global sheet is
        // searched by the requested name, not by the default's.
        if (global != nullptr)
        {
            SetSource(source, kSourceGlobal);
            TexEnv* shared = global->GetTexEnv(name);
            if (Fits(shared, dimension))
                return shared;
        }
        SetSource(source, kSourceDefault);
        // The last resort depends on the dimension, so the shader is given a texture of the kind
        // it samples.
        return &GetDefaultTexEnv(dimension);
    }

    // Reports the environment as it stands, without the fit test or the default texture of
    // FindTexEnv. Both results are -1 when there is no environment.
    void PropertySheet::GetTexEnvDimensionAndTexGen(const FastPropertyName& name, int* dimension, int* texGen) const
    {
        const TexEnv* env = nullptr;
        if (name.IsBuiltin())
            env = BuiltinTexEnv(name);
        else if (name.IsValid())
        {
            env = GetTexEnv(name);
            const PropertySheet* global = GetGlobalPropertySheet();
            // The global sheet is asked only if this one has no entry at all; an entry with no
            // texture still answers here.
            if (env == nullptr && global != nullptr)
                env = global->GetTexEnv(name);
        }
        *dimension = env != nullptr ? env->dimension : -1;
        *texGen = env != nullptr ? env->texGen : -1;
    }
}
