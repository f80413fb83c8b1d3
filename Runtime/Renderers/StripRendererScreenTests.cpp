#include <gtest/gtest.h>
#include <memory>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/StripRenderersTestFixture.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Tests/Support/ShaderLookupFixture.h"

namespace
{
    const uint8_t kRed[4] = { 255, 0, 0, 255 };
    const uint8_t kBlack[4] = { 0, 0, 0, 255 };

    // Lines and trails drawn on the GL ES 2.0 device into the 32 x 32 target as a render loop
    // would: the current camera's view and projection, a pass that shows vertex colours, then
    // the renderer's own draw.
    class StripRendererScreenTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            RecordedMessages().clear();
            m_Objects.Begin();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            ResetTransformsAndDrawState();
            device->DisableVertexAttributes();
            gGL.glClearColor(0, 0, 0, 1);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
            m_Camera.reset(new CurrentCameraScope());
            m_Time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(m_Time);
            m_Sheet = DUROZ_NEW(ShaderLab::PropertySheet, kMemShader)();
        }
        void TearDown() override
        {
            m_Sheet->Release();
            m_Registry.reset();
            m_Camera.reset();
            m_Objects.DestroyMade();
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        void Draw(Renderer& renderer)
        {
            Camera& camera = *m_Camera->camera;
            device->SetViewMatrix(camera.GetWorldToCameraMatrix());
            device->SetProjectionMatrix(camera.GetProjectionMatrix());
            ShaderLab::RuntimeShader* shader = m_Registry->Create("Shader \"StripColours\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                                                                  "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }");
            ASSERT_NE(nullptr, shader);
            const VertexChannelBindings* channels = shader->GetSubShader(0).GetPass(0)->ApplyPass(0, m_Sheet, nullptr);
            ASSERT_NE(nullptr, channels);
            renderer.Render(0, *channels);
        }

        ::testing::AssertionResult RedBandOnly(int column0, int column1, int row0, int row1, const char* what)
        {
            const std::vector<uint8_t> pixels = ReadPixels(0, 0, kFramebufferSize, kFramebufferSize);
            for (int y = 0; y < kFramebufferSize; y++)
            {
                for (int x = 0; x < kFramebufferSize; x++)
                {
                    const bool inside = x >= column0 && x <= column1 && y >= row0 && y <= row1;
                    const uint8_t* expected = inside ? kRed : kBlack;
                    const uint8_t* got = &pixels[(y * kFramebufferSize + x) * 4];
                    for (int c = 0; c < 4; c++)
                    {
                        if (std::abs((int)got[c] - (int)expected[c]) > kTolerance)
                            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c << " is " << (int)got[c]
                                                                 << "; frame " << DumpFrame(what);
                    }
                }
            }
            return ::testing::AssertionSuccess();
        }

        EngineObjectsOfCase m_Objects;
        std::unique_ptr<ShaderLookupRegistry> m_Registry{ new ShaderLookupRegistry() };
        std::unique_ptr<CurrentCameraScope> m_Camera;
        TimeManager* m_Time = nullptr;
        ShaderLab::PropertySheet* m_Sheet = nullptr;
    };
}

TEST_F(StripRendererScreenTest, ARedLineFillsItsBandFacingTheCamera)
{
    LineRenderer* line = AddStripRendererObject<LineRenderer>("Line", Vector3f(0, 0, 0));
    line->SetPosition(0, Vector3f(-8, 0, 5));
    line->SetPosition(1, Vector3f(8, 0, 5));
    line->SetWidth(4.0f, 4.0f);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1));
    Draw(*line);
    EXPECT_TRUE(RedBandOnly(8, 23, 14, 17, "line"));
}

TEST_F(StripRendererScreenTest, ATrailOverTheSamePointsFillsTheSameBand)
{
    TrailRenderer* trail = AddStripRendererObject<TrailRenderer>("Trail", Vector3f(-8, 0, 5));
    trail->SetStartWidth(4.0f);
    trail->SetEndWidth(4.0f);
    for (int i = 0; i < kLineStripColorTableSize; i++)
        trail->SetColor(i, ColorRGBA32(255, 0, 0, 255));
    trail->UpdateRenderer();
    trail->GetGameObject()->QueryComponentExact<Transform>()->SetPosition(Vector3f(8, 0, 5));
    trail->UpdateRenderer();
    ASSERT_EQ(2, trail->GetPointCount());
    Draw(*trail);
    EXPECT_TRUE(RedBandOnly(8, 23, 14, 17, "trail"));
}
