/*
 * Turns shader source text into a runtime shader and keeps it usable through loading, reloading,
 * failure and shutdown. Text reaches Parse from AwakeFromLoad, SetScript, ParseIfNeeded or
 * ReloadAllShaders, and PostLoad then chooses the sub-shader and caches the shadow passes. A
 * shader that cannot be built borrows one shared error runtime shader, which is recognised by
 * comparing pointers and is freed by CleanupShaderStatics, not by its borrowers. References to
 * other shaders go through FindShaderForParse, which may parse those in turn and therefore saves
 * and restores the current shader name.
 */
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/ShaderHooks.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Parser/ShaderCreation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLookup.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Shader)

namespace ShaderAssetDetail
{
    // Cached by GetErrorShader without owning it; the destructor clears it when that asset goes
    // away.
    Shader* s_ErrorShader = nullptr;
    // The filled built-in table had no loadable error shader: asked once, reported once.
    bool s_ErrorShaderMissing = false;
    // Shared by the shaders that failed to build. Code that deletes or releases a runtime shader
    // must compare with this pointer first, or it would pull the object from under the other
    // borrowers.
    ShaderLab::RuntimeShader* s_ErrorRuntimeShader = nullptr;
    // Holds instance IDs rather than pointers, since a queued shader may be destroyed before
    // ProcessBrokenShaders gets to it.
    dynamic_array<int32_t> s_BrokenShaders(kMemShader);

    // Built-in shader names that were renamed: old name, new name.
    const char* const kShaderRenames[][2] = {
        { " VertexLit", "VertexLit" },
        { " Diffuse", "Diffuse" },
        { " Glossy", "Specular" },
        { " Bumped", "Bumped Diffuse" },
        { " BumpedSpecular", "Bumped Specular" },
        { "ParallaxBump/Diffuse", "Parallax Diffuse" },
        { "ParallaxBump/Specular", "Parallax Specular" },
        { "Alpha/VertexLit", "Transparent/VertexLit" },
        { "Alpha/Diffuse", "Transparent/Diffuse" },
        { "Alpha/Glossy", "Transparent/Specular" },
        { "Alpha/Bumped", "Transparent/Bumped Diffuse" },
        { "Alpha/BumpedSpecular", "Transparent/Bumped Specular" },
        { "ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse" },
        { "ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular" },
        { "Reflective/Glossy", "Reflective/Specular" },
        { "Reflective/Bumped", "Reflective/Bumped Diffuse" },
        { "Reflective/BumpedSpecular", "Reflective/Bumped Specular" },
        { "ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse" },
        { "ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular" },
        { "Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular" },
        { "Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse" },
        { "Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular" },
        { "Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit" },
        { "Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse" },
        { "Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular" },
        { "Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse" },
        { "Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular" },
        { "Diffuse Fast", "Legacy Shaders/Diffuse Fast" },
        { "Self-Illumin/Glossy", "Self-Illumin/Specular" },
        { "Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse" },
        { "Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular" },
        { "ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse" },
        { "ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular" },
        { " DiffuseDetail", "Diffuse Detail" },
        { " Diffuse (fast)", "Legacy Shaders/Diffuse Fast" },
        { " Decal", "Decal" },
        { "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse" },
    };

    Shader* LookupFindShaderForParse(const char* name, const ShaderLab::ShaderDependencies* dependencies, bool baked)
    {
        // The list is the mutable one of the shader being parsed.
        return Shader::FindShaderForParse(name, const_cast<ShaderLab::ShaderDependencies*>(dependencies), baked);
    }
    ShaderLab::RuntimeShader* LookupRuntimeShader(Shader* shader) { return shader != nullptr ? shader->GetRuntimeShader() : nullptr; }
    ShaderLab::RuntimeShader* LookupErrorRuntimeShader() { return s_ErrorRuntimeShader; }

    void ReloadShadersHook(int flags)
    {
        if (flags & kReloadShaders)
            ReloadAllShaders();
    }

