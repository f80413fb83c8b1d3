// A shader ready to draw: its sub-shaders (alternatives, best first), the one chosen for each
// render path under the level-of-detail limit, the render queue and the default properties.
#pragma once

#include <cstdint>
#include <utility>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Shaders/Pass.h"

class Shader;
class ShaderErrors;

namespace ShaderLab
{
    struct ParserShader;
    struct ParserSubShader;
    struct ShaderDependencies;

    // A render path is a plain index from 0 to 3, used for m_BestForPath and as a bit number in
    // the path mask. The default queue of 2000 is the value of the name "Geometry", and a shader
    // whose Queue tag cannot be read ends up with it.
    enum
    {
        kRenderPathCount = 4,
        kDefaultRenderQueue = 2000
    };

    // One alternative of a shader: an ordered pass list plus the values read from its tags.
    // Copying is deleted because a memberwise copy would repeat the raw Pass pointers in m_Passes;
    // Clone is the way to get a second sub-shader on the same passes.
    class SubShader
    {
    public:
        SubShader();
        ~SubShader();
        SubShader(const SubShader&) = delete;
        SubShader& operator=(const SubShader&) = delete;

        // Shader creation; null when a UsePass borrowed nothing.
        static SubShader* CreateFromParsed(const ParserSubShader& parsed, const ShaderDependencies* dependencies, bool baked, ShaderErrors& errors);
        // Shares the passes.
        SubShader* Clone() const;

        // Takes over the creation reference.
        void AddPass(Pass* pass);
        void InsertPassAtFront(Pass* pass);
        // Can shorten the pass list, so pass indices taken before the call may no longer fit.
        bool RemoveUnsupportedPasses(const PropertySheet* defaults);
        void EvaluateTags();
        // Gives an index into this sub-shader, whereas RuntimeShader::FindPassWithLightMode gives
        // the Pass itself.
        int FindPassWithLightMode(int mode) const;
        void FindPassesByName(const core::string& name, dynamic_array<Pass*>& out) const;
        uint32_t ComputeChannelMask(const PropertySheet* sheet);
        void ReleaseResources();

        int GetPassCount() const { return (int)m_Passes.size(); }
        // The index is not checked here; Shader::ApplyPass compares it with GetPassCount first.
        Pass* GetPass(int i) const { return m_Passes[i]; }
        // May be lower than GetPassCount, as an unsupported pass can stay in the list: the tests
        // expect 2 valid passes out of 3.
        int GetValidPassCount() const { return m_ValidPassCount; }
        ShaderTagMap& GetTags() { return m_Tags; }
        const ShaderTagMap& GetTags() const { return m_Tags; }
        int32_t GetTag(int32_t tag) const;
        int GetLOD() const { return m_LOD; }
        void SetLOD(int lod) { m_LOD = lod; }
        uint32_t GetChannelMask() const { return m_ChannelMask; }
        // One bit per render path. A lone "Always" pass gives 5, binary 101, for paths 0 and 2.
        int GetRenderPathMask() const { return m_RenderPathMask; }
        bool HasForwardAddPass() const { return m_HasForwardAddPass; }
        bool GetForwardAddShadows() const { return m_ForwardAddShadows; }
        // Independent of the caster pass index: with ForceNoShadowCasting set this is false
        // although GetShadowCasterPass may still return 0, so ask this first.
        bool CastsShadows() const { return m_CastsShadows; }
        // Negative when the sub-shader has no such pass; Shader then falls back to the pass it
        // cached.
        int GetShadowCasterPass() const { return m_ShadowCasterPass; }
        int GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
        // -1 when the Queue tag names no known queue.
        int GetOwnRenderQueue() const { return m_OwnRenderQueue; }
        dynamic_array<FastPropertyName>& GetPropertyNames() { return m_PropertyNames; }

