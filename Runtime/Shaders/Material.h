// A shader bound to property values. Every value is kept twice: the saved form that asset files
// store and scripts copy, and the runtime property sheet the passes read, built from the
// shader's defaults plus the saved values.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"

class VertexChannelBindings;

namespace ShaderLab
{
    class PropertySheet;
}

// One saved texture property: its texture and the scale and offset applied to its UVs.
struct DurozTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale;
    Vector2f m_Offset;

    DurozTexEnv()
        : m_Scale(1.0f, 1.0f)
        , m_Offset(0.0f, 0.0f) {}

    static const char* GetTypeString() { return "DurozTexEnv"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The saved form of a material's values, keyed by property name in name order.
class DurozPropertySheet
{
public:
    template<class T>
    using Map = std::map<ShaderLab::FastPropertyName, T, std::less<ShaderLab::FastPropertyName>,
                         stl_allocator<std::pair<const ShaderLab::FastPropertyName, T>, kMemShader>>;
    using TexEnvMap = Map<DurozTexEnv>;
    using FloatMap = Map<float>;
    using ColorMap = Map<ColorRGBAf>;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    // Stored as given (gamma space), whatever the colour space.
    ColorMap m_Colors;

    static const char* GetTypeString() { return "DurozPropertySheet"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Adds what the shader declares and these maps lack; true when anything was added.
    bool AddMissingShaderProperties(const ShaderLab::PropertySheet& defaults);
    // Assigns the saved values of the names the sheet already has.
    void ApplyToSheet(ShaderLab::PropertySheet& sheet) const;
    // Copies the other's entries whose names these maps lack.
    void MergeMissingFrom(const DurozPropertySheet& other);
    void Clear();
};

namespace Duroz
{
    class Material : public NamedObject
    {
        DUROZ_DECLARE_OBJECT_CLASS(Material, NamedObject)
        DUROZ_DECLARE_SERIALIZE()
    public:
        using Keywords = std::vector<core::string, stl_allocator<core::string, kMemShader>>;

        Material(MemoryLabel label, CreationMode mode);
        ~Material() override;

        static void InitializeClass();
        static void CleanupClass();

        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void Reset() override;
        uint32_t GetRuntimeMemorySize() const override;

        static Material* CreateMaterial(Shader* shader, int hideFlags);
        static Material* CreateMaterialFromSource(const core::string& source, int hideFlags);
        // What both give a material made by code, whatever its class: its shader and sheet.
        static Material* SetUpCreatedMaterial(Material* material, Shader* shader, int hideFlags);
        // A shader made by code from its source text.
        static Shader* CreateShaderFromSource(const core::string& source, int hideFlags);
        static Material* CreateMaterialCopy(const Material& source, int hideFlags);
        // The private copy for owner; a source already copied for that owner is returned as is.
        static Material* CreateInstance(Material* source, Object* owner, bool quiet);
        static Material* GetFallbackMaterial();
        static Material* GetBuiltinDiffuseMaterial();

        // The error shader when the material's own does not resolve; null without either.
        Shader* GetShader() const;
        PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
        void SetShader(Shader* shader);
        int GetPassCount() const;
        // The channel bindings to draw with; null when the pass draws nothing.
        const VertexChannelBindings* SetPass(int passIndex, int subShaderIndex = 0);
        const VertexChannelBindings* ApplyPassOfShader(int passIndex, Shader* shader, int subShaderIndex = 0);
        const VertexChannelBindings* ApplyShadowCasterPass(int subShaderIndex);
        const VertexChannelBindings* ApplyShadowCollectorPass(int subShaderIndex);
        const VertexChannelBindings* ApplyShadowCasterPassOfShader(Shader* shader, int subShaderIndex);
        const VertexChannelBindings* ApplyShadowCollectorPassOfShader(Shader* shader, int subShaderIndex);
        int GetRenderQueue() const;
        int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
        void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
        core::string GetTag(const core::string& tag, bool activeSubShaderOnly, const core::string& defaultValue) const;

        void SetFloat(ShaderLab::FastPropertyName name, float value);
        float GetFloat(ShaderLab::FastPropertyName name);
        void SetColor(ShaderLab::FastPropertyName name, const ColorRGBAf& color);
        // SetColor where it needs no more than writes: a property the built sheet holds, a
        // shader in memory and no key of the material that depends on the property. Takes no
        // lock, allocates, loads nor logs; false, with nothing changed, leaves it to SetColor.
        bool TrySetColorInPlace(ShaderLab::FastPropertyName name, const ColorRGBAf& color);
        void SetColorComponent(ShaderLab::FastPropertyName name, int component, float value);
        ColorRGBAf GetColor(ShaderLab::FastPropertyName name);
        void SetMatrix(ShaderLab::FastPropertyName name, const Matrix4x4f& matrix);
        Matrix4x4f GetMatrix(ShaderLab::FastPropertyName name);
        void SetTexture(ShaderLab::FastPropertyName name, Texture* texture);
        Texture* GetTexture(ShaderLab::FastPropertyName name);
        void SetTextureOffset(ShaderLab::FastPropertyName name, const Vector2f& offset);
        void SetTextureScale(ShaderLab::FastPropertyName name, const Vector2f& scale);
        // 0 and 1 the scale, 2 and 3 the offset.
        void SetTextureScaleOffsetComponent(ShaderLab::FastPropertyName name, int component, float value);
        Vector2f GetTextureOffset(ShaderLab::FastPropertyName name);
        Vector2f GetTextureScale(ShaderLab::FastPropertyName name);
        void SetBuffer(ShaderLab::FastPropertyName name, ComputeBufferID buffer);
        bool HasProperty(ShaderLab::FastPropertyName name);

        const Keywords& GetShaderKeywords() const { return m_ShaderKeywords; }
        void SetShaderKeywords(const Keywords& keywords);
        void EnableKeyword(const core::string& keyword);
        void DisableKeyword(const core::string& keyword);
        const ShaderKeywordSet& GetShaderKeywordSet() const { return m_ShaderKeywordSet; }

        void CopyPropertiesFromMaterial(Material& other);

        void BuildPropertySheet();
        void ClearPropertySheet();
        void ClearPassCache();
        void RecomputeStateKeys();
        void RecomputeStateKeysFor(ShaderLab::FastPropertyName name);

        // Null until built.
        ShaderLab::PropertySheet* GetPropertySheet() const { return m_Properties; }
        DurozPropertySheet& GetSavedProperties() { return m_SavedProperties; }
        const DurozPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
        bool GetPropertiesChanged() const { return m_PropertiesChanged; }
        void SetPropertiesChanged() { m_PropertiesChanged = true; }
        int GetOwnerInstanceID() const { return m_OwnerID; }
        uint32_t GetStateKey() const { return m_StateKeyHash; }
        uint32_t GetShadowCasterKey() const { return m_ShadowCasterHash; }
        uint32_t GetShadowCollectorKey() const { return m_ShadowCollectorHash; }

    private:
        void UpdateShaderKeywordSet();
        // The material's own shader; the error shader never stands in.
        Shader* ResolveOwnShader() const;
        // Null when no sheet can be built.
        ShaderLab::PropertySheet* EnsurePropertySheet();
        // Replaces the sheet with a copy of source, owned by this material.
        void TakeSheetCopy(const ShaderLab::PropertySheet& source);
        void RecomputeStateKey(Shader& shader);
        void SaveColor(ShaderLab::FastPropertyName name, const ColorRGBAf& color);
        const VertexChannelBindings* ApplyShadowPass(Shader* shader, int subShaderIndex, bool caster);

        PPtr<Shader> m_Shader;
        ShaderLab::PropertySheet* m_Properties;
        bool m_PropertiesChanged;
        int m_CustomRenderQueue;
        int m_OwnerID;
        DurozPropertySheet m_SavedProperties;
        Keywords m_ShaderKeywords;
        ShaderKeywordSet m_ShaderKeywordSet;
        uint32_t m_ShadowCollectorHash;
        uint32_t m_ShadowCasterHash;
        uint32_t m_StateKeyHash;
    };
}
