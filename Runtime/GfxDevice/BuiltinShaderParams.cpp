/*
 * Maps built-in shader parameter names to fixed slot numbers and back, turns fixed-function lights
 * into slot values, and records which mesh channel feeds which shader input. The names live in
 * tables that an explicit init or the first lookup fills once. A slot number is the position at
 * which a name was appended, so the order of the lists here has to agree with the enums in the
 * header. The light set-up reads the view matrix from the device's value block and writes its
 * results to that same block, so the view must be set first.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// Only the x of the light positions is written here. The rest of the block starts as the default
// constructors of its member types leave it.
BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (int i = 0; i < kMaxSupportedVertexLights; ++i)
        m_Vectors[kShaderVecLight0Position + i].x = 1.0f;
}

namespace
{
    // The index is stored with the name because sorting moves entries away from their slot
    // position, and because an alias carries the index of another name.
    struct NamedIndex
    {
        std::string name;
        int index;
    };
    using NameTable = std::vector<NamedIndex>;

    struct BuiltinNames
    {
        // These lists are indexed by slot and answer index to name. The tables below also hold the
        // aliases and answer name to index.
        std::vector<std::string> vectorNames, matrixNames, textureNames, instanceMatrixNames, instanceVectorNames;
        NameTable vectors, matrices, textures, instanceMatrices, instanceVectors;
        bool built = false;
    };

    // On the heap, not a static object: the process clean-up releases the tables from an exit
    // handler that may run after static destructors.
    BuiltinNames*& NamesPointer()
    {
        static BuiltinNames* names = nullptr;
        return names;
    }

    BuiltinNames& Names()
    {
        // After a clean-up the pointer is null again, so the next call makes an empty set with
        // built false and Build fills it anew.
        if (NamesPointer() == nullptr)
            NamesPointer() = DUROZ_NEW(BuiltinNames, kMemGfxDevice)();
        return *NamesPointer();
    }

    // Numbered names take consecutive slots, which is what lets callers address light i as the
    // base slot plus i.
    void AddNumbered(std::vector<std::string>& out, const char* prefix, int count)
    {
        for (int i = 0; i < count; ++i)
            out.push_back(std::string(prefix) + std::to_string(i));
    }

    void AddPlain(std::vector<std::string>& out, std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            out.push_back(n);
    }

    // The position in primary becomes the slot number, while aliases bring their own index and add
    // no slot.
    NameTable MakeTable(const std::vector<std::string>& primary, const std::vector<NamedIndex>& aliases)
    {
        NameTable table;
        for (size_t i = 0; i < primary.size(); ++i)
            table.push_back({ primary[i], (int)i });
        table.insert(table.end(), aliases.begin(), aliases.end());
        std::sort(table.begin(), table.end(), [](const NamedIndex& a, const NamedIndex& b) {
            return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
        });
        return table;
    }

    // Each call continues where the previous one stopped: the four light lists fill 0 to 31, the
    // next ten names 32 to 41, the shadow offsets 42 to 45. A name inserted in the middle shifts
    // all later slots, and the header's constants would then select other parameters.
    void BuildVectorNames(std::vector<std::string>& v)
    {
        AddNumbered(v, "duroz_LightColor", 8);
        AddNumbered(v, "duroz_LightPosition", 8);
        AddNumbered(v, "duroz_SpotDirection", 8);
        AddNumbered(v, "duroz_LightAtten", 8);
        AddPlain(v, { "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange", "duroz_Ambient", "duroz_LightmapFade" });
        AddNumbered(v, "_ShadowOffsets", 4);
        AddPlain(v, { "_LightShadowData", "duroz_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar" });
        AddNumbered(v, "duroz_ShadowSplitSpheres", 4);
        // This run starts at slot 54, so _Time, the tenth name, gets 63 and duroz_FogStart, the
        // twentieth, gets 73.
        AddPlain(v, { "duroz_ShadowSplitSqRadii", "duroz_ShadowFadeCenterAndType", "duroz_SHAr", "duroz_SHAg", "duroz_SHAb", "duroz_SHBr", "duroz_SHBg", "duroz_SHBb", "duroz_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime", "duroz_DeltaTime", "duroz_4LightPosX0", "duroz_4LightPosY0", "duroz_4LightPosZ0", "duroz_4LightAtten0", "duroz_LightmapST", "duroz_FogStart", "duroz_FogEnd", "duroz_FogDensity", "duroz_FogColor", "duroz_ColorSpaceGrey", "duroz_NPOTScale" });
        AddNumbered(v, "duroz_CameraWorldClipPlanes", 6);
        // Starts at slot 85 after the six clip planes; the seventeenth name, _glesFFColor, gets
        // 101.
        AddPlain(v, { "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize", "grey_TexelSize", "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize", "duroz_Lightmap_TexelSize", "duroz_LightmapInd_TexelSize", "duroz_LightmapThird_TexelSize", "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize", "duroz_RandomRotation16_TexelSize", "_glesFFColor" });
        AddNumbered(v, "_glesTextureEnvColor", 8);
        AddPlain(v, { "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams" });
    }

    void Build()
    {
        BuiltinNames& n = Names();
        // A second pass would append all names again and leave the lists longer than the slot
        // counts in the header.
        if (n.built)
            return;
        BuildVectorNames(n.vectorNames);
        std::vector<NamedIndex> vectorAliases;
        const char* aliasKinds[4][2] = { { "diffuse", "" }, { "position", "" }, { "attenuation", "" }, { "spotDirection", "" } };
        const int aliasBase[4] = { kShaderVecLight0Diffuse, kShaderVecLight0Position, kShaderVecLight0Atten,
                                   kShaderVecLight0SpotDirection };
        // Aliases exist for lights 0 to 3 only, although eight lights have slots. For example,
        // glstate_light2_position becomes 8 + 2 = 10, the slot of duroz_LightPosition2.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                vectorAliases.push_back({ "glstate_light" + std::to_string(i) + "_" + aliasKinds[k][0], aliasBase[k] + i });
        n.vectors = MakeTable(n.vectorNames, vectorAliases);

        AddPlain(n.matrixNames, { "duroz_MatrixV", "glstate_matrix_projection", "duroz_MatrixVP", "_WorldToCamera", "_CameraToWorld", "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "duroz_LightmapMatrix", "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0" });
        // The alias numbers are the slots of _World2Shadow to _World2Shadow3 in the list above and
        // must move with them. The unnumbered alias and the one ending in 0 both mean slot 5.
        n.matrices = MakeTable(n.matrixNames, { { "duroz_World2Shadow", 5 }, { "duroz_World2Shadow0", 5 }, { "duroz_World2Shadow1", 6 }, { "duroz_World2Shadow2", 7 }, { "duroz_World2Shadow3", 8 } });

        AddPlain(n.textureNames, { "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap", "duroz_Lightmap", "duroz_LightmapInd", "duroz_LightmapThird", "_DitherMaskLOD", "duroz_RandomRotation16" });
        n.textures = MakeTable(n.textureNames, {});

        AddPlain(n.instanceMatrixNames, { "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object", "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0" });
        // Six names precede these, so the texture matrices take 6 to 13 and the normal matrix
        // lands on 14.
        AddNumbered(n.instanceMatrixNames, "glstate_matrix_texture", 8);
        n.instanceMatrixNames.push_back("_glesNormalMatrix");
        n.instanceMatrices = MakeTable(n.instanceMatrixNames, {});

        n.instanceVectorNames.push_back("duroz_Scale");
        n.instanceVectors = MakeTable(n.instanceVectorNames, {});
        n.built = true;
    }

    // Compares whole names, case included. The output is written only on a hit, so a caller's
    // preset value survives a miss or a null name.
    bool Find(const NameTable& table, const char* name, int* index)
    {
        if (name == nullptr)
            return false;
        for (const NamedIndex& entry : table)
        {
            if (std::strcmp(entry.name.c_str(), name) == 0)
            {
                *index = entry.index;
                return true;
            }
        }
        return false;
    }

    // The returned pointer refers to the stored string. It stays valid until the clean-up, because
    // the lists no longer change once built.
    const char* NameOf(const std::vector<std::string>& names, int index)
    {
        if (index < 0 || index >= (int)names.size())
            return nullptr;
        return names[index].c_str();
    }
}

void InitBuiltinShaderParamNames()
{
    Build();
}

// Ends the life of all name pointers handed out earlier. Resetting the pointer to null lets a
// later lookup rebuild the tables instead of using freed ones.
void CleanupBuiltinShaderParamNames()
{
    DUROZ_DELETE(NamesPointer(), kMemGfxDevice);
    NamesPointer() = nullptr;
}

// Lookups build the tables on demand, so a device used before any property name was made
// still recognises its built-ins.
bool FindBuiltinVectorParam(const char* name, int* index)
{
    Build();
    return Find(Names().vectors, name, index);
}
bool FindBuiltinMatrixParam(const char* name, int* index)
{
    Build();
    return Find(Names().matrices, name, index);
}
bool FindBuiltinTextureParam(const char* name, int* index)
{
    Build();
    return Find(Names().textures, name, index);
}
bool FindBuiltinInstanceMatrixParam(const char* name, int* index)
{
    Build();
    return Find(Names().instanceMatrices, name, index);
}
bool FindBuiltinInstanceVectorParam(const char* name, int* index)
{
    Build();
    return Find(Names().instanceVectors, name, index);
}

const char* GetBuiltinVectorParamName(int index)
{
    Build();
    return NameOf(Names().vectorNames, index);
}
const char* GetBuiltinMatrixParamName(int index)
{
    Build();
    return NameOf(Names().matrixNames, index);
}
const char* GetBuiltinTextureParamName(int index)
{
    Build();
    return NameOf(Names().textureNames, index);
}
const char* GetBuiltinInstanceMatrixParamName(int index)
{
    Build();
    return NameOf(Names().instanceMatrixNames, index);
}

// The index is added to each base slot unchecked and must be 0 to 7: with 8, the colour would land
// in the position slot of light 0. Results are in view space as of this call, so a later view
// change needs the lights set up again.
void SetupVertexLight(GfxDevice& device, int i, const GfxVertexLight& light)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Matrix4x4f& v = values.GetMatrixParam(kShaderMatView);

    values.SetVectorParam(kShaderVecLight0Diffuse + i, Vector4f(light.color[0], light.color[1], light.color[2], light.color[3]));

    const float* p = light.position;
    if (light.type == kLightDirectional)
    {
        // For a directional light the position holds a direction. Only the rotation part of the
        // view applies, the sign is flipped, and w = 0 marks the result as a direction.
        values.SetVectorParam(kShaderVecLight0Position + i, Vector4f(-(v.Get(0, 0) * p[0] + v.Get(0, 1) * p[1] + v.Get(0, 2) * p[2]), -(v.Get(1, 0) * p[0] + v.Get(1, 1) * p[1] + v.Get(1, 2) * p[2]), -(v.Get(2, 0) * p[0] + v.Get(2, 1) * p[1] + v.Get(2, 2) * p[2]), 0.0f));
    }
    else
    {
        // A full point transform including the view's translation column, with w = 1. With a view
        // that only moves z by -5, (1, 2, 3) becomes (1, 2, -2, 1).
        values.SetVectorParam(kShaderVecLight0Position + i, Vector4f(v.Get(0, 0) * p[0] + v.Get(0, 1) * p[1] + v.Get(0, 2) * p[2] + v.Get(0, 3), v.Get(1, 0) * p[0] + v.Get(1, 1) * p[1] + v.Get(1, 2) * p[2] + v.Get(1, 3), v.Get(2, 0) * p[0] + v.Get(2, 1) * p[1] + v.Get(2, 2) * p[2] + v.Get(2, 3), 1.0f));
    }

    const float rangeSq = light.range * light.range;
    // The spot angle decides this, not the light type. The negated test also sends a NaN angle
    // down the non-spot path.
    if (!(light.spotAngle > 0.0f))
    {
        values.SetVectorParam(kShaderVecLight0SpotDirection + i, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
        // The first component is where a spot stores its outer cosine; -1 is the lowest value a
        // cosine can have. The slots are written even for a non-spot light, so nothing remains
        // from a spot that used this index before.
        values.SetVectorParam(kShaderVecLight0Atten + i, Vector4f(-1.0f, 1.0f, light.quadAtten, rangeSq));
        return;
    }
    const float* d = light.spotDirection;
    values.SetVectorParam(kShaderVecLight0SpotDirection + i, Vector4f(-(v.Get(0, 0) * d[0] + v.Get(0, 1) * d[1] + v.Get(0, 2) * d[2]), -(v.Get(1, 0) * d[0] + v.Get(1, 1) * d[1] + v.Get(1, 2) * d[2]), -(v.Get(2, 0) * d[0] + v.Get(2, 1) * d[1] + v.Get(2, 2) * d[2]), 0.0f));
    // The spot angle is the full cone in degrees. The outer cosine uses half of it and the inner
    // cosine a quarter: 90 degrees gives cos 45 = 0.7071 and cos 22.5 = 0.9239.
    const float angle = light.spotAngle / 360.0f * 2.0f * (float)M_PI;
    const float cosOuter = std::cos(angle * 0.5f);
    const float cosInner = std::cos(angle * 0.25f);
    // Scales the step from the outer to the inner cosine to 1; for 90 degrees that is 1 / 0.2168 =
    // 4.613. For very small angles both cosines round to the same float, and the fallback avoids a
    // division by zero.
    const float spread = cosInner == cosOuter ? 1.0f : 1.0f / (cosInner - cosOuter);
    values.SetVectorParam(kShaderVecLight0Atten + i, Vector4f(cosOuter, spread, light.quadAtten, rangeSq));
}

// Ignores the case of ASCII letters but otherwise needs an exact match: trailing spaces are not
// trimmed, and the first texture channel is TEXCOORD, so TEXCOORD0 gives none.
ShaderChannel ChannelFromName(const char* name)
{
    if (name == nullptr)
        return kShaderChannelNone;
    std::string upper(name);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    }
    // Must stay in the order of ShaderChannel, because the loop index is cast to the enum.
    static const char* const kNames[kShaderChannelCount] = { "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" };
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if (upper == kNames[i])
            return (ShaderChannel)i;
    }
    return kShaderChannelNone;
}

namespace
{
    // The target each source feeds in the default pairing.
    const int kDefaultTargetOfSource[kShaderChannelCount] = { 1, 3, 2, 5, 6, 7 };

    // No source has target 0 as its default, so a pair with kVertexCompNone is not a default one.
    bool IsDefaultPair(int source, int target)
    {
        return source >= 0 && source < kShaderChannelCount && kDefaultTargetOfSource[source] == target;
    }
}

VertexChannelBindings::VertexChannelBindings()
    : m_TargetMap(0)
    , m_SourceMap(0)
    , m_IsDefault(true)
{
    // A byte fill works because the elements are single bytes.
    std::memset(m_Channels, kUnbound, sizeof(m_Channels));
}

// A source or target out of range leaves the bindings unchanged. Binding a target again replaces
// its source, but the earlier source stays in the source mask.
void VertexChannelBindings::Bind(int source, int target)
{
    if (source < 0 || source >= kShaderChannelCount || target < 0 || target >= kVertexCompCount)
        return;
    // With no target, the source is only marked as used.
    if (target != kVertexCompNone)
    {
        m_Channels[target] = (uint8_t)source;
        m_TargetMap |= 1u << target;
    }
    m_SourceMap |= 1u << source;
    // The flag can only go from true to false here; Unbind is what works it out afresh.
    if (m_IsDefault)
        m_IsDefault = IsDefaultPair(source, target);
}

// Clears the target but not the source mask, since another target may still read the same source.
void VertexChannelBindings::Unbind(int target)
{
    if (target < 0 || target >= kVertexCompCount)
        return;
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = kUnbound;
    // Recomputed from the remaining bindings, because the removed pair may have been the only one
    // that was not a default. With no bindings left the result is true.
    m_IsDefault = true;
    for (int t = 0; t < kVertexCompCount; ++t)
    {
        if (m_Channels[t] != kUnbound && !IsDefaultPair(m_Channels[t], t))
            m_IsDefault = false;
    }
}

// The default flag is left out, so two objects with equal maps compare equal even when their flags
// differ.
bool VertexChannelBindings::operator==(const VertexChannelBindings& other) const
{
    return m_TargetMap == other.m_TargetMap && m_SourceMap == other.m_SourceMap &&
        std::memcmp(m_Channels, other.m_Channels, sizeof(m_Channels)) == 0;
}
