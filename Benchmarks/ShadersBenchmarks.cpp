// The shader-language parser on a compiled shader of 2000 lines against its scanner alone
// over the same text, and a material's float set by property name against by property ID.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ParseShaderText.h"
#include "Runtime/Shaders/Parser/ParserShader.h"
#include "Runtime/Shaders/Parser/ShaderLabGrammar.h"
#include "Runtime/Shaders/Parser/ShaderLabParser.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // kSubShaders is both what MakeShaderText writes and what the parse benchmark expects back, so
    // the text and the check change together.
    enum
    {
        kShaderLines = 2000,
        kSubShaders = 4,
        kMaterialFloats = 8
    };

    // The renderer type whose sub-programs the parse keeps.
    const int kParseGLES20 = 8;

    // Every line ends with a newline.
    int CountLines(const std::string& text)
    {
        // Adding pieces that end with a newline adds their counts, which the size loops in
        // MakeShaderText depend on. The comparison adds 1 for a newline and 0 for any other
        // character.
        int lines = 0;
        for (char c : text)
            lines += c == '\n';
        return lines;
    }

    // One forward pass as a build of the game's shaders holds it: state commands, then a vertex
    // and a fragment program with their parameter bindings and GLSL text.
    void AppendPass(std::string& text, int index)
    {
        // The formatted head has to fit in this buffer with its terminator, as snprintf would cut
        // a longer one short without stopping. The index appears here alone; the program text
        // below is the same for each pass.
        char head[512];
        snprintf(head, sizeof(head),
                 "  Pass {\n"
                 "   Name \"PASS%d\"\n"
                 "   Tags { \"LightMode\"=\"ForwardBase\" }\n"
                 "   Cull Back\n"
                 "   ZWrite On\n"
                 "   ZTest LEqual\n"
                 "   Blend SrcAlpha OneMinusSrcAlpha\n"
                 "   ColorMask RGBA\n"
                 "   GpuProgramID %d\n",
                 index, 1000 + index);
        text += head;
        // The literals join into one string. Each GLSL program sits between two quote characters
        // and spans many lines, so it must contain no quote of its own. One pass comes to 63
        // lines: 9 from the head above and 54 from here.
        text += "Program \"vp\" {\n"
                "SubProgram \"gles \" {\n"
                "Keywords { \"DIRECTIONAL\" \"LIGHTMAP_OFF\" \"DIRLIGHTMAP_OFF\" }\n"
                "Bind \"vertex\" Vertex\n"
                "Bind \"normal\" Normal\n"
                "Bind \"texcoord\" TexCoord0\n"
                "Matrix 0 [glstate_matrix_mvp]\n"
                "Matrix 4 [_Object2World]\n"
                "Vector 8 [_WorldSpaceLightPos0]\n"
                "Vector 9 [_MainTex_ST]\n"
                "\"!!GLES\n"
                "#ifdef VERTEX\n"
                "attribute vec4 _glesVertex;\n"
                "attribute vec3 _glesNormal;\n"
                "attribute vec4 _glesMultiTexCoord0;\n"
                "uniform highp mat4 glstate_matrix_mvp;\n"
                "uniform highp mat4 _Object2World;\n"
                "uniform lowp vec4 _WorldSpaceLightPos0;\n"
                "uniform highp vec4 _MainTex_ST;\n"
                "varying mediump vec2 xlv_TEXCOORD0;\n"
                "varying lowp vec3 xlv_TEXCOORD1;\n"
                "void main ()\n"
                "{\n"
                "  lowp vec3 worldNormal = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n"
                "  xlv_TEXCOORD0 = ((_glesMultiTexCoord0.xy * _MainTex_ST.xy) + _MainTex_ST.zw);\n"
                "  xlv_TEXCOORD1 = vec3(max(0.0, dot(worldNormal, _WorldSpaceLightPos0.xyz)));\n"
                "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
                "}\n"
                "#endif\n"
                "\"\n"
                "}\n"
                "}\n"
                "Program \"fp\" {\n"
                "SubProgram \"gles \" {\n"
                "Keywords { \"DIRECTIONAL\" \"LIGHTMAP_OFF\" \"DIRLIGHTMAP_OFF\" }\n"
                "Vector 0 [_Color]\n"
                "Float 1 [_Glossiness]\n"
                "SetTexture 0 [_MainTex] 2D 0\n"
                "\"!!GLES\n"
                "#ifdef FRAGMENT\n"
                "uniform sampler2D _MainTex;\n"
                "uniform lowp vec4 _Color;\n"
                "varying mediump vec2 xlv_TEXCOORD0;\n"
                "varying lowp vec3 xlv_TEXCOORD1;\n"
                "void main ()\n"
                "{\n"
                "  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;\n"
                "  gl_FragData[0] = vec4(c.xyz * xlv_TEXCOORD1, c.w);\n"
                "}\n"
                "#endif\n"
                "\"\n"
                "}\n"
                "}\n"
                "  }\n";
    }

    // Properties, four sub-shaders with as many passes each as fit, and a fallback; comment
    // lines make up the count.
    std::string MakeShaderText()
    {
        // The part before the sub-shaders has 22 lines: five here, sixteen extra properties and
        // the closing brace.
        std::string head = "Shader \"Bench/Large\" {\n"
                           "Properties {\n"
                           " _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                           " _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
                           " _Glossiness (\"Smoothness\", Range(0,1)) = 0.5\n";
        for (int i = 0; i < 16; i++)
            head += " _Extra" + std::to_string(i) + " (\"Extra " + std::to_string(i) + "\", Float) = " + std::to_string(i) + "\n";
        head += "}\n";
        const std::string tail = "Fallback \"Diffuse\"\n}\n";
        // Builds the four sub-shaders with the given number of passes in each. The pass counter
        // runs on across them, so names and program IDs stay distinct: with 7 passes each, the
        // second sub-shader starts at PASS7 with ID 1007. The LOD values go down from 400 to 100.
        auto subShaders = [](int passes) {
            std::string text;
            int pass = 0;
            for (int s = 0; s < kSubShaders; s++)
            {
                text += "SubShader {\n Tags { \"Queue\"=\"Geometry\" \"RenderType\"=\"Opaque\" }\n LOD " + std::to_string(400 - 100 * s) + "\n";
                for (int p = 0; p < passes; p++)
                    AppendPass(text, pass++);
                text += "}\n";
            }
            return text;
        };
        // Tries one more pass per sub-shader until the text would exceed the limit. Head, tail and
        // the sub-shaders' own lines make 40, and each step adds 4 x 63 = 252. Seven passes give
        // 1804 lines and eight would give 2056, so it stops at 7.
        int passes = 1;
        while (CountLines(head + subShaders(passes + 1) + tail) <= kShaderLines)
            passes++;
        std::string text = head + subShaders(passes);
        // Each comment adds one line, so the loop ends at exactly 2000; from 1804 it adds 196.
        // They go in before the tail so that the shader's closing brace stays last.
        while (CountLines(text + tail) < kShaderLines)
            text += "// generated\n";
        return text + tail;
    }

    const std::string& GetShaderText()
    {
        // Built on first use and shared by the parse and the scan, so both work on identical text.
        // Both fetch it before their timed loop.
        static const std::string text = MakeShaderText();
        return text;
    }

    void ParseShader_ParseShaderText(benchmark::State& state)
    {
        const std::string& text = GetShaderText();
        // Keeps the first problem found and reports it after the loop. Later iterations still run
        // and free their shader.
        std::string failure;
        for (auto _ : state)
        {
            ShaderErrors errors;
            ShaderLab::ParserShader* shader = ShaderLab::ParseShaderText(text.data(), text.size(), kParseGLES20, errors);
            // Checking the result and deleting the shader are not part of the parse, so both
            // happen with the clock stopped.
            state.PauseTiming();
            if (failure.empty() && !errors.IsEmpty())
            {
                // Taking the first entry is valid because IsEmpty was tested in the condition
                // above.
                const ShaderErrors::ShaderError& first = *errors.GetErrors().begin();
                failure = "the shader text has messages, first at line " + std::to_string(first.line) + ": " + first.message.c_str();
            }
            else if (failure.empty() && (shader == nullptr || shader->m_SubShaders.size() != kSubShaders))
                failure = "the shader text did not give its sub-shaders";
            // The parsed shader belongs to the caller and is released under the kMemShader label.
            if (shader != nullptr)
                DUROZ_DELETE(shader, kMemShader);
            state.ResumeTiming();
        }
        if (!failure.empty())
            state.SkipWithError(failure.c_str());
        state.counters["lines"] = CountLines(text);
    }

    // The scanner as the parse runs it, with its string stack, every token's text freed.
    void ParseShader_ScanTokens(benchmark::State& state)
    {
        const std::string& text = GetShaderText();
        int tokens = 0;
        for (auto _ : state)
        {
            ShaderErrors errors;
            StackAllocator* strings = DUROZ_NEW(StackAllocator, kMemShader)(0x8000, "ALLOC_TEMP_STRINGS");
            // The scanner takes its string stack and error list from this global state, so both
            // are set before ShaderLabScannerBegin.
            ShaderLab::g_ShaderLabParse.strings = strings;
            ShaderLab::g_ShaderLabParse.errors = &errors;
            ShaderLabScannerBegin(text.data(), text.size());
            // Reset per iteration, so the counter reported at the end is the number of tokens in
            // one scan and not a sum over the iterations.
            tokens = 0;
            // Code 0 marks the end of the text. Identifiers, strings and property references bring
            // a text in ShaderLablval.strVal, which is freed before the next call to the scanner
            // replaces the value.
            for (int code = ShaderLabScanner(); code != 0; code = ShaderLabScanner())
            {
                tokens++;
                if (code == IDENTIFIER || code == STRING || code == PROPERTY_REF)
                    ShaderLab::FreeShaderLabTokenString(ShaderLablval.strVal);
            }
            // The order matters: the scanner ends first, then the global pointers are cleared, and
            // the stack is deleted last. Otherwise the global state would still point to a deleted
            // allocator and to an error list that ends with this iteration.
            ShaderLabScannerEnd();
            ShaderLab::g_ShaderLabParse.strings = nullptr;
            ShaderLab::g_ShaderLabParse.errors = nullptr;
            DUROZ_DELETE(strings, kMemShader);
        }
        state.counters["tokens"] = tokens;
    }

    // The null device with texture combiners, which a pass needs to be supported.
    class CombinerDevice : public NullGfxDevice
    {
    public:
        // The handle just needs to hold something, so the device passes its own address. No
        // combiner object is created and the stages are ignored.
        TextureCombinersHandle CreateTextureCombiners(int, const TextureCombinerStage*, const ShaderLab::PropertySheet*, bool, bool) override
        {
            return TextureCombinersHandle(this);
        }
    };

    // A material whose shader declares the floats set, on a device that supports its pass.
    struct FloatMaterial
    {
        // A member, so it outlives the destructor's body, where the material and the shader are
        // destroyed and the device is unset.
        CombinerDevice device;
        Shader* shader = nullptr;
        Duroz::Material* material = nullptr;
        std::string names[kMaterialFloats];
        ShaderLab::FastPropertyName ids[kMaterialFloats];

        FloatMaterial()
        {
            StartEngineOnce();
            // The device is in place before the shader text is set, because whether the pass is
            // supported depends on the device.
            SetGfxDevice(&device);
            std::string properties;
            for (int i = 0; i < kMaterialFloats; i++)
            {
                names[i] = "_Float" + std::to_string(i);
                properties += names[i] + " (\"F\", Float) = 0\n";
            }
            shader = static_cast<Shader*>(CreateObjectFromClassID(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            shader->SetScript(core::string(("Shader \"Bench/Floats\" { Properties {\n" + properties + "} SubShader { Pass { } } }").c_str()));
            material = Duroz::Material::CreateMaterial(shader, 0);
            // The names are turned into property IDs once here. MaterialSetFloat_ByPropertyID uses
            // these, while MaterialSetFloat_ByName repeats the conversion for every set, and that
            // is the difference the two benchmarks show.
            for (int i = 0; i < kMaterialFloats; i++)
                ids[i] = ShaderLab::FastPropertyName(names[i].c_str());
        }
        ~FloatMaterial()
        {
            // The material goes before the shader it was created from, and the device is unset
            // after both.
            DestroySingleObject(material);
            DestroySingleObject(shader);
            SetGfxDevice(nullptr);
        }

        // Compares exactly, which works because the benchmarks compute the stored number with the
        // same expression. After three iterations value is 3, so the floats must read 3 to 10.
        bool Holds(float value)
        {
            for (int i = 0; i < kMaterialFloats; i++)
            {
                if (material->GetFloat(ids[i]) != value + (float)i)
                    return false;
            }
            return true;
        }
    };

    void MaterialSetFloat_ByName(benchmark::State& state)
    {
        FloatMaterial data;
        float value = 0;
        for (auto _ : state)
        {
            // A new value for the next round of sets, which also lets Holds tell the last
            // iteration's floats from earlier ones.
            value += 1.0f;
            for (int i = 0; i < kMaterialFloats; i++)
                data.material->SetFloat(ShaderLab::FastPropertyName(data.names[i].c_str()), value + (float)i);
        }
        if (!data.Holds(value))
            state.SkipWithError("the material does not hold the floats set");
        // Counts the eight sets of an iteration separately, so the reported rate is per SetFloat
        // call.
        state.SetItemsProcessed(state.iterations() * kMaterialFloats);
    }

    void MaterialSetFloat_ByPropertyID(benchmark::State& state)
    {
        FloatMaterial data;
        float value = 0;
        for (auto _ : state)
        {
            value += 1.0f;
            for (int i = 0; i < kMaterialFloats; i++)
                data.material->SetFloat(data.ids[i], value + (float)i);
        }
        if (!data.Holds(value))
            state.SkipWithError("the material does not hold the floats set");
        state.SetItemsProcessed(state.iterations() * kMaterialFloats);
    }
}

BENCHMARK(ParseShader_ParseShaderText)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseShader_ScanTokens)->Unit(benchmark::kMicrosecond);
// Without a Unit call the library reports nanoseconds, which suits a loop of eight sets better
// than the microseconds used for the parser.
BENCHMARK(MaterialSetFloat_ByName);
BENCHMARK(MaterialSetFloat_ByPropertyID);
