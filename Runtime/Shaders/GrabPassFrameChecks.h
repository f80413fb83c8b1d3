// Shared by the GL device tests: grab passes drawn by a camera on GL ES 2.0 and 3.0. A camera
// of orthographic size 16 shows one unit per pixel of the 32 x 32 target; the grab quad covers
// all of it and draws what the grab copied with its red and blue swapped.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Properties/TexEnv.h"

namespace GrabPassFrame
{
    // One program pass for both devices; fragment is the GLSL ES 1.0 body, with SAMPLE and OUT
    // standing for the texture lookup and the output of either language.
    inline std::string ProgramPass(const std::string& uniforms, const std::string& fragment, const std::string& state = "")
    {
        const std::string vertex2 = "attribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n";
        const std::string vertex3 = "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n";
        const std::string gles2 = "!!GLES\n#ifdef VERTEX\n" + vertex2 + "#endif\n#ifdef FRAGMENT\n#define SAMPLE texture2D\n#define OUT gl_FragData[0]\n" +
                                  uniforms + "void main ()\n{\n  " + fragment + "\n}\n#endif\n";
        const std::string gles3 = "!!GLES3#version 300 es\n#ifdef VERTEX\n" + vertex3 +
                                  "#endif\n#ifdef FRAGMENT\n#define SAMPLE texture\n#define OUT _glesFragData\nout mediump vec4 _glesFragData;\n" + uniforms +
                                  "void main ()\n{\n  " + fragment + "\n}\n#endif\n";
        return "Pass { Cull Off Fog { Mode Off } " + state + " Program \"vp\" { SubProgram \"gles \" { \"" + gles2 + "\" } SubProgram \"gles3 \" { \"" +
               gles3 + "\" } } }";
    }

    inline std::string SolidShader(const char* name, const char* color)
    {
        return std::string("Shader \"") + name + "\" { SubShader { " + ProgramPass("", std::string("OUT = ") + color + ";") + " } }";
    }

    // Grab passes as given, then a pass drawing the texture named with red and blue swapped.
    inline std::string GrabShader(const char* name, const std::string& grabs, const char* texture)
    {
        const std::string sampler = std::string("uniform sampler2D ") + texture + ";\n";
        return std::string("Shader \"") + name + "\" { SubShader { Tags { \"Queue\"=\"Transparent\" } " + grabs + " " +
               ProgramPass(sampler, std::string("OUT = SAMPLE (") + texture + ", gl_FragCoord.xy / 32.0).bgra;", "ZTest Always ZWrite Off") + " } }";
    }

    template<class DeviceFixture>
    class GrabPassFrameTest : public CameraSceneTest<DeviceFixture>
    {
    protected:
        void SetUp() override
        {
            CameraSceneTest<DeviceFixture>::SetUp();
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
        }
        void TearDown() override
        {
            ShaderLab::ForgetGrabTextures();
            CameraSceneTest<DeviceFixture>::TearDown();
        }
        // A red quad over the left half's middle rows (x 0..15, y 8..23), drawn before the grab.
        void MakeRedQuad()
        {
            Shader* red = this->scene.MakeShader(SolidShader("Test/Red", "vec4 (1.0, 0.0, 0.0, 1.0)"));
            ASSERT_TRUE(red->IsSupported());
            CameraScene::MakeQuad("red", 8, Vector3f(-8, 0, 1), CameraScene::MakeMaterial(red));
        }
        MeshRenderer* MakeGrabQuad(const std::string& grabs, const char* texture)
        {
            Shader* shader = this->scene.MakeShader(GrabShader("Test/Grab", grabs, texture));
            EXPECT_TRUE(shader->IsSupported());
            return CameraScene::MakeQuad("grab", 16, Vector3f(0, 0, 0), CameraScene::MakeMaterial(shader));
        }
        void Render()
        {
            CameraScene::CullAndRender(*camera);
            RenderTexture::SetActive(nullptr);
            this->device->BeforePluginEvent();
        }

        void ExpectAGrabPassReadsBackWhatWasDrawnBeforeIt()
        {
            MakeRedQuad();
            MakeGrabQuad("GrabPass { }", "_GrabTexture");
            TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
            const int handedOut = pool.GetHandedOutCount();
            const int grabs = this->device->GetGrabCount();
            Render();

            // The red the grab copied comes back blue; the black around it stays black.
            const uint8_t blue[4] = { 0, 0, 255, 255 };
            const uint8_t black[4] = { 0, 0, 0, 255 };
            EXPECT_TRUE(this->FrameShowsRectangle(0, 15, 8, 23, blue, black));
            EXPECT_EQ(grabs + 1, this->device->GetGrabCount());
            // The camera gave its grab back when it finished.
            EXPECT_EQ(0, ShaderLab::GetGrabTextureCount());
            EXPECT_EQ(handedOut, pool.GetHandedOutCount());

            // Published for the camera's screen positions, filtered bilinearly.
            ShaderLab::TexEnv* environment = ShaderLab::GetGlobalPropertySheet()->GetTexEnv(ShaderLab::FastPropertyName("_GrabTexture"));
            ASSERT_NE(nullptr, environment);
            ASSERT_NE(nullptr, environment->texture);
            EXPECT_EQ(kTexFilterBilinear, environment->texture->GetSettings().m_FilterMode);
            EXPECT_EQ(kTexGenEyeLinear, environment->texGen);
            Matrix4x4f translate, scale;
            translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.5f));
            scale.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
            const Matrix4x4f expected = translate * scale * camera->GetProjectionMatrix();
            for (int i = 0; i < 16; i++)
                EXPECT_FLOAT_EQ(expected.GetPtr()[i], environment->matrix.GetPtr()[i]) << i;
        }

        void ExpectNamedGrabsCopyOncePerCameraAndUnnamedOnesEachTime()
        {
            MakeRedQuad();
            const struct
            {
                const char* grabs;
                const char* texture;
                int copies;
            } cases[] = { { "GrabPass { \"_Behind\" } GrabPass { \"_Behind\" }", "_Behind", 1 }, { "GrabPass { } GrabPass { }", "_GrabTexture", 2 } };
            for (const auto& c : cases)
            {
                SCOPED_TRACE(c.grabs);
                MeshRenderer* quad = MakeGrabQuad(c.grabs, c.texture);
                const int grabs = this->device->GetGrabCount();
                Render();
                EXPECT_EQ(grabs + c.copies, this->device->GetGrabCount());
                const uint8_t blue[4] = { 0, 0, 255, 255 };
                EXPECT_TRUE(this->RegionIs(0, 8, 16, 16, blue));
                // The next render of the camera copies anew.
                Render();
                EXPECT_EQ(grabs + 2 * c.copies, this->device->GetGrabCount());
                EXPECT_EQ(0, ShaderLab::GetGrabTextureCount());
                quad->SetEnabled(false);
            }
        }

        Camera* camera = nullptr;
    };
}
