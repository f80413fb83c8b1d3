// Shared by the GL device tests: the sample's shaders, as its content holds them, build the
// program variants that draw fog in every fog mode on the current device. The variants are
// the programs with fog patched in; a program whose output the patch cannot find draws
// without fog, so a scene asking for fog would show none.
#pragma once

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/SubProgram.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderLookupFixture.h"

template<class DeviceFixture>
class SampleShaderFogTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        SetGfxDevice(this->device);
        ClearFixedFunctionPrograms(true);
    }
    void TearDown() override
    {
        registry.reset();
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        DeviceFixture::TearDown();
    }

    static std::string SampleShader(const char* file)
    {
        std::ifstream in(std::string(DUROZ_SOURCE_DIR) + "/Content/Sample/Shaders/" + file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void ExpectEverySampleProgramBuildsItsFogVariants()
    {
        for (const char* file : { "LitDiffuse.shader", "LitVertexColour.shader", "UnlitTexture.shader" })
        {
            SCOPED_TRACE(file);
            const std::string text = SampleShader(file);
            ASSERT_FALSE(text.empty());
            ShaderLab::RuntimeShader* shader = registry->Create(text, this->device->GetRenderer());
            ASSERT_NE(nullptr, shader);
            const int active = shader->GetActiveSubShaderIndex();
            ASSERT_GE(active, 0);
            int programs = 0;
            const ShaderLab::SubShader& subShader = shader->GetSubShader(active);
            for (int p = 0; p < subShader.GetPassCount(); ++p)
            {
                const ShaderLab::Program* program = subShader.GetPass(p)->GetState().GetProgram(kShaderVertex);
                for (int s = 0; program != nullptr && s < program->GetSubProgramCount(); ++s)
                {
                    ShaderLab::SubProgram* sub = program->GetSubProgram(s);
                    const auto* glsl = dynamic_cast<const GlslGpuProgramGLES*>(sub->GetGpuProgram());
                    if (glsl == nullptr)
                        continue;
                    programs++;
                    for (int mode = kFogLinear; mode <= kFogExp2; ++mode)
                    {
                        SCOPED_TRACE(mode);
                        ConsoleCapture console;
                        this->device->CreateShaderParameters(sub, (FogMode)mode);
                        EXPECT_NE(0u, glsl->GetGLProgram(mode)) << console.Text();
                    }
                }
            }
            EXPECT_GT(programs, 0);
        }
    }

    std::unique_ptr<ShaderLookupRegistry> registry{ new ShaderLookupRegistry() };
};
