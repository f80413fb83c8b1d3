// The procedural material's inputs, settings, instance copies and stored form.
#include <gtest/gtest.h>
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Procedural/ProceduralTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Adds materials without a package or a kit handle to the fixture, for tests that look only at
    // stored values.
    class ProceduralMaterialTest : public ProceduralTest
    {
    protected:
        // Not linked: values apply at once.
        ProceduralMaterial* Unlinked(const std::vector<SubstanceInput>& inputs)
        {
            // The inputs are assigned directly, so no setter has clamped or marked them before the
            // test starts.
            ProceduralMaterial* material = Create<ProceduralMaterial>();
            material->GetInputs().assign(inputs.begin(), inputs.end());
            return material;
        }
    };
}

// Type 4 inputs are rounded and type 1 inputs are not; the clamp applies only to inputs that carry
// its flag.
TEST_F(ProceduralMaterialTest, ValuesAreClampedAndRoundedByTheirInputsKind)
{
    SubstanceInput clamped = MakeInput("clamped", 4, 1);
    clamped.flags |= kSubstanceInputClamp;
    clamped.minimum = 0.0f;
    clamped.maximum = 10.0f;
    SubstanceInput free = MakeInput("free", 4, 2);
    SubstanceInput ranged = MakeInput("ranged", 1, 3);
    ranged.flags |= kSubstanceInputClamp;
    ranged.minimum = -1.0f;
    ranged.maximum = 1.0f;
    ProceduralMaterial* material = Unlinked({ clamped, free, ranged });
    struct Case
    {
        const char* name;
        float set;
        float read;
    };
    // The -1 expected for -1.6 is not the nearest integer, which is -2. Adding 0.5 and dropping
    // the fraction gives it: -1.6 + 0.5 = -1.1, then -1. In the same way 2.5 gives 3. The clamped
    // input ends at 0 and 10, the ends of its range.
    const Case cases[] = { { "clamped", 2.5f, 3.0f }, { "clamped", -1.6f, 0.0f }, { "clamped", 12.0f, 10.0f }, { "free", -1.6f, -1.0f },
                           { "free", 2.5f, 3.0f }, { "ranged", 1.5f, 1.0f }, { "ranged", -0.25f, -0.25f } };
    for (const Case& c : cases)
    {
        material->SetProceduralFloat(c.name, c.set);
        EXPECT_FLOAT_EQ(c.read, material->GetProceduralFloat(c.name)) << c.name << " set to " << c.set;
    }
    // Without a link the value is stored at once but stays marked, which is what makes ApplyInputs
    // push it in a later generation.
    EXPECT_NE(0u, material->FindInput("free")->flags & kSubstanceInputChanged);
    // Only the input's own components change.
    const float vector[4] = { 0.5f, 5.0f, 7.0f, 9.0f };
    // Type 1 has two components: 0.5 is within the range, 5.0 is clamped to 1.0, and 7.0 and 9.0
    // are ignored, so the last two stay 0.
    material->SetProceduralVector("ranged", vector);
    float read[4];
    material->GetProceduralVector("ranged", read);
    EXPECT_EQ((std::vector<float>{ 0.5f, 1.0f, 0.0f, 0.0f }), std::vector<float>(read, read + 4));
}

// The enumeration functions speak in item indices while the input stores the item's value; here
// index 0 stands for 1 and index 1 for 5.
TEST_F(ProceduralMaterialTest, EnumerationsReadTheIndexOfTheirValue)
{
    SubstanceInput mode = MakeInput("mode", 4, 1, {}, kSubstanceTypeEnum);
    mode.enumValues.resize(2);
    mode.enumValues[0].value = 1;
    mode.enumValues[1].value = 5;
    // Written straight into the input, since the setter would replace a value that matches no
    // item.
    mode.value.scalar[0] = 3.0f;
    ProceduralMaterial* material = Unlinked({ mode });
    EXPECT_EQ(-1, material->GetProceduralEnum("mode")) << "3 matches no item";
    EXPECT_EQ(-1, material->GetProceduralEnum("missing"));
    material->SetProceduralEnum("mode", 1);
    EXPECT_EQ(1, material->GetProceduralEnum("mode"));
    EXPECT_FLOAT_EQ(5.0f, material->GetProceduralFloat("mode"));
    // 2 is the first index past the two items and -1 the last one before them, so both ends of the
    // check are covered.
    material->SetProceduralEnum("mode", 2);
    material->SetProceduralEnum("mode", -1);
    EXPECT_EQ(1, material->GetProceduralEnum("mode")) << "outside the items nothing changes";
    // A value no item has becomes the first item's.
    material->SetProceduralFloat("mode", 4.0f);
    // Index 0 and not -1: unlike the 3 written directly above, the 4 went through the setter and
    // was stored as 1.
    EXPECT_EQ(0, material->GetProceduralEnum("mode"));
}

