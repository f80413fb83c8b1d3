/*
 * Decides which subshaders of a parsed shader can be used and which one is active, and answers
 * queries about tags, passes and render queues from that choice. LinkFallback appends clones of
 * another shader's subshaders, CheckDependenciesAndValidate then drops those the passes do not
 * support, and ChooseActiveSubShader picks from what remains. The order matters, because the
 * choice is stored as indexes into the subshader list, and appending or erasing entries calls for
 * a new choice. List order is priority: the first subshader that fits wins. Passes are reference
 * counted and may be shared between shaders, while each subshader belongs to a single
 * RuntimeShader.
 */
#include "Runtime/Shaders/RuntimeShader.h"

#include <cstdlib>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/ShaderLookup.h"

namespace ShaderLab
{
    namespace RuntimeShaderDetail
    {
        // The largest int admits every LOD until a limit is set.
        int s_GlobalMaximumLOD = 0x7FFFFFFF;

        struct QueueName
        {
            const char* name;
            int base;
        };
        // The names are upper case because ParseRenderQueue raises its input first. None is a
        // prefix of another, so the order of the entries does not affect the match.
        const QueueName kQueues[] = { { "BACKGROUND", 1000 }, { "GEOMETRY", 2000 }, { "ALPHATEST", 2450 }, { "TRANSPARENT", 3000 }, { "OVERLAY", 4000 } };

        // A missing tag gives -1, which the callers here treat as "not set".
        int32_t TagValue(const ShaderTagMap& tags, int32_t tag)
        {
            ShaderTagMap::const_iterator found = tags.find(tag);
            return found != tags.end() ? found->second : -1;
        }

        // The tag's value is "true" (tag values are interned without case).
        bool TagIsTrue(const ShaderTagMap& tags, const char* name)
        {
            const int32_t value = TagValue(tags, GetShaderTagID(name));
            return value != -1 && value == GetShaderTagID("true");
        }

        // Reads "[blanks][sign]digits"; false when no digit follows. The value is clamped so
        // that a long number cannot overflow.
        bool ReadOffset(const char* text, long long& value)
        {
            while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
                ++text;
            bool negative = false;
            // The sign must touch the first digit: "+5" is read, "+ 5" is refused.
            if (*text == '+' || *text == '-')
                negative = *text++ == '-';
            if (*text < '0' || *text > '9')
                return false;
            long long v = 0;
            for (; *text >= '0' && *text <= '9'; ++text)
            {
                // Further digits are skipped once v reaches the int maximum. The last step taken
                // starts below 2147483647, so v stays under about 21.5 billion, which fits a long
                // long and is left for ClampQueue to cut down.
                if (v < 0x7FFFFFFFLL)
                    v = v * 10 + (*text - '0');
            }
            value = negative ? -v : v;
            return true;
        }

        // Brings base plus offset back into int range. "Overlay+99999999999" is read as
        // 9999999999, becomes 10000003999 with the base, and ends as 2147483647.
        int ClampQueue(long long v)
        {
            if (v > 0x7FFFFFFFLL)
                return 0x7FFFFFFF;
            if (v < -0x7FFFFFFFLL - 1)
                return (int)(-0x7FFFFFFFLL - 1);
            return (int)v;
        }

        // False means either no queue tag or one that cannot be parsed; only the second logs an
        // error. The callers set their own default beforehand.
        bool ParseQueueTag(const ShaderTagMap& tags, int& queue)
        {
            const int32_t value = TagValue(tags, GetShaderTagID("QUEUE"));
            if (value == -1)
                return false;
            const core::string text = GetShaderTagName(value);
            if (ParseRenderQueue(text, queue))
                return true;
            ErrorString(("Undefined Queue: '" + text + "'").c_str());
            return false;
        }
    }

    int GetGlobalMaximumLOD() { return RuntimeShaderDetail::s_GlobalMaximumLOD; }
    // Only stores the limit. A shader takes it into account the next time ChooseActiveSubShader
    // runs, and only while it has no limit of its own.
    void SetGlobalMaximumLOD(int lod) { RuntimeShaderDetail::s_GlobalMaximumLOD = lod; }

