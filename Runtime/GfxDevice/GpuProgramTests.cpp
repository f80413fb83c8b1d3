/*
 * Exercises the path from program text to GPU program, and from parameter list to packed value
 * buffer. The creation fixture installs a factory that keeps the source it is given and counts its
 * calls, so a test can tell which texts were built and which were turned away. The parameter list
 * tests add entries by name, check sizes and lookups, then pack values taken from a property sheet
 * or from the current device. The factory and the current device are process-wide, so a test that
 * sets one also clears it.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/TexEnv.h"
#include "Runtime/Shaders/Properties/ShaderErrors.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // Stands in for the GLSL program: keeps the text it was made from.
    class RecordingProgram : public GpuProgramGL
    {
    public:
        explicit RecordingProgram(const core::string& source)
        {
            // Both members are inherited. The kind is fixed whatever the text was, so a test tells
            // programs apart by Text() alone.
            m_Text = source;
            m_ProgramKind = kGpuProgramKindGlslGLES;
        }
        void ApplyProgram() override {}
        const core::string& Text() const { return m_Text; }
    };

    // Outlives a single test, hence the reset in SetUp.
    int g_FactoryCalls = 0;
    GpuProgram* MakeRecordingProgram(const core::string& source, CreateGpuProgramOutput& output, int)
    {
        ++g_FactoryCalls;
        // Marks the output object, so a test can see that the caller's own output reached the
        // factory.
        output.SetPerFogModeParamsEnabled(true);
        return new RecordingProgram(source);
    }

    class GpuProgramCreation : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            g_FactoryCalls = 0;
            SetGlslGpuProgramFactory(MakeRecordingProgram);
        }
        // Clearing the factory keeps tests outside this fixture from getting recording programs.
        void TearDown() override { SetGlslGpuProgramFactory(nullptr); }

        // Joins the messages without a separator, so an exact comparison also rules out extra
        // text. A null error object and an empty one both give an empty string; a test that cares
        // about the difference checks GetErrors() itself.
        std::string ErrorsOf(const CreateGpuProgramOutput& output)
        {
            std::string all;
            if (output.GetErrors() != nullptr)
            {
                for (const ShaderErrors::ShaderError& e : output.GetErrors()->GetErrors())
                    all += e.message.c_str();
            }
            return all;
        }
    };

    // Offers both GLSL ES prefixes to both devices. The matching one gives a program; the other
    // gives null with no error object, so a foreign kind is a silent skip and not a failure.
    TEST_F(GpuProgramCreation, EachRendererBuildsOnlyItsOwnGLSLKind)
    {
        TestGfxDevice gles2(kGfxRendererOpenGLES20Mobile);
        TestGfxDevice gles3(kGfxRendererOpenGLES30);
        {
            CreateGpuProgramOutput output;
            GpuProgram* program = gles2.CreateGpuProgram("!!GLESvoid main(){}", output);
            // This has to be an ASSERT: the following lines dereference the pointer, and an EXPECT
            // would carry on with null.
            ASSERT_NE(nullptr, program);
            // The six-character prefix is gone by the time the factory runs. The cast is valid
            // because the fixture's factory made the object.
            EXPECT_EQ("void main(){}", std::string(static_cast<RecordingProgram*>(program)->Text().c_str()));
            EXPECT_TRUE(program->IsSupported());
            EXPECT_TRUE(output.GetPerFogModeParamsEnabled());
            // The caller owns the program it gets back.
            delete program;
        }
        {
            CreateGpuProgramOutput output;
            // This text also begins with the shorter "!!GLES", so the longer prefix must be told
            // apart first; otherwise source starting with "3#version" would be built here.
            EXPECT_EQ(nullptr, gles2.CreateGpuProgram("!!GLES3#version 300 es", output));
            EXPECT_EQ(nullptr, output.GetErrors());
        }
        {
            CreateGpuProgramOutput output;
            GpuProgram* program = gles3.CreateGpuProgram("!!GLES3#version 300 es", output);
            ASSERT_NE(nullptr, program);
            EXPECT_EQ("#version 300 es", std::string(static_cast<RecordingProgram*>(program)->Text().c_str()));
            delete program;
        }
        {
            CreateGpuProgramOutput output;
            EXPECT_EQ(nullptr, gles3.CreateGpuProgram("!!GLESvoid main(){}", output));
            EXPECT_EQ(nullptr, output.GetErrors());
        }
        // Two of the four requests were built; the refused ones never got as far as the factory.
        EXPECT_EQ(2, g_FactoryCalls);
    }

    // Kinds that are recognised but not built here return null quietly. Only the empty text and
    // the unrecognised ones leave an error.
    TEST_F(GpuProgramCreation, OtherKindsGiveNoProgramAndUnknownTextsAnError)
    {
        TestGfxDevice device;
        // The message quotes at most the first ten characters: the fourteen letters are cut to
        // "abcdefghij", while "short" appears whole.
        const struct
        {
            const char* text;
            const char* error;
        } cases[] = {
            { "!!ARBvp1.0 MOV", "" }, { "3.0-!!ARBfp1.0", "" }, { "!!GLSL void", "" }, { "vs_2_0 dcl", "" }, { "sce_gs x", "" }, { "!!error", "" }, { "", "Empty program string" }, { "abcdefghijklmn", "Unrecognized program string: abcdefghij ..." }, { "short", "Unrecognized program string: short ..." }
        };
        for (const auto& c : cases)
        {
            // A fresh output for each case keeps one case's error out of the next comparison.
            CreateGpuProgramOutput output;
            EXPECT_EQ(nullptr, device.CreateGpuProgram(c.text, output)) << c.text;
            EXPECT_EQ(c.error, ErrorsOf(output)) << c.text;
        }
        EXPECT_EQ(0, g_FactoryCalls);
    }

    TEST_F(GpuProgramCreation, ErrorProgramAndATIfsPrintTheirMessages)
    {
        TestGfxDevice device;
        ConsoleCapture console;
        // Both calls share this output, so the null check at the end covers the two of them: these
        // kinds report on the console instead.
        CreateGpuProgramOutput output;
        EXPECT_EQ(nullptr, device.CreateGpuProgram("!!error", output));
        EXPECT_EQ(nullptr, device.CreateGpuProgram("!!ATIfs1.0 x", output));
        EXPECT_TRUE(console.Contains("Shader had programs with errors, disabling subshader\n"));
        EXPECT_TRUE(console.Contains("@TODO: found ATIfs1.0 shader; those are not supported anymore\n"));
        EXPECT_EQ(nullptr, output.GetErrors());
    }

    // Unrecognised text counts as supported, although creating a program from it is an error. The
    // check turns down recognised kinds that belong to another renderer, and
    // kGfxRendererAnyProgram accepts even those.
    TEST(GpuProgramTextSupport, KindsAcceptedPerRenderer)
    {
        const struct
        {
            int renderer;
            const char* text;
            bool supported;
        } cases[] = {
            { kGfxRendererOpenGLES20Mobile, "!!GLES x", true }, { kGfxRendererOpenGLES20Desktop, "!!GLES x", true }, { kGfxRendererOpenGLES30, "!!GLES x", false }, { kGfxRendererOpenGLES20Mobile, "!!GLES3 x", false }, { kGfxRendererOpenGLES30, "!!GLES3 x", true }, { kGfxRendererOpenGLES20Mobile, "vs_2_0", false }, { kGfxRendererOpenGLES20Mobile, "!!GLSL", false }, { kGfxRendererOpenGLES20Mobile, "something else", true }, { kGfxRendererAnyProgram, "vs_2_0", true }, { kGfxRendererAnyProgram, "!!ARBvp1.0", true }
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.supported, IsGpuProgramTextSupported(c.renderer, c.text)) << c.renderer << " " << c.text;
    }

    // Per-draw names go into fixed slots of the built-in params instead of the value list. They
    // therefore add no bytes, no referenced name and no change of state.
    TEST(GpuProgramParameterList, PerDrawBuiltinsFillBindingsAndTakeNoSpace)
    {
        GpuProgramParameterList params;
        PropertyNamesSet names;
        // GPU index 3, four rows, four columns, and -1 for no constant buffer.
        params.AddMatrixParam(3, "glstate_matrix_mvp", 4, 4, -1, &names);
        params.AddVectorParam(7, 0, 4, "duroz_Scale", -1, &names);
        EXPECT_EQ(0, params.GetValuesSize());
        EXPECT_TRUE(params.GetValueParams().empty());
        EXPECT_EQ(3, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex);
        EXPECT_EQ(4, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].rowCount);
        EXPECT_EQ(-1, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].cbID);
        EXPECT_EQ(7, params.GetBuiltinParams().vec[kShaderInstanceVecScale].gpuIndex);
        // A slot that no parameter filled stays invalid.
        EXPECT_FALSE(params.GetBuiltinParams().mat[kShaderInstanceMatMV].IsValid());
        EXPECT_TRUE(names.names.empty());
        EXPECT_EQ(GpuProgramParameterList::kStateNew, params.GetState());
    }

    // The list counts every entry, while the set counts a name once however often it is added.
    TEST(GpuProgramParameterList, SizesAndReferencedNamesCountOnce)
    {
        GpuProgramParameterList params;
        PropertyNamesSet names;
        params.AddVectorParam(0, 0, 4, "_TestColor", -1, &names);
        params.AddVectorParam(1, 0, 4, "_TestColor", -1, &names);
        params.AddMatrixParam(2, "_TestMatrix", 4, 4, -1, &names);
        params.AddTextureParam(0, 0, "_TestTex", kTexDim2D, &names);
        params.AddBufferParam(0, "_TestBuffer", &names);
        params.AddVectorParam(3, 0, 4, "_Time", -1, &names); // built-in vector: in the list, not in the set
        // Bytes per entry in the order added, 200 in total: a vector takes 16, and a matrix 68,
        // which is a 4-byte count and sixteen floats.
        EXPECT_EQ(16 + 16 + 68 + 80 + 4 + 16, params.GetValuesSize());
        EXPECT_EQ(4u, names.names.size());
        // The second _TestColor and the built-in _Time drop out, which leaves 168 of the 200
        // bytes.
        EXPECT_EQ(16 + 68 + 80 + 4, names.valueSize);
        EXPECT_TRUE(std::is_sorted(names.names.begin(), names.names.end()));
        EXPECT_EQ(GpuProgramParameterList::kStateChanged, params.GetState());
    }

    // Sorting goes by name index, not by spelling. _FinalizeB is registered first and gets the
    // lower index, so it must come out ahead although _FinalizeA was added first.
    TEST(GpuProgramParameterList, FinalizeSortsByNameAndIndexesConstantBuffers)
    {
        GpuProgramParameterList params;
        ShaderLab::FastPropertyName later("_FinalizeB"), earlier("_FinalizeA");
        // Guards the premise of the test: if either name had been registered earlier in the
        // process, the order could differ.
        ASSERT_LT(later.index, earlier.index);
        const int cb = params.AddConstantBuffer("_FinalizeCB", 32, 1);
        params.AddVectorParam(1, 0, 4, "_FinalizeA", -1, nullptr);
        params.AddVectorParam(2, 0, 4, "_FinalizeB", -1, nullptr);
        params.AddVectorParam(0, 0, 4, "_FinalizeInCB", cb, nullptr);
        params.Finalize();
        EXPECT_EQ(GpuProgramParameterList::kStateFinalized, params.GetState());
        // The vector placed in the constant buffer is not part of this list, but it does appear in
        // the name index.
        ASSERT_EQ(2u, params.GetValueParams().size());
        EXPECT_EQ(later.index, params.GetValueParams()[0].name.index);
        ASSERT_EQ(3u, params.GetNameIndex().size());
        EXPECT_EQ(later.index, params.GetNameIndex()[0].nameID);
        // The low 16 bits hold the constant buffer, with 0xFFFF for none, and the high 16 bits the
        // position in its list. The second plain vector is thus 0xFFFF with 1 above it, and the
        // first vector of buffer 0 is plain 0.
        EXPECT_EQ(0xFFFFu, params.GetNameIndex()[0].location);
        EXPECT_EQ(0xFFFFu | (1u << 16), params.GetNameIndex()[1].location);
        EXPECT_EQ(0u, params.GetNameIndex()[2].location);
        // Starts at a value other than 0, so the check for buffer 0 proves that FindParam wrote
        // it.
        int cbIndex = -5;
        ShaderLab::FastPropertyName inCB("_FinalizeInCB");
        ASSERT_NE(nullptr, params.FindParam(inCB.index, &cbIndex));
        EXPECT_EQ(0, cbIndex);
        EXPECT_EQ(nullptr, params.FindParam(ShaderLab::FastPropertyName("_FinalizeMissing").index, &cbIndex));
        params.AddTextureParam(2, 3, "_FinalizeTex", kTexDim2D, nullptr);
        // Adding to a finalised list takes it out of the finalised state again.
        EXPECT_EQ(GpuProgramParameterList::kStateChanged, params.GetState());
        ShaderLab::FastPropertyName tex("_FinalizeTex");
        ASSERT_NE(nullptr, params.FindTextureParam(tex.index, 2));
        EXPECT_EQ(3, params.FindTextureParam(tex.index, 2)->samplerIndex);
        // The name alone is not enough for a match; the second argument has to agree too.
        EXPECT_EQ(nullptr, params.FindTextureParam(tex.index, 1));
    }

    TEST(GpuProgramParameterList, PrepareValuesPacksMatricesVectorsTexturesAndBuffers)
    {
        GpuProgramParameterList params;
        params.AddMatrixParam(0, "_PrepareM", 4, 4, -1, nullptr);
        params.AddVectorParam(1, 0, 1, "_PrepareF", -1, nullptr);
        params.AddVectorParam(2, 0, 4, "_PrepareV", -1, nullptr);
        params.AddTextureParam(0, 2, "_PrepareT", kTexDim2D, nullptr);
        params.AddBufferParam(0, "_PrepareB", nullptr);
        ShaderLab::PropertySheet sheet;
        Matrix4x4f m(Matrix4x4f::identity);
        // Storage is column by column, so row 1, column 3 lands at 1 + 3 * 4 = 13, the element
        // checked below.
        m.Get(1, 3) = 6.0f;
        sheet.SetMatrix(ShaderLab::FastPropertyName("_PrepareM"), 16, m.GetPtr());
        sheet.SetFloat(ShaderLab::FastPropertyName("_PrepareF"), 2.5f);
        sheet.SetVector(ShaderLab::FastPropertyName("_PrepareV"), Vector4f(1, 2, 3, 4));
        sheet.SetTextureID(ShaderLab::FastPropertyName("_PrepareT"), 31, 4, 4, 0.25f, 0.25f, 1.0f, 1.0f);
        sheet.SetComputeBuffer(ShaderLab::FastPropertyName("_PrepareB"), 77);

        // The non-zero fill exposes any byte that packing should have zeroed but left alone.
        std::vector<uint8_t> buffer(params.GetValuesSize(), 0xCD);
        uint8_t* end = params.PrepareValues(sheet, buffer.data());
        // The written length must equal the announced size, here 68 + 16 + 16 + 80 + 4 = 184
        // bytes; the reads below depend on it.
        ASSERT_EQ(buffer.data() + params.GetValuesSize(), end);
        // The list is sorted by name, so find each entry's place from the finalised order.
        const uint8_t* p = buffer.data();
        for (const GpuProgramParameterList::ValueParameter& v : params.GetValueParams())
        {
            if (v.rowCount == 4)
            {
                // A matrix entry starts with its number of floats, followed by the floats
                // themselves.
                int count = 0;
                std::memcpy(&count, p, 4);
                EXPECT_EQ(16, count);
                float values[16];
                std::memcpy(values, p + 4, 64);
                EXPECT_EQ(6.0f, values[13]);
                p += 68;
            }
            else
            {
                float values[4];
                std::memcpy(values, p, 16);
                // A single float still takes a full 16-byte slot, padded with zeros.
                if (v.colCount == 1)
                {
                    EXPECT_EQ(2.5f, values[0]);
                    EXPECT_EQ(0.0f, values[1]);
                    EXPECT_EQ(0.0f, values[3]);
                }
                else
                    EXPECT_EQ(4.0f, values[3]);
                p += 16;
            }
        }
        // After the value parameters come the textures, then the buffers, so p now stands at the
        // texture binding.
        ShaderLab::TextureBinding binding;
        std::memcpy(&binding, p, sizeof(binding));
        EXPECT_EQ(31, binding.textureID);
        EXPECT_EQ(ShaderLab::FastPropertyName("_PrepareT").index, binding.nameIndex);
        EXPECT_EQ(kTexDim2D, binding.Dimension());
        EXPECT_TRUE(binding.IsIdentityMatrix());
        p += sizeof(binding);
        int handle = 0;
        std::memcpy(&handle, p, 4);
        EXPECT_EQ(77, handle);
    }

    TEST(GpuProgramParameterList, BuiltinVectorsReadTheDeviceValues)
    {
        TestGfxDevice device;
        // PrepareValues is given no device, so the built-in value has to come from the current
        // one.
        SetGfxDevice(&device);
        device.GetBuiltinParamValues().SetVectorParam(63, Vector4f(1, 2, 3, 4));
        GpuProgramParameterList params;
        params.AddVectorParam(0, 0, 4, "_Time", -1, nullptr);
        ShaderLab::PropertySheet sheet;
        float values[4] = {};
        params.PrepareValues(sheet, reinterpret_cast<uint8_t*>(values));
        // The device is a local, so the global pointer must be cleared before it goes out of
        // scope.
        SetGfxDevice(nullptr);
        EXPECT_EQ(2.0f, values[1]);
        EXPECT_EQ(4.0f, values[3]);
    }

    TEST(CreateGpuProgramOutput, OwnsWhatItCreates)
    {
        CreateGpuProgramOutput output;
        output.CreateParameterList().AddVectorParam(0, 0, 4, "_OwnedV", -1, nullptr);
        output.CreateChannelBindings().Bind(0, 1);
        output.CreateErrors().AddShaderError("one", -1, false);
        output.CreateErrors().AddShaderError("one", -1, false);
        // The same message added twice is kept once.
        EXPECT_EQ(1u, output.GetErrors()->Size());
        EXPECT_EQ(16, output.GetParameterList()->GetValuesSize());
        // Target 1 sets bit 1 of the map: 1 << 1 = 2.
        EXPECT_EQ(2u, output.GetChannelBindings()->GetTargetMap());
    }
}