TEST_F(ProceduralMaterialTest, CacheSizeSettingsAndFlags)
{
    ProceduralMaterial* material = Unlinked({ MakeInput("grey", 0, 1) });
    // Each row holds the size asked for and the size GetCacheSize then returns. 2 and 3 share the
    // result 3, and values outside 0 to 3, such as 4 and -1, give 0.
    const int expected[6][2] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 3 }, { 4, 0 }, { -1, 0 } };
    for (const auto& row : expected)
    {
        material->SetCacheSize(row[0]);
        EXPECT_EQ(row[1], material->GetCacheSize()) << row[0];
        // The requested value is kept as given, even where it has no size of its own.
        EXPECT_EQ(row[0], material->GetRequestedCacheSize());
    }
    EXPECT_FALSE(material->IsProceduralPropertyCached("grey"));
    material->CacheProceduralProperty("grey", true);
    EXPECT_TRUE(material->IsProceduralPropertyCached("grey"));
    // Clearing the cache also takes the cached mark off the inputs, not just the stored outputs.
    material->ClearCache();
    EXPECT_FALSE(material->IsProceduralPropertyCached("grey"));
    material->SetLoadTimeGenerated(false);
    EXPECT_FALSE(material->IsLoadTimeGenerated());
    // The animated flag alone makes the material count as generated at load time, although the
    // setting was just turned off.
    material->SetFlags(kProceduralFlagAnimated);
    EXPECT_TRUE(material->IsLoadTimeGenerated());
    EXPECT_FALSE(material->GetProceduralBoolean("missing"));
    // A name must match whole; the beginning of "grey" is not enough.
    EXPECT_FALSE(material->HasProceduralProperty("gre"));
}

// Constants of a link cannot be pushed later, so a new seed needs a new link. The setter does this
// even for the value the seed already has.
TEST_F(ProceduralMaterialTest, TheSeedOfALinkWithFixedSizeAndSeedRelinksEvenUnchanged)
{
    SubstanceArchive* package = MakePackage();
    ProceduralMaterial* material = MakeMaterial(package, { MakeOutput(20) }, PackageInputs());
    material->ResolveReferences(false);
    material->SetFlags(kProceduralFlagConstantSizeAndSeed);
    ASSERT_EQ(nullptr, material->GetHandleRecord());
    // 0 is the seed's value already, so a check for a changed value alone would do nothing here.
    // The link is expected as soon as the setter returns, without waiting for a generation.
    material->SetProceduralFloat("$randomseed", 0.0f);
    EXPECT_NE(nullptr, material->GetHandleRecord()) << "linked again";
    EXPECT_FALSE(material->HasFlags(kProceduralFlagConstantSizeAndSeed));
    EXPECT_EQ(1, CountLines(KitLog(), "Link")) << KitLog();
    // Input 14 is the seed. Had the flag still been set during the link, the seed would have been
    // made constant again with its value 0.
    EXPECT_EQ(0, CountLines(KitLog(), "ConstifyInput 14 0 0 0 0")) << "the flag was cleared before the link";

    // Another input changes nothing of the link.
    SubstanceKit::ClearCallLog();
    material->SetProceduralFloat("grey", 0.5f);
    // The log was cleared after the first link, so even one more would be counted.
    EXPECT_EQ(0, CountLines(KitLog(), "Link"));
}

// The counterpart of the test above: here the flag is still set when the material links.
TEST_F(ProceduralMaterialTest, ALinkWithFixedSizeAndSeedMakesThemConstant)
{
    SubstanceArchive* package = MakePackage();
    ProceduralMaterial* material = MakeMaterial(package, { MakeOutput(20) }, PackageInputs());
    material->SetFlags(kProceduralFlagConstantSizeAndSeed);
    // Written into the input directly, because the setter would link at once and clear the flag.
    material->FindInput("$randomseed")->value.scalar[0] = 7.9f;
    ASSERT_TRUE(LoadAndGenerate(material));
    // Input 13 is the output size, with the value (1, 1) that PackageInputs() gives it.
    EXPECT_EQ(1, CountLines(KitLog(), "ConstifyInput 13 1 1 0 0")) << KitLog();
    // The seed is an integer input, so 7.9 reaches the kit as 7.
    EXPECT_EQ(1, CountLines(KitLog(), "ConstifyInput 14 7 0 0 0")) << KitLog();
    EXPECT_FALSE(material->HasFlags(kProceduralFlagBroken)) << "the constant inputs are not looked for";
    EXPECT_EQ(0, CountLines(KitLog(), "PushInput 14"));
}