    void LoadedShaders(dynamic_array<Object*>& out)
    {
        FindObjectsOfType(kClassID_Shader, &out, false);
    }

    template<class Action>
    void ForEachLoadedMaterial(Action action)
    {
        dynamic_array<Object*> materials(kMemTempAlloc);
        FindObjectsOfType(kClassID_Material, &materials, false);
        for (Object* object : materials)
            action(*static_cast<Duroz::Material*>(object));
    }
}

using namespace ShaderAssetDetail;

// Draws plain opaque magenta, colour (1, 0, 1, 1), without fog. The GLES3 text declares its own
// output because gl_FragData is gone in that language version, and its #version follows the marker
// with no line break because the directive has to stand on the first line of the source.
const char* const kBuiltinErrorShaderText =
    "Shader \"Hidden/InternalErrorShader\" {\n"
    "SubShader {\n"
    " Pass {\n"
    "  Fog { Mode Off }\n"
    "  Program \"vp\" {\n"
    "   SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "void main ()\n"
    "{\n"
    "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main ()\n"
    "{\n"
    "  gl_FragData[0] = vec4(1.0, 0.0, 1.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "\" }\n"
    "   SubProgram \"gles3 \" { \"!!GLES3#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "void main ()\n"
    "{\n"
    "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out mediump vec4 _glesFragData;\n"
    "void main ()\n"
    "{\n"
    "  _glesFragData = vec4(1.0, 0.0, 1.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "\" }\n"
    "  }\n"
    " }\n"
    "}\n"
    "}\n";