    // Accepts a queue name in any case, optionally followed by a number: "Transparent-10" gives
    // 3000 - 10 = 2990, and "Geometry 5" gives 2005. On failure value is left untouched.
    bool ParseRenderQueue(const core::string& text, int& value)
    {
        core::string upper = text;
        for (char& c : upper)
        {
            // Plain ASCII conversion, independent of the locale.
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 32);
        }
        for (const RuntimeShaderDetail::QueueName& q : RuntimeShaderDetail::kQueues)
        {
            const size_t length = std::strlen(q.name);
            if (upper.compare(0, length, q.name) != 0)
                continue;
            if (upper.size() == length)
            {
                value = q.base;
                return true;
            }
            // Text after the name that does not start with an offset is no match, so "GeometryX"
            // fails.
            long long offset = 0;
            if (RuntimeShaderDetail::ReadOffset(upper.c_str() + length, offset))
            {
                value = RuntimeShaderDetail::ClampQueue(q.base + offset);
                return true;
            }
        }
        return false;
    }

    SubShader::SubShader()
        : m_Passes(kMemShader)
        , m_ValidPassCount(0)
        , m_ChannelMask(0)
        , m_LOD(0)
        , m_RenderPathMask(0)
        , m_HasForwardAddPass(false)
        , m_ForwardAddShadows(false)
        , m_CastsShadows(true)
        , m_ShadowCasterPass(-1)
        , m_ShadowCollectorPass(-1)
        , m_OwnRenderQueue(-1)
        , m_PropertyNames(kMemShader)
    {
    }

    SubShader::~SubShader()
    {
        for (Pass* pass : m_Passes)
            pass->Release();
    }

    // The copy shares the Pass objects and holds its own reference to each. Results such as the
    // render path mask and the own render queue are not carried over, so EvaluateTags must run on
    // the copy before they are read.
    SubShader* SubShader::Clone() const
    {
        SubShader* copy = DUROZ_NEW(SubShader, kMemShader)();
        copy->m_Passes = m_Passes;
        for (Pass* pass : copy->m_Passes)
            pass->Retain();
        copy->m_ValidPassCount = m_ValidPassCount;
        copy->m_Tags = m_Tags;
        copy->m_LOD = m_LOD;
        copy->m_ChannelMask = m_ChannelMask;
        copy->m_CastsShadows = m_CastsShadows;
        copy->m_ShadowCasterPass = m_ShadowCasterPass;
        copy->m_ShadowCollectorPass = m_ShadowCollectorPass;
        return copy;
    }

    // Takes over the caller's reference: there is no Retain here, and the destructor releases the
    // pass.
    void SubShader::AddPass(Pass* pass)
    {
        m_Passes.push_back(pass);
        ++m_ValidPassCount;
    }

    // Unlike AddPass, this takes a reference of its own and the caller keeps theirs. Every
    // existing pass moves up by one, so the stored shadow pass indexes are stale until
    // EvaluateTags runs again.
    void SubShader::InsertPassAtFront(Pass* pass)
    {
        pass->Retain();
        m_Passes.insert(m_Passes.begin(), pass);
        ++m_ValidPassCount;
    }

    int32_t SubShader::GetTag(int32_t tag) const { return RuntimeShaderDetail::TagValue(m_Tags, tag); }

    // Returns false when the subshader as a whole cannot be used. Passes may already have been
    // removed by then, so the caller is expected to discard it, as CheckDependenciesAndValidate
    // does.
    bool SubShader::RemoveUnsupportedPasses(const PropertySheet* defaults)
    {
        const int32_t lightModeTag = GetShaderTagID("LIGHTMODE");
        const int32_t shadowCaster = GetShaderTagID("SHADOWCASTER");
        const int32_t shadowCollector = GetShaderTagID("SHADOWCOLLECTOR");
        const int32_t lightmapRGBM = GetShaderTagID("VertexLMRGBM");
        // The index advances inside the body, because erasing a pass brings the next one into the
        // same slot.
        for (uint32_t i = 0; i < m_Passes.size();)
        {
            Pass* pass = m_Passes[i];
            if (pass->IsSupported(defaults))
            {
                ++i;
                continue;
            }
            const int32_t mode = pass->GetTag(lightModeTag);
            // An unsupported shadow pass does not rule out the subshader. It stays in the list, so
            // the passes behind it keep their indexes.
            if (mode != -1 && (mode == shadowCaster || mode == shadowCollector))
            {
                --m_ValidPassCount;
                ++i;
            }
            else if (mode != -1 && mode == lightmapRGBM)
            {
                // The list's reference has to be given up by hand, since erasing only drops the
                // pointer.
                pass->Release();
                m_Passes.erase(m_Passes.begin() + i);
                --m_ValidPassCount;
            }
            else
                return false;
        }
        return true;
    }

    // Derives everything that depends on pass light modes and subshader tags. In the path mask,
    // bit 0 stands for vertex, bit 1 for lightmapped vertex, bit 2 for forward and bit 3 for
    // prepass, matching the path index that ChooseActiveSubShader shifts by.
    void SubShader::EvaluateTags()
    {
        m_RenderPathMask = 0;
        m_ForwardAddShadows = false;
        m_HasForwardAddPass = false;
        bool hasAlways = false;
        const int32_t shadowSupport = GetShaderTagID("SHADOWSUPPORT");
        for (Pass* pass : m_Passes)
        {
            switch (pass->CalculateLightMode())
            {
                case kLightModeVertex: m_RenderPathMask |= 1; break;
                case kLightModeVertexLM:
                case kLightModeVertexLMRGBM: m_RenderPathMask |= 2; break;
                case kLightModePrePassBase:
                case kLightModePrePassFinal: m_RenderPathMask |= 8; break;
                case kLightModeForwardBase: m_RenderPathMask |= 4; break;
                // An additive pass adds no render path by itself; it is only noted, together with
                // whether any such pass wants shadows.
                case kLightModeForwardAdd:
                    m_HasForwardAddPass = true;
                    m_ForwardAddShadows = m_ForwardAddShadows || pass->GetState().UsesShadowKeywords() || pass->GetTag(shadowSupport) != -1;
                    break;
                case kLightModeAlways: hasAlways = true; break;
                default: break;
            }
        }
        // With no path-specific pass, an "always" pass makes the subshader usable for vertex and
        // forward: 5 is bit 0 plus bit 2.
        if (m_RenderPathMask == 0 && hasAlways)
            m_RenderPathMask = 5;
        m_ShadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
        m_ShadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
        if (RuntimeShaderDetail::TagIsTrue(m_Tags, "ForceNoShadowCasting"))
            m_CastsShadows = false;
        // -1 means no queue of its own, and GetRenderQueue then answers with the shader's queue.
        m_OwnRenderQueue = -1;
        int queue = 0;
        if (RuntimeShaderDetail::ParseQueueTag(m_Tags, queue))
            m_OwnRenderQueue = queue;
    }

    // Returns the index of the first match or -1. The index is valid for GetPass until the pass
    // list changes.
    int SubShader::FindPassWithLightMode(int mode) const
    {
        const int32_t lightModeTag = GetShaderTagID("LIGHTMODE");
        const int32_t wanted = GetShaderTagID(GetLightModeName(mode));
        for (int i = 0; i < m_ValidPassCount && i < (int)m_Passes.size(); ++i)
        {
            if (m_Passes[i]->GetTag(lightModeTag) == wanted)
                return i;
        }
        return -1;
    }

    void SubShader::FindPassesByName(const core::string& name, dynamic_array<Pass*>& out) const
    {
        for (Pass* pass : m_Passes)
        {
            if (pass->GetName() == name)
            {
                // Each pass handed out carries a reference that the caller has to release.
                pass->Retain();
                out.push_back(pass);
            }
        }
    }

    // The mask is the union of what the passes need, so one set of channels serves the whole
    // subshader.
    uint32_t SubShader::ComputeChannelMask(const PropertySheet* sheet)
    {
        m_ChannelMask = 0;
        for (Pass* pass : m_Passes)
            m_ChannelMask |= pass->PrepareChannels(sheet);
        return m_ChannelMask;
    }

    void SubShader::ReleaseResources()
    {
        for (Pass* pass : m_Passes)
            pass->ReleaseGpuResources();
    }

    RuntimeShader::RuntimeShader()
        : m_SubShaders(kMemShader)
        , m_BestForPath{ -1, -1, -1, -1 }
        , m_ActiveSubShader(0)
        , m_RenderQueue(kDefaultRenderQueue)
        , m_MaximumLOD(-1)
        , m_IgnoreProjector(false)
        , m_StatePropertyNames(kMemShader)
        , m_DefaultProperties(nullptr)
        , m_Dependencies(kMemShader)
    {
    }

    RuntimeShader::~RuntimeShader()
    {
        if (m_DefaultProperties != nullptr)
            m_DefaultProperties->Release();
        for (SubShader* sub : m_SubShaders)
            DUROZ_DELETE(sub, kMemShader);
    }

    // Takes over the caller's reference to the new sheet, which the destructor or the next call
    // releases. Null is allowed and means no defaults.
    void RuntimeShader::SetDefaultProperties(PropertySheet* sheet)
    {
        if (m_DefaultProperties != nullptr)
            m_DefaultProperties->Release();
        m_DefaultProperties = sheet;
    }

    // Picks the best subshader for each render path, the active one, and from its tags the queue
    // and projector setting. Must run again whenever subshaders, their tags or the LOD limit
    // change.
    void RuntimeShader::ChooseActiveSubShader()
    {
        // The path masks tested below come from this step, and fresh fallback clones have none
        // yet.
        for (SubShader* sub : m_SubShaders)
            sub->EvaluateTags();
        // -1 means the shader sets no limit of its own, so the global one applies.
        const int limit = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
        int active = -1;
        for (int path = 0; path < kRenderPathCount; ++path)
        {
            m_BestForPath[path] = -1;
            for (int i = 0; i < (int)m_SubShaders.size(); ++i)
            {
                const SubShader& sub = *m_SubShaders[i];
                if (sub.GetLOD() > limit)
                    continue;
                // The active subshader is the first within the LOD limit, whatever paths it
                // supports.
                if (active == -1)
                    active = i;
                if ((sub.GetRenderPathMask() & (1 << path)) != 0)
                {
                    m_BestForPath[path] = i;
                    break;
                }
            }
        }
        // Forward and prepass are given up when a lower path is served by an earlier subshader, as
        // earlier ones have priority. With best indexes { 0, -1, 1, -1 }, forward at 1 loses to
        // vertex at 0 and becomes -1. If both name the same subshader, both stay.
        for (int path = 2; path < kRenderPathCount; ++path)
        {
            if (m_BestForPath[path] == -1)
                continue;
            for (int k = 0; k < path; ++k)
            {
                if (m_BestForPath[k] != -1 && m_BestForPath[k] < m_BestForPath[path])
                {
                    m_BestForPath[path] = -1;
                    break;
                }
            }
        }
        // If the limit excludes everything, the first subshader is used anyway. The list may be
        // empty, hence the range check below.
        m_ActiveSubShader = active == -1 ? 0 : active;
        m_RenderQueue = kDefaultRenderQueue;
        m_IgnoreProjector = false;
        if (m_ActiveSubShader < (int)m_SubShaders.size())
        {
            const ShaderTagMap& tags = m_SubShaders[m_ActiveSubShader]->GetTags();
            int queue = 0;
            if (RuntimeShaderDetail::ParseQueueTag(tags, queue))
                m_RenderQueue = queue;
            m_IgnoreProjector = RuntimeShaderDetail::TagIsTrue(tags, "IGNOREPROJECTOR");
        }
    }

    // An unchanged limit returns early and skips the new choice, so a change to the global limit
    // is not picked up this way.
    void RuntimeShader::SetMaximumLOD(int lod)
    {
        if (lod == m_MaximumLOD)
            return;
        m_MaximumLOD = lod;
        ChooseActiveSubShader();
    }

    int32_t RuntimeShader::GetTag(int32_t tag, bool activeOnly) const
    {
        if (activeOnly)
            return m_ActiveSubShader < (int)m_SubShaders.size() ? m_SubShaders[m_ActiveSubShader]->GetTag(tag) : -1;
        // Without activeOnly the first subshader that has the tag answers, whether or not its LOD
        // is allowed.
        for (const SubShader* sub : m_SubShaders)
        {
            const int32_t value = sub->GetTag(tag);
            if (value != -1)
                return value;
        }
        return -1;
    }

    // Asking for the value -1 finds the first subshader that lacks the tag.
    int RuntimeShader::FindSubShaderWithTag(int32_t tag, int32_t value) const
    {
        for (int i = 0; i < (int)m_SubShaders.size(); ++i)
        {
            if (m_SubShaders[i]->GetTag(tag) == value)
                return i;
        }
        return -1;
    }

    int RuntimeShader::GetRenderQueue(int subShader) const
    {
        if (subShader >= 0 && subShader < (int)m_SubShaders.size() && m_SubShaders[subShader]->GetOwnRenderQueue() != -1)
            return m_SubShaders[subShader]->GetOwnRenderQueue();
        return m_RenderQueue;
    }

    // Searches every subshader in order, not just the active one. The pass is returned without an
    // added reference, so a caller that keeps it must retain it.
    Pass* RuntimeShader::FindPassWithLightMode(int mode) const
    {
        for (const SubShader* sub : m_SubShaders)
        {
            const int i = sub->FindPassWithLightMode(mode);
            if (i != -1)
                return sub->GetPass(i);
        }
        return nullptr;
    }

    Pass* RuntimeShader::GetActivePass(int i) const
    {
        if (m_ActiveSubShader < 0 || m_ActiveSubShader >= (int)m_SubShaders.size())
            return nullptr;
        const SubShader& sub = *m_SubShaders[m_ActiveSubShader];
        return i >= 0 && i < sub.GetPassCount() ? sub.GetPass(i) : nullptr;
    }

    // The result is a new sheet owned by the caller; changing it leaves the shader's defaults
    // alone.
    PropertySheet* RuntimeShader::CreatePropertySheet() const
    {
        return m_DefaultProperties != nullptr ? DUROZ_NEW(PropertySheet, kMemShader)(*m_DefaultProperties) : DUROZ_NEW(PropertySheet, kMemShader)();
    }

    // Clones go to the end of the list, so the shader's own subshaders keep priority. Cloning is
    // needed because each shader deletes its subshaders and validation may remove passes from
    // them.
    void RuntimeShader::LinkFallback(const ShaderDependencies* dependencies, bool baked)
    {
        if (m_FallbackName.empty())
            return;
        const ShaderLookup& lookup = GetShaderLookup();
        Shader* shader = lookup.findShaderForParse != nullptr ? lookup.findShaderForParse(m_FallbackName.c_str(), dependencies, baked) : nullptr;
        if (shader == nullptr)
        {
            PrintToConsole("Shader '%s': fallback shader '%s' not found\n", CurrentShaderName(), m_FallbackName.c_str());
            return;
        }
        const RuntimeShader* fallback = lookup.getRuntimeShader != nullptr ? lookup.getRuntimeShader(shader) : nullptr;
        // A shader naming itself as fallback must stop here, or the loop below would append to the
        // list it is walking.
        if (fallback == nullptr || fallback == this)
            return;
        for (const SubShader* sub : fallback->m_SubShaders)
            m_SubShaders.push_back(sub->Clone());
    }

    // A missing dependency is only logged, whereas an unsupported subshader is deleted. The list
    // can end up empty.
    void RuntimeShader::CheckDependenciesAndValidate(const ShaderDependencies* dependencies, bool baked)
    {
        const ShaderLookup& lookup = GetShaderLookup();
        for (const std::pair<core::string, core::string>& dependency : m_Dependencies)
        {
            Shader* shader = lookup.findShaderForParse != nullptr ? lookup.findShaderForParse(dependency.second.c_str(), dependencies, baked) : nullptr;
            if (shader == nullptr)
                PrintToConsole("Shader '%s': dependency '%s' shader '%s' not found\n", CurrentShaderName(), dependency.first.c_str(),
                               dependency.second.c_str());
        }
        // Walking backwards keeps the indexes of the entries still to be checked valid after an
        // erase.
        for (int i = (int)m_SubShaders.size() - 1; i >= 0; --i)
        {
            if (!m_SubShaders[i]->RemoveUnsupportedPasses(m_DefaultProperties))
            {
                DUROZ_DELETE(m_SubShaders[i], kMemShader);
                m_SubShaders.erase(m_SubShaders.begin() + i);
            }
        }
        // Runs after the removal so that only surviving subshaders contribute channels and state
        // property names.
        for (SubShader* sub : m_SubShaders)
        {
            sub->ComputeChannelMask(m_DefaultProperties);
            for (int p = 0; p < sub->GetValidPassCount() && p < sub->GetPassCount(); ++p)
            {
                if (m_DefaultProperties != nullptr)
                    sub->GetPass(p)->GetState().CollectStatePropertyReferences(*m_DefaultProperties, m_StatePropertyNames);
            }
        }
    }

    // Creates the state objects for one key ahead of use, in all subshaders and not just the
    // active one.
    void RuntimeShader::PrepareStateForKey(uint32_t key, const PropertySheet* sheet)
    {
        for (SubShader* sub : m_SubShaders)
        {
            for (int p = 0; p < sub->GetValidPassCount() && p < sub->GetPassCount(); ++p)
                sub->GetPass(p)->GetState().GetOrCreateStateObjects(key, sheet);
        }
    }

    // Passes cloned from a fallback are shared, so this also reaches Pass objects that the
    // fallback shader may still hold.
    void RuntimeShader::ReleaseGpuResources()
    {
        for (SubShader* sub : m_SubShaders)
            sub->ReleaseResources();
    }
}
