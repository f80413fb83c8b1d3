/*
 * Checks a material against shaders that the fixture builds from text, writing through one call
 * and reading the result back from the property sheet, the saved maps or both. The two stores
 * differ: the saved maps outlive a build and keep colours as they were set, while the sheet holds
 * the converted values used for drawing. Other tests watch the state key, the keyword sets, the
 * instancing rules and what a recording device saw during a pass. Colour space queries, global
 * keywords and the play state are shared by the whole process, so a test that depends on them sets
 * them itself.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Core/Utility/MurmurHash.h"
#include "Runtime/Objects/WorldPlayState.h"
#include "Runtime/Player/ShaderHooks.h"
#include "Runtime/Shaders/MaterialTestFixture.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    // Declares one property for each saved map: a texture, a float and a colour. Tests rely on the
    // defaults 0.5 and opaque red, and the refusal test needs the colour's alpha to be other than
    // 0.
    const char* const kMaterialTestProperties = "_MtTex (\"t\", 2D) = \"white\" {} _MtFloat (\"f\", Float) = 0.5 _MtColor (\"c\", Color) = (1, 0, 0, 1)";

    // Reads the sheet's vector map directly, so a colour comes back as stored and not converted to
    // gamma as GetColor returns it. A missing name gives four times -1, a value that no test here
    // sets, so absence shows up as a mismatch and not as a crash.
    Vector4f SheetVector(Material& material, const char* name)
    {
        const auto& vectors = material.GetPropertySheet()->GetVectors();
        const auto found = vectors.find(FastPropertyName(name).index);
        return found != vectors.end() ? found->second : Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
    }

    // Compares bytes, so there is no tolerance and even -0.0 in place of 0.0 counts as a
    // difference. It suits the default matrix, which should be the exact constant.
    bool IsIdentity(const Matrix4x4f& m)
    {
        const Matrix4x4f identity(Matrix4x4f::kIdentity);
        return std::memcmp(m.GetPtr(), identity.GetPtr(), sizeof(float) * 16) == 0;
    }

    // Gives the bit pattern that the state key hashes, for example 0x40000000 for 2.0f. Copying
    // the bytes avoids reading a float through an integer pointer, which the language does not
    // allow.
    uint32_t FloatBits(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return bits;
    }
}

// A new material has a saved entry for each declared property before anything is set on it. The
// default texture name "white" is not saved as a texture: the entry has scale 1, offset 0 and a
// null reference.
TEST_F(MaterialTest, BuildingCompletesTheSavedMapsWithTheShaderDefaults)
{
    Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    ASSERT_NE(nullptr, material->GetPropertySheet());
    const DurozPropertySheet& saved = material->GetSavedProperties();

    // The size is asserted, not merely expected, because the next lines dereference begin(), which
    // is not valid on an empty map.
    ASSERT_EQ(1u, saved.m_TexEnvs.size());
    const DurozTexEnv& env = saved.m_TexEnvs.begin()->second;
    EXPECT_STREQ("_MtTex", saved.m_TexEnvs.begin()->first.GetName());
    EXPECT_EQ(1.0f, env.m_Scale.x);
    EXPECT_EQ(1.0f, env.m_Scale.y);
    EXPECT_EQ(0.0f, env.m_Offset.x);
    EXPECT_EQ(0.0f, env.m_Offset.y);
    EXPECT_EQ(0, env.m_Texture.GetInstanceID());

    ASSERT_EQ(1u, saved.m_Floats.size());
    EXPECT_EQ(0.5f, saved.m_Floats.at(FastPropertyName("_MtFloat")));
    // The texture's "_ST" and "_TexelSize" vectors are in the sheet, never among the colours.
    EXPECT_TRUE(material->HasProperty(FastPropertyName("_MtTex_ST")));
    ASSERT_EQ(1u, saved.m_Colors.size());
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), saved.m_Colors.at(FastPropertyName("_MtColor")));
}

// SetFloat writes to the saved map when the map already has the name, and otherwise to the sheet
// alone. A build fills the sheet anew, so 3 under the undeclared name is lost while 0.75 under the
// declared one comes back.
TEST_F(MaterialTest, ValuesOfNamesTheMapsLackLiveOnlyUntilTheNextBuild)
{
    Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    const FastPropertyName nowhere("_MtNowhere");
    material->SetFloat(nowhere, 3.0f);
    EXPECT_EQ(3.0f, material->GetFloat(nowhere));
    EXPECT_EQ(0u, material->GetSavedProperties().m_Floats.count(nowhere));
    material->SetFloat(FastPropertyName("_MtFloat"), 0.75f);
    EXPECT_EQ(0.75f, material->GetSavedProperties().m_Floats.at(FastPropertyName("_MtFloat")));

    // After this call the undeclared name has no source left, so GetFloat falls back to 0 and
    // HasProperty turns false.
    material->BuildPropertySheet();
    EXPECT_EQ(0.0f, material->GetFloat(nowhere));
    EXPECT_FALSE(material->HasProperty(nowhere));
    EXPECT_EQ(0.75f, material->GetFloat(FastPropertyName("_MtFloat")));
}

// The saved map keeps the colour exactly as the caller gave it, in either colour space. Conversion
// happens on the way into the sheet, and GetColor undoes it on the way out.
TEST_F(MaterialTest, ColoursAreLinearInTheSheetOfALinearProject)
{
    const FastPropertyName color("_MtColor");
    struct Case
    {
        const char* what;
        bool linear;
        // Used for red, green and blue alike; alpha is 0.5 in each case.
        float value;
        // What red and blue should be once they are in the sheet.
        float sheet;
        // Back to gamma with the exponent 0.41666 rather than 1 / 2.4.
        float tolerance;
    };
    // The first value follows the sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.214041.
    // Above 1 the plain power applies, so 1.5 ^ 2.4 is about 2.64618. In gamma the value passes
    // through untouched, which is why that case tolerates no error.
    const Case cases[] = {
        { "linear, 0.5", true, 0.5f, 0.214041f, 1e-5f },
        { "linear, above 1 converts as c ^ 2.4", true, 1.5f, 2.6461778f, 1e-4f },
        { "gamma converts nothing", false, 0.5f, 0.5f, 0.0f },
    };
    for (const Case& c : cases)
    {
        if (c.linear)
            UseLinearColorSpace();
        else
        {
            // The linear cases before this one leave their queries installed, so the gamma case
            // has to clear both to get a project without conversion.
            SetPlayerColorSpaceQuery(nullptr);
            SetSRGBReadWriteQuery(nullptr);
        }
        Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
        material->SetColor(color, ColorRGBAf(c.value, c.value, c.value, 0.5f));
        EXPECT_EQ(ColorRGBAf(c.value, c.value, c.value, 0.5f), material->GetSavedProperties().m_Colors.at(color)) << c.what;
        const Vector4f sheet = SheetVector(*material, "_MtColor");
        EXPECT_NEAR(c.sheet, sheet.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.sheet, sheet.z, 1e-5f) << c.what;
        EXPECT_EQ(0.5f, sheet.w) << c.what << ": SetColor never converts alpha";
        // This goes through the sheet's converted value and back, so in a linear project it
        // matches the input only within the tolerance of the case.
        const ColorRGBAf back = material->GetColor(color);
        EXPECT_NEAR(c.value, back.r, c.tolerance) << c.what;
        EXPECT_NEAR(c.value, back.b, c.tolerance) << c.what;
        EXPECT_EQ(0.5f, back.a) << c.what;

        // Setting alpha as a single component does convert it, unlike SetColor: in a linear
        // project 0.5 becomes 0.214041 in the sheet. The saved alpha remains 0.5.
        material->SetColorComponent(color, 3, 0.5f);
        EXPECT_NEAR(c.linear ? 0.214041f : 0.5f, SheetVector(*material, "_MtColor").w, 1e-5f) << c.what;
        EXPECT_EQ(0.5f, material->GetSavedProperties().m_Colors.at(color).a) << c.what;
    }
}

// The in-place set leaves a material as SetColor does wherever it answers, and answers false,
// changing nothing, wherever SetColor would build, insert, look up further or recompute a key.
TEST_F(MaterialTest, TheInPlaceColourSetMatchesSetColorAndRefusesWhatNeedsMore)
{
    const FastPropertyName color("_MtColor");
    // Four different components make a swapped channel visible, and 1.5 also covers the branch of
    // the conversion for values above 1.
    const ColorRGBAf value(0.5f, 0.25f, 1.5f, 0.75f);
    // Gamma has to come first, because the loop installs the linear queries but does not remove
    // them between rounds.
    for (bool linear : { false, true })
    {
        SCOPED_TRACE(linear ? "linear" : "gamma");
        if (linear)
            UseLinearColorSpace();
        // Both materials share one shader and start out equal, so any difference found below comes
        // from the way the colour was set.
        Shader* shader = MakeShaderWith(kMaterialTestProperties);
        Material* whole = Material::CreateMaterial(shader, 0);
        Material* inPlace = Material::CreateMaterial(shader, 0);
        whole->SetColor(color, value);
        ASSERT_TRUE(inPlace->TrySetColorInPlace(color, value));
        EXPECT_EQ(value, inPlace->GetSavedProperties().m_Colors.at(color));
        const Vector4f expected = SheetVector(*whole, "_MtColor"), found = SheetVector(*inPlace, "_MtColor");
        // The comparison is bitwise, so the in-place path has to do the same arithmetic as
        // SetColor and not just come close to it.
        EXPECT_EQ(0, std::memcmp(&expected, &found, sizeof(expected))) << found.x << " " << found.y << " " << found.z << " " << found.w;
        EXPECT_TRUE(inPlace->GetPropertiesChanged());
        EXPECT_EQ(whole->GetStateKey(), inPlace->GetStateKey());
    }
    // The refusals run in gamma, so that the blue of 1.5 set at the end reaches the sheet
    // unconverted and can be compared exactly.
    SetPlayerColorSpaceQuery(nullptr);
    SetSRGBReadWriteQuery(nullptr);

    struct Refusal
    {
        const char* what;
        Material* material;
        const char* name;
    };
    // Naming the colour in a render-state command makes it an input of the state key, so changing
    // it would require the key to be recomputed.
    Shader* keyed = MakeShaderWith(kMaterialTestProperties, "Cull [_MtColor]");
    Shader* gone = MakeShaderWith(kMaterialTestProperties);
    // The material is created while its shader still exists, so it has a sheet. Destroying the
    // shader afterwards leaves the sheet without a live shader behind it.
    Material* ofGone = Material::CreateMaterial(gone, 0);
    DestroySingleObject(gone);
    // The order matters: the loop at the end of the test picks the keyed material as entry 1.
    const Refusal refusals[] = {
        { "a name the sheet lacks", Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0), "_MtNowhere" },
        { "a colour the state key reads", Material::CreateMaterial(keyed, 0), "_MtColor" },
        { "a shader no longer in memory", ofGone, "_MtColor" },
        { "no shader, so no sheet", Material::CreateMaterial(nullptr, 0), "_MtColor" },
    };
    for (const Refusal& r : refusals)
    {
        const FastPropertyName name(r.name);
        const bool hadSheet = r.material->GetPropertySheet() != nullptr;
        // For a name that the sheet lacks this is -1. Had the refused call inserted its black
        // colour, x would read 0 afterwards and the comparison would fail.
        const Vector4f before = hadSheet ? SheetVector(*r.material, r.name) : Vector4f();
        const uint32_t key = r.material->GetStateKey();
        // The refused colour is zero in all components, alpha included, so a stray write to the
        // saved map would replace the default alpha of 1 and be caught below.
        EXPECT_FALSE(r.material->TrySetColorInPlace(name, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f))) << r.what;
        ASSERT_EQ(hadSheet, r.material->GetPropertySheet() != nullptr) << r.what;
        if (hadSheet)
        {
            EXPECT_EQ(before.x, SheetVector(*r.material, r.name).x) << r.what;
        }
        EXPECT_EQ(key, r.material->GetStateKey()) << r.what;
        const auto saved = r.material->GetSavedProperties().m_Colors.find(name);
        if (saved != r.material->GetSavedProperties().m_Colors.end())
        {
            EXPECT_NE(0.0f, saved->second.a) << r.what;
        }
    }
    // What was refused, SetColor does.
    for (Material* material : { refusals[1].material, ofGone })
    {
        material->SetColor(color, value);
        EXPECT_EQ(value.b, SheetVector(*material, "_MtColor").z);
    }
}

// A texture is saved as a reference by instance ID, together with its scale and offset. The test
// follows each of them through the material's getters, the saved entry and the derived "_ST"
// vector.
TEST_F(MaterialTest, TexturesAndTheirScaleAndOffset)
{
    Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(2, 2, 4));
    const FastPropertyName name("_MtTex");
    material->SetTexture(name, texture);
    EXPECT_EQ(texture, material->GetTexture(name));
    EXPECT_EQ(texture->GetInstanceID(), material->GetSavedProperties().m_TexEnvs.at(name).m_Texture.GetInstanceID());
    material->SetTextureScale(name, Vector2f(2.0f, 3.0f));
    material->SetTextureOffset(name, Vector2f(0.25f, 0.5f));
    // Components 0 and 1 are the scale and 2 and 3 the offset, so index 3 changes the offset's y
    // from 0.5 to 0.75 and leaves x at 0.25.
    material->SetTextureScaleOffsetComponent(name, 3, 0.75f);
    EXPECT_EQ(Vector2f(2.0f, 3.0f), material->GetTextureScale(name));
    EXPECT_EQ(Vector2f(0.25f, 0.75f), material->GetTextureOffset(name));
    EXPECT_EQ(Vector2f(0.25f, 0.75f), material->GetSavedProperties().m_TexEnvs.at(name).m_Offset);
    // The shader sees both pairs as one vector, with the scale in x and y and the offset in z and
    // w.
    const Vector4f st = SheetVector(*material, "_MtTex_ST");
    EXPECT_EQ(Vector4f(2.0f, 3.0f, 0.25f, 0.75f), st);

    // A name neither form has.
    EXPECT_EQ(Vector2f(1.0f, 1.0f), material->GetTextureScale(FastPropertyName("_MtNoTex")));
    EXPECT_EQ(Vector2f(0.0f, 0.0f), material->GetTextureOffset(FastPropertyName("_MtNoTex")));
    EXPECT_EQ(nullptr, material->GetTexture(FastPropertyName("_MtNoTex")));

    material->SetTexture(name, nullptr);
    EXPECT_EQ(nullptr, material->GetTexture(name));
    // Setting a null texture clears the reference but keeps the entry; at() would throw if the
    // entry had been erased.
    EXPECT_TRUE(material->GetSavedProperties().m_TexEnvs.at(name).m_Texture.IsNull());
}

// Enabling a keyword again neither adds a second entry nor moves the first, so A, B, A, C gives A,
// B, C. Disabling an absent keyword changes nothing.
TEST_F(MaterialTest, KeywordsKeepOneEntryEachInTheirOrder)
{
    Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    for (const char* keyword : { "MT_A", "MT_B", "MT_A", "MT_C" })
        material->EnableKeyword(keyword);
    EXPECT_EQ((Material::Keywords{ "MT_A", "MT_B", "MT_C" }), material->GetShaderKeywords());
    material->DisableKeyword("MT_B");
    material->DisableKeyword("MT_Absent");
    EXPECT_EQ((Material::Keywords{ "MT_A", "MT_C" }), material->GetShaderKeywords());

    // The bit set must stay in step with the name list, so it is compared with one built
    // separately from the two names that remain.
    ShaderKeywordSet expected;
    expected.Enable(CreateShaderKeyword("MT_A"));
    expected.Enable(CreateShaderKeyword("MT_C"));
    EXPECT_EQ(expected, material->GetShaderKeywordSet());
    EXPECT_FALSE(material->GetShaderKeywordSet().IsEnabled(CreateShaderKeyword("MT_B")));
}

// Applying a pass adds the material's keywords to the global set for the duration of the call
// only. The device records the set at the moment the blend state is applied, which is the only way
// to see the merged keywords from outside.
TEST_F(MaterialTest, APassSeesTheMaterialsKeywordsAndTheGlobalSetIsRestored)
{
    Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    material->EnableKeyword("MT_OWN");
    // Starting from an empty set keeps keywords left by earlier code out of the comparisons.
    g_ShaderKeywords.Reset();
    g_ShaderKeywords.Enable(CreateShaderKeyword("MT_GLOBAL"));
    // This is a copy, so it still shows the old contents if the pass fails to put the global set
    // back.
    const ShaderKeywordSet before = g_ShaderKeywords;

    ASSERT_EQ(1, material->GetPassCount());
    material->SetPass(0, 0);
    ASSERT_EQ(1, device.blendSets) << "the pass applied its state";
    EXPECT_TRUE(device.keywordsAtBlend.IsEnabled(CreateShaderKeyword("MT_OWN")));
    EXPECT_TRUE(device.keywordsAtBlend.IsEnabled(CreateShaderKeyword("MT_GLOBAL")));
    EXPECT_EQ(before, g_ShaderKeywords);

    // Indices from behaviour code that name no pass apply nothing.
    struct Call
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        const VertexChannelBindings* (*apply)(Material&);
    };
    // The material has one pass, at index 0, so pass 1, -1 and 4 all miss, and the remaining rows
    // name sub-shaders that do not exist. Each call must return null and not index out of range.
    const Call calls[] = {
        { "pass past the end", [](Material& m) { return m.SetPass(1, 0); } },
        { "negative pass", [](Material& m) { return m.SetPass(-1, 0); } },
        { "sub-shader past the end", [](Material& m) { return m.SetPass(0, 3); } },
        { "shadow caster of a missing sub-shader", [](Material& m) { return m.ApplyShadowCasterPass(5); } },
        { "shadow collector of a negative sub-shader", [](Material& m) { return m.ApplyShadowCollectorPass(-1); } },
        { "other shader, pass past the end", [](Material& m) { return m.ApplyPassOfShader(4, m.GetShader(), 0); } },
    };
    for (const Call& call : calls)
    {
        EXPECT_EQ(nullptr, call.apply(*material)) << call.what;
        EXPECT_EQ(before, g_ShaderKeywords) << call.what;
    }
    // The count is still the 1 from the valid call, so none of the bad indices reached the device.
    EXPECT_EQ(1, device.blendSets);
}

// The state key is a hash over the raw bits of the properties named in render-state commands. Here
// only _Cull is named, so the hash covers the four bytes of one float, and changing _Other leaves
// the key alone.
TEST_F(MaterialTest, TheStateKeyFollowsThePropertiesTheFixedStateReads)
{
    Material* material = Material::CreateMaterial(MakeShaderWith("_Cull (\"c\", Float) = 2 _Other (\"o\", Float) = 1", "Cull [_Cull]"), 0);
    const uint32_t first = material->GetStateKey();
    // The default of 2 is hashed as its bits 0x40000000, not as an integer, and after the change 1
    // is hashed as 0x3F800000.
    const uint32_t defaultBits = FloatBits(2.0f);
    EXPECT_EQ(MurmurHash2A(&defaultBits, 4, 0x9747b28c), first);

    material->SetFloat(FastPropertyName("_Other"), 5.0f);
    EXPECT_EQ(first, material->GetStateKey());
    material->SetFloat(FastPropertyName("_Cull"), 1.0f);
    const uint32_t bits = FloatBits(1.0f);
    EXPECT_EQ(MurmurHash2A(&bits, 4, 0x9747b28c), material->GetStateKey());
    EXPECT_NE(first, material->GetStateKey());
    EXPECT_EQ(0u, material->GetShadowCasterKey()) << "no shadow-caster pass";

    // Without a shader of its own nothing is keyed.
    Material* unresolved = Material::CreateMaterial(nullptr, 0);
    EXPECT_EQ(0u, unresolved->GetStateKey());
    EXPECT_EQ(0u, unresolved->GetShadowCasterKey());
    EXPECT_EQ(0u, unresolved->GetShadowCollectorKey());
}

// An instance is a full copy that belongs to one owner: it takes over shader, keywords, queue and
// values, but has a sheet of its own. Asking again with the same owner returns the existing
// instance.
TEST_F(MaterialTest, InstancesAreCopiedOncePerOwner)
{
    Material* source = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    source->SetName("M");
    source->EnableKeyword("MT_INST");
    source->SetCustomRenderQueue(2450);
    source->SetFloat(FastPropertyName("_MtFloat"), 0.125f);
    Object* owner = Create<Texture2D>();

    Material* copy = Material::CreateInstance(source, owner, false);
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(source, copy);
    EXPECT_STREQ("M (Instance)", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetOwnerInstanceID());
    EXPECT_EQ(source->GetShader(), copy->GetShader());
    EXPECT_EQ(2450, copy->GetRenderQueue());
    EXPECT_EQ(source->GetShaderKeywords(), copy->GetShaderKeywords());
    EXPECT_EQ(source->GetShaderKeywordSet(), copy->GetShaderKeywordSet());
    EXPECT_EQ(0.125f, copy->GetFloat(FastPropertyName("_MtFloat")));
    EXPECT_NE(source->GetPropertySheet(), copy->GetPropertySheet());
    // The sheet points back to its material, so a copied sheet must name the copy and not the
    // source.
    EXPECT_EQ(copy, copy->GetPropertySheet()->GetOwner());
    // The copy already belongs to this owner, so it is returned as it is and no "(Instance)
    // (Instance)" arises.
    EXPECT_EQ(copy, Material::CreateInstance(copy, owner, false));

    // The private copy of an owner-less request is the built-in diffuse material's.
    Shader* diffuse = MakeShaderWith(kMaterialTestProperties);
    // The shader has to be registered before the first request for the built-in material, since
    // later requests return the same object.
    m_Mapper->AddShader(*diffuse, "Diffuse");
    Material* builtin = Material::GetBuiltinDiffuseMaterial();
    ASSERT_NE(nullptr, builtin);
    EXPECT_EQ(builtin, Material::GetBuiltinDiffuseMaterial());
    EXPECT_EQ(diffuse, builtin->GetShader());
    EXPECT_EQ(13, builtin->GetHideFlags());
    // A null source falls back to the built-in diffuse material, and the result is still a copy
    // with the usual name suffix.
    Material* fromNull = Material::CreateInstance(nullptr, owner, true);
    ASSERT_NE(nullptr, fromNull);
    EXPECT_EQ(diffuse, fromNull->GetShader());
    EXPECT_EQ(std::string(builtin->GetName()) + " (Instance)", fromNull->GetName());
    EXPECT_EQ((Object*)builtin, GetShaderHooks().getDefaultDiffuseMaterial());
}

// The last argument of CreateInstance silences the message. The loud call logs once with the owner
// as context, so the entry can be traced to the object that asked.
TEST_F(MaterialTest, InstancingOutsidePlayModeReportsTheLeakUnlessQuiet)
{
    Material* source = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    Object* owner = Create<Texture2D>();
    SetWorldPlaying(false);
    LogEntryCapture log;
    Material::CreateInstance(source, owner, true);
    EXPECT_EQ(0u, log.Size());
    Material::CreateInstance(source, owner, false);
    // Play mode is restored before the assertion, because a failing ASSERT leaves the test at once
    // and later tests would otherwise run in edit mode.
    SetWorldPlaying(true);
    ASSERT_EQ(1u, log.Size()) << log.Describe();
    EXPECT_EQ("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. "
              "You most likely want to use renderer.sharedMaterial instead.",
              log.Entries()[0].message);
    EXPECT_EQ(owner->GetInstanceID(), log.Entries()[0].context);

    // A new owner forces a real copy, so the silence is due to play mode and not to an instance
    // being reused.
    Material::CreateInstance(source, Create<Texture2D>(), false);
    EXPECT_EQ(1u, log.Size()) << "in play mode nothing more is logged";
}

// Unlike an instance, a plain copy keeps the source's name without a suffix, has no owner, and
// drops the keywords. The custom queue of 3100 is dropped too, so the shader's 2000 applies again.
TEST_F(MaterialTest, ACopyTakesTheShaderAndValuesButNotKeywordsOrQueue)
{
    Material* source = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    source->SetName("Src");
    source->EnableKeyword("MT_COPY");
    source->SetCustomRenderQueue(3100);
    source->SetFloat(FastPropertyName("_MtFloat"), 0.25f);
    Material* copy = Material::CreateMaterialCopy(*source, 4);
    EXPECT_STREQ("Src", copy->GetName());
    EXPECT_EQ(4, copy->GetHideFlags());
    EXPECT_EQ(source->GetShader(), copy->GetShader());
    EXPECT_EQ(0.25f, copy->GetFloat(FastPropertyName("_MtFloat")));
    EXPECT_TRUE(copy->GetShaderKeywords().empty());
    EXPECT_EQ(2000, copy->GetRenderQueue());
    EXPECT_EQ(0, copy->GetOwnerInstanceID());
}

// Source and target may be the same object, so the copy must not clear the target before it has
// read the source. The sheet also has to go on naming its own material as owner.
TEST_F(MaterialTest, CopyingPropertiesOntoItselfKeepsThem)
{
    Material* material = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    material->SetFloat(FastPropertyName("_MtFloat"), 0.875f);
    material->CopyPropertiesFromMaterial(*material);
    EXPECT_EQ(0.875f, material->GetFloat(FastPropertyName("_MtFloat")));
    EXPECT_EQ(material, material->GetPropertySheet()->GetOwner());

    Material* other = Material::CreateMaterial(MakeShaderWith(kMaterialTestProperties), 0);
    other->CopyPropertiesFromMaterial(*material);
    EXPECT_EQ(0.875f, other->GetFloat(FastPropertyName("_MtFloat")));
    // The copied value has to reach the saved map as well as the sheet, or the next build would
    // bring back the old one.
    EXPECT_EQ(0.875f, other->GetSavedProperties().m_Floats.at(FastPropertyName("_MtFloat")));
}

// With neither a shader nor a sheet the getters have nothing to read, so each gives a fixed
// default: 0 for floats, zeros for colours and the identity for matrices. The first assertion is a
// precondition, since this test is about having no error shader either.
TEST_F(MaterialTest, WithoutAnyShaderNothingDrawsAndTheGettersGiveTheirDefaults)
{
    ASSERT_EQ(nullptr, GetErrorShader()) << "no built-in resources in this process";
    Material* material = Material::CreateMaterial(nullptr, 0);
    EXPECT_EQ(nullptr, material->GetShader());
    EXPECT_EQ(0, material->GetPassCount());
    EXPECT_EQ(nullptr, material->SetPass(0, 0));
    EXPECT_EQ(2000, material->GetRenderQueue());
    EXPECT_EQ(nullptr, material->GetPropertySheet());
    EXPECT_EQ(0.0f, material->GetFloat(FastPropertyName("_MtFloat")));
    EXPECT_EQ(ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), material->GetColor(FastPropertyName("_MtColor")));
    EXPECT_TRUE(IsIdentity(material->GetMatrix(FastPropertyName("_MtMatrix"))));
    EXPECT_FALSE(material->HasProperty(FastPropertyName("_MtFloat")));
    EXPECT_EQ("none", std::string(material->GetTag("RenderType", false, "none").c_str()));
}

// Covers the queue, tag and matrix lookups, and what is left of a material once its shader is set
// to null.
TEST_F(MaterialTest, QueueTagsMatricesAndANullShader)
{
    Material* material = Material::CreateMaterial(
        MakeShader("Shader \"MaterialTestTags\" { Properties { _MtFloat (\"f\", Float) = 1 } SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { } } }"), 0);
    EXPECT_EQ(2000, material->GetRenderQueue());
    material->SetCustomRenderQueue(3100);
    EXPECT_EQ(3100, material->GetRenderQueue());
    // The value -1 means no custom queue, so the shader's own queue shows through again.
    material->SetCustomRenderQueue(-1);
    EXPECT_EQ(2000, material->GetRenderQueue());
    EXPECT_EQ("Opaque", std::string(material->GetTag("RenderType", false, "none").c_str()));
    EXPECT_EQ("none", std::string(material->GetTag("MtNoSuchTag", true, "none").c_str()));

    const float four[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
    // Stores four floats under the name, bypassing the material. GetMatrix must check the stored
    // size and return the identity, because reading sixteen floats from there would run past the
    // value.
    material->GetPropertySheet()->SetMatrix(FastPropertyName("_MtFour"), 4, four);
    EXPECT_TRUE(IsIdentity(material->GetMatrix(FastPropertyName("_MtFour"))));
    Matrix4x4f m(Matrix4x4f::kIdentity);
    m[12] = 5.0f;
    material->SetMatrix(FastPropertyName("_MtMatrix"), m);
    EXPECT_EQ(5.0f, material->GetMatrix(FastPropertyName("_MtMatrix"))[12]);

    ShaderLab::PropertySheet* sheet = material->GetPropertySheet();
    material->SetShader(nullptr);
    // Setting a null shader keeps the existing sheet object, so the pointer taken before remains
    // usable. Only the lookups that need the shader, such as tags, fall back to their defaults.
    EXPECT_EQ(sheet, material->GetPropertySheet());
    EXPECT_EQ(0, material->GetShaderPPtr().GetInstanceID());
    EXPECT_EQ("none", std::string(material->GetTag("RenderType", false, "none").c_str()));
}

// The changed flag serves as a probe here: SetFloat raises it and a refresh of the material lowers
// it.
TEST_F(MaterialTest, ShadersThatDropTheirCachesRefreshEveryMaterial)
{
    Shader* shader = MakeShaderWith("_Cull (\"c\", Float) = 2", "Cull [_Cull]");
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetFloat(FastPropertyName("_Cull"), 0.0f);
    ASSERT_TRUE(material->GetPropertiesChanged());
    ProcessBrokenShaders();
    EXPECT_TRUE(material->GetPropertiesChanged()) << "nothing was queued";
    // The queued shader has nothing to do with the material, which shows that one queued shader is
    // enough to refresh every material and not just its own.
    QueueBrokenShader(Create<Shader>());
    ProcessBrokenShaders();
    EXPECT_FALSE(material->GetPropertiesChanged());

    // A value written past the material keeps the old key until shaders are parsed again.
    const uint32_t before = material->GetStateKey();
    material->GetPropertySheet()->SetFloat(FastPropertyName("_Cull"), 1.0f);
    // Raising the flag by hand does not recompute the key; GetStateKey still returns the stored
    // one.
    material->SetPropertiesChanged();
    EXPECT_EQ(before, material->GetStateKey());
    // The last value set through the material was 0, yet the key afterwards is that of 1, so the
    // reload computes it from what the sheet held.
    ReloadAllShaders();
    EXPECT_FALSE(material->GetPropertiesChanged());
    const uint32_t bits = FloatBits(1.0f);
    EXPECT_EQ(MurmurHash2A(&bits, 4, 0x9747b28c), material->GetStateKey());
    EXPECT_EQ(1, material->GetPassCount()) << "the reparsed shader draws";
}
