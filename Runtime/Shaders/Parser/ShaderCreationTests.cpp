/*
 * Runs whole shader texts through parsing and creation on a test device and checks the runtime
 * shader, the recorded errors and the console output. The fixture installs a fake program factory
 * and default capabilities, and its registry makes shaders and finds them by name. Shaders that
 * another text names in UsePass, Fallback or Dependency therefore have to be created or added
 * first. Tests that need a particular capability set it before they call Create.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ShaderCreation.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderLookupFixture.h"
#include "Tests/Support/ShaderStateDevice.h"

using namespace ShaderLab;

namespace
{
    // "!!GLESok..." compiles to a program that runs, any other "!!GLES" text to one that does not.
    class ShaderCreationTestProgram : public GpuProgramGL
    {
    public:
        // Sets the support flag straight from the argument, as nothing is really compiled. The
        // text is kept so that a test can tell which variants survived.
        ShaderCreationTestProgram(bool supported, const core::string& text)
        {
            m_NotSupported = !supported;
            m_Text = text;
        }
        void ApplyProgram() override {}
        const core::string& Text() const { return m_Text; }
    };

    // The source arrives without its "!!GLES" prefix: "!!GLESok point" is seen here as "ok point"
    // and is supported, "!!GLESbroken" as "broken" and is not. The output structure and the last
    // argument are ignored.
    GpuProgram* MakeShaderCreationTestProgram(const core::string& source, CreateGpuProgramOutput&, int)
    {
        return DUROZ_NEW(ShaderCreationTestProgram, kMemGfxDevice)(source.compare(0, 2, "ok") == 0, source);
    }

    class ShaderCreationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The capabilities are process-wide, so they are saved before the reset and put back
            // in TearDown; otherwise a test that turns a capability on would change the tests
            // after it.
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            SetGfxDevice(&device);
            SetGlslGpuProgramFactory(MakeShaderCreationTestProgram);
        }
        // Runs while the device member is still alive, so the global device pointer is cleared
        // before its target goes away.
        void TearDown() override
        {
            SetGlslGpuProgramFactory(nullptr);
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }
        // Compares the complete message, not a part of it, and looks at errors and warnings alike.
        bool HasMessage(const std::string& text)
        {
            for (const ShaderErrors::ShaderError& e : registry.errors.GetErrors())
            {
                if (e.message == text.c_str())
                    return true;
            }
            return false;
        }

        ShaderStateDevice device{ kGfxRendererOpenGLES20Mobile };
        // Declared after the device and so destroyed before it, though by then TearDown has
        // already unset the global device.
        ShaderLookupRegistry registry;
        GraphicsCapabilities m_SavedCaps;
    };

    // Passes 0 and 2 share the name BASE with a different one between them, so a lookup that
    // stopped at the first match would be noticed.
    const char* const kDiffuse = "Shader \"Diffuse\" { SubShader { Pass { Name \"BASE\" } Pass { Name \"Other\" } Pass { Name \"BASE\" Cull Off } } }";

    // One UsePass line brings in both BASE passes, in the order of the lender, ahead of the user's
    // own pass: 2 + 1 = 3.
    TEST_F(ShaderCreationTest, UsePassBorrowsEveryPassOfThatName)
    {
        RuntimeShader* diffuse = registry.Create(kDiffuse);
        ASSERT_NE(nullptr, diffuse);
        RuntimeShader* user = registry.Create("Shader \"User\" { SubShader { UsePass \"Diffuse/BASE\" Pass { } } }");
        ASSERT_NE(nullptr, user);
        const SubShader& sub = user->GetSubShader(0);
        ASSERT_EQ(3, sub.GetPassCount());
        EXPECT_EQ(3, sub.GetValidPassCount());
        // Pointers are compared because borrowed passes are shared, not copied. The reference
        // count of 2 below stands for the lending and the borrowing sub-shader.
        EXPECT_EQ(diffuse->GetSubShader(0).GetPass(0), sub.GetPass(0));
        EXPECT_EQ(diffuse->GetSubShader(0).GetPass(2), sub.GetPass(1));
        EXPECT_EQ(2, sub.GetPass(0)->GetRefCount());
    }

    // Each text has two sub-shaders, and a count of 1 means that the one with the failed UsePass
    // was dropped while the plain one stayed.
    TEST_F(ShaderCreationTest, UsePassThatBorrowsNothingDropsTheSubShader)
    {
        registry.Create(kDiffuse);
        // The separation error needs a missing shader part: "/BASE" has nothing before the slash
        // and "BASE" has no slash. The other two split properly and merely find nothing, so they
        // must not give that message.
        const struct
        {
            const char* use;
            bool separationError;
        } cases[] = { { "/BASE", true }, { "BASE", true }, { "Diffuse/NONE", false }, { "Missing/BASE", false } };
        for (const auto& c : cases)
        {
            RuntimeShader* shader = registry.Create(std::string("Shader \"U\" { SubShader { UsePass \"") + c.use + "\" } SubShader { Pass { } } }");
            ASSERT_NE(nullptr, shader) << c.use;
            EXPECT_EQ(1, shader->GetSubShaderCount()) << c.use;
            // The message quotes the text of the case, so one left by an earlier case can't
            // satisfy this check.
            EXPECT_EQ(c.separationError, HasMessage(std::string("UsePass: unable to separate shader/passname part in '") + c.use + "'")) << c.use;
        }
        // A shader that exists but could not be made lends nothing.
        registry.Add("Broken", nullptr);
        RuntimeShader* shader = registry.Create("Shader \"U2\" { SubShader { UsePass \"Broken/BASE\" } SubShader { Pass { } } }");
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(1, shader->GetSubShaderCount());
    }

    TEST_F(ShaderCreationTest, FallbacksAppendOrReport)
    {
        registry.Create("Shader \"Y\" { SubShader { Pass { Name \"FROM_Y\" } } }");
        RuntimeShader* shader = registry.Create("Shader \"X\" { SubShader { Pass { } } Fallback \"Y\" }");
        ASSERT_NE(nullptr, shader);
        // The fallback's sub-shaders are appended after the shader's own: one from X, then one
        // from Y at index 1.
        ASSERT_EQ(2, shader->GetSubShaderCount());
        EXPECT_EQ("FROM_Y", shader->GetSubShader(1).GetPass(0)->GetName());

        // Naming itself is an error, but the shader is still made; its fallback name is emptied.
        RuntimeShader* self = registry.Create("Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }");
        ASSERT_NE(nullptr, self);
        EXPECT_TRUE(HasMessage("can't fallback to the same shader name 'Self'"));
        EXPECT_TRUE(self->GetFallbackName().empty());

        // An unknown fallback is looked for in the console output, so the capture must be in place
        // before the creation.
        ConsoleCapture console;
        RuntimeShader* missing = registry.Create("Shader \"Lost\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
        ASSERT_NE(nullptr, missing);
        EXPECT_EQ(1, missing->GetSubShaderCount());
        EXPECT_TRUE(console.Contains("Shader 'Lost': fallback shader 'Nowhere' not found\n")) << console.Text();

        // A fallback that exists without a runtime shader adds nothing and is not reported.
        registry.Add("Unparsed", nullptr);
        RuntimeShader* unparsed = registry.Create("Shader \"Quiet\" { SubShader { Pass { } } Fallback \"Unparsed\" }");
        ASSERT_NE(nullptr, unparsed);
        EXPECT_EQ(1, unparsed->GetSubShaderCount());
        // The capture still holds the message about 'Nowhere', so the check looks for this
        // fallback's name and not for empty output.
        EXPECT_FALSE(console.Contains("'Unparsed' not found"));
    }

    TEST_F(ShaderCreationTest, MissingDependenciesAreReportedButDoNotFail)
    {
        registry.Create("Shader \"Present\" { SubShader { Pass { } } }");
        ConsoleCapture console;
        RuntimeShader* shader = registry.Create("Shader \"Dep\" { Dependency \"A\" = \"Present\" Dependency \"B\" = \"Absent\" SubShader { Pass { } } }");
        ASSERT_NE(nullptr, shader);
        // Comparing the whole output also proves that the dependency on 'Present' printed nothing
        // and that 'Absent' was reported once.
        EXPECT_EQ("Shader 'Dep': dependency 'B' shader 'Absent' not found\n", console.Text());
    }

    // Under the default capabilities a pass with BlendOp Sub can't run, so its sub-shader is
    // dropped and the result rests on the fallback.
    TEST_F(ShaderCreationTest, UnsupportedStateUsesTheFallbackOrNothing)
    {
        registry.Create("Shader \"Simple\" { SubShader { Pass { Name \"SIMPLE\" } } }");
        RuntimeShader* shader = registry.Create("Shader \"Fancy\" { SubShader { Pass { BlendOp Sub } } Fallback \"Simple\" }");
        ASSERT_NE(nullptr, shader);
        // Fancy's own sub-shader is gone, which leaves Simple's at index 0 and not behind it.
        ASSERT_EQ(1, shader->GetSubShaderCount());
        EXPECT_EQ("SIMPLE", shader->GetSubShader(0).GetPass(0)->GetName());

        // "Fallback Off" accepts that nothing can run: the result is null without the message.
        // This case comes before "None", which adds the message that is searched for.
        EXPECT_EQ(nullptr, registry.Create("Shader \"Off\" { SubShader { Pass { BlendOp Sub } } Fallback Off }"));
        EXPECT_FALSE(HasMessage("No subshaders can run on this graphics card"));
        EXPECT_EQ(nullptr, registry.Create("Shader \"None\" { SubShader { Pass { BlendOp Sub } } }"));
        EXPECT_TRUE(HasMessage("No subshaders can run on this graphics card"));
    }

    TEST_F(ShaderCreationTest, DefaultPropertiesFromDeclarations)
    {
        RuntimeShader* shader = registry.Create("Shader \"Props\" { Properties { _C (\"c\", Color) = (1, 0.5, 0, 1) _F (\"f\", Range(0, 2)) = 1.5 "
                                                "_T (\"t\", 2D) = \"white\" { } } SubShader { Pass { } } }");
        ASSERT_NE(nullptr, shader);
        const PropertySheet& sheet = *shader->GetDefaultProperties();
        EXPECT_TRUE(sheet.IsColorProperty(FastPropertyName("_C")));
        // Index 1 is the second component of (1, 0.5, 0, 1). A Range property is read back below
        // as a plain float.
        EXPECT_FLOAT_EQ(0.5f, sheet.FindVector(FastPropertyName("_C"))[1]);
        EXPECT_FLOAT_EQ(1.5f, *sheet.FindValue(FastPropertyName("_F")));
        EXPECT_NE(nullptr, sheet.GetTexEnv(FastPropertyName("_T")));
        // The new sheet starts with the default values, and the caller has to release it.
        PropertySheet* copy = shader->CreatePropertySheet();
        EXPECT_FLOAT_EQ(1.5f, *copy->FindValue(FastPropertyName("_F")));
        copy->Release();
    }

    TEST_F(ShaderCreationTest, VariantsKeptByPlatformSupportAndShadowSamplers)
    {
        // Without shadow samplers both SHADOWS_NATIVE variants go, "broken" is unsupported and the
        // GLES3 text is not for this renderer, which leaves only "ok point". With them "ok native"
        // and "ok other" stay too, although their keywords are equal, which makes 3.
        const char* text =
            "Shader \"V\" { SubShader { Pass { Program \"vp\" { "
            "SubProgram \"gles \" { Keywords { \"SHADOWS_NATIVE\" } \"!!GLESok native\" } "
            "SubProgram \"gles \" { Keywords { \"SHADOWS_NATIVE\" } \"!!GLESok other\" } "
            "SubProgram \"gles \" { Keywords { \"POINT\" } \"!!GLESbroken\" } "
            "SubProgram \"gles \" { Keywords { \"POINT\" } \"!!GLESok point\" } "
            "SubProgram \"gles \" { \"!!GLES3ok not here\" } "
            "} } } }";
        const struct
        {
            bool shadowSamplers;
            int variants;
        } cases[] = { { false, 1 }, { true, 3 } };
        for (const auto& c : cases)
        {
            // Set before Create, because variants are filtered while the shader is made.
            GetGraphicsCaps().hasNativeShadowMap = c.shadowSamplers;
            RuntimeShader* shader = registry.Create(text);
            ASSERT_NE(nullptr, shader);
            const Program* program = shader->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
            ASSERT_NE(nullptr, program);
            ASSERT_EQ(c.variants, program->GetSubProgramCount()) << c.shadowSamplers;
            EXPECT_TRUE(program->IsSupported());
            // The cast holds because the fixture's factory makes the GLSL programs. "ok point" is
            // last in both cases, so the kept variants are still in declaration order.
            const auto* last = static_cast<const ShaderCreationTestProgram*>(program->GetSubProgram(c.variants - 1)->GetGpuProgram());
            EXPECT_EQ("ok point", last->Text());
        }
    }

    // Values in a program's text that no program can hold: a constant buffer whose size cannot be
    // rounded to 16 bytes, a texture index past the texture units (the fragment-only program
    // binds coordinates by it). Each is refused with the parser's error, which refuses the text.
    TEST_F(ShaderCreationTest, ValuesNoProgramCanHoldAreRefused)
    {
        // -16 is already a multiple of 16, so only the lower bound refuses it. The last case has a
        // valid texture index, 0, and fails on its sampler alone.
        const struct
        {
            const char* item;
            const char* message;
        } cases[] = {
            { "ConstBuffer \"CB\" 2147483647", "Constant buffer 'CB' has size 2147483647; a constant buffer holds 0 to 65536 bytes" },
            { "ConstBuffer \"CB\" -16", "Constant buffer 'CB' has size -16; a constant buffer holds 0 to 65536 bytes" },
            { "SetTexture 2147483647 [_MainTex] 2D", "Texture '_MainTex' has index 2147483647; texture indices are 0 to 15" },
            { "SetTexture 0 [_MainTex] 2D -2147483648", "Texture '_MainTex' has sampler -2147483648; texture indices are 0 to 15" },
        };
        for (const auto& c : cases)
        {
            // Emptied for each case, so that the message found below comes from this text.
            registry.errors.Clear();
            const std::string text =
                std::string("Shader \"V\" { SubShader { Pass { Program \"fp\" { SubProgram \"gles \" { ") + c.item + " \"!!GLESok\" } } } } }";
            RuntimeShader* shader = registry.Create(text.c_str());
            EXPECT_TRUE(HasMessage(c.message)) << c.item;
            EXPECT_EQ(nullptr, shader) << c.item;
            // Entered only if the text was accepted; preparing the channels then makes the program
            // use its texture index.
            if (shader != nullptr && shader->GetSubShader(0).GetPass(0) != nullptr)
                shader->GetSubShader(0).GetPass(0)->PrepareChannels(nullptr);
        }
    }

    TEST_F(ShaderCreationTest, TextWithAByteOrderMarkParsesTheSame)
    {
        // The escape \xBF ends at the S, which is no hexadecimal digit, so the text after the mark
        // starts with "Shader".
        EXPECT_NE(nullptr, registry.Create("\xEF\xBB\xBFShader \"Bom\" { SubShader { Pass { } } }"));
        EXPECT_EQ(nullptr, registry.Create("Shader \"Bad\" { SubShader { Pass { Cull Sideways } } }"));
        EXPECT_TRUE(registry.errors.HasErrors());
    }
}