    private:
        dynamic_array<Pass*> m_Passes;
        int m_ValidPassCount;
        ShaderTagMap m_Tags;
        uint32_t m_ChannelMask;
        int m_LOD;
        int m_RenderPathMask;
        bool m_HasForwardAddPass;
        bool m_ForwardAddShadows;
        bool m_CastsShadows;
        int m_ShadowCasterPass;
        int m_ShadowCollectorPass;
        int m_OwnRenderQueue;
        dynamic_array<FastPropertyName> m_PropertyNames;
    };

    class RuntimeShader
    {
    public:
        RuntimeShader();
        ~RuntimeShader();
        RuntimeShader(const RuntimeShader&) = delete;
        RuntimeShader& operator=(const RuntimeShader&) = delete;

        static RuntimeShader* CreateFromParsed(const ParserShader& parsed, const ShaderDependencies* dependencies, bool baked, ShaderErrors& errors);

        // Recomputes the active index and the best index per path. It has to run again after a
        // limit changes. If no sub-shader meets the limit, the active index is 0 while the paths
        // hold -1.
        void ChooseActiveSubShader();
        // -1 removes the shader's own limit and leaves the global one in force.
        void SetMaximumLOD(int lod);
        int GetMaximumLOD() const { return m_MaximumLOD; }
        int32_t GetTag(int32_t tag, bool activeOnly) const;
        int FindSubShaderWithTag(int32_t tag, int32_t value) const;
        int GetRenderQueue(int subShader) const;
        int GetRenderQueue() const { return m_RenderQueue; }
        Pass* FindPassWithLightMode(int mode) const;
        PropertySheet* CreatePropertySheet() const;
        void LinkFallback(const ShaderDependencies* dependencies, bool baked);
        void CheckDependenciesAndValidate(const ShaderDependencies* dependencies, bool baked);
        void PrepareStateForKey(uint32_t key, const PropertySheet* sheet);
        void ReleaseGpuResources();

        // Takes ownership.
        void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }
        int GetSubShaderCount() const { return (int)m_SubShaders.size(); }
        // Dereferences without a range check, so callers test the index against GetSubShaderCount.
        SubShader& GetSubShader(int i) const { return *m_SubShaders[i]; }
        int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
        // Pass i of the active sub-shader, or null.
        Pass* GetActivePass(int i) const;
        // The path must be 0 to 3, as it indexes the array directly. -1 means that no sub-shader
        // serves it.
        int GetBestSubShaderForPath(int path) const { return m_BestForPath[path]; }
        bool GetIgnoreProjector() const { return m_IgnoreProjector; }
        dynamic_array<FastPropertyName>& GetStatePropertyNames() { return m_StatePropertyNames; }
        PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
        // Takes over the caller's reference.
        void SetDefaultProperties(PropertySheet* sheet);
        const core::string& GetFallbackName() const { return m_FallbackName; }
        void SetFallbackName(const core::string& name) { m_FallbackName = name; }
        core::string& GetCustomEditorName() { return m_CustomEditorName; }
        // In each pair, first is the name a caller asks for and second is the name of the shader
        // to look up; see Shader::GetDependency.
        dynamic_array<std::pair<core::string, core::string>>& GetDependencies() { return m_Dependencies; }

    private:
        dynamic_array<SubShader*> m_SubShaders;
        int m_BestForPath[kRenderPathCount];
        int m_ActiveSubShader;
        int m_RenderQueue;
        int m_MaximumLOD;
        bool m_IgnoreProjector;
        dynamic_array<FastPropertyName> m_StatePropertyNames;
        PropertySheet* m_DefaultProperties;
        core::string m_CustomEditorName;
        core::string m_FallbackName;
        dynamic_array<std::pair<core::string, core::string>> m_Dependencies;
    };

    // Queue names with an optional offset: "Geometry+1" is 2001.
    bool ParseRenderQueue(const core::string& text, int& value);
    // 0x7FFFFFFF until changed.
    int GetGlobalMaximumLOD();
    // Shader::SetGlobalMaximumLOD wraps this and then makes the loaded shaders choose again.
    void SetGlobalMaximumLOD(int lod);
}