// Follows one instance from the shared texture to its own, and checks at each stage that the
// source keeps its texture and pixels.
TEST_F(ProceduralMaterialTest, AnInstanceGetsItsOwnTexturesOnItsFirstRebuild)
{
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* shared = MakeOutput(20, 1, "Albedo");
    ProceduralMaterial* source = MakeMaterial(package, { shared }, PackageInputs());
    ASSERT_TRUE(LoadAndGenerate(source));
    // Taken before the instance exists, to be compared with the source's pixels after the copy has
    // generated.
    const std::vector<uint8_t> sourcePixels = LastPixelsOf(shared);
    Object* owner = Create<Duroz::Material>();

    Duroz::Material* instance = Duroz::Material::CreateInstance(source, owner, true);
    ASSERT_NE(nullptr, instance);
    ASSERT_EQ(kClassID_ProceduralMaterial, instance->GetClassID());
    ProceduralMaterial* copy = static_cast<ProceduralMaterial*>(instance);
    EXPECT_STREQ("Bricks (Instance)", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetOwnerInstanceID());
    ASSERT_EQ(1u, copy->GetTextures().size());
    EXPECT_EQ(shared, copy->GetTextures()[0]) << "shared until the first rebuild";
    EXPECT_TRUE(copy->HasFlags(kProceduralFlagSharesSourceTextures | kProceduralFlagForeignLinkedData));

    const float red[4] = { 1, 0, 0, 1 };
    // The tint alters output 20, so this value must show in the copy's texture and not in the
    // source's.
    copy->SetProceduralVector("tint", red);
    copy->RebuildTextures();
    // The generation runs on a worker, so the textures are compared only after it is done.
    GetSubstanceSystem()->WaitForMaterial(copy);
    EXPECT_FALSE(copy->HasFlags(kProceduralFlagSharesSourceTextures));
    ProceduralTexture* own = copy->GetTextures()[0];
    ASSERT_NE(nullptr, own);
    EXPECT_NE(shared, own);
    EXPECT_STREQ("Albedo", own->GetName());
    EXPECT_EQ(copy, own->GetProceduralMaterial());
    EXPECT_EQ(shared->GetSourceTextureID(), 0u);
    // The copy's texture remembers the texture it was made from by its texture ID; the original
    // has none, which is 0.
    EXPECT_EQ(shared->GetTextureID(), own->GetSourceTextureID());
    // The first byte is the red channel of an RGBA32 pixel, and red 1 is stored as 255.
    EXPECT_EQ(255, LastPixelsOf(own)[0]) << "the copy's own value";
    EXPECT_EQ(sourcePixels, LastPixelsOf(shared)) << "the source's texture keeps its pixels";
    EXPECT_EQ(source, shared->GetProceduralMaterial());
}

