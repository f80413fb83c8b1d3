#include <gtest/gtest.h>
#include <string>
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/MaterialTestFixture.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    // Cases that leave the process changed: the built-in error shader once loaded, the keyword
    // registry once full.
    class MaterialProcessStateOwnProcess : public MaterialTest
    {
    protected:
        void TearDown() override
        {
            // The base tear-down runs while the persistent manager still exists; the manager goes
            // last.
            MaterialTest::TearDown();
            DeletePersistentManager();
        }

        // The built-in resource file's error shader, standing where the file would put it.
        Shader* InstallErrorShader()
        {
            CreatePathNamePersistentManager();
            // The ID comes from the manager, so the manager is created first. Creating the shader
            // under this ID makes it the object that path and local ID refer to, before the table
            // is filled.
            const int id = GetPersistentManager()->GetInstanceIDFromPathAndLocalID(BuiltinResourceTable::GetResourcePath(), 17);
            Shader* error = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, id, kMemBaseObject, kCreateObjectDefault));
            error->SetScript(core::string(kBuiltinErrorShaderText));
            FillBuiltinResourceTable();
            return error;
        }
    };
}

TEST_F(MaterialProcessStateOwnProcess, AMaterialWithoutItsShaderDrawsWithTheErrorShader)
{
    Shader* error = InstallErrorShader();
    ASSERT_EQ(error, GetErrorShader());
    ASSERT_NE(nullptr, error->GetRuntimeShader());

    Material* material = Material::CreateMaterial(nullptr, 0);
    EXPECT_EQ(error, material->GetShader());
    // The fallback is chosen when GetShader is called and is not stored, so the saved reference
    // stays empty.
    EXPECT_EQ(0, material->GetShaderPPtr().GetInstanceID());
    EXPECT_NE(nullptr, material->GetPropertySheet()) << "built from the error shader's defaults";
    const int passes = material->GetPassCount();
    EXPECT_EQ(error->GetRuntimeShader()->GetSubShader(error->GetActiveSubShaderIndex()).GetValidPassCount(), passes);
    ASSERT_GE(passes, 1);
    // The device counts SetBlendState calls, so a rise of exactly one shows that a single pass
    // reached it.
    const int before = device.blendSets;
    material->SetPass(0, 0);
    EXPECT_EQ(before + 1, device.blendSets) << "the error shader's pass was applied";
    EXPECT_EQ(2000, material->GetRenderQueue());
    EXPECT_EQ("fallback", std::string(material->GetTag("RenderType", false, "fallback").c_str()));
    // Keys never fall back.
    EXPECT_EQ(0u, material->GetStateKey());

    // A shader set and then dropped: the sheet stays, drawing goes to the error shader.
    Shader* own = MakeShaderWith("_MpFloat (\"f\", Float) = 2");
    material->SetShader(own);
    EXPECT_EQ(own, material->GetShader());
    ShaderLab::PropertySheet* sheet = material->GetPropertySheet();
    material->SetShader(nullptr);
    EXPECT_EQ(sheet, material->GetPropertySheet());
    EXPECT_EQ(error, material->GetShader());
    // The 2 is the dropped shader's default, still readable because the sheet was not rebuilt from
    // the error shader.
    EXPECT_EQ(2.0f, material->GetFloat(FastPropertyName("_MpFloat")));

    EXPECT_EQ(error, Material::GetFallbackMaterial()->GetShader());
    EXPECT_EQ(Material::GetFallbackMaterial(), Material::GetFallbackMaterial());
    EXPECT_EQ(13, Material::GetFallbackMaterial()->GetHideFlags());
    EXPECT_EQ(error, Material::GetBuiltinDiffuseMaterial()->GetShader()) << "no shader named \"Diffuse\"";
    CleanupShaderStatics();
}

TEST_F(MaterialProcessStateOwnProcess, AKeywordPastTheSixtyFourthNameSetsNoBit)
{
    int filled = 0;
    // Names are added until one is refused a bit. With a limit of 64 and 4 names already
    // registered, MP_FILL_0 to MP_FILL_59 get bits and filled ends at 60.
    while (CreateShaderKeyword(("MP_FILL_" + std::to_string(filled)).c_str()) < ShaderKeywordSet::kMaxKeywords)
        filled++;
    Material* material = Material::CreateMaterial(MakeShaderWith("_MpFloat (\"f\", Float) = 2"), 0);
    material->EnableKeyword("MP_PAST");
    EXPECT_EQ((Material::Keywords{ "MP_PAST" }), material->GetShaderKeywords());
    // The name is kept in the material's list although no bit stands for it.
    EXPECT_TRUE(material->GetShaderKeywordSet().IsEmpty());
    // This name got its bit during the fill, so a full registry still serves names it already
    // knows.
    material->EnableKeyword("MP_FILL_0");
    EXPECT_TRUE(material->GetShaderKeywordSet().IsEnabled(CreateShaderKeyword("MP_FILL_0")));
    // At zero, MP_FILL_0 itself would have been refused and the check above would prove nothing.
    EXPECT_GT(filled, 0);
}