// Compares exactly, including case and the leading space of names such as " Diffuse". It takes a
// single step, so a row must hold the final name: " Glossy" gives "Specular", and the result is
// not looked up again.
const char* FindRenamedShaderName(const char* name)
{
    for (const auto& row : kShaderRenames)
    {
        if (strcmp(row[0], name) == 0)
            return row[1];
    }
    return nullptr;
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The list is transferred before the baked flag, and reading and writing must keep the same
    // order.
    transfer.Transfer(m_Dependencies.list, "m_Dependencies");
    if (transfer.IsWriting())
    {
        // Written shaders are always baked: the player resolves references only through the list.
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
    {
        TRANSFER(m_ShaderIsBaked);
    }
    // The flag before this is a bool, so the stream is padded before whatever follows.
    transfer.Align();
}

DUROZ_IMPLEMENT_SERIALIZE(Shader)

Shader::Shader(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_RuntimeShader(nullptr)
    , m_ShadowCasterPass(nullptr)
    , m_ShadowCollectorPass(nullptr)
    , m_ShaderIsBaked(false)
    , m_NeedsParse(false)
{
    if (s_ErrorRuntimeShader == nullptr)
        ShaderLab::InitGlobalState();
    // A new shader starts on the shared error one, so it has something to draw before its text is
    // parsed. The pointer may still be null here, which PostLoad handles.
    m_RuntimeShader = s_ErrorRuntimeShader;
    // Off the main thread this step is left out; AwakeFromLoad runs it later.
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

Shader::~Shader()
{
    DestroyOwnRuntimeShader();
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
}

// Connects this class to the shader creation code: name lookup during parsing, access to runtime
// shaders, and the queue for broken ones. CleanupClass undoes it.
void Shader::InitializeClass()
{
    ShaderLab::ShaderLookup lookup = { LookupFindShaderForParse, LookupRuntimeShader, LookupErrorRuntimeShader, QueueBrokenShader };
    ShaderLab::SetShaderLookup(lookup);
    GetShaderHooks().processPendingResets = ProcessBrokenShaders;
    // Idempotent: tests install the lookup again after suites that replace it.
    RemoveGraphicsResourceReloadHook(ReloadShadersHook);
    AddGraphicsResourceReloadHook(ReloadShadersHook);
}

void Shader::CleanupClass()
{
    RemoveGraphicsResourceReloadHook(ReloadShadersHook);
    // Cleared only while it still points here, so a function installed by someone else stays in
    // place. The lookup below is treated the same way.
    if (GetShaderHooks().processPendingResets == ProcessBrokenShaders)
        GetShaderHooks().processPendingResets = nullptr;
    if (ShaderLab::GetShaderLookup().findShaderForParse == LookupFindShaderForParse)
        ShaderLab::SetShaderLookup(ShaderLab::ShaderLookup{ nullptr, nullptr, nullptr, nullptr });
}

// Deletes the runtime shader unless it is the shared one, and leaves null either way. The cached
// shadow passes are not touched although they may belong to the deleted object, so a caller that
// keeps the shader alive has to reset them.
void Shader::DestroyOwnRuntimeShader()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_ErrorRuntimeShader)
        DUROZ_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
}

void Shader::UseErrorRuntimeShader()
{
    DestroyOwnRuntimeShader();
    m_RuntimeShader = s_ErrorRuntimeShader;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

bool Shader::ReleaseBeforeDelete()
{
    // The shared error runtime shader keeps its GPU resources, since other shaders may still draw
    // with it.
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_ErrorRuntimeShader)
        m_RuntimeShader->ReleaseGpuResources();
    return true;
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Parse(m_Script.c_str(), m_Script.size());
    PostLoad();
}

// Postpones parsing. The null pointer and m_NeedsParse go together: until ParseIfNeeded or
// AwakeFromLoad runs, the methods here have to cope with having no runtime shader.
void Shader::AwakeOnLoadingThread()
{
    if (m_RuntimeShader == s_ErrorRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParse = true;
    }
}

bool Shader::SetScript(const core::string& text, bool)
{
    m_Script = text;
    // Parse deletes the runtime shader these passes may belong to, so they are dropped beforehand.
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(m_Script.c_str(), m_Script.size());
    PostLoad();
    return IsSupported();
}

// Replaces the runtime shader with one built from text, or with the shared error one on failure.
// The level-of-detail choice and the shadow passes are not set here, so PostLoad has to follow.
void Shader::Parse(const char* text, size_t length)
{
    // Cleared before creation starts. If two shaders refer to each other, the lookup comes back to
    // this one, and ParseIfNeeded then returns at once instead of recursing without end.
    m_NeedsParse = false;
    DestroyOwnRuntimeShader();

    ShaderErrors errors;
    ShaderLab::ParserShader* parsed = nullptr;
    // Creation can call back into FindShaderForParse, which in an unbaked shader adds the shaders
    // it finds to m_Dependencies.
    ShaderLab::RuntimeShader* created = ShaderLab::CreateShaderFromSource(text, length, &m_Dependencies, m_ShaderIsBaked, &parsed, errors,
                                                                         (int)GetGfxDevice().GetRenderer(), this);
    // The parse tree belongs to this method and is freed whether or not a runtime shader came out
    // of it.
    if (parsed != nullptr)
        DUROZ_DELETE(parsed, kMemShader);

    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // The name is picked up from the current shader name that creation leaves behind. It is read
    // before the failure checks so that the messages below can use it.
    const char* current = CurrentShaderName();
    m_ShaderName = current != nullptr ? current : "";

    if (created == nullptr)
    {
        // A shader made without text has nothing to report.
        if (length == 0)
        {
            m_RuntimeShader = s_ErrorRuntimeShader;
            return;
        }
        PrintToConsole("WARNING: Shader ");
        PrintToConsole("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        m_RuntimeShader = s_ErrorRuntimeShader;
        return;
    }
    // The text was accepted but no sub-shader is left to draw with. Such a result is deleted and
    // handled as a failure.
    if (created->GetSubShaderCount() == 0)
    {
        PrintToConsole("ERROR: Shader ");
        PrintToConsole("%s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
        char message[255];
        // snprintf cuts a long name to fit and still ends the string with a zero.
        snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        ErrorStringObject(message, GetInstanceID());
        DUROZ_DELETE(created, kMemShader);
        m_RuntimeShader = s_ErrorRuntimeShader;
        return;
    }
    m_RuntimeShader = created;
}

// Refreshes what is derived from m_RuntimeShader, so it belongs after every replacement of that
// pointer. With no runtime shader it clears the cached passes, which could otherwise point into a
// deleted one.
void Shader::PostLoad()
{
    if (m_RuntimeShader == nullptr)
    {
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        return;
    }
    m_RuntimeShader->ChooseActiveSubShader();
    m_ShadowCasterPass = m_RuntimeShader->FindPassWithLightMode(ShaderLab::kLightModeShadowCaster);
    m_ShadowCollectorPass = m_RuntimeShader->FindPassWithLightMode(ShaderLab::kLightModeShadowCollector);
}

bool Shader::IsSupported() const
{
    // This compares pointers and nothing more, so running on the shared error runtime shader is
    // what counts as unsupported.
    return m_RuntimeShader != s_ErrorRuntimeShader;
}

void Shader::ParseIfNeeded()
{
    if (!m_NeedsParse)
        return;
    const char* current = CurrentShaderName();
    // Copied into a string, because parsing sets a new current name and the outer shader still
    // needs its own afterwards. A null name is restored as an empty one.
    core::string saved = current != nullptr ? current : "";
    Parse(m_Script.c_str(), m_Script.size());
    PostLoad();
    SetCurrentShaderName(saved.c_str());
}

// Picks the caster for one sub-shader, in order: null if it casts no shadows, its own caster pass,
// then the pass cached by PostLoad. An index out of range goes straight to the cached pass.
ShaderLab::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex) const
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return m_ShadowCasterPass;
    const ShaderLab::SubShader& sub = m_RuntimeShader->GetSubShader(subShaderIndex);
    // Tested before the pass index, since a sub-shader with casting turned off may still contain a
    // caster pass.
    if (!sub.CastsShadows())
        return nullptr;
    if (sub.GetShadowCasterPass() >= 0)
        return sub.GetPass(sub.GetShadowCasterPass());
    return m_ShadowCasterPass;
}

// Works like the caster lookup but without the CastsShadows test, so a sub-shader that casts
// nothing can still collect shadows.
ShaderLab::Pass* Shader::GetShadowCollectorPassToUse(int subShaderIndex) const
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return m_ShadowCollectorPass;
    const ShaderLab::SubShader& sub = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (sub.GetShadowCollectorPass() >= 0)
        return sub.GetPass(sub.GetShadowCollectorPass());
    return m_ShadowCollectorPass;
}

