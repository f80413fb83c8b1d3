/*
 * Draws one quad with the built-in error shader on an OpenGL ES 2.0 device and reads the frame
 * back. The fixture installs the device, resets its state and clears to black; the test then
 * creates the shader from its text, sets a world matrix, applies the pass and draws in immediate
 * mode. The colours of the two halves of the target tell whether both the program and the
 * transform took effect.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ShaderLookupFixture.h"

using namespace ShaderLab;

namespace
{
    class ErrorShaderGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            // Through the device, which writes depth for the clear whatever its last pass set.
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);
            sheet = DUROZ_NEW(PropertySheet, kMemShader)();
        }
        void TearDown() override
        {
            // SetUp allocates a new sheet for each test and holds it by raw pointer, so it is
            // released by hand, while the device is still installed.
            sheet->Release();
            registry.reset();
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        std::unique_ptr<ShaderLookupRegistry> registry{ new ShaderLookupRegistry() };
        PropertySheet* sheet = nullptr;
    };

    TEST_F(ErrorShaderGLES20Test, TheBuiltinErrorShaderDrawsMagentaThroughTheDrawsTransform)
    {
        RuntimeShader* error = registry->Create(kBuiltinErrorShaderText);
        ASSERT_NE(nullptr, error);
        ASSERT_EQ(1, error->GetSubShader(0).GetValidPassCount());
        Pass* pass = error->GetSubShader(0).GetPass(0);

        // Squeezed into the left half: the quad lands there only if the MVP matrix reaches the program.
        Matrix4x4f world;
        world.SetTranslate(Vector3f(-0.5f, 0.0f, 0.0f));
        Matrix4x4f scale;
        scale.SetScale(Vector3f(0.5f, 1.0f, 1.0f));
        // The scale acts first, then the translation: x = -1 goes to -0.5 and on to -1, x = 1 goes
        // to 0.5 and on to 0. The quad spans -1 to 0.
        device->SetWorldMatrix(world * scale);
        ASSERT_NE(nullptr, pass->ApplyPass(0, sheet, nullptr));
        EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
        device->ImmediateBegin(kPrimitiveQuads);
        // Clockwise, the devices' front face: the pass culls back faces and tests depth.
        const float qx[4] = { -1, -1, 1, 1 }, qy[4] = { -1, 1, 1, -1 };
        for (int i = 0; i < 4; ++i)
            device->ImmediateVertex(qx[i], qy[i], 0.5f);
        device->ImmediateEnd();

        const uint8_t magenta[4] = { 255, 0, 255, 255 };
        const uint8_t black[4] = { 0, 0, 0, 255 };
        EXPECT_TRUE(RegionIs(0, 0, kFramebufferSize / 2, kFramebufferSize, magenta));
        // The right half must keep the clear colour; a quad drawn without the matrix would turn it
        // magenta too.
        EXPECT_TRUE(RegionIs(kFramebufferSize / 2, 0, kFramebufferSize / 2, kFramebufferSize, black));
    }
}
