// One rendering of an object: render state, programs, fixed-function texture stages and vertex
// channel bindings; or a grab pass, which copies the screen into a global texture.
#pragma once

#include <cstdint>
#include <map>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/PassState.h"

class Shader;
class ShaderErrors;
class ShaderKeywordSet;

namespace ShaderLab
{
    struct ParserPass;
    struct ParserGrabPass;

    using ShaderTagMap = std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>, kMemShader>>;

    enum LightMode
    {
        kLightModeAlways = 0,
        kLightModeVertex = 1,
        kLightModeVertexLM = 2,
        kLightModeVertexLMRGBM = 3,
        kLightModeForwardBase = 4,
        kLightModeForwardAdd = 5,
        kLightModePrePassBase = 6,
        kLightModePrePassFinal = 7,
        kLightModeShadowCaster = 8,
        kLightModeShadowCollector = 9,
        kLightModeCount = 10
    };
    // Upper-case names, as tag values compare without case.
    const char* GetLightModeName(int mode);

    class Pass
    {
    public:
        enum Type
        {
            kPassNormal = 0,
            kPassGrab = 2
        };

        explicit Pass(int type);
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // Shader creation; the names list is the sub-shader's.
        static Pass* CreateFromParsed(const ParserPass& parsed, dynamic_array<FastPropertyName>& names, ShaderErrors& errors);
        static Pass* CreateGrabPass(const ParserGrabPass& parsed);

        void Retain() { ++m_RefCount; }
        void Release();
        int GetRefCount() const { return m_RefCount; }
        void ReleaseGpuResources();

        bool IsSupported(const PropertySheet* defaults);
        int CalculateLightMode();
        uint32_t PrepareChannels(const PropertySheet* sheet);
        // The channel bindings to draw with; null when nothing is to be drawn.
        const VertexChannelBindings* ApplyPass(uint32_t key, const PropertySheet* sheet, Shader* shader);
        // A grab pass's work: the current target copied into a texture published to shaders.
        void ApplyGrab();
        uint32_t ComputeProgramValuesKey(const ShaderKeywordSet& keywords, const PropertySheet* sheet, Shader* shader);

        // Texture stages of a fixed-function pass; names is the sub-shader's list.
        void InitTextureStages(const ParserPass& parsed, dynamic_array<FastPropertyName>& names);

        PassState& GetState() { return m_State; }
        const PassState& GetState() const { return m_State; }
        int GetType() const { return m_Type; }
        const core::string& GetName() const { return m_Name; }
        void SetName(const core::string& name) { m_Name = name; }
        ShaderTagMap& GetTags() { return m_Tags; }
        const ShaderTagMap& GetTags() const { return m_Tags; }
        // -1 when the pass has no such tag.
        int32_t GetTag(int32_t tag) const;
        VertexChannelBindings& GetDefaultChannels() { return m_DefaultChannels; }
        uint32_t GetExtraChannelMask() const { return m_ExtraChannelMask; }
        void AddExtraChannels(uint32_t mask) { m_ExtraChannelMask |= mask; }
        const dynamic_array<TextureStage>& GetTextureStages() const { return m_Stages; }
        TextureCombinersHandle GetTextureCombiners() const { return m_Combiners; }
        int GetLightModeAndOptions() const { return m_LightModeAndOptions; }
        FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
        void SetGrabTextureName(FastPropertyName name) { m_GrabTextureName = name; }
        UsedProperties& GetProgramPropertyNames() { return m_ProgramPropertyNames; }

    private:
        template<class T>
        friend void ::DeleteWithLabel(T* ptr, MemoryLabel label);
        ~Pass();

        PassState m_State;
        VertexChannelBindings m_DefaultChannels;
        uint32_t m_ExtraChannelMask;
        core::string m_Name;
        int m_Type;
        dynamic_array<TextureStage> m_Stages;
        dynamic_array<TextureCombinerStage> m_CombinerStages;
        TextureCombinersHandle m_Combiners;
        int m_RefCount;
        int m_LightModeAndOptions;
        ShaderTagMap m_Tags;
        FastPropertyName m_GrabTextureName;
        UsedProperties m_ProgramPropertyNames;
    };

    // Hash of the first word of each property's current value; 0 for no names.
    uint32_t ComputePropertyValuesKey(const dynamic_array<FastPropertyName>& names, const PropertySheet* sheet);

    // The grab textures of the camera being rendered go back to the temporary pool when it has
    // finished; at shutdown they are only forgotten (the pool destroys them itself).
    void ReleaseGrabTextures();
    void ForgetGrabTextures();
    // Screen copies the grab passes of the current camera hold: the unnamed one and the named.
    int GetGrabTextureCount();
}
