// The GPU programs of a pass: a program holds one sub-program per keyword variant it was
// compiled into and picks, per set of enabled keywords, the variant that fits best.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Properties/ShaderKeywordSet.h"
#include "Runtime/Shaders/Properties/ThreadSharedObject.h"

class GpuProgram;
class GpuProgramParameterList;
struct PropertyNamesSet;

namespace ShaderLab
{
    class SubProgram
    {
    public:
        // Has the device build the GPU program from the text; usedProperties collects the names
        // its parameters read (may be null).
        SubProgram(const core::string& source, PropertyNamesSet* usedProperties);
        ~SubProgram();
        SubProgram(const SubProgram&) = delete;
        SubProgram& operator=(const SubProgram&) = delete;

        GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
        // Fog mode 0 to 3; one list serves all four when the program needs no variants per mode.
        GpuProgramParameterList& GetParams(int fogMode) const { return *m_Params[fogMode & 3]; }
        bool HasParamsPerFogMode() const { return m_Params[0] != m_Params[1]; }
        const VertexChannelBindings& GetChannels() const { return m_Channels; }
        VertexChannelBindings& GetChannels() { return m_Channels; }

    private:
        GpuProgram* m_GpuProgram;
        GpuProgramParameterList* m_Params[kFogModeCount];
        VertexChannelBindings m_Channels;
    };

    class Program : public ThreadSharedObject
    {
    public:
        Program(int expectedVariants, int stage);

        // Takes ownership: a variant the device cannot run is destroyed at once.
        void AddSubProgram(SubProgram* subProgram, const ShaderKeywordSet& keywords);
        SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& keywords);
        bool IsSupported() const { return (m_HasVariants || m_SourceIndex != -1) && !m_HasRejectedVariants; }
        // Recomputes the shadow-keyword flag; answers the mesh channels the variants read.
        uint32_t UpdateShadowKeywordUse();
        bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }

        int GetSourceIndex() const { return m_SourceIndex; }
        void SetSourceIndex(int index) { m_SourceIndex = index; }
        int GetStage() const { return m_Stage; }
        int GetSubProgramCount() const { return (int)m_SubPrograms.size(); }
        SubProgram* GetSubProgram(int i) const { return m_SubPrograms[i]; }
        const ShaderKeywordSet& GetKeywords(int i) const { return m_Keywords[i]; }
        // How many times a variant was scored, for checks of the cache.
        int GetScoringCount() const { return m_ScoringCount; }

    protected:
        ~Program() override;

    private:
        struct CacheEntry
        {
            uint64_t key;
            SubProgram* value;
        };

        SubProgram* ScoreBestVariant(const ShaderKeywordSet& keywords);
        void InsertIntoCache(uint64_t key, SubProgram* value);

        dynamic_array<SubProgram*> m_SubPrograms;
        dynamic_array<ShaderKeywordSet> m_Keywords;
        dynamic_array<CacheEntry> m_Cache;
        int m_CacheCount;
        int m_SourceIndex;
        int m_Stage;
        int m_ScoringCount;
        bool m_HasVariants;
        bool m_HasRejectedVariants;
        bool m_UsesShadowKeywords;
    };

    // What the devices call to free a sub-program.
    void DestroySubProgramObject(SubProgram* subProgram);
}