// Reading does not give back every flag: some marks are dropped and one is added, and writing
// changes the material being written as well.
TEST_F(ProceduralMaterialTest, TheStoredFormRoundTripsWithItsReadRules)
{
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* texture = MakeOutput(20);
    ProceduralMaterial* material = MakeMaterial(package, { texture }, PackageInputs(), kProceduralCache, "Stored");
    // Left empty so that the transfer has to fill it in; it takes the material's name.
    material->SetPrototypeName("");
    // One flag for each rule: of these three only the readable flag is found again after the read.
    material->SetFlags(kProceduralFlagClearedOnRead | kProceduralFlagReadable | kProceduralFlagChangePending);
    material->FindInput("tint")->flags = kSubstanceInputCached | kSubstanceInputChanged | kSubstanceInputClamp;
    material->FindInput("grey")->flags = 0;
    // Sixteen different bytes, 0 to 45 in steps of 3, so a shifted or shortened hash would not
    // compare equal.
    for (int i = 0; i < 16; i++)
        material->GetHash().bytes[i] = (uint8_t)(i * 3);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*material, bytes);
    EXPECT_FALSE(material->HasFlags(kProceduralFlagChangePending)) << "writing clears a waiting change";
    EXPECT_EQ("Stored", material->GetPrototypeName()) << "every transfer names an unnamed prototype";

    ProceduralMaterial* read = Create<ProceduralMaterial>();
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_STREQ("Stored", read->GetName());
    EXPECT_EQ((uint32_t)kProceduralFlagReadable, read->GetFlags());
    EXPECT_EQ(kProceduralCache, read->GetLoadingBehavior());
    ASSERT_EQ(material->GetInputs().size(), read->GetInputs().size());
    // The cached mark is gone, the changed and clamp marks survive, and the mark to be pushed is
    // added.
    EXPECT_EQ((uint32_t)(kSubstanceInputChanged | kSubstanceInputClamp | kSubstanceInputToPush), read->FindInput("tint")->flags);
    // An input stored without marks is still to be pushed: a newly read material has given the kit
    // no values yet, and ApplyInputs passes over unmarked inputs.
    EXPECT_EQ((uint32_t)kSubstanceInputToPush, read->FindInput("grey")->flags);
    EXPECT_EQ(material->FindInput("tint")->alteredTexturesUID, read->FindInput("tint")->alteredTexturesUID);
    // The second component is checked because the first alone would not show that the whole vector
    // is stored.
    EXPECT_FLOAT_EQ(1.0f, read->FindInput("$outputsize")->value.scalar[1]);
    ASSERT_EQ(1u, read->GetTextureReferences().size());
    EXPECT_EQ(texture->GetInstanceID(), read->GetTextureReferences()[0].GetInstanceID());
    EXPECT_EQ(0, std::memcmp(material->GetHash().bytes, read->GetHash().bytes, 16));
}

// Time only goes into the input once the update rate has passed since the time last taken, unless
// it runs backwards.
TEST_F(ProceduralMaterialTest, AnimatedMaterialsTakeTheTimeAtTheirUpdateRate)
{
    ProceduralMaterial* material = Unlinked({ MakeInput("$time", 0, 1) });
    material->SetAnimationUpdateRate(100);
    material->UpdateAnimation(1.0f);
    EXPECT_FLOAT_EQ(1.0f, material->GetProceduralFloat("$time"));
    // 0.05 after the time taken is too early and the 0.2 below is enough, as fits a rate of 100
    // milliseconds.
    material->UpdateAnimation(1.05f);
    EXPECT_FLOAT_EQ(1.0f, material->GetProceduralFloat("$time")) << "within the rate";
    material->UpdateAnimation(1.2f);
    EXPECT_FLOAT_EQ(1.2f, material->GetProceduralFloat("$time"));
    material->UpdateAnimation(0.5f);
    EXPECT_FLOAT_EQ(0.5f, material->GetProceduralFloat("$time")) << "time going back is taken at once";
    material->SetAnimationUpdateRate(0);
    // Far beyond any interval, so only the rate of 0 can be what holds the time back.
    material->UpdateAnimation(9.0f);
    EXPECT_FLOAT_EQ(0.5f, material->GetProceduralFloat("$time")) << "a rate of 0 turns updates off";
}

// No input changes here; the limit alone must bring about the second generation and upload.
TEST_F(ProceduralMaterialTest, AMasterLimitChangeRegeneratesGeneratedOutputs)
{
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* output = MakeOutput(20);
    ProceduralMaterial* material = MakeMaterial(package, { output }, PackageInputs());
    ASSERT_TRUE(LoadAndGenerate(material));
    // Fixes the starting point: one upload from the first generation, so the second one below
    // comes from the limit.
    ASSERT_EQ(1u, UploadsOf(output->GetTextureID()).size());
    Texture::SetMasterTextureLimit(1, true);
    GetSubstanceSystem()->WaitForMaterial(material);
    const std::vector<TestGfxDevice::Upload2DCall> uploads = UploadsOf(output->GetTextureID());
    // Exactly two, so the change regenerates the output once and not several times.
    ASSERT_EQ(2u, uploads.size());
    EXPECT_EQ(1u, uploads[1].uploadFlags) << "the forgotten parameters make the texture anew";
}

// Destroys the package while its material is still queued, the moment at which a stale reference
// would be used by the link.
TEST_F(ProceduralMaterialTest, APackageThatGoesLeavesItsMaterialsWithoutIt)
{
    SubstanceArchive* package = MakePackage();
    ProceduralMaterial* material = MakeMaterial(package, { MakeOutput(20) }, PackageInputs());
    material->AwakeFromLoad(kAwakeLoadedOnMainThread);
    // If the material had already been linked, the rest would not test a package lost while
    // waiting.
    ASSERT_TRUE(material->IsProcessing()) << "waiting to be linked";
    DestroySingleObject(package);
    EXPECT_FALSE(material->IsProcessing());
    EXPECT_EQ(nullptr, material->GetPackage());
    // A rebuild without a package ends in the broken flag, on which StartComputation returns
    // before it touches the kit.
    material->RebuildTextures();
    GetSubstanceSystem()->WaitForMaterial(material);
    EXPECT_TRUE(material->HasFlags(kProceduralFlagBroken)) << "nothing to link";
}

