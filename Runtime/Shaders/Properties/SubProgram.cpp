/*
 * Builds GPU programs and chooses among a program's keyword variants. Variants enter through
 * AddSubProgram, which keeps the ones the device can run and stores their keyword sets at equal
 * indices. GetMatchingSubProgram turns the enabled set into a 64-bit key, probes an
 * open-addressing cache, and on a miss scores every variant and stores the answer. The current
 * device creates the programs and also takes part in freeing them, so one must be set whenever a
 * SubProgram is built or a Program is destroyed.
 */
#include "Runtime/Shaders/Properties/SubProgram.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace ShaderLab
{
    namespace SubProgramDetail
    {
        // The all-ones set marks a free bucket, so that set is never cached.
        const uint64_t kEmptyKey = ~(uint64_t)0;
        // Must be a power of two, since size - 1 serves as the bucket mask; growth by doubling
        // keeps it so.
        const int kInitialBuckets = 32;

        // Keyword index 40 is bit 8 of word 1 and becomes bit 40 of the key.
        uint64_t KeyOf(const ShaderKeywordSet& set) { return (uint64_t)set.GetWord(0) | ((uint64_t)set.GetWord(1) << 32); }

        uint32_t BucketOf(uint64_t key, uint32_t mask)
        {
            // Mixes high bits into low ones before masking: unmixed, with 32 buckets, each
            // single-keyword set from index 5 up would land in bucket 0.
            key ^= key >> 33;
            key *= 0xff51afd7ed558ccdull;
            key ^= key >> 33;
            return (uint32_t)key & mask;
        }

        int Popcount(const ShaderKeywordSet& set) { return __builtin_popcount(set.GetWord(0)) + __builtin_popcount(set.GetWord(1)); }
    }

    SubProgram::SubProgram(const core::string& source, PropertyNamesSet* usedProperties)
        : m_GpuProgram(nullptr)
    {
        CreateGpuProgramOutput output;
        output.SetReferencedProperties(usedProperties);
        m_GpuProgram = GetGfxDevice().CreateGpuProgram(source, output);
        if (output.GetPerFogModeParamsEnabled())
        {
            for (GpuProgramParameterList*& params : m_Params)
                params = DUROZ_NEW(GpuProgramParameterList, kMemGfxDevice)();
        }
        else
        {
            // All fog modes point at one list, which is also how HasParamsPerFogMode recognises
            // sharing.
            GpuProgramParameterList* shared = DUROZ_NEW(GpuProgramParameterList, kMemGfxDevice)();
            for (GpuProgramParameterList*& params : m_Params)
                params = shared;
        }
        if (output.GetParameterList() != nullptr)
            *m_Params[0] = *output.GetParameterList();
        if (output.GetChannelBindings() != nullptr)
            m_Channels = *output.GetChannelBindings();
    }

    SubProgram::~SubProgram()
    {
        if (m_GpuProgram != nullptr)
            DUROZ_DELETE(m_GpuProgram, kMemGfxDevice);
        GfxDevice& device = GetGfxDevice();
        // A shared list sits in every slot and must be destroyed just once.
        if (HasParamsPerFogMode())
        {
            for (GpuProgramParameterList* params : m_Params)
                device.DestroyProgramParameters(params);
        }
        else
            device.DestroyProgramParameters(m_Params[0]);
    }

    void DestroySubProgramObject(SubProgram* subProgram)
    {
        if (subProgram != nullptr)
            DUROZ_DELETE(subProgram, kMemGfxDevice);
    }

    Program::Program(int expectedVariants, int stage)
        : m_SubPrograms(kMemShader)
        , m_Keywords(kMemShader)
        , m_Cache(kMemShader)
        , m_CacheCount(0)
        , m_SourceIndex(-1)
        , m_Stage(stage)
        , m_ScoringCount(0)
        , m_HasVariants(false)
        , m_HasRejectedVariants(false)
        , m_UsesShadowKeywords(false)
    {
        if (expectedVariants > 0)
        {
            m_SubPrograms.reserve(expectedVariants);
            m_Keywords.reserve(expectedVariants);
        }
        m_Cache.resize_initialized(SubProgramDetail::kInitialBuckets, CacheEntry{ SubProgramDetail::kEmptyKey, nullptr });
    }

    Program::~Program()
    {
        GfxDevice& device = GetGfxDevice();
        for (SubProgram* sub : m_SubPrograms)
            device.DestroySubProgram(sub);
    }

    void Program::AddSubProgram(SubProgram* subProgram, const ShaderKeywordSet& keywords)
    {
        if (subProgram == nullptr)
            return;
        m_HasVariants = true;
        const GpuProgram* gpu = subProgram->GetGpuProgram();
        if ((gpu != nullptr && gpu->IsSupported()) || GetGfxDevice().GetRenderer() == kGfxRendererAnyProgram)
        {
            // Both arrays grow together; scoring pairs them by index.
            m_SubPrograms.push_back(subProgram);
            m_Keywords.push_back(keywords);
            return;
        }
        // One rejected variant makes IsSupported false for the whole program, even if others were
        // kept.
        m_HasRejectedVariants = true;
        DUROZ_DELETE(subProgram, kMemGfxDevice);
    }

    SubProgram* Program::ScoreBestVariant(const ShaderKeywordSet& active)
    {
        ++m_ScoringCount;
        SubProgram* best = nullptr;
        int bestScore = INT32_MIN;
        const ShaderKeywordSet inactive = ~active;
        for (size_t i = 0; i < m_SubPrograms.size(); ++i)
        {
            // Each keyword of the variant that is on adds 1, each that is off costs 16. With only
            // LIGHTMAP_ON active, a variant for SHADOWS_SCREEN and LIGHTMAP_ON scores 1 - 16 = -15
            // and loses to a keyword-free one at 0.
            const int score = SubProgramDetail::Popcount(m_Keywords[i] & active) - 16 * SubProgramDetail::Popcount(m_Keywords[i] & inactive);
            // Strictly greater, so the earliest variant wins a tie.
            if (best == nullptr || score > bestScore)
            {
                best = m_SubPrograms[i];
                bestScore = score;
            }
        }
        return best;
    }

    void Program::InsertIntoCache(uint64_t key, SubProgram* value)
    {
        // The table stays at most half full, so probing always meets a free bucket: with 32
        // buckets the 17th entry (34 > 32) doubles them to 64.
        if ((m_CacheCount + 1) * 2 > (int)m_Cache.size())
        {
            dynamic_array<CacheEntry> old(m_Cache);
            m_Cache.clear();
            m_Cache.resize_initialized(old.size() * 2, CacheEntry{ SubProgramDetail::kEmptyKey, nullptr });
            m_CacheCount = 0;
            // Entries are hashed again because their bucket depends on the mask; the count
            // restarts at 0 as each insertion adds to it.
            for (const CacheEntry& entry : old)
            {
                if (entry.key != SubProgramDetail::kEmptyKey)
                    InsertIntoCache(entry.key, entry.value);
            }
        }
        const uint32_t mask = (uint32_t)m_Cache.size() - 1;
        for (uint32_t i = SubProgramDetail::BucketOf(key, mask);; i = (i + 1) & mask)
        {
            if (m_Cache[i].key == SubProgramDetail::kEmptyKey)
            {
                m_Cache[i] = CacheEntry{ key, value };
                ++m_CacheCount;
                return;
            }
        }
    }

    SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& keywords)
    {
        // With a source index set, an empty program goes on, scores to null and caches that null.
        if (m_SourceIndex == -1 && m_SubPrograms.empty())
            return nullptr;
        const uint64_t key = SubProgramDetail::KeyOf(keywords);
        if (key == SubProgramDetail::kEmptyKey)
            return ScoreBestVariant(keywords);
        const uint32_t mask = (uint32_t)m_Cache.size() - 1;
        for (uint32_t i = SubProgramDetail::BucketOf(key, mask);; i = (i + 1) & mask)
        {
            // A hit is recognised by its key, so a cached null counts as an answer.
            if (m_Cache[i].key == key)
                return m_Cache[i].value;
            if (m_Cache[i].key == SubProgramDetail::kEmptyKey)
                break;
        }
        SubProgram* best = ScoreBestVariant(keywords);
        InsertIntoCache(key, best);
        return best;
    }

    uint32_t Program::UpdateShadowKeywordUse()
    {
        // Keeping these indices across CleanupShaderKeywords works because built-ins get the same
        // numbers again; a custom keyword could not be held like this.
        static const int s_Depth = CreateShaderKeyword("SHADOWS_DEPTH");
        static const int s_Cube = CreateShaderKeyword("SHADOWS_CUBE");
        static const int s_Screen = CreateShaderKeyword("SHADOWS_SCREEN");
        m_UsesShadowKeywords = false;
        for (const ShaderKeywordSet& set : m_Keywords)
        {
            if (set.IsEnabled(s_Depth) || set.IsEnabled(s_Cube) || set.IsEnabled(s_Screen))
            {
                m_UsesShadowKeywords = true;
                break;
            }
        }
        uint32_t mask = 0;
        for (const SubProgram* sub : m_SubPrograms)
            mask |= sub->GetChannels().GetSourceMap();
        return mask;
    }
}