int Shader::GetActiveSubShaderIndex() const
{
    // Returns 0 when there is no runtime shader, unlike FindSubShaderWithTag, which returns -1. A
    // 0 is therefore no proof that a sub-shader exists.
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

int Shader::FindSubShaderWithTag(int32_t tag, int32_t value) const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->FindSubShaderWithTag(tag, value) : -1;
}

// Returns null for a bad sub-shader or pass index. Both checks are needed because GetSubShader and
// GetPass index their arrays directly.
const VertexChannelBindings* Shader::ApplyPass(int subShaderIndex, int passIndex, uint32_t stateKey, const ShaderLab::PropertySheet* sheet)
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    ShaderLab::SubShader& sub = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= sub.GetPassCount())
        return nullptr;
    return sub.GetPass(passIndex)->ApplyPass(stateKey, sheet, this);
}

ShaderLab::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->CreatePropertySheet() : nullptr;
}

// Resolves in two steps: the dependency name gives a shader name, and that name is looked up as
// during parsing. The first pair with a matching name decides, even if its shader is not found. In
// an unbaked shader the result is also added to m_Dependencies.
Shader* Shader::GetDependency(const core::string& name)
{
    if (name.empty() || m_RuntimeShader == nullptr)
        return nullptr;
    for (const auto& dependency : m_RuntimeShader->GetDependencies())
    {
        if (dependency.first == name)
            return FindShaderForParse(dependency.second.c_str(), &m_Dependencies, m_ShaderIsBaked);
    }
    return nullptr;
}