// Slots are counted by the internal type, as in ApplyInputs. The image is the second input and yet
// has slot 0, and an index into the inputs would miss it.
TEST_F(ProceduralMaterialTest, ATextureInputFillsTheSlotOfItsImageInput)
{
    // A texture-typed input that is not an image comes first: the slots follow image inputs.
    SubstanceInput notImage = MakeInput("first", 3, 40, {}, kSubstanceTypeTexture);
    // Both inputs have the texture type; only the internal type 5 makes this one an image input.
    SubstanceInput image = MakeInput("second", 5, 41, {}, kSubstanceTypeTexture);
    ProceduralMaterial* material = MakeMaterial(MakePackage(), { MakeOutput(20) }, { notImage, image });
    // The slots are made here, one for each image input, so this has to come before a texture is
    // set.
    material->ResolveReferences(false);
    ASSERT_EQ(1u, material->GetImageSlots().size());
    Texture2D* texture = NewTexture(2, 2, kTexFormatRGBA32);
    material->SetProceduralTexture("second", texture);
    EXPECT_EQ(texture, material->GetImageSlots()[0].texture);
    EXPECT_EQ(texture, material->GetProceduralTexture("second"));
    Texture2D* other = NewTexture(2, 2, kTexFormatRGBA32);
    material->SetProceduralTexture("first", other);
    EXPECT_EQ(texture, material->GetImageSlots()[0].texture) << "an input without a slot fills none";
    EXPECT_EQ(nullptr, material->GetProceduralTexture("first")) << "not an image input";
}

// Only properties that show the source's texture are redirected; one property of each kind is set
// to tell the two apart.
TEST_F(ProceduralMaterialTest, AnInstancesOwnTexturesTakeOverTheTexturePropertiesThatShowedTheSources)
{
    // A device that makes texture combiners lets the shader's pass be supported.
    ShaderStateDevice shaderDevice;
    SetGfxDevice(&shaderDevice);
    Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
    const bool parsed = shader->SetScript("Shader \"Procedural/Two\" { Properties { _MainTex (\"Albedo\", 2D) = \"white\" {} "
                                          "_Detail (\"Detail\", 2D) = \"white\" {} } SubShader { Pass { } } }");
    // The fixture's device is put back before the result is checked, since a failed assertion
    // leaves the test at once and shaderDevice ends with it.
    SetGfxDevice(&m_Device);
    ASSERT_TRUE(parsed);
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* albedo = MakeOutput(20, 1, "Albedo");
    ProceduralMaterial* source = MakeMaterial(package, { albedo }, PackageInputs());
    source->SetShader(shader);
    ASSERT_TRUE(LoadAndGenerate(source));
    const ShaderLab::FastPropertyName mainTex("_MainTex"), detail("_Detail");
    // A plain texture that no procedural output made, as the property that must not change.
    Texture2D* other = NewTexture(2, 2, kTexFormatRGBA32);
    source->SetTexture(mainTex, albedo);
    source->SetTexture(detail, other);

    ProceduralMaterial* copy = static_cast<ProceduralMaterial*>(Duroz::Material::CreateInstance(source, Create<Duroz::Material>(), true));
    ASSERT_NE(nullptr, copy);
    // Until its rebuild the copy has no textures of its own, so the property still shows the
    // shared one.
    EXPECT_EQ(albedo, copy->GetTexture(mainTex));
    copy->RebuildTextures();
    GetSubstanceSystem()->WaitForMaterial(copy);
    ProceduralTexture* own = copy->GetTextures()[0];
    ASSERT_NE(albedo, own);
    EXPECT_EQ(own, copy->GetTexture(mainTex)) << "the property that showed the source shows the copy's own";
    EXPECT_EQ(other, copy->GetTexture(detail)) << "another texture stays";
    EXPECT_EQ(albedo, source->GetTexture(mainTex)) << "the source keeps its own";
    // The flag is used up by the first takeover, so a texture set on the property later is not
    // replaced by another upload.
    EXPECT_EQ(0, own->GetUploadFlags() & ProceduralTexture::kTakeOverMaterialProperties) << "taken over once";
}
