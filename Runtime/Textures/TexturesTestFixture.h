// Test support for the textures: the started object model with a recording device, capability
// settings of the test's choice and the process-wide texture policy at its start values.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"

class TexturesTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npot = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&m_Device);
        ResetPolicy();
    }

    void TearDown() override
    {
        ObjectModelTest::TearDown();
        ResetPolicy();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    static void ResetPolicy()
    {
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetGlobalAnisotropicFilteringLimits(-1, -1);
        Texture::SetGlobalAnisotropicFiltering(1);
        Texture::SetAnisoLimits(1, 16);
    }

    // A readable texture made by code, as scripts make one.
    Texture2D* NewTexture(int width, int height, int format, bool mipmap = false)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipmap ? Texture2D::kMipmapMask : 0, 1, 0));
        return texture;
    }

    std::vector<TestGfxDevice::Upload2DCall> UploadsOf(TextureID texture) const
    {
        std::vector<TestGfxDevice::Upload2DCall> found;
        for (const TestGfxDevice::Upload2DCall& call : m_Device.upload2DCalls)
        {
            if (call.texture == texture)
                found.push_back(call);
        }
        return found;
    }

    TestGfxDevice m_Device;
    GraphicsCapabilities m_SavedCaps;
};