// Finds a shader by name and makes sure it is parsed. A baked shader searches nothing but its
// stored dependency list, while an unbaked one asks the ScriptMapper and records what it finds,
// which builds the list that is later written out.
Shader* Shader::FindShaderForParse(const char* name, ShaderLab::ShaderDependencies* dependencies, bool baked)
{
    if (name == nullptr)
        return nullptr;
    const char* current = CurrentShaderName();
    // Candidates parsed below change the current name, and Parse of the outer shader reads that
    // name when creation ends.
    core::string saved = current != nullptr ? current : "";

    Shader* found = nullptr;
    if (baked)
    {
        // Needed in this branch alone, because ScriptMapper::FindShader tries the new name by
        // itself. A search for "Alpha/Diffuse" thus also accepts a candidate called
        // "Transparent/Diffuse".
        const char* renamed = FindRenamedShaderName(name);
        if (dependencies != nullptr)
        {
            for (size_t i = 0; i < dependencies->list.size() && found == nullptr; i++)
            {
                Shader* candidate = dependencies->list[i];
                if (candidate == nullptr)
                    continue;
                // A shader's name comes out of its text, so a candidate has to be parsed before
                // the names can be compared.
                candidate->ParseIfNeeded();
                const core::string& candidateName = candidate->GetShaderName();
                if (candidateName == name || (renamed != nullptr && candidateName == renamed))
                    found = candidate;
            }
        }
    }
    else
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        if (mapper != nullptr)
            found = mapper->FindShader(name);
    }

    SetCurrentShaderName(saved.c_str());

    if (found != nullptr)
    {
        found->ParseIfNeeded();
        // Adds the shader once, compared by instance ID, so repeated references to it do not
        // lengthen the list.
        if (!baked && dependencies != nullptr)
        {
            PPtr<Shader> reference(found);
            const int id = found->GetInstanceID();
            bool present = false;
            for (const PPtr<Shader>& entry : dependencies->list)
                present = present || entry.GetInstanceID() == id;
            if (!present)
                dependencies->list.push_back(reference);
        }
    }
    return found;
}

int Shader::GetMaximumLOD() const
{
    // -1 is also the value for "no limit of its own", so callers need no special case.
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetMaximumLOD() : -1;
}

void Shader::SetMaximumLOD(int lod)
{
    if (m_RuntimeShader != nullptr)
        m_RuntimeShader->SetMaximumLOD(lod);
}

int Shader::GetGlobalMaximumLOD()
{
    return ShaderLab::GetGlobalMaximumLOD();
}

// Re-chooses the sub-shader of each loaded shader, as the limit takes part in that choice. Setting
// the same value again returns early and saves the walk over the shaders.
void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == ShaderLab::GetGlobalMaximumLOD())
        return;
    ShaderLab::SetGlobalMaximumLOD(lod);
    dynamic_array<Object*> shaders(kMemTempAlloc);
    LoadedShaders(shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Null while a parse is pending; such a shader picks up the new limit when PostLoad runs.
        if (shader->m_RuntimeShader != nullptr)
            shader->m_RuntimeShader->ChooseActiveSubShader();
    }
}

ShaderLab::RuntimeShader* Shader::GetErrorRuntimeShader()
{
    return s_ErrorRuntimeShader;
}

// Loads the error shader on first use and makes its runtime shader the shared one. Returns null
// while it is unavailable, and callers must be ready for that.
Shader* GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    if (s_ErrorShaderMissing)
        return nullptr;
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    Shader* shader = table.GetResource<Shader>("Internal-ErrorShader.shader");
    if (shader == nullptr)
    {
        // Remembered as missing only once the table is filled. Before that the failure may be
        // temporary, so the next call searches again.
        s_ErrorShaderMissing = table.IsFilled();
        return nullptr;
    }
    s_ErrorShader = shader;
    // From here on DestroyOwnRuntimeShader leaves this object alone, even when called for the
    // error shader itself, so it can outlive the asset it came from.
    s_ErrorRuntimeShader = shader->m_RuntimeShader;
    return shader;
}

