// Scene effects drawn by the render loop on the GL ES 2.0 device into the 32 x 32 target: the
// overlay shaders as the data builder writes them, found by name, a camera at the origin that
// looks along +z, textures of the case's own and the frame read back.
#pragma once

#include <functional>
#include <string>
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/BuiltinResources.h"

class OverlaySceneGLES20Test : public CameraSceneGLES20Test
{
protected:
    static constexpr uint8_t kBlack[4] = { 0, 0, 0, 255 };
    static constexpr uint8_t kWhite[4] = { 255, 255, 255, 255 };
    static constexpr uint8_t kHalf[4] = { 128, 128, 128, 255 };
    static constexpr uint8_t kRed[4] = { 255, 0, 0, 255 };
    static constexpr uint8_t kGreen[4] = { 0, 255, 0, 255 };
    static constexpr uint8_t kBlue[4] = { 0, 0, 255, 255 };

    void SetUp() override
    {
        CameraSceneGLES20Test::SetUp();
        const float black[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearAll, black, 1.0f, 0);
    }

    // The builder's text for the overlay shader, mapped under its name.
    Shader* MapOverlayShader(const char* name)
    {
        const std::string text = BuiltinResources::OverlayShader(name);
        EXPECT_FALSE(text.empty()) << name;
        Shader* shader = scene.MakeShader(text, name);
        EXPECT_TRUE(shader->IsSupported()) << name;
        return shader;
    }

    // A perspective camera at the origin looking along +z; with a field of view of 90 degrees a
    // point (x, y, z) lands on pixel 16 + 16 x / z.
    Camera* MakeCamera(float fieldOfView = 90.0f)
    {
        Camera* camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, 0), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
        camera->SetOrthographic(false);
        camera->SetFov(fieldOfView);
        return camera;
    }

    // An RGBA texture whose texel (x, y), y from the bottom row, is the function's colour.
    static Texture2D* MakeTexture(int size, const std::function<ColorRGBAf(int, int)>& color)
    {
        Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatRGBA32));
        for (int y = 0; y < size; y++)
        {
            for (int x = 0; x < size; x++)
                texture->SetPixel(0, x, y, color(x, y));
        }
        texture->Apply(false, false);
        return texture;
    }

    static void SetGlobalTexture(const char* name, Texture* texture)
    {
        ShaderLab::GetGlobalPropertySheet()->SetTexture(ShaderLab::FastPropertyName(name), texture);
    }

    // The back buffer bound again, so that reads see the frame.
    void RenderAndShow()
    {
        GetCameraRegistry().RenderCameras();
        RenderTexture::SetActive(nullptr);
        device->BeforePluginEvent();
    }

    // One pixel's RGBA.
    std::vector<uint8_t> Pixel(int x, int y) const { return ReadPixels(x, y, 1, 1); }


    // One unlit pass through the device's matrices, every fragment the colour given.
    static std::string UnlitShader(const std::string& name, const std::string& color, const std::string& subShaderTags = "")
    {
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = " +
                                    color + ";\n}\n#endif\n";
        return "Shader \"" + name + "\" { SubShader { Tags { " + subShaderTags + " } Pass { Cull Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"" +
               program + "\" } } } } }";
    }
};
