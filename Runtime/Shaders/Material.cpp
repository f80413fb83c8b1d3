/*
 * Keeps a material's values in two places: saved properties, which are serialized, and a property
 * sheet made by the shader's runtime form, which the pass methods hand to the shader. Building a
 * sheet first adds the shader's missing defaults to the saved side and then writes the saved
 * values over the sheet. Setters update an existing saved entry, then the sheet, and then most of
 * them recompute the hashes that depend on the property. Applying a pass adds the material's
 * keywords to the global set for that one call. Shaders and textures are held by instance ID and
 * resolved when needed.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <set>
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Objects/CreateObjectFromCode.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/ShaderHooks.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/ColorSpaceConversion.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Texture.h"

// A saved property name is stored as its text and interned again when read.
template<>
struct SerializeTraits<ShaderLab::FastPropertyName>
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    static void Transfer(ShaderLab::FastPropertyName& data, TransferFunction& transfer)
    {
        core::string name;
        if (transfer.IsWriting())
            name = data.GetName();
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
            data.Init(name.c_str());
    }
    enum
    {
        // Zero because the value in memory is an interned index, which has to go through Transfer
        // to become text.
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

namespace MaterialDetail
{
    // Type-tree meta flag of the two-float vectors of a saved texture.
    const int kMaterialVectorMetaFlag = 0x200000;
    // Put on the materials this code makes for itself, the fallback one and the built-in diffuse
    // one.
    const int kMaterialBuiltinHideFlags = 13;

    const char* const kMaterialEditModeInstanceMessage =
        "Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. You most likely want to use renderer.sharedMaterial instead.";

    // Instance IDs rather than pointers, so that a cached material destroyed elsewhere is noticed
    // at the next lookup and made anew. Zero means that none has been made yet.
    int s_BuiltinDiffuseMaterialID = 0;
    int s_FallbackMaterialID = 0;

    template<class T>
    PPtr<T> MaterialReferenceTo(const Object* object)
    {
        // A null object gives an empty reference instead of being asked for its ID.
        return object != nullptr ? PPtr<T>::FromInstanceID(object->GetInstanceID()) : PPtr<T>();
    }

    // Resolves a copy, so that the stored reference keeps its instance ID: a pointer word would
    // outlive the object it points to.
    template<class T>
    T* MaterialResolve(const PPtr<T>& reference)
    {
        if (reference.GetInstanceID() == 0)
            return nullptr;
        PPtr<T> copy = reference;
        return copy.Resolve();
    }

    // Returns null for 0, for an ID whose object is gone and for an ID that belongs to another
    // kind of object. The class test has to come before the cast, since the ID alone does not
    // prove the type.
    Duroz::Material* MaterialFromID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = FindObjectByInstanceID(instanceID);
        return object != nullptr && object->IsDerivedFrom(kClassID_Material) ? static_cast<Duroz::Material*>(object) : nullptr;
    }

    // Plain vectors keep their numbers in either colour space, and colours keep theirs while the
    // space is not linear. ApplyToSheet, the colour setters and GetColor share this test, so that
    // they agree on which properties are converted.
    inline __attribute__((always_inline)) bool MaterialUsesLinearColors(const ShaderLab::PropertySheet& sheet, ShaderLab::FastPropertyName name)
    {
        return sheet.IsColorProperty(name) && GetActiveColorSpace() == kLinearColorSpace;
    }

    // What the sheet holds for a colour: linear in the linear colour space, alpha as it is.
    inline __attribute__((always_inline)) Vector4f MaterialSheetColor(const ShaderLab::PropertySheet& sheet, ShaderLab::FastPropertyName name, const ColorRGBAf& color)
    {
        if (!MaterialUsesLinearColors(sheet, name))
            return Vector4f(color.r, color.g, color.b, color.a);
        return Vector4f(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    }

    // The sheet's maps are keyed by the bare index, so a name is made from it directly, without a
    // detour through the text.
    ShaderLab::FastPropertyName MaterialNameOfIndex(int index)
    {
        ShaderLab::FastPropertyName name;
        name.index = index;
        return name;
    }

    // The list has to be in ascending order of index, since a binary search can miss entries in
    // any other order.
    bool MaterialListContains(const dynamic_array<int>& sorted, int name)
    {
        return std::binary_search(sorted.begin(), sorted.end(), name);
    }

    bool MaterialStateNamesContain(const dynamic_array<ShaderLab::FastPropertyName>& names, ShaderLab::FastPropertyName name)
    {
        // A handful of names in declaration order.
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Separate bits, so that one property can mark several keys: 5 stands for the shadow caster
    // key together with the state key.
    enum
    {
        kShadowCasterKeyUses = 1,
        kShadowCollectorKeyUses = 2,
        kStateKeyUses = 4
    };

    // Which of the keys that RecomputeStateKeysFor recomputes depend on the property; none
    // without a shader, a parsed shader or a sheet. Inline in both users: SetColor runs per draw.
    inline __attribute__((always_inline)) int MaterialKeysUsingProperty(const Shader* shader, const ShaderLab::PropertySheet* sheet,
                                                                        ShaderLab::FastPropertyName name)
    {
        // The runtime form is tested here because the state property names are read from it below.
        if (shader == nullptr || sheet == nullptr || shader->GetRuntimeShader() == nullptr)
            return 0;
        int keys = 0;
        ShaderLab::Pass* caster = shader->GetShadowCasterPass();
        if (caster != nullptr && MaterialListContains(caster->GetProgramPropertyNames().names, name.index))
            keys |= kShadowCasterKeyUses;
        ShaderLab::Pass* collector = shader->GetShadowCollectorPass();
        if (collector != nullptr && MaterialListContains(collector->GetProgramPropertyNames().names, name.index))
            keys |= kShadowCollectorKeyUses;
        if (MaterialStateNamesContain(shader->GetRuntimeShader()->GetStatePropertyNames(), name))
            keys |= kStateKeyUses;
        return keys;
    }

    // A plain function, so that CleanupClass can compare its address and tell whether the hook is
    // still this one.
    Object* MaterialDefaultDiffuseForHooks()
    {
        return Duroz::Material::GetBuiltinDiffuseMaterial();
    }

    // Puts the material's keywords on for one pass application and restores the global set.
    class MaterialKeywordBracket
    {
    public:
        // The member is initialised before the body runs, so it holds the global set as it was
        // without the material's keywords.
        explicit MaterialKeywordBracket(const ShaderKeywordSet& own)
            : m_Saved(g_ShaderKeywords)
        {
            g_ShaderKeywords |= own;
        }
        // The whole set is put back rather than the material's keywords switched off, because a
        // keyword that was already on globally has to stay on. With A and B on globally and a
        // material that has B and C, the pass sees A, B and C, and afterwards A and B remain.
        ~MaterialKeywordBracket() { g_ShaderKeywords = m_Saved; }
        // A copy would restore the global set a second time when it is destroyed.
        MaterialKeywordBracket(const MaterialKeywordBracket&) = delete;
        MaterialKeywordBracket& operator=(const MaterialKeywordBracket&) = delete;

    private:
        ShaderKeywordSet m_Saved;
    };
}

using namespace MaterialDetail;
using ShaderLab::FastPropertyName;
using ShaderLab::PropertySheet;

DUROZ_IMPLEMENT_OBJECT_CLASS(Material)

template<class TransferFunction>
void DurozTexEnv::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Texture);
    TRANSFER_WITH_META(m_Scale, kMaterialVectorMetaFlag);
    TRANSFER_WITH_META(m_Offset, kMaterialVectorMetaFlag);
}

template<class TransferFunction>
void DurozPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_TexEnvs);
    TRANSFER(m_Floats);
    TRANSFER(m_Colors);
}

// Fills gaps and leaves values already saved alone, so a material moved to another shader keeps
// its old entries beside the new ones. Returns true when at least one entry was added.
bool DurozPropertySheet::AddMissingShaderProperties(const PropertySheet& defaults)
{
    bool added = false;
    // Inserting into a map does nothing when the name is present, and second tells which happened.
    // With a saved 0.3 and a default of 0.5 the 0.3 stays and added does not change.
    for (const auto& entry : defaults.GetFloats())
        added |= m_Floats.insert(FloatMap::value_type(MaterialNameOfIndex(entry.first), entry.second)).second;

    // A texture's "_ST" and "_TexelSize" vectors are the texture's own, not colours.
    std::set<const float*> derived;
    // These vectors are told apart by address: a texture entry points at its own vectors, so the
    // loop below can compare pointers and needs no test on names.
    for (const auto& entry : defaults.GetTexEnvs())
    {
        derived.insert(entry.second.stVector);
        derived.insert(entry.second.texelSizeVector);
    }
    for (const auto& entry : defaults.GetVectors())
    {
        if (derived.count(entry.second.GetPtr()) != 0)
            continue;
        const Vector4f& v = entry.second;
        // Every remaining vector goes in as four numbers, so the colour map holds plain vectors as
        // well as colours.
        added |= m_Colors.insert(ColorMap::value_type(MaterialNameOfIndex(entry.first), ColorRGBAf(v.x, v.y, v.z, v.w))).second;
    }

    for (const auto& entry : defaults.GetTexEnvs())
    {
        const FastPropertyName name = MaterialNameOfIndex(entry.first);
        if (m_TexEnvs.count(name) != 0)
            continue;
        // The texture reference stays as constructed; just the scale and offset of the default are
        // taken over. Without a default environment those stay as constructed too.
        DurozTexEnv env;
        if (entry.second.texEnv != nullptr)
        {
            // The elements are in column-major order, so the scale is on the diagonal at 0 and 5
            // and the translation in the last column at 12 and 13. A matrix that doubles x and
            // shifts y by 0.25 has 2 and 1 in the first pair, 0 and 0.25 in the second.
            const Matrix4x4f& matrix = entry.second.texEnv->matrix;
            env.m_Scale.Set(matrix[0], matrix[5]);
            env.m_Offset.Set(matrix[12], matrix[13]);
        }
        m_TexEnvs.insert(TexEnvMap::value_type(name, env));
        added = true;
    }
    return added;
}

// Walks the names the sheet holds, not the saved ones. Saved values the current shader does not
// know stay in the maps without reaching the sheet, and a sheet property with no saved value keeps
// what the sheet gave it.
void DurozPropertySheet::ApplyToSheet(PropertySheet& sheet) const
{
    // Names first: the sheet's maps are written while these are read.
    dynamic_array<int> names(kMemTempAlloc);
    for (const auto& entry : sheet.GetFloats())
        names.push_back(entry.first);
    for (int index : names)
    {
        FloatMap::const_iterator saved = m_Floats.find(MaterialNameOfIndex(index));
        if (saved != m_Floats.end())
            sheet.SetFloat(saved->first, saved->second);
    }

    names.clear();
    for (const auto& entry : sheet.GetVectors())
        names.push_back(entry.first);
    for (int index : names)
    {
        ColorMap::const_iterator saved = m_Colors.find(MaterialNameOfIndex(index));
        // Among the names passed over are the vectors of textures, which
        // AddMissingShaderProperties does not add to the colour map.
        if (saved == m_Colors.end())
            continue;
        // Works on a copy: converting the saved colour in place would convert it once more at each
        // rebuild.
        ColorRGBAf c = saved->second;
        if (MaterialUsesLinearColors(sheet, saved->first))
        {
            c.r = GammaToLinearSpace(c.r);
            c.g = GammaToLinearSpace(c.g);
            c.b = GammaToLinearSpace(c.b);
        }
        sheet.SetVector(saved->first, Vector4f(c.r, c.g, c.b, c.a));
    }

    names.clear();
    for (const auto& entry : sheet.GetTexEnvs())
        names.push_back(entry.first);
    for (int index : names)
    {
        TexEnvMap::const_iterator saved = m_TexEnvs.find(MaterialNameOfIndex(index));
        if (saved == m_TexEnvs.end())
            continue;
        const DurozTexEnv& env = saved->second;
        // An empty reference reaches the sheet as a null texture, still with its scale and offset.
        sheet.SetTextureWithScaleAndOffset(saved->first, MaterialResolve(env.m_Texture), env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y);
    }
}

// Names already present are skipped by the insert, so this object's own values win over those of
// other.
void DurozPropertySheet::MergeMissingFrom(const DurozPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

void DurozPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

namespace Duroz
{
    template<class TransferFunction>
    void Material::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        // A remap deals with references to objects alone, so it visits the shader and the textures
        // and leaves out numbers, colours and keywords. The entries are taken by reference because
        // a new ID has to land in the stored one.
        if (transfer.IsRemapPPtrTransfer())
        {
            TRANSFER(m_Shader);
            for (auto& entry : m_SavedProperties.m_TexEnvs)
                transfer.Transfer(entry.second.m_Texture, "m_Texture");
            return;
        }
        // Reading and writing share these lines, so the order of the fields is the same in both
        // directions.
        TRANSFER(m_Shader);
        TRANSFER(m_ShaderKeywords);
        TRANSFER(m_CustomRenderQueue);
        TRANSFER(m_SavedProperties);
    }

    DUROZ_IMPLEMENT_SERIALIZE(Material)
    // The procedural material's walk starts with this one.
    DUROZ_INSTANTIATE_TRANSFER(Material)

    Material::Material(MemoryLabel label, CreationMode mode)
        : Super(label, mode)
        , m_Properties(nullptr)
        , m_PropertiesChanged(false)
        , m_CustomRenderQueue(-1)
        , m_OwnerID(0)
        , m_ShadowCollectorHash(0)
        , m_ShadowCasterHash(0)
        , m_StateKeyHash(0)
    {
    }

    Material::~Material()
    {
        ClearPassCache();
        if (m_Properties != nullptr)
            m_Properties->Release();
        m_Properties = nullptr;
    }

    void Material::InitializeClass()
    {
        GetShaderHooks().getDefaultDiffuseMaterial = MaterialDefaultDiffuseForHooks;
    }

    void Material::CleanupClass()
    {
        // Taken out just when it is still the function InitializeClass put in, so that a hook
        // installed since then survives.
        if (GetShaderHooks().getDefaultDiffuseMaterial == MaterialDefaultDiffuseForHooks)
            GetShaderHooks().getDefaultDiffuseMaterial = nullptr;
        // With the IDs forgotten, the next request makes a new material instead of looking up one
        // from before the cleanup.
        s_BuiltinDiffuseMaterialID = 0;
        s_FallbackMaterialID = 0;
    }

    void Material::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        // Has to come before the sheet is built, because BuildPropertySheet ends by computing the
        // shadow keys, and those read the keyword set.
        UpdateShaderKeywordSet();
        ClearPropertySheet();
        BuildPropertySheet();
    }

    void Material::Reset()
    {
        Super::Reset();
        m_CustomRenderQueue = -1;
        ClearPropertySheet();
        m_SavedProperties.Clear();
        // With neither a shader of its own nor the error shader there is nothing to build from, so
        // the material is left without a sheet. A later EnsurePropertySheet tries again.
        if (ResolveOwnShader() == nullptr && GetErrorShader() == nullptr)
            return;
        UpdateShaderKeywordSet();
        BuildPropertySheet();
    }

    uint32_t Material::GetRuntimeMemorySize() const
    {
        return Super::GetRuntimeMemorySize() + (m_Properties != nullptr ? (uint32_t)m_Properties->GetMemoryUsage() : 0u);
    }

    Material* Material::CreateMaterial(Shader* shader, int hideFlags)
    {
        return SetUpCreatedMaterial(CreateObjectFromCode<Material>(kAwakeCreatedByCode, kMemBaseObject), shader, hideFlags);
    }

    // Accepts null, so that a failed creation passes straight through and CreateMaterial needs no
    // test of its own.
    Material* Material::SetUpCreatedMaterial(Material* material, Shader* shader, int hideFlags)
    {
        if (material == nullptr)
            return nullptr;
        material->SetHideFlags(hideFlags);
        material->SetName(shader != nullptr ? shader->GetName() : "");
        // The shader has to be in place before the sheet is built, since property names and
        // defaults come from it. With a null shader GetShader falls back to the error shader, and
        // the sheet is built from that.
        material->m_Shader = MaterialReferenceTo<Shader>(shader);
        material->BuildPropertySheet();
        return material;
    }

    Shader* Material::CreateShaderFromSource(const core::string& source, int hideFlags)
    {
        Object* object = ProduceObject<Shader>(kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            return nullptr;
        AllocateNextLowestInstanceID(object);
        Shader* shader = static_cast<Shader*>(object);
        // Reset runs before the flags and the source are set, so that it cannot undo them, and the
        // source is in place before AwakeFromLoad runs.
        shader->Reset();
        shader->SetHideFlags(hideFlags);
        shader->SetScript(source);
        shader->AwakeFromLoad(kAwakeCreatedByCode);
        return shader;
    }

    Material* Material::CreateMaterialFromSource(const core::string& source, int hideFlags)
    {
        Shader* shader = CreateShaderFromSource(source, hideFlags);
        // CreateMaterial accepts a null shader and would return a material that uses the error
        // shader, so the failure is passed on here instead.
        return shader != nullptr ? CreateMaterial(shader, hideFlags) : nullptr;
    }

    // Builds the copy's sheet from the shader and the saved values. A value that source holds in
    // its sheet alone, such as a matrix, is therefore not carried over; CreateInstance copies the
    // sheet itself.
    Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
    {
        Material* material = CreateObjectFromCode<Material>(kAwakeCreatedByCode, kMemBaseObject);
        if (material == nullptr)
            return nullptr;
        material->SetHideFlags(hideFlags);
        material->SetName(source.GetName());
        material->m_Shader = source.m_Shader;
        material->m_SavedProperties.MergeMissingFrom(source.m_SavedProperties);
        material->BuildPropertySheet();
        return material;
    }

    // Gives the owner a private copy, so that changes to it do not show on other users of the
    // shared material. A null source is replaced by the built-in diffuse material.
    Material* Material::CreateInstance(Material* source, Object* owner, bool quiet)
    {
        if (source == nullptr)
            source = GetBuiltinDiffuseMaterial();
        if (source == nullptr)
            return nullptr;
        const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
        // Makes repeated calls return the same instance rather than a copy of a copy. For an owner
        // with ID 42, a shared material with owner 0 is copied and the copy marked 42; passing
        // that copy in again returns it as it is. A null owner counts as 0, so a material without
        // an owner comes back uncopied.
        if (source->m_OwnerID == ownerID)
            return source;
        // The message does not stop the copy, which is made in edit mode too.
        if (!quiet && !IsWorldPlaying())
            ErrorStringObject(kMaterialEditModeInstanceMessage, ownerID);

        // A procedural source is copied by its own class, which knows the derived part. The fields
        // of the base are then set below for both kinds.
        Material* copy = source->GetClassID() == kClassID_ProceduralMaterial
            ? ProceduralMaterial::CreateInstanceCopy(*static_cast<ProceduralMaterial*>(source))
            : CreateObjectFromCode<Material>(kAwakeCreatedByCode, kMemBaseObject);
        if (copy == nullptr)
            return nullptr;
        core::string name(source->GetName());
        // A copy of "Wood" is named "Wood (Instance)", and copying that one for another owner adds
        // the suffix again.
        name += " (Instance)";
        copy->SetName(name.c_str());
        copy->m_Shader = source->m_Shader;
        copy->m_OwnerID = ownerID;
        // Copying the sheet instead of rebuilding it keeps values that have no saved entry, such
        // as matrices and buffers.
        if (source->m_Properties != nullptr)
            copy->TakeSheetCopy(*source->m_Properties);
        copy->m_CustomRenderQueue = source->m_CustomRenderQueue;
        copy->m_SavedProperties = source->m_SavedProperties;
        copy->m_ShaderKeywords = source->m_ShaderKeywords;
        copy->m_ShaderKeywordSet = source->m_ShaderKeywordSet;
        // The hashes can be copied because the shader, keywords and sheet they were computed from
        // are copied as well.
        copy->m_ShadowCollectorHash = source->m_ShadowCollectorHash;
        copy->m_ShadowCasterHash = source->m_ShadowCasterHash;
        copy->m_StateKeyHash = source->m_StateKeyHash;
        return copy;
    }

    // No shader is assigned, so GetShader answers with the error shader for this material.
    Material* Material::GetFallbackMaterial()
    {
        if (Material* existing = MaterialFromID(s_FallbackMaterialID))
            return existing;
        Material* material = CreateObjectFromCode<Material>(kAwakeCreatedByCode, kMemBaseObject);
        if (material != nullptr)
            material->SetHideFlags(kMaterialBuiltinHideFlags);
        // A failed creation stores 0, so the next call tries again.
        s_FallbackMaterialID = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }

    // Uses the "Diffuse" shader when the mapper exists and finds it, otherwise the error shader.
    // The choice is made when the material is created and holds for as long as the cached ID finds
    // it.
    Material* Material::GetBuiltinDiffuseMaterial()
    {
        if (Material* existing = MaterialFromID(s_BuiltinDiffuseMaterialID))
            return existing;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
        if (shader == nullptr)
            shader = GetErrorShader();
        Material* material = CreateMaterial(shader, kMaterialBuiltinHideFlags);
        s_BuiltinDiffuseMaterialID = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }

    // Null when no shader is set. Code that must not take the error shader for the material's own
    // calls this instead of GetShader.
    Shader* Material::ResolveOwnShader() const
    {
        return MaterialResolve(m_Shader);
    }

    // Can still return null when there is no error shader either, so callers have to test the
    // result.
    Shader* Material::GetShader() const
    {
        Shader* shader = ResolveOwnShader();
        return shader != nullptr ? shader : GetErrorShader();
    }

    void Material::SetShader(Shader* shader)
    {
        if (shader == nullptr)
        {
            m_Shader = PPtr<Shader>();
            return;
        }
        m_Shader = MaterialReferenceTo<Shader>(shader);
        // Saved values survive the change: a colour set under the old shader reaches the new sheet
        // when the new shader has a property of the same name.
        BuildPropertySheet();
        // Comes after the build, because clearing the old sheet raises the changed flag and this
        // lowers it again.
        ClearPassCache();
    }

    // Counts the valid passes of the active subshader. Without a usable shader, or with an active
    // index outside its subshaders, the answer is 0.
    int Material::GetPassCount() const
    {
        Shader* shader = GetShader();
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            return 0;
        const int active = runtime->GetActiveSubShaderIndex();
        if (active < 0 || active >= runtime->GetSubShaderCount())
            return 0;
        return runtime->GetSubShader(active).GetValidPassCount();
    }

    const VertexChannelBindings* Material::SetPass(int passIndex, int subShaderIndex)
    {
        // Has to live until ApplyPass returns, since the keywords are on just as long as this
        // object exists. Its destructor also covers the early return.
        MaterialKeywordBracket keywords(m_ShaderKeywordSet);
        Shader* shader = GetShader();
        if (shader == nullptr)
            return nullptr;
        // Comes before the flag is tested, because building a sheet raises the flag.
        EnsurePropertySheet();
        if (m_PropertiesChanged)
            ClearPassCache();
        return shader->ApplyPass(subShaderIndex, passIndex, m_StateKeyHash, m_Properties);
    }

    // Draws with another shader but with this material's sheet, keywords and state key. A null
    // shader gives null here and is not replaced by the error shader.
    const VertexChannelBindings* Material::ApplyPassOfShader(int passIndex, Shader* shader, int subShaderIndex)
    {
        // The material's own shader takes the normal path, which also lowers the changed flag.
        if (shader != nullptr && shader == ResolveOwnShader())
            return SetPass(passIndex, subShaderIndex);
        MaterialKeywordBracket keywords(m_ShaderKeywordSet);
        if (shader == nullptr)
            return nullptr;
        EnsurePropertySheet();
        return shader->ApplyPass(subShaderIndex, passIndex, m_StateKeyHash, m_Properties);
    }

    // Does the work of the four shadow methods. The two without a shader argument pass in
    // GetShader, so the error shader can stand in; the other two use the caller's shader with this
    // material's values and keywords.
    const VertexChannelBindings* Material::ApplyShadowPass(Shader* shader, int subShaderIndex, bool caster)
    {
        MaterialKeywordBracket keywords(m_ShaderKeywordSet);
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // The index is checked against the subshader count before it is used to look up a pass.
        if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
            return nullptr;
        ShaderLab::Pass* pass = caster ? shader->GetShadowCasterPassToUse(subShaderIndex) : shader->GetShadowCollectorPassToUse(subShaderIndex);
        // A null result tells the caller that no pass was applied.
        if (pass == nullptr)
            return nullptr;
        EnsurePropertySheet();
        return pass->ApplyPass(m_StateKeyHash, m_Properties, shader);
    }

    const VertexChannelBindings* Material::ApplyShadowCasterPass(int subShaderIndex)
    {
        return ApplyShadowPass(GetShader(), subShaderIndex, true);
    }

    const VertexChannelBindings* Material::ApplyShadowCollectorPass(int subShaderIndex)
    {
        return ApplyShadowPass(GetShader(), subShaderIndex, false);
    }

    const VertexChannelBindings* Material::ApplyShadowCasterPassOfShader(Shader* shader, int subShaderIndex)
    {
        return ApplyShadowPass(shader, subShaderIndex, true);
    }

    const VertexChannelBindings* Material::ApplyShadowCollectorPassOfShader(Shader* shader, int subShaderIndex)
    {
        return ApplyShadowPass(shader, subShaderIndex, false);
    }

    int Material::GetRenderQueue() const
    {
        // Zero is a valid custom queue. The constructor and Reset store -1, which hands the choice
        // to the shader.
        if (m_CustomRenderQueue >= 0)
            return m_CustomRenderQueue;
        Shader* shader = GetShader();
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        return runtime != nullptr ? runtime->GetRenderQueue() : (int)ShaderLab::kDefaultRenderQueue;
    }

    core::string Material::GetTag(const core::string& tag, bool activeSubShaderOnly, const core::string& defaultValue) const
    {
        // The material's own shader is asked, so tags of the error shader are not reported as the
        // material's.
        Shader* shader = ResolveOwnShader();
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            return defaultValue;
        const int32_t value = runtime->GetTag(ShaderLab::GetShaderTagID(tag.c_str()), activeSubShaderOnly);
        // The value -1 means that the tag was not found; other values are tag IDs that are turned
        // back into text.
        return value != -1 ? ShaderLab::GetShaderTagName(value) : defaultValue;
    }

    // Builds the sheet on first use. The result is still null when the shader in use has no
    // runtime form, which is why callers test it.
    PropertySheet* Material::EnsurePropertySheet()
    {
        if (m_Properties == nullptr)
            BuildPropertySheet();
        return m_Properties;
    }

    void Material::SetFloat(FastPropertyName name, float value)
    {
        // Just an existing entry is updated, so a name that is not among the saved properties goes
        // to the sheet alone and is not serialized. The saved side is written first because
        // EnsurePropertySheet may build the sheet from it.
        DurozPropertySheet::FloatMap::iterator saved = m_SavedProperties.m_Floats.find(name);
        if (saved != m_SavedProperties.m_Floats.end())
            saved->second = value;
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetFloat(name, value);
            m_PropertiesChanged = true;
        }
        // Has to follow the write to the sheet, because the keys are hashed from the sheet's
        // values. The other setters that call this keep the same order.
        RecomputeStateKeysFor(name);
    }

    // Reads the sheet rather than the saved values, so a float without a saved entry is found too.
    // An unknown name gives 0.
    float Material::GetFloat(FastPropertyName name)
    {
        PropertySheet* sheet = EnsurePropertySheet();
        if (sheet == nullptr)
            return 0.0f;
        const auto found = sheet->GetFloats().find(name.index);
        return found != sheet->GetFloats().end() ? found->second : 0.0f;
    }

    // Stores the colour as the caller gave it, before any conversion, and adds no entry for a name
    // that is not saved yet.
    void Material::SaveColor(FastPropertyName name, const ColorRGBAf& color)
    {
        DurozPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
        if (saved != m_SavedProperties.m_Colors.end())
            saved->second = color;
    }

    void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
    {
        SaveColor(name, color);
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetVector(name, MaterialSheetColor(*sheet, name, color));
            m_PropertiesChanged = true;
        }
        RecomputeStateKeysFor(name);
    }

    // A short cut for colours on which no key depends: it overwrites the vector in the sheet and
    // recomputes nothing. False means that nothing was written, so the caller can still go through
    // SetColor.
    bool Material::TrySetColorInPlace(FastPropertyName name, const ColorRGBAf& color)
    {
        Vector4f* stored = m_Properties != nullptr ? m_Properties->FindOwnVector(name) : nullptr;
        Shader* shader = nullptr;
        // The order counts: TryResolveLoaded fills in the shader that the last test reads. A
        // property that feeds a key is refused, since its hash would no longer match the new
        // value.
        if (stored == nullptr || !m_Shader.TryResolveLoaded(shader) || MaterialKeysUsingProperty(shader, m_Properties, name) != 0)
            return false;
        SaveColor(name, color);
        *stored = MaterialSheetColor(*m_Properties, name, color);
        // The vector was written past the sheet's setters, but the flag is raised just as SetColor
        // does.
        m_PropertiesChanged = true;
        return true;
    }

    void Material::SetColorComponent(FastPropertyName name, int component, float value)
    {
        if (component < 0 || component > 3)
            return;
        DurozPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
        if (saved != m_SavedProperties.m_Colors.end())
            (&saved->second.r)[component] = value;
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetVectorComponent(name, component, MaterialUsesLinearColors(*sheet, name) ? GammaToLinearSpace(value) : value);
            m_PropertiesChanged = true;
        }
        RecomputeStateKeysFor(name);
    }

    // Turns the sheet's red, green and blue back from linear where they are stored that way, so
    // callers deal in gamma colours. Without a sheet or for an unknown name the result is zero in
    // all four components.
    ColorRGBAf Material::GetColor(FastPropertyName name)
    {
        PropertySheet* sheet = EnsurePropertySheet();
        if (sheet == nullptr)
            return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        const auto found = sheet->GetVectors().find(name.index);
        if (found == sheet->GetVectors().end())
            return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        const Vector4f& v = found->second;
        ColorRGBAf c(v.x, v.y, v.z, v.w);
        if (MaterialUsesLinearColors(*sheet, name))
        {
            c.r = LinearToGammaSpace(c.r);
            c.g = LinearToGammaSpace(c.g);
            c.b = LinearToGammaSpace(c.b);
        }
        return c;
    }

    // Matrices have no saved map, so the value lives in the sheet alone and goes when the sheet is
    // rebuilt, as SetShader does.
    void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
    {
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetMatrix(name, 16, matrix.GetPtr());
            m_PropertiesChanged = true;
        }
        RecomputeStateKeysFor(name);
    }

    Matrix4x4f Material::GetMatrix(FastPropertyName name)
    {
        PropertySheet* sheet = EnsurePropertySheet();
        int count = 0;
        const float* values = sheet != nullptr ? sheet->GetMatrix(name, &count) : nullptr;
        // A value of another size is not read as a matrix, since the constructor below needs 16
        // floats; the identity is returned instead.
        if (values == nullptr || count != 16)
            return Matrix4x4f(Matrix4x4f::kIdentity);
        return Matrix4x4f(values);
    }

    void Material::SetTexture(FastPropertyName name, Texture* texture)
    {
        DurozPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Texture = MaterialReferenceTo<Texture>(texture);
        Shader* shader = ResolveOwnShader();
        // Without a parsed shader of its own the material records just the saved reference. It
        // reaches a sheet when one with that texture name is built later.
        if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        {
            if (PropertySheet* sheet = EnsurePropertySheet())
            {
                sheet->SetTexture(name, texture);
                m_PropertiesChanged = true;
            }
        }
        RecomputeStateKeysFor(name);
    }

    // Answers from the saved references, unlike GetFloat and GetColor, so a name without a saved
    // entry gives null.
    Texture* Material::GetTexture(FastPropertyName name)
    {
        EnsurePropertySheet();
        DurozPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        return saved != m_SavedProperties.m_TexEnvs.end() ? MaterialResolve(saved->second.m_Texture) : nullptr;
    }

    void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
    {
        DurozPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Offset = offset;
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetTextureOffset(name, offset.x, offset.y);
            m_PropertiesChanged = true;
        }
        RecomputeStateKeysFor(name);
    }

    void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
    {
        DurozPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
            saved->second.m_Scale = scale;
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetTextureScale(name, scale.x, scale.y);
            m_PropertiesChanged = true;
        }
        RecomputeStateKeysFor(name);
    }

    // Components 0 and 1 are the x and y scale, 2 and 3 the x and y offset.
    void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
    {
        if (component < 0 || component > 3)
            return;
        DurozPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        if (saved != m_SavedProperties.m_TexEnvs.end())
        {
            // The offset is its own pair, so 2 is subtracted: component 3 goes to m_Offset[1].
            if (component < 2)
                saved->second.m_Scale[component] = value;
            else
                saved->second.m_Offset[component - 2] = value;
        }
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetTextureScaleAndOffsetComponent(name, component, value);
            m_PropertiesChanged = true;
        }
        RecomputeStateKeysFor(name);
    }

    // The sheet's environment is asked first, then the saved entry. A name known to neither gives
    // a zero offset.
    Vector2f Material::GetTextureOffset(FastPropertyName name)
    {
        PropertySheet* sheet = EnsurePropertySheet();
        if (const ShaderLab::TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(name) : nullptr)
            return Vector2f(env->offset[0], env->offset[1]);
        DurozPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Offset : Vector2f(0.0f, 0.0f);
    }

    Vector2f Material::GetTextureScale(FastPropertyName name)
    {
        PropertySheet* sheet = EnsurePropertySheet();
        if (const ShaderLab::TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(name) : nullptr)
            return Vector2f(env->scale[0], env->scale[1]);
        DurozPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
        // A scale of 1 leaves texture coordinates unchanged, so it is the answer for an unknown
        // name.
        return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Scale : Vector2f(1.0f, 1.0f);
    }

    // Buffers have no saved map, so the ID goes to the sheet alone and is not serialized.
    void Material::SetBuffer(FastPropertyName name, ComputeBufferID buffer)
    {
        if (PropertySheet* sheet = EnsurePropertySheet())
        {
            sheet->SetComputeBuffer(name, buffer);
            m_PropertiesChanged = true;
        }
    }

    // Asks the sheet, so a saved value left over from an earlier shader does not by itself count
    // as a property.
    bool Material::HasProperty(FastPropertyName name)
    {
        PropertySheet* sheet = EnsurePropertySheet();
        return sheet != nullptr && sheet->HasProperty(name);
    }

    // Turns the serialized list of names into the set that drawing uses. The set is emptied first,
    // so a keyword removed from the list is off afterwards.
    void Material::UpdateShaderKeywordSet()
    {
        m_ShaderKeywordSet.Reset();
        for (const core::string& keyword : m_ShaderKeywords)
            m_ShaderKeywordSet.Enable(CreateShaderKeyword(keyword.c_str()));
    }

    void Material::SetShaderKeywords(const Keywords& keywords)
    {
        m_ShaderKeywords = keywords;
        UpdateShaderKeywordSet();
        // Comes last, because the shadow keys are computed from the keyword set that was just
        // rebuilt.
        RecomputeStateKeys();
    }

    void Material::EnableKeyword(const core::string& keyword)
    {
        // Adds no second entry for a keyword that is already listed: DisableKeyword erases one
        // entry, and a remaining one would keep the keyword on.
        if (std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), keyword) != m_ShaderKeywords.end())
            return;
        m_ShaderKeywords.push_back(keyword);
        UpdateShaderKeywordSet();
        RecomputeStateKeys();
    }

    void Material::DisableKeyword(const core::string& keyword)
    {
        Keywords::iterator found = std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), keyword);
        if (found == m_ShaderKeywords.end())
            return;
        m_ShaderKeywords.erase(found);
        UpdateShaderKeywordSet();
        RecomputeStateKeys();
    }

    void Material::TakeSheetCopy(const PropertySheet& source)
    {
        // Copied before the old one goes: source may be this material's own sheet.
        PropertySheet* copy = DUROZ_NEW(PropertySheet, kMemShader)(source);
        // The copy has to name this material as its owner, not the one that source belongs to.
        copy->SetOwner(this);
        if (m_Properties != nullptr)
            m_Properties->Release();
        m_Properties = copy;
    }

    void Material::CopyPropertiesFromMaterial(Material& other)
    {
        // Copying from itself leaves the saved values as they are.
        if (&other != this)
            m_SavedProperties = other.m_SavedProperties;
        // May build the sheet of other when it has none yet, so other cannot be const.
        if (PropertySheet* source = other.EnsurePropertySheet())
            TakeSheetCopy(*source);
        else
            ClearPropertySheet();
        m_PropertiesChanged = true;
        // Computed anew rather than taken from other, because the keys also depend on this
        // material's own shader and keywords.
        RecomputeStateKeys();
    }

    void Material::ClearPropertySheet()
    {
        if (m_Properties != nullptr)
            m_Properties->Release();
        // Null is the sign by which EnsurePropertySheet knows that it has to build.
        m_Properties = nullptr;
        m_PropertiesChanged = true;
    }

    // Replaces the sheet with one for the current shader, or for the error shader when the
    // material has none. The saved values are the source, so what lived in the old sheet alone is
    // gone.
    void Material::BuildPropertySheet()
    {
        // Done before the shader is looked up, so that a shader without a runtime form leaves no
        // sheet of an earlier one behind.
        ClearPropertySheet();
        Shader* shader = GetShader();
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            return;
        m_Properties = runtime->CreatePropertySheet();
        m_Properties->SetOwner(this);
        // Defaults fill gaps in the saved values before these are written to the sheet, so a saved
        // value wins: with a default of 0.5 and a saved 0.3 the sheet ends up with 0.3.
        if (const PropertySheet* defaults = runtime->GetDefaultProperties())
            m_SavedProperties.AddMissingShaderProperties(*defaults);
        m_SavedProperties.ApplyToSheet(*m_Properties);
        // The keys are hashed from the finished sheet, so this has to be the last step.
        RecomputeStateKeys();
    }

    void Material::ClearPassCache()
    {
        // No per-pass state is recorded, so only the flag that asks for a refresh goes.
        m_PropertiesChanged = false;
    }

    // The shader must have a runtime form, which both callers make sure of. The state is prepared
    // under the same hash that the pass methods later hand over with the sheet.
    void Material::RecomputeStateKey(Shader& shader)
    {
        ShaderLab::RuntimeShader* runtime = shader.GetRuntimeShader();
        m_StateKeyHash = ShaderLab::ComputePropertyValuesKey(runtime->GetStatePropertyNames(), m_Properties);
        runtime->PrepareStateForKey(m_StateKeyHash, m_Properties);
    }

    void Material::RecomputeStateKeys()
    {
        // Cleared first, so that an early return leaves no key from a former shader or sheet, and
        // a shader without a shadow pass leaves that pass's key at 0.
        m_ShadowCasterHash = 0;
        m_ShadowCollectorHash = 0;
        m_StateKeyHash = 0;
        Shader* shader = ResolveOwnShader();
        if (shader == nullptr || m_Properties == nullptr || shader->GetRuntimeShader() == nullptr)
            return;
        if (ShaderLab::Pass* caster = shader->GetShadowCasterPass())
            m_ShadowCasterHash = caster->ComputeProgramValuesKey(m_ShaderKeywordSet, m_Properties, shader);
        if (ShaderLab::Pass* collector = shader->GetShadowCollectorPass())
            m_ShadowCollectorHash = collector->ComputeProgramValuesKey(m_ShaderKeywordSet, m_Properties, shader);
        RecomputeStateKey(*shader);
    }

    // Limits the hashing to the keys that read the property, so setting a value that feeds none of
    // them costs a lookup and no hash.
    void Material::RecomputeStateKeysFor(FastPropertyName name)
    {
        Shader* shader = ResolveOwnShader();
        const int keys = MaterialKeysUsingProperty(shader, m_Properties, name);
        // The pass is used without a null test because its bit is set just when the pass exists.
        if (keys & kShadowCasterKeyUses)
            m_ShadowCasterHash = shader->GetShadowCasterPass()->ComputeProgramValuesKey(m_ShaderKeywordSet, m_Properties, shader);
        if (keys & kShadowCollectorKeyUses)
            m_ShadowCollectorHash = shader->GetShadowCollectorPass()->ComputeProgramValuesKey(m_ShaderKeywordSet, m_Properties, shader);
        if (keys & kStateKeyUses)
            RecomputeStateKey(*shader);
    }
}
