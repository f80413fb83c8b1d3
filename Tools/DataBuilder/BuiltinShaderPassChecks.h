// Shared by the GL device tests: every shader the data builder writes into the built-in
// resources must have a sub-shader the current device runs, and each of its passes must apply
// (its programs compile and link) without an error logged. A built-in that fails here would
// only show as a missing effect or the error shader in a player.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Support/EngineObjectsOfCase.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

inline void ExpectEveryBuiltinShaderPassApplies()
{
    SerializedFileBuilder file;
    std::vector<BuiltinResource> made;
    {
        LogEntryCapture log;
        ASSERT_TRUE(BuiltinResources::Add(file, made)) << log.Describe();
    }
    int shaders = 0;
    for (const BuiltinResource& resource : made)
    {
        if (resource.classID != Shader::kClassID)
            continue;
        shaders++;
        SCOPED_TRACE(resource.shaderName);
        Shader* shader = static_cast<Shader*>(resource.object);
        ASSERT_NE(nullptr, shader);
        // As loading does; the builder only stores the text.
        shader->AwakeFromLoad(kAwakeLoadedOnMainThread);
        EXPECT_EQ(resource.shaderName, std::string(shader->GetShaderName().c_str()));
        EXPECT_TRUE(shader->IsSupported());
        const ShaderLab::RuntimeShader* runtime = shader->GetRuntimeShader();
        ASSERT_NE(nullptr, runtime);
        const int subShader = runtime->GetActiveSubShaderIndex();
        ASSERT_GE(subShader, 0);
        ASSERT_LT(subShader, runtime->GetSubShaderCount());
        const int passes = runtime->GetSubShader(subShader).GetPassCount();
        EXPECT_GT(passes, 0);
        Duroz::Material* material = Duroz::Material::CreateMaterial(shader, 0);
        for (int pass = 0; pass < passes; pass++)
        {
            SCOPED_TRACE(pass);
            LogEntryCapture log;
            EXPECT_NE(nullptr, material->ApplyPassOfShader(pass, shader, subShader));
            EXPECT_EQ(0u, log.Size()) << log.Describe();
        }
        DestroySingleObject(material);
    }
    // The error, two depth, blit, three overlay, font and sprite shaders, the deferred path's
    // lighting, shadow collection and depth-normals, and the two shadow blurs at least.
    EXPECT_GE(shaders, 14);
}

// The check's case on a GL device fixture (GL ES 2.0 or 3.0).
template<class DeviceFixture>
class BuiltinShadersTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        StartObjectModelOnce();
        InitBuiltinTextures();
        m_Objects.Begin();
        SetGfxDevice(this->device);
        ClearFixedFunctionPrograms(true);
        this->ResetTransformsAndDrawState();
    }
    void TearDown() override
    {
        m_Objects.DestroyMade();
        // Made for the case's device; left to the process's end they outlive the object map.
        CleanupBuiltinTextures();
        ClearFixedFunctionPrograms(true);
        SetGfxDevice(nullptr);
        DeviceFixture::TearDown();
    }

    EngineObjectsOfCase m_Objects;
};
