/*
 * Checks how GLSL ES program texts become linked GL programs, using a real GL context, so the
 * expected values come from the driver as well as from the parameter lists. A fixture makes a
 * device on top of the context and redirects the cache folder; its helpers build a program from
 * text, look up a parameter by name and read a uniform back. Tests then apply value buffers and
 * compare GL state, log and console text, or recorded GL call counts. Capabilities and entry
 * points are global, so the fixtures save them first and restore them at the end. Cases that
 * depend on settings read once per process skip themselves when those settings came too late.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Properties/CurrentShaderName.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    // A program text with both sections, as the shader compiler emits it.
    std::string Text(const std::string& shared, const std::string& vertex, const std::string& fragment)
    {
        // The shared part stands before both sections and so ends up in both stages. It is the
        // place for text such as a "#version" line.
        return shared + "#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
    }

    // Both plain texts are the smallest that still have one attribute and one value uniform, so
    // tests can expect exactly one upload per changed value.
    const char* const kPlainVertex = "attribute vec4 _glesVertex;\nvoid main ()\n{\n  gl_Position = _glesVertex;\n}\n";
    const char* const kPlainFragment = "uniform vec4 _Color;\nvoid main ()\n{\n  gl_FragColor = _Color;\n}\n";

    // Each expected string is the shared remainder followed by the section, which is the form a
    // stage text takes. The rows cover a text without sections, one with a shared prefix, nested
    // conditionals, a missing "#endif", and shared text behind the sections.
    TEST(GlslSections, SplitTable)
    {
        struct Case
        {
            // A section starts with the line break after its name, and the break after its
            // "#endif" goes with it. In the last row the remainder is therefore "T\n" and the
            // vertex part "\nV\n", giving "T\n\nV\n": text that followed the sections moves in
            // front of them.
            const char* text;
            const char* vertex;
            const char* fragment;
        } cases[] = {
            { "void main() {}\n", "void main() {}\n", "void main() {}\n" },
            { "#define A 1\n#ifdef VERTEX\nV\n#endif\n#ifdef FRAGMENT\nF\n#endif\n", "#define A 1\n\nV\n", "#define A 1\n\nF\n" },
            { "#ifdef VERTEX\n#ifdef X\nv\n#endif\n#ifndef Y\nw\n#endif\n#endif\n#ifdef FRAGMENT\nF\n#endif\n",
              "\n#ifdef X\nv\n#endif\n#ifndef Y\nw\n#endif\n", "\nF\n" },
            { "#ifdef VERTEX\nV\n", "#ifdef VERTEX\nV\n", "#ifdef VERTEX\nV\n" },
            { "#ifdef VERTEX\nV\n#endif\n#ifdef FRAGMENT\nF\n#endif\nT\n", "T\n\nV\n", "T\n\nF\n" },
        };
        for (const Case& c : cases)
        {
            // The whole text starts as the shared part. If no section can be cut out, it stays
            // whole and both stages receive it, as the first and fourth rows expect.
            core::string shared = c.text, vertex, fragment;
            // The same string is both input and remainder, so the fragment call works on text that
            // has already lost its vertex section. With separate strings the vertex code would
            // stay in the fragment stage's shared part.
            ExtractGlslSection(vertex, "VERTEX", shared, &shared);
            ExtractGlslSection(fragment, "FRAGMENT", shared, &shared);
            EXPECT_EQ(c.vertex, shared + vertex) << c.text;
            EXPECT_EQ(c.fragment, shared + fragment) << c.text;
        }
    }

    class GlslProgramTest : public GLTestFixture
    {
    protected:
        // The order matters: the capabilities are saved before the device is made, because its
        // probe overwrites them, and the cache folder is redirected before it too, because the
        // probe also runs the cache set-up.
        void SetUp() override
        {
            GLTestFixture::SetUp();
            m_SavedCaps = GetGraphicsCaps();
            ResetGLExtensionCache();
            m_Root = MakeTemporaryFolder("glsl");
            ASSERT_FALSE(m_Root.empty());
            SystemFolders::SetFolderForTesting(SystemFolders::kCaches, m_Root.c_str());
            ConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
            SetGfxDevice(device);
        }
        // Undoes SetUp in reverse. Programs go first, while the device and the GL context they
        // were built with still exist; the global device pointer is cleared before the device is
        // deleted, so that it never points at freed memory.
        void TearDown() override
        {
            programs.clear();
            SetGfxDevice(nullptr);
            DUROZ_DELETE(device, kMemGfxDevice);
            GetGraphicsCaps() = m_SavedCaps;
            ResetGLExtensionCache();
            SystemFolders::SetFolderForTesting(SystemFolders::kCaches, nullptr);
            RemoveTemporaryFolder(m_Root);
            GLTestFixture::TearDown();
        }

        // Owns one program together with the output its constructor filled. The destructor body
        // runs before the members are destroyed, so the output outlives the program.
        struct Built
        {
            CreateGpuProgramOutput output;
            GlslGpuProgramGLES* program = nullptr;
            ~Built()
            {
                if (program != nullptr)
                    DUROZ_DELETE(program, kMemGfxDevice);
            }
        };

        // Returns a reference that stays valid while more programs are built: growing the vector
        // moves the unique_ptrs, not the objects they hold. Clearing the vector ends it.
        Built& Build(const std::string& text)
        {
            programs.emplace_back(new Built);
            Built& b = *programs.back();
            b.program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(text.c_str()), b.output);
            return b;
        }

        // Looks only at plain values; members of uniform blocks are kept in the list's constant
        // buffers. The pointer leads into the program's own output, and a missing name gives null.
        const GpuProgramParameterList::ValueParameter* Param(Built& b, const char* name)
        {
            for (const GpuProgramParameterList::ValueParameter& p : b.output.GetParameterList()->GetValueParams())
            {
                if (std::strcmp(p.name.GetName(), name) == 0)
                    return &p;
            }
            return nullptr;
        }

        // The colour is fixed with a different value in each channel, so a swapped channel would
        // show up in the read-back and in the drawn pixels.
        void Fog(int mode, float start, float end, float density)
        {
            GfxFogParams fog = { mode, { 0.25f, 0.5f, 0.75f, 1.0f }, start, end, density };
            device->EnableFog(fog);
        }

        // Reads a float uniform of up to four components; a larger type such as a mat4 would write
        // past the vector. For an unknown name the location is -1, GL writes nothing, and the -99
        // filler shows in the failed comparison.
        std::vector<float> UniformOf(GLuint program, const char* name)
        {
            std::vector<float> v(4, -99.0f);
            gGL.glGetUniformfv(program, gGL.glGetUniformLocation(program, name), v.data());
            return v;
        }

        GfxDeviceGLES20* device = nullptr;
        GraphicsCapabilities m_SavedCaps;
        std::string m_Root;
        std::vector<std::unique_ptr<Built>> programs;
    };

    // The base case: one attribute and one colour, with no fog. It fixes what the numbers in the
    // output mean, which the later tests rely on.
    TEST_F(GlslProgramTest, PlainProgramLinksAndBindsAttributesAndUniforms)
    {
        Built& b = Build(Text("", kPlainVertex, kPlainFragment));
        ASSERT_TRUE(b.program->IsSupported());
        EXPECT_EQ(kGpuProgramKindGlslGLES, b.program->GetProgramKind());
        EXPECT_TRUE(b.output.GetPerFogModeParamsEnabled());
        const GLuint P = b.program->GetGLProgram(0);
        ASSERT_NE(0u, P);
        EXPECT_EQ(0, gGL.glGetAttribLocation(P, "_glesVertex"));
        // Source and target are numbered separately: vertex channel 0 feeds binding target 1,
        // while the GL attribute location checked above is 0.
        EXPECT_EQ(0, b.output.GetChannelBindings()->GetSourceForTarget(1));
        const GpuProgramParameterList::ValueParameter* color = Param(b, "_Color");
        ASSERT_NE(nullptr, color);
        // For a plain uniform the parameter's index is its GL location, so an upload needs no
        // lookup by name.
        EXPECT_EQ(gGL.glGetUniformLocation(P, "_Color"), color->index);
        EXPECT_EQ(4, color->colCount);
    }

    // GLSL ES wants "#version" first and "#extension" lines before any other code. The default
    // precision line is a statement, so it has to go in after the last of these directives and
    // before main.
    TEST_F(GlslProgramTest, FragmentTextKeepsVersionAndExtensionLinesBeforeThePrecision)
    {
        const std::string fragment = "#extension GL_OES_standard_derivatives : enable\nvoid main ()\n{\n  gl_FragColor = vec4(1.0);\n}\n";
        Built& b = Build(std::string("#version 100\n") + "#ifdef VERTEX\n" + kPlainVertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n");
        ASSERT_TRUE(b.program->IsSupported());
        char source[2048] = {};
        gGL.glGetShaderSource(b.program->GetFragmentShader(0), sizeof(source), nullptr, source);
        // The empty line after "#version 100" comes from the section, which begins with the line
        // break behind "FRAGMENT". The comparison covers only the start of the text, up to "void
        // main".
        EXPECT_EQ(0, std::strncmp(source, "#version 100\n\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid main", std::strlen("#version 100\n\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid main")))
            << source;
    }

    // Covers the ways in which a uniform's name in the list differs from its GLSL name, and how
    // samplers get their units.
    TEST_F(GlslProgramTest, UniformArraysBuiltinNamesAndSamplers)
    {
        // The uniform index into big keeps the whole array active; with constant indices a driver
        // could drop the elements that are not used. The gl_DepthRange term brings in a built-in
        // uniform that the driver may report as active.
        const std::string vertex = "attribute vec4 _glesVertex;\nuniform vec4 arr[3];\nuniform vec4 big[120];\n"
                                   "struct Light { vec4 position; vec4 diffuse; };\nuniform Light _glesLightSource[4];\n"
                                   "uniform int which;\n"
                                   "void main ()\n{\n  gl_Position = _glesVertex + arr[0] + arr[1] + arr[2] + big[which] + _glesLightSource[2].position"
                                   " + vec4(gl_DepthRange.near);\n}\n";
        const std::string fragment = "uniform sampler2D a;\nuniform sampler2D b;\nuniform samplerCube c;\n"
                                     "void main ()\n{\n  gl_FragColor = texture2D(a, vec2(0.0)) + texture2D(b, vec2(0.0)) + textureCube(c, vec3(1.0));\n}\n";
        LogEntryCapture log;
        Built& b = Build(Text("", vertex, fragment));
        ASSERT_TRUE(b.program->IsSupported()) << log.Describe();
        const GLuint P = b.program->GetGLProgram(0);
        EXPECT_EQ(1, log.Count("GLSL: array sizes larger than 99 not supported")) << log.Describe();
        for (int e = 0; e < 3; ++e)
        {
            // An element is registered without brackets: "arr[1]" appears as "arr1", with the
            // location of that very element as its index.
            const std::string name = "arr" + std::to_string(e);
            const GpuProgramParameterList::ValueParameter* p = Param(b, name.c_str());
            ASSERT_NE(nullptr, p) << name;
            EXPECT_EQ(gGL.glGetUniformLocation(P, ("arr[" + std::to_string(e) + "]").c_str()), p->index);
        }
        // An array is cut off at 99 elements, so of big's 120 the last one registered is number
        // 98. The rest is left out with one log entry, and the program stays supported.
        EXPECT_NE(nullptr, Param(b, "big98"));
        EXPECT_EQ(nullptr, Param(b, "big99"));
        EXPECT_NE(nullptr, Param(b, "duroz_LightPosition2"));
        // Built-in uniforms have no location and cannot be set by the application, so they must
        // not become parameters.
        for (const GpuProgramParameterList::ValueParameter& p : b.output.GetParameterList()->GetValueParams())
            EXPECT_NE(0, std::strncmp(p.name.GetName(), "gl_", 3)) << p.name.GetName();
        const auto& textures = b.output.GetParameterList()->GetTextureParams();
        ASSERT_EQ(3u, textures.size());
        // Units are handed out in list order starting at 0, and the sampler uniform itself must
        // hold the same unit. The -1 start value could not be mistaken for a unit.
        for (int unit = 0; unit < 3; ++unit)
        {
            EXPECT_EQ(unit, textures[unit].index);
            GLint value = -1;
            gGL.glGetUniformiv(P, gGL.glGetUniformLocation(P, textures[unit].name.GetName()), &value);
            EXPECT_EQ(unit, value) << textures[unit].name.GetName();
        }
        EXPECT_EQ(kTexDimCUBE, textures[2].dimension);
    }

    // The word TANGENT has to occur twice, as it does when an attribute is declared and then used.
    // A single mention, here in a comment, must not take up a channel.
    TEST_F(GlslProgramTest, TangentBindsOnlyWhenNamedTwice)
    {
        Built& once = Build(Text("", "attribute vec4 _glesVertex;\nvoid main ()\n{\n  gl_Position = _glesVertex; // TANGENT\n}\n", kPlainFragment));
        ASSERT_TRUE(once.program->IsSupported());
        for (int target = 7; target <= 11; ++target)
            EXPECT_EQ(-1, once.output.GetChannelBindings()->GetSourceForTarget(target));

        // Targets 7 and 8 already read other channels: the tangent takes target 9, location 7.
        VertexChannelBindings bindings;
        // Bind takes the source first, then the target. Filling 7 and 8 beforehand forces the
        // search for a free target to go on to 9.
        bindings.Bind(3, 7);
        bindings.Bind(4, 8);
        const core::string vertex = "attribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
                                    "void main ()\n{\n  gl_Position = _glesVertex + _glesTANGENT;\n}\n";
        // Attribute locations are set on the still unlinked program because GL applies them at the
        // next link. Set after linking, they would have no effect on the queries below.
        const GLuint P = gGL.glCreateProgram();
        ASSERT_TRUE(BindGlslAttributes(vertex, bindings, P));
        EXPECT_EQ(5, bindings.GetSourceForTarget(9));
        const GLuint vs = gGL.glCreateShader(GL_VERTEX_SHADER);
        const GLuint fs = gGL.glCreateShader(GL_FRAGMENT_SHADER);
        ASSERT_TRUE(CompileGlslShader(vs, 0, vertex.c_str()));
        ASSERT_TRUE(CompileGlslShader(fs, 1, "void main ()\n{\n  gl_FragColor = vec4(1.0);\n}\n"));
        gGL.glAttachShader(P, vs);
        gGL.glAttachShader(P, fs);
        gGL.glLinkProgram(P);
        EXPECT_EQ(7, gGL.glGetAttribLocation(P, "_glesTANGENT"));
        EXPECT_EQ(0, gGL.glGetAttribLocation(P, "_glesVertex"));
        gGL.glDeleteShader(vs);
        gGL.glDeleteShader(fs);
        gGL.glDeleteProgram(P);
    }

    // Lowers limits by hand after the device's probe has filled them, so a capable driver still
    // meets the checks. TearDown restores the real values.
    TEST_F(GlslProgramTest, LimitsOfTheDeviceAreReported)
    {
        GetGraphicsCaps().gles.maxAttributes = 8;
        LogEntryCapture log;
        ConsoleCapture console;
        // Two attributes would easily fit into eight, and the message still comes: what counts is
        // the slot that an attribute's name asks for, not how many attributes the shader has.
        const std::string tooMany = "attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord5;\n"
                                    "void main ()\n{\n  gl_Position = _glesVertex + _glesMultiTexCoord5;\n}\n";
        Build(Text("", tooMany, kPlainFragment));
        EXPECT_EQ(1, log.Count("Shader uses too many vertex attributes for this platform")) << log.Describe();

        // With no vertex texture units allowed, a sampler used in the vertex stage makes the
        // program unsupported, even where the driver could link it.
        GetGraphicsCaps().gles.maxVertexTextureUnits = 0;
        const std::string vertexTexture = "attribute vec4 _glesVertex;\nuniform sampler2D t;\n"
                                          "void main ()\n{\n  gl_Position = _glesVertex + texture2D(t, vec2(0.0));\n}\n";
        Built& b = Build(Text("", vertexTexture, kPlainFragment));
        EXPECT_FALSE(b.program->IsSupported());
        EXPECT_EQ(1, log.Count("GLES20: vprog textures are used, but not supported.\n")) << log.Describe();
        EXPECT_TRUE(console.Contains("Warning: Creation of shader '")) << console.Text();
    }

    // A failed compile has to say which shader, which stage and why. The shader name is global, so
    // it is set just before the build and cleared right after it, or later messages would carry
    // it.
    TEST_F(GlslProgramTest, ACompileErrorLogsTheShaderNameTheTextAndTheGLSLLog)
    {
        SetCurrentShaderName("Custom/Broken");
        LogEntryCapture log;
        ConsoleCapture console;
        Built& b = Build(Text("", kPlainVertex, "void main ()\n{\n  gl_FragColor = undefinedThing;\n}\n"));
        SetCurrentShaderName(nullptr);
        EXPECT_FALSE(b.program->IsSupported());
        EXPECT_EQ(1, log.Count("-------- Custom/Broken\n")) << log.Describe();
        EXPECT_EQ(1, log.Count("-------- failed compiling fragment shader:\n")) << log.Describe();
        int glslErrors = 0;
        for (const LogEntryCapture::Entry& e : log.Entries())
        {
            // The driver words the rest of the message in its own way, so only our prefix at the
            // very start and the name of the undefined identifier are compared.
            if (e.message.rfind("-------- GLSL error: ", 0) == 0 && e.message.find("undefinedThing") != std::string::npos)
                ++glslErrors;
        }
        EXPECT_EQ(1, glslErrors) << log.Describe();
        EXPECT_TRUE(console.Contains("  gl_FragColor = undefinedThing;")) << console.Text();
        EXPECT_TRUE(console.Contains("Warning: Creation of shader 'Custom/Broken' failed.")) << console.Text();
        // The shader name stays non-zero after the failure, so it says nothing about success;
        // IsSupported does.
        EXPECT_NE(0u, b.program->GetFragmentShader(0));
    }

    // The value buffer holds floats whatever the GLSL type is. For int types the fraction is cut
    // off towards zero, so 7.9 arrives as 7 and -3.0 as -3. A bool is true for any non-zero value:
    // 0.5 arrives as 1, where cutting it to an integer first would give 0.
    TEST_F(GlslProgramTest, IntegerAndBoolUniformsReceiveTheirValues)
    {
        const std::string fragment = "uniform int n;\nuniform ivec2 pair;\nuniform bool flag;\n"
                                     "void main ()\n{\n  gl_FragColor = vec4(float(n + pair.x + pair.y), flag ? 1.0 : 0.0, 0.0, 1.0);\n}\n";
        Built& b = Build(Text("", kPlainVertex, fragment));
        ASSERT_TRUE(b.program->IsSupported());
        GpuProgramParameterList& list = *b.output.GetParameterList();
        list.Finalize();
        const std::map<std::string, std::vector<float>> values = { { "n", { 1.0f, 0, 0, 0 } },
                                                                   { "pair", { -3.0f, 7.9f, 0, 0 } },
                                                                   { "flag", { 0.5f, 0, 0, 0 } } };
        // Filled by walking the finalized list, so the values are in the order in which the upload
        // reads them. Each one takes four floats here, even a single int: 3 * 4 = 12.
        std::vector<float> buffer;
        for (const GpuProgramParameterList::ValueParameter& p : list.GetValueParams())
        {
            ASSERT_EQ(1u, values.count(p.name.GetName())) << p.name.GetName();
            const std::vector<float>& v = values.at(p.name.GetName());
            buffer.insert(buffer.end(), v.begin(), v.end());
        }
        ASSERT_EQ(12u, buffer.size());
        ApplyGlslProgram(*b.program, list, (const uint8_t*)buffer.data());
        const GLuint P = b.program->GetGLProgram(0);
        GLint n = -1, pair[2] = { -1, -1 }, flag = -1;
        gGL.glGetUniformiv(P, gGL.glGetUniformLocation(P, "n"), &n);
        gGL.glGetUniformiv(P, gGL.glGetUniformLocation(P, "pair"), pair);
        gGL.glGetUniformiv(P, gGL.glGetUniformLocation(P, "flag"), &flag);
        EXPECT_EQ(1, n);
        EXPECT_EQ(-3, pair[0]);
        EXPECT_EQ(7, pair[1]);
        EXPECT_EQ(1, flag);
    }

    // Apply must stop before it touches GL when the program has failed. It then returns 0, which
    // is also the answer for a working program without fog, so the result alone does not tell the
    // two apart.
    TEST_F(GlslProgramTest, AFailedProgramIsNeverMadeCurrent)
    {
        LogEntryCapture log;
        ConsoleCapture console;
        Built& b = Build(Text("", kPlainVertex, "void main ()\n{\n  gl_FragColor = undefinedThing;\n}\n"));
        ASSERT_FALSE(b.program->IsSupported());
        GpuProgramParameterList list;
        float values[4] = { 1, 2, 3, 4 };
        GLCallRecorder recorder;
        EXPECT_EQ(0, ApplyGlslProgram(*b.program, list, (const uint8_t*)values));
        EXPECT_EQ(0, recorder.Count("glUseProgram"));
        EXPECT_EQ(0, recorder.Total());
    }

    // The driver may well link two samplers; the refusal comes from the capability limit of one
    // unit.
    TEST_F(GlslProgramTest, TooManySamplersMarkTheProgramUnsupported)
    {
        GetGraphicsCaps().maxTexUnits = 1;
        ConsoleCapture console;
        const std::string fragment = "uniform sampler2D a;\nuniform sampler2D b;\n"
                                     "void main ()\n{\n  gl_FragColor = texture2D(a, vec2(0.0)) + texture2D(b, vec2(0.0));\n}\n";
        Built& b = Build(Text("", kPlainVertex, fragment));
        EXPECT_FALSE(b.program->IsSupported());
        EXPECT_TRUE(console.Contains("exceeds the number of texture image units, marking as unsupported.")) << console.Text();
    }

    // A program without GL objects counts as supported, yet applying it or asking for a fog
    // variant returns 0 without a single GL call. The buffer may be null here because nothing is
    // read from it.
    TEST_F(GlslProgramTest, EmptyTextHasNoGLObjects)
    {
        Built& b = Build("");
        EXPECT_TRUE(b.program->IsSupported());
        EXPECT_EQ(0u, b.program->GetGLProgram(0));
        GpuProgramParameterList list;
        VertexChannelBindings bindings;
        GLCallRecorder recorder;
        EXPECT_EQ(0, ApplyGlslProgram(*b.program, list, nullptr));
        EXPECT_EQ(0, CreateFogVariant(*b.program, 1, list, bindings));
        EXPECT_EQ(0, recorder.Total());
    }

    // The program's uniform cache remembers what was sent last. The first apply uploads the
    // colour, the same values again send nothing, and a change in one component sends the whole
    // vector once more.
    TEST_F(GlslProgramTest, ValuesAreSentOnlyWhenTheyChange)
    {
        Built& b = Build(Text("", kPlainVertex, kPlainFragment));
        GpuProgramParameterList& list = *b.output.GetParameterList();
        float values[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
        {
            GLCallRecorder recorder;
            EXPECT_EQ(0, ApplyGlslProgram(*b.program, list, (const uint8_t*)values));
            EXPECT_EQ(1, recorder.Count("glUniform4fv"));
            recorder.Reset();
            ApplyGlslProgram(*b.program, list, (const uint8_t*)values);
            EXPECT_EQ(0, recorder.Count("glUniform4fv"));
            // The program that is already current is not bound again either. The counts from here
            // on run since the Reset, so the single upload below belongs to the changed value.
            EXPECT_EQ(0, recorder.Count("glUseProgram"));
            values[2] = 0.9f;
            ApplyGlslProgram(*b.program, list, (const uint8_t*)values);
            EXPECT_EQ(1, recorder.Count("glUniform4fv"));
        }
        EXPECT_FLOAT_EQ(0.9f, UniformOf(b.program->GetGLProgram(0), "_Color")[2]);
    }

    // Follows fog variants through building, reuse, parameters and drawing. The variant is linked
    // as a separate program and fills a parameter list of its own, which has to be the one passed
    // when it is applied.
    TEST_F(GlslProgramTest, FogVariantsAreBuiltOnceAndGetTheirParameters)
    {
        Built& b = Build(Text("", kPlainVertex, kPlainFragment));
        GpuProgramParameterList fogList;
        VertexChannelBindings bindings;
        // Mode 0 is the program without fog, which the constructor already made, so there is
        // nothing to build and the answer is 0.
        EXPECT_EQ(0, CreateFogVariant(*b.program, 0, fogList, bindings));
        ASSERT_EQ(1, CreateFogVariant(*b.program, 1, fogList, bindings));
        const GLuint P1 = b.program->GetGLProgram(1);
        ASSERT_NE(0u, P1);
        EXPECT_NE(b.program->GetGLProgram(0), P1);
        {
            GLCallRecorder recorder;
            // The second request finds the finished program and returns its mode without touching
            // GL.
            EXPECT_EQ(1, CreateFogVariant(*b.program, 1, fogList, bindings));
            EXPECT_EQ(0, recorder.Total());
        }
        float values[4] = { 1, 1, 1, 1 };
        struct Case
        {
            // The last two parameters are -1 / (end - start) and end / (end - start). For 0 to 100
            // that gives -0.01 and 1. Equal distances would divide by zero, so both become zero
            // there, the first one keeping its minus sign.
            float start, end, z, w;
        } cases[] = { { 10.0f, 10.0f, -0.0f, 0.0f }, { 0.0f, 100.0f, -0.01f, 1.0f } };
        for (const Case& c : cases)
        {
            Fog(kFogLinear, c.start, c.end, 0.5f);
            EXPECT_EQ(1, ApplyGlslProgram(*b.program, fogList, (const uint8_t*)values));
            const std::vector<float> params = UniformOf(P1, "_duroz_FogParams");
            // The first two parameters follow the density even in linear mode: 0.5 gives about
            // 0.60056 and 0.72135.
            EXPECT_FLOAT_EQ(0.5f * 1.2011224f, params[0]);
            EXPECT_FLOAT_EQ(0.5f * 1.442695f, params[1]);
            EXPECT_FLOAT_EQ(c.z, params[2]);
            EXPECT_FLOAT_EQ(c.w, params[3]);
            if (c.start == c.end)
            {
                // EXPECT_FLOAT_EQ treats -0 and 0 as equal, so the sign needs a check of its own.
                EXPECT_TRUE(std::signbit(params[2]));
            }
            EXPECT_FLOAT_EQ(0.75f, UniformOf(P1, "_duroz_FogColor")[2]);
        }
        GLint current = 0;
        gGL.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ((GLint)P1, current);

        // The variant draws with fog: full fog colour at a fog factor of 0. Each mode has its own list.
        Fog(kFogExp2, 0.0f, 0.0f, 1000.0f);
        GpuProgramParameterList exp2List;
        ASSERT_EQ(3, CreateFogVariant(*b.program, 3, exp2List, bindings));
        EXPECT_EQ(3, ApplyGlslProgram(*b.program, exp2List, (const uint8_t*)values));
        // Already in clip space, since the plain vertex shader passes positions through unchanged;
        // as a strip, the four corners cover the whole viewport.
        const float quad[] = { -1, -1, 0.9f, 1, 1, -1, 0.9f, 1, -1, 1, 0.9f, 1, 1, 1, 0.9f, 1 };
        gGL.glViewport(0, 0, kFramebufferSize, kFramebufferSize);
        gGL.glDisable(GL_DEPTH_TEST);
        gGL.glDisable(GL_STENCIL_TEST);
        gGL.glDisable(GL_BLEND);
        gGL.glDisable(GL_CULL_FACE);
        // With no buffer bound, the last argument of glVertexAttribPointer is an address in client
        // memory rather than an offset into a buffer.
        gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gGL.glEnableVertexAttribArray(0);
        gGL.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
        gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gGL.glDisableVertexAttribArray(0);
        // The fog colour in bytes: 0.25 * 255 is 63.75, stored as 64; 0.5 gives 128 and 0.75 gives
        // 191. The material colour is white, so none of it may be left in the result.
        const uint8_t fogColor[4] = { 64, 128, 191, 255 };
        EXPECT_TRUE(RegionIs(8, 8, 16, 16, fogColor));
    }

    // The vertex shader never writes gl_Position, and the fog code cannot be added to it. The
    // plain program is not affected and stays supported.
    TEST_F(GlslProgramTest, AFogPatchFailureIsReportedOnceAndNeverRetried)
    {
        Built& b = Build(Text("", "void main ()\n{\n}\n", kPlainFragment));
        ASSERT_TRUE(b.program->IsSupported());
        GpuProgramParameterList fogList;
        VertexChannelBindings bindings;
        {
            // The scope ends the first capture, so the one after it starts empty and would show a
            // repeated message.
            ConsoleCapture console;
            EXPECT_EQ(0, CreateFogVariant(*b.program, 2, fogList, bindings));
            EXPECT_EQ("failed to patch fog code into shader", console.Text());
        }
        ConsoleCapture console;
        GLCallRecorder recorder;
        // The failure is remembered per fog mode, so a draw loop that asks again costs no GL work
        // and does not flood the console.
        EXPECT_EQ(0, CreateFogVariant(*b.program, 2, fogList, bindings));
        EXPECT_EQ(0, recorder.Total());
        EXPECT_EQ("", console.Text());
        EXPECT_TRUE(b.program->HasFogFailed(2));
    }

    // Mesa offers program binary formats only with its disk cache on, which the other GL tests
    // keep off; it reads that setting once per process.
    class GlslProgramCacheOwnProcess : public GlslProgramTest
    {
    protected:
        // The variables must be set before the base SetUp brings up GL, as Mesa would not notice
        // them later. A folder of its own keeps earlier runs from influencing the result. After a
        // skip the test body is left out, but TearDown still runs.
        void SetUp() override
        {
            m_MesaCache = MakeTemporaryFolder("mesa");
            ASSERT_FALSE(m_MesaCache.empty());
            setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
            setenv("MESA_SHADER_CACHE_DIR", m_MesaCache.c_str(), 1);
            GlslProgramTest::SetUp();
            GLint formats = 0;
            gGL.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
            if (formats == 0)
                GTEST_SKIP() << "this process made its GL display with Mesa's disk cache off; run the case alone";
        }
        void TearDown() override
        {
            GlslProgramTest::TearDown();
            RemoveTemporaryFolder(m_MesaCache);
        }
        std::string m_MesaCache;
    };

    // Takes one text through the life of its cache file: compiled and stored, loaded in a new
    // context, replaced when damaged or too short, and finally cleared. The number of
    // glCompileShader calls tells a miss (2, one per stage) from a hit (0).
    TEST_F(GlslProgramCacheOwnProcess, CompiledProgramCacheServesLaterRuns)
    {
        ASSERT_TRUE(GetGraphicsCaps().gles.hasBinaryShader) << "GL_OES_get_program_binary expected on Mesa";
        const std::string folder = m_Root + "/DurozShaderCache/";
        EXPECT_EQ(folder, GetCompiledProgramCachePath());
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        const std::string text = Text("", kPlainVertex, kPlainFragment);
        {
            GLCallRecorder recorder;
            Build(text);
            EXPECT_EQ(2, recorder.Count("glCompileShader"));
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path());
        ASSERT_EQ(1u, files.size());
        // The name is just the 32 hex digits, with no extension. The content is a 4-byte format
        // word followed by the driver's binary, so a useful file is longer than 4 bytes.
        EXPECT_EQ(32u, files[0].filename().string().size());
        EXPECT_GT(std::filesystem::file_size(files[0]), 4u);

        // A fresh context reads the stored binary.
        programs.clear();
        {
            GLContextEGL fresh;
            ASSERT_TRUE(fresh.Create(2, nullptr, true));
            ASSERT_TRUE(fresh.MakeCurrent());
            InstallDebugCallback();
            // The remembered current program belongs to the previous context. Names can repeat
            // between contexts, so without this a needed glUseProgram could be left out.
            InvalidateCurrentProgram();
            {
                GLCallRecorder recorder;
                Built& again = Build(text);
                EXPECT_TRUE(again.program->IsSupported());
                EXPECT_EQ(0, recorder.Count("glCompileShader"));
                // The parameters are still found although no shader was compiled: they come from
                // querying the linked program, not from the compile step.
                EXPECT_NE(nullptr, Param(again, "_Color"));
            }
            // These programs belong to the fresh context, so they have to go before it is
            // destroyed and the fixture's context becomes current again.
            programs.clear();
        }
        ASSERT_TRUE(Context().MakeCurrent());
        InstallDebugCallback();
        InvalidateCurrentProgram();

        // A file of 4 bytes (the format alone) links nothing: compiled from source and rewritten.
        // A format the driver does not know is a miss as well, without a GL error.
        std::string format(4, '\0');
        {
            std::ifstream stored(files[0], std::ios::binary);
            stored.read(&format[0], 4);
        }
        // The explicit length keeps the zero bytes inside the string, which would otherwise end at
        // the first one. The two contents are 4 and 11 bytes long.
        for (const std::string& contents : { format, std::string("\xEE\xEE\0\0", 4) + "garbage" })
        {
            {
                // The inner scope closes the file, so its bytes are on disk before the build reads
                // it.
                std::ofstream damaged(files[0], std::ios::binary | std::ios::trunc);
                damaged.write(contents.data(), (std::streamsize)contents.size());
            }
            GLCallRecorder recorder;
            Built& rebuilt = Build(text);
            EXPECT_TRUE(rebuilt.program->IsSupported());
            EXPECT_EQ(2, recorder.Count("glCompileShader"));
            // A file longer than the damaged one shows that the fresh binary was written back
            // under the same name, so the next run can hit again.
            EXPECT_GT(std::filesystem::file_size(files[0]), contents.size());
        }

        // Shorter than the format word: a miss, not a read past the end.
        {
            std::ofstream truncated(files[0], std::ios::binary | std::ios::trunc);
            truncated.write("\1\2", 2);
        }
        {
            GLCallRecorder recorder;
            Build(text);
            EXPECT_EQ(2, recorder.Count("glCompileShader"));
        }
        EXPECT_GT(std::filesystem::file_size(files[0]), 4u);

        // Clearing removes the files but keeps the folder, so programs built later can still be
        // stored.
        ClearCompiledProgramCache();
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }

    // The renderer string is swapped by hand on the existing device, and the set-up is then called
    // directly. TearDown puts the real string back.
    TEST_F(GlslProgramTest, CacheStaysOffOnRenderersThatCannotUseIt)
    {
        const char* const renderers[] = { "Vivante GC1000", "Immersion.16" };
        for (const char* renderer : renderers)
        {
            GetGraphicsCaps().rendererString = renderer;
            EXPECT_FALSE(InitCompiledProgramCacheGLES()) << renderer;
        }
    }

    TEST_F(GlslProgramTest, CacheNameDependsOnBothTexts)
    {
        const core::string a = CompiledProgramCacheName("v", "f");
        EXPECT_EQ(32u, a.size());
        EXPECT_EQ(a, CompiledProgramCacheName("v", "f"));
        // The letters are the same as in the first pair, but divided differently. The name has to
        // reflect where the vertex text ends, or two different programs could share one file.
        EXPECT_NE(a, CompiledProgramCacheName("vf", ""));
        EXPECT_NE(a, CompiledProgramCacheName("v", "g"));
    }
}

namespace
{
    // Uniform blocks exist from GL ES 3.0 on; the version override is read once per process.
    class GlslUniformBlocksGLES30OwnProcess : public GLTestFixture
    {
    protected:
        GlslUniformBlocksGLES30OwnProcess()
            : GLTestFixture(3, true) {}
        void SetUp() override
        {
            GLTestFixture::SetUp();
            // Both saves come before the possible skip, because TearDown also runs after a skip
            // and writes them back.
            m_SavedCaps = GetGraphicsCaps();
            m_SavedEntryPoints = GetGLES20EntryPoints();
            const char* version = (const char*)gGL.glGetString(GL_VERSION);
            if (version == nullptr || std::strstr(version, "OpenGL ES 3") == nullptr)
                GTEST_SKIP() << "this process made its contexts at another GL ES version; run the case alone";
            GraphicsCapabilities& caps = GetGraphicsCaps();
            // This fixture makes no device, so no probe fills these in; the program code gets the
            // limits it checks from here. With binary shaders off, programs are compiled from
            // source and the cache stays out of the way.
            caps.gles.maxAttributes = 16;
            caps.gles.maxVertexTextureUnits = 16;
            caps.gles.hasBinaryShader = false;
            caps.gles.hasUniformBuffers = true;
            caps.maxTexUnits = 8;
            GLESEntryPoints& entry = GetGLES20EntryPoints();
            // Uniform blocks are not part of GL ES 2.0, so their functions are looked up by name
            // and put into the table by hand.
            entry.glGetActiveUniformBlockiv = LookupGLSymbol("glGetActiveUniformBlockiv");
            entry.glGetActiveUniformBlockName = LookupGLSymbol("glGetActiveUniformBlockName");
            entry.glUniformBlockBinding = LookupGLSymbol("glUniformBlockBinding");
            entry.glGetActiveUniformsiv = LookupGLSymbol("glGetActiveUniformsiv");
            InvalidateCurrentProgram();
        }
        void TearDown() override
        {
            GetGLES20EntryPoints() = m_SavedEntryPoints;
            GetGraphicsCaps() = m_SavedCaps;
            GLTestFixture::TearDown();
        }
        GraphicsCapabilities m_SavedCaps;
        GLESEntryPoints m_SavedEntryPoints;
    };

    // Checks the layout of the value buffer: plain values first, then the block's values, then one
    // record per texture. If the block's bytes were not counted, the record would be read from the
    // wrong place and the texture would not be bound.
    TEST_F(GlslUniformBlocksGLES30OwnProcess, TextureRecordsFollowTheBlockValues)
    {
        // The device's probe resets the capabilities and entry points this fixture set.
        const GraphicsCapabilities caps = GetGraphicsCaps();
        const GLESEntryPoints entryPoints = GetGLES20EntryPoints();
        GfxDeviceGLES20* device = nullptr;
        {
            ConsoleCapture quiet;
            device = static_cast<GfxDeviceGLES20*>(CreateGfxDeviceGLES20());
        }
        GetGraphicsCaps() = caps;
        GetGLES20EntryPoints() = entryPoints;
        SetGfxDevice(device);
        const std::string text = "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
                                 "layout(std140) uniform Block { vec4 first; vec4 second; };\nuniform vec4 plain;\n"
                                 "void main ()\n{\n  gl_Position = _glesVertex + first + second + plain;\n}\n#endif\n"
                                 "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nout lowp vec4 _glesFragColor;\n"
                                 "void main ()\n{\n  _glesFragColor = texture(_MainTex, vec2(0.5));\n}\n#endif\n";
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES* program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(text.c_str()), output);
        ASSERT_TRUE(program->IsSupported());
        GpuProgramParameterList& list = *output.GetParameterList();
        list.Finalize();
        ASSERT_EQ(1u, list.GetValueParams().size());
        ASSERT_EQ(1u, list.GetConstantBuffers().size());
        ASSERT_EQ(2u, list.GetConstantBuffers()[0].valueParams.size());
        ASSERT_EQ(1u, list.GetTextureParams().size());

        const TextureID texture = device->CreateTextureID();
        // A single red pixel is enough, as the test looks at which texture is bound and draws
        // nothing.
        const uint8_t red[4] = { 255, 0, 0, 255 };
        device->UploadTexture2D(texture, kTexDim2D, red, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, kTexUsageNone, kTexColorSpaceLinear);
        // Unit 0 holds something else, so only the record can bind the texture.
        gGL.glActiveTexture(GL_TEXTURE0);
        gGL.glBindTexture(GL_TEXTURE_2D, 0);
        // The two GL calls above went past the device, which may still believe the texture is
        // bound. Without this it could skip the bind that the test waits for.
        device->InvalidateState();

        // One plain vec4 and the block's two make 3 * 16 = 48 bytes, so the texture record starts
        // at byte 48. The values themselves do not matter here.
        std::vector<uint8_t> buffer(3 * 16, 0);
        ShaderLab::TextureBinding binding{};
        binding.textureID = texture;
        binding.flags = kTexDim2D | 0x100;
        binding.matrix = Matrix4x4f::identity;
        const uint8_t* record = (const uint8_t*)&binding;
        buffer.insert(buffer.end(), record, record + sizeof(binding));
        ApplyGlslProgram(*program, list, buffer.data());

        GLint bound = 0;
        // GL reports the binding of the active unit, so unit 0 is selected again before asking.
        gGL.glActiveTexture(GL_TEXTURE0);
        gGL.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(TextureIdMapLookup(texture), (uint32_t)bound);
        // Rules out a match between an unmapped ID and an empty unit, where both sides would be 0.
        EXPECT_NE(0, bound);

        // The program goes first, then the texture, while the device that deletes it still exists;
        // the device itself comes last, after the global pointer is cleared.
        DUROZ_DELETE(program, kMemGfxDevice);
        device->DeleteTexture(texture);
        SetGfxDevice(nullptr);
        DUROZ_DELETE(device, kMemGfxDevice);
    }

    // A block becomes one constant buffer with its members inside, separate from the plain values.
    // Under std140 a vec4 takes 16 bytes, so the members lie at 0 and 16 and the block is 32 bytes
    // long.
    TEST_F(GlslUniformBlocksGLES30OwnProcess, BlockMembersRegisterWithTheirOffsetsAndBlock)
    {
        const std::string text = "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
                                 "layout(std140) uniform Block { vec4 first; vec4 second; };\nuniform vec4 plain;\n"
                                 "void main ()\n{\n  gl_Position = _glesVertex + first + second + plain;\n}\n#endif\n"
                                 "#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\nvoid main ()\n{\n  _glesFragColor = vec4(1.0);\n}\n#endif\n";
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES* program = DUROZ_NEW(GlslGpuProgramGLES, kMemGfxDevice)(core::string(text.c_str()), output);
        EXPECT_TRUE(program->IsSupported());
        const GpuProgramParameterList& list = *output.GetParameterList();
        ASSERT_EQ(1u, list.GetConstantBuffers().size());
        const GpuProgramParameterList::ConstantBuffer& block = list.GetConstantBuffers()[0];
        EXPECT_STREQ("Block", block.name.GetName());
        EXPECT_EQ(32, block.size);
        EXPECT_EQ(0, block.bindIndex);
        // For a block member the index is its byte offset within the block, whereas for a plain
        // uniform it is a GL location.
        std::map<std::string, int> offsets;
        for (const GpuProgramParameterList::ValueParameter& p : block.valueParams)
            offsets[p.name.GetName()] = p.index;
        EXPECT_EQ(0, offsets["first"]);
        EXPECT_EQ(16, offsets["second"]);
        // The driver lists block members among the active uniforms too; they must not be
        // registered a second time as plain values.
        ASSERT_EQ(1u, list.GetValueParams().size());
        EXPECT_STREQ("plain", list.GetValueParams()[0].name.GetName());
        GLint binding = -1;
        // The binding point set in the GL program has to equal the bindIndex in the list, since
        // that is what ties a buffer to its block.
        gGL.glGetActiveUniformBlockiv(program->GetGLProgram(0), 0, GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(0, binding);
        DUROZ_DELETE(program, kMemGfxDevice);
    }
}
