// The shader asset: its source text and the runtime shader parsed from it. A shader that
// cannot run shares the error shader's runtime shader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/TextAsset.h"

class VertexChannelBindings;

namespace ShaderLab
{
    class RuntimeShader;
    class Pass;
    class PropertySheet;

    // The shaders a shader names, recorded so that a baked shader finds them without the
    // name map.
    struct ShaderDependencies
    {
        std::vector<PPtr<Shader>, stl_allocator<PPtr<Shader>, kMemShader>> list;
    };
}

class Shader : public TextAsset
{
    DUROZ_DECLARE_OBJECT_CLASS(Shader, TextAsset)
    DUROZ_DECLARE_SERIALIZE()
public:
    Shader(MemoryLabel label, CreationMode mode);
    ~Shader() override;

    bool ReleaseBeforeDelete() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    // Stores the text, parses it; true when the shader can run.
    bool SetScript(const core::string& text, bool raw) override;
    bool SetScript(const core::string& text) override { return SetScript(text, false); }
    const core::string& GetDeclaredName() const override { return m_ShaderName; }
    const core::string& GetShaderName() const { return m_ShaderName; }

    static void InitializeClass();
    static void CleanupClass();

    void Parse(const char* text, size_t length);
    void PostLoad();
    // False while the error shader's runtime shader stands in (the error shader itself too).
    bool IsSupported() const;
    void ParseIfNeeded();
    bool NeedsParse() const { return m_NeedsParse; }

    ShaderLab::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    ShaderLab::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    ShaderLab::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    ShaderLab::Pass* GetShadowCasterPassToUse(int subShaderIndex) const;
    ShaderLab::Pass* GetShadowCollectorPassToUse(int subShaderIndex) const;
    int GetActiveSubShaderIndex() const;
    int FindSubShaderWithTag(int32_t tag, int32_t value) const;
    const VertexChannelBindings* ApplyPass(int subShaderIndex, int passIndex, uint32_t stateKey, const ShaderLab::PropertySheet* sheet);
    ShaderLab::PropertySheet* CreatePropertySheet() const;

    Shader* GetDependency(const core::string& name);
    static Shader* FindShaderForParse(const char* name, ShaderLab::ShaderDependencies* dependencies, bool baked);

    int GetMaximumLOD() const;
    void SetMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);

    ShaderLab::ShaderDependencies& GetDependencies() { return m_Dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }

    // The runtime shader shared by every shader that cannot run; null before the error
    // shader was loaded.
    static ShaderLab::RuntimeShader* GetErrorRuntimeShader();

private:
    friend void ProcessBrokenShaders();
    friend void ReloadAllShaders();
    friend void CleanupShaderStatics();
    friend Shader* GetErrorShader();

    void DestroyOwnRuntimeShader();
    void UseErrorRuntimeShader();

    ShaderLab::RuntimeShader* m_RuntimeShader;
    ShaderLab::Pass* m_ShadowCasterPass;
    ShaderLab::Pass* m_ShadowCollectorPass;
    core::string m_ShaderName;
    ShaderLab::ShaderDependencies m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
};

// The text of the built-in error shader: plain magenta, for both GL ES devices.
extern const char* const kBuiltinErrorShaderText;

// Loads the built-in "Internal-ErrorShader.shader" once; null when the resource is absent.
Shader* GetErrorShader();
// Shaders whose chosen variants cannot draw switch to the error shader at the next
// ProcessBrokenShaders.
void QueueBrokenShader(Shader* shader);
void ProcessBrokenShaders();
// After the device was re-created: every shader but the error shader parses again.
void ReloadAllShaders();
// Engine shutdown.
void CleanupShaderStatics();