// Just notes the shader; the switch to the error shader waits for ProcessBrokenShaders. That way a
// runtime shader is not deleted while a caller may still be using one of its passes.
void QueueBrokenShader(Shader* shader)
{
    if (shader != nullptr)
        s_BrokenShaders.push_back(shader->GetInstanceID());
}

void ProcessBrokenShaders()
{
    if (s_BrokenShaders.empty())
        return;
    for (int32_t id : s_BrokenShaders)
    {
        Object* object = FindObjectByInstanceID(id);
        Shader* shader = object != nullptr && object->IsDerivedFrom(kClassID_Shader) ? static_cast<Shader*>(object) : nullptr;
        // Skips shaders that are gone or already switched. An ID queued twice is therefore
        // harmless: the first entry switches the shader and the second finds it on the shared one.
        if (shader == nullptr || shader->m_RuntimeShader == s_ErrorRuntimeShader)
            continue;
        shader->UseErrorRuntimeShader();
    }
    s_BrokenShaders.clear();
    // Materials may have cached passes of the runtime shaders deleted above.
    ForEachLoadedMaterial([](Duroz::Material& material) { material.ClearPassCache(); });
}

// Rebuilds the loaded shaders in two rounds. The old runtime shaders are all dropped first, so
// that a shader parsed early in the second round cannot pick up an outdated one from a shader it
// refers to.
void ReloadAllShaders()
{
    dynamic_array<Object*> shaders(kMemTempAlloc);
    LoadedShaders(shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader->m_RuntimeShader != s_ErrorRuntimeShader)
        {
            shader->DestroyOwnRuntimeShader();
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCollectorPass = nullptr;
            // Lets FindShaderForParse parse this shader on demand if another one needs it before
            // its turn in the second loop.
            shader->m_NeedsParse = true;
        }
    }
    // Comes between the loops, so cached passes are gone before any new runtime shader is built.
    ForEachLoadedMaterial([](Duroz::Material& material) { material.ClearPassCache(); });
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Its runtime shader is the shared one that others point to. Parsing it would give this
        // asset a new object while s_ErrorRuntimeShader kept naming the old one.
        if (shader == s_ErrorShader)
            continue;
        shader->Parse(shader->m_Script.c_str(), shader->m_Script.size());
        shader->PostLoad();
    }
    // Runs last, when the shaders have their final runtime shaders again.
    ForEachLoadedMaterial([](Duroz::Material& material) { material.RecomputeStateKeys(); });
}

// Releases the shared error runtime shader and resets the statics of this file, so that a later
// GetErrorShader starts afresh.
void CleanupShaderStatics()
{
    if (s_ErrorRuntimeShader != nullptr)
    {
        // Shaders that outlive this must not reach the shared one through their own pointer.
        dynamic_array<Object*> shaders(kMemTempAlloc);
        LoadedShaders(shaders);
        for (Object* object : shaders)
        {
            Shader* shader = static_cast<Shader*>(object);
            // Once s_ErrorRuntimeShader is null, a pointer left here would look like the shader's
            // own, and DestroyOwnRuntimeShader would delete the object a second time.
            if (shader->m_RuntimeShader == s_ErrorRuntimeShader)
                shader->m_RuntimeShader = nullptr;
        }
        DUROZ_DELETE(s_ErrorRuntimeShader, kMemShader);
    }
    if (s_ErrorShader != nullptr)
    {
        // The loop above resets just the runtime pointer. The error shader's cached shadow passes
        // are dropped here too, since they could belong to the object just deleted.
        s_ErrorShader->m_RuntimeShader = nullptr;
        s_ErrorShader->m_ShadowCasterPass = nullptr;
        s_ErrorShader->m_ShadowCollectorPass = nullptr;
    }
    s_ErrorRuntimeShader = nullptr;
    s_ErrorShader = nullptr;
    s_ErrorShaderMissing = false;
    s_BrokenShaders.clear();
    ShaderLab::ForgetGrabTextures();
    ShaderLab::CleanupGlobalState();
}
