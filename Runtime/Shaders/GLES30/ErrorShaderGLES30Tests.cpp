/*
 * Checks that the gles and gles3 sub-programs of the built-in error shader each go to the right
 * renderer. A helper cuts a program's text out of the shader source; one test puts both texts to
 * the support query for two renderers, and the other has an OpenGL ES 3.0 device build the gles3
 * text and refuse the gles one.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES30/GLES30DeviceTestFixture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // The quoted program of one sub-program of the built-in error shader's text.
    std::string ErrorShaderSubProgram(const char* kind)
    {
        const std::string text = kBuiltinErrorShaderText;
        // The kind carries its trailing space, as the shader text does, and the match ends on the
        // program's opening quote. The program runs to the next double quote; a missing head or
        // closing quote gives an empty string.
        const std::string head = std::string("SubProgram \"") + kind + "\" { \"";
        const size_t start = text.find(head);
        if (start == std::string::npos)
            return std::string();
        const size_t begin = start + head.size();
        const size_t end = text.find('"', begin);
        return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
    }

    class ErrorShaderGLES30Test : public GLES30DeviceTestFixture
    {
    };

    TEST_F(ErrorShaderGLES30Test, EachRendererTakesItsOwnSubProgram)
    {
        const std::string gles = ErrorShaderSubProgram("gles ");
        const std::string gles3 = ErrorShaderSubProgram("gles3 ");
        // Empty means the sub-program was not found. Stopping here keeps the refusals below from
        // passing on an empty text.
        ASSERT_FALSE(gles.empty());
        ASSERT_FALSE(gles3.empty());
        EXPECT_TRUE(IsGpuProgramTextSupported(kGfxRendererOpenGLES30, gles3.c_str()));
        EXPECT_FALSE(IsGpuProgramTextSupported(kGfxRendererOpenGLES30, gles.c_str()));
        EXPECT_TRUE(IsGpuProgramTextSupported(kGfxRendererOpenGLES20Mobile, gles.c_str()));
        EXPECT_FALSE(IsGpuProgramTextSupported(kGfxRendererOpenGLES20Mobile, gles3.c_str()));
    }

    TEST_F(ErrorShaderGLES30Test, TheES30DeviceBuildsTheGles3SubProgramAndRefusesTheOther)
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = device->CreateGpuProgram(core::string(ErrorShaderSubProgram("gles3 ").c_str()), output);
        ASSERT_NE(nullptr, program);
        EXPECT_TRUE(program->IsSupported());
        const GlslGpuProgramGLES* glsl = dynamic_cast<const GlslGpuProgramGLES*>(program);
        ASSERT_NE(nullptr, glsl);
        GLint linked = 0;
        gGL.glGetProgramiv(glsl->GetGLProgram(0), GL_LINK_STATUS, &linked);
        EXPECT_EQ(GL_TRUE, linked);
        // The test owns the program it had created, so it deletes it here.
        DUROZ_DELETE(program, kMemGfxDevice);

        CreateGpuProgramOutput refused;
        EXPECT_EQ(nullptr, device->CreateGpuProgram(core::string(ErrorShaderSubProgram("gles ").c_str()), refused));
    }
}
