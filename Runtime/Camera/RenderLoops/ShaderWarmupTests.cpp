/*
 * Runs WarmupAllShaders against a fake device and checks the counts it logs, the chunk it asks for
 * and the draws it makes. CountingVBO takes the place of the dynamic vertex buffer and records the
 * calls, a print hook collects the log lines, and the fixture's Warmup parses the numbers back
 * out. The device, the capabilities and the print hook are global, so SetUp installs them and
 * TearDown resets them.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Camera/RenderLoops/ShaderWarmup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Hands out one chunk when allowed and counts the draws of it.
    class CountingVBO : public DynamicVBO
    {
    public:
        bool GetChunk(uint32_t mask, uint32_t vertices, uint32_t indices, int, void** outVB, void** outIB) override
        {
            // At 60 bytes per vertex, three need 180 and fit the 256-byte store; five would need
            // 300 and are refused.
            if (!giveChunks || vertices * 60 > sizeof(m_Bytes))
                return false;
            chunkMask = mask;
            requestedIndices = indices;
            // A non-zero filling, so that AllZero can tell whether the warm-up cleared the
            // vertices itself.
            std::memset(m_Bytes, 0xAB, sizeof(m_Bytes));
            *outVB = m_Bytes;
            if (outIB != nullptr)
                *outIB = nullptr;
            return true;
        }
        void ReleaseChunk(uint32_t vertices, uint32_t) override { releasedVertices = vertices; }
        void DrawChunk(const VertexChannelBindings&) override { draws++; }
        bool AllZero(size_t bytes) const
        {
            for (size_t i = 0; i < bytes; i++)
            {
                if (m_Bytes[i] != 0)
                    return false;
            }
            return true;
        }

        bool giveChunks = true;
        // The 99 differs from the expected 0, so a recorded 0 proves that the request arrived.
        uint32_t chunkMask = 0, requestedIndices = 99, releasedVertices = 0;
        int draws = 0;

    private:
        uint8_t m_Bytes[256];
    };

    class WarmupDevice : public ShaderStateDevice
    {
    public:
        DynamicVBO& GetDynamicVBO() override { return vbo; }
        CountingVBO vbo;
    };

    std::vector<std::string>& Printed()
    {
        // Static because the hook is a plain function without a pointer to the fixture. The lines
        // outlive a test, hence the calls to clear.
        static std::vector<std::string> lines;
        return lines;
    }
    int CapturePrint(int, const char* format, va_list args)
    {
        char text[512];
        std::vsnprintf(text, sizeof(text), format, args);
        Printed().push_back(text);
        return 0;
    }

    class ShaderWarmupTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            SetGfxDevice(&device);
            Printed().clear();
            SetConsolePrintHook(&CapturePrint);
        }
        void TearDown() override
        {
            SetConsolePrintHook(nullptr);
            // The device is a member of the fixture and dies with it, so the global has to let go
            // of it first.
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
            MeshRendererTest::TearDown();
        }
        Shader* MakeShader(const char* text)
        {
            // With null text no script is set, which leaves the shader without a runtime shader.
            Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
            if (text != nullptr)
                shader->SetScript(core::string(text));
            return shader;
        }
        // The shaders and combinations of the one warm-up line printed since the last call.
        bool Warmup(int& shaders, int& combinations)
        {
            Printed().clear();
            WarmupAllShaders();
            if (Printed().size() != 1)
                return false;
            float seconds = -1;
            // Three conversions must succeed, so a changed log format fails the test instead of
            // leaving old counts in place.
            return std::sscanf(Printed()[0].c_str(), "Shader warmup: %d shaders %d combinations %fs", &shaders, &combinations, &seconds) == 3 &&
                   seconds >= 0;
        }

        WarmupDevice device;

    private:
        GraphicsCapabilities m_SavedCaps;
    };
}

TEST_F(ShaderWarmupTest, EveryPassOfEveryCompiledShaderDrawsOnceWithoutKeywordLists)
{
    int shaders0 = 0, combinations0 = 0;
    // The first run counts the shaders that were already loaded; the expected counts below are
    // differences from it.
    ASSERT_TRUE(Warmup(shaders0, combinations0));
    Shader* two = MakeShader("Shader \"Warm/Two\" { SubShader { Pass { } Pass { } } }");
    Shader* one = MakeShader("Shader \"Warm/One\" { SubShader { Pass { } } }");
    ASSERT_NE(nullptr, two->GetRuntimeShader());
    ASSERT_NE(nullptr, one->GetRuntimeShader());
    Shader* uncompiled = MakeShader(nullptr);
    ASSERT_EQ(nullptr, uncompiled->GetRuntimeShader());

    device.vbo.draws = 0;
    int shaders = 0, combinations = 0;
    ASSERT_TRUE(Warmup(shaders, combinations)) << (Printed().empty() ? "" : Printed()[0]);
    EXPECT_EQ(shaders0 + 2, shaders);
    // Two passes plus one; the uncompiled shader adds to neither count.
    EXPECT_EQ(combinations0 + 3, combinations);
    EXPECT_LE(3, device.vbo.draws);
    // A combination counts even when applying its pass gave no channels, so there may be fewer
    // draws.
    EXPECT_GE(combinations, device.vbo.draws);
    EXPECT_EQ((1u << 6) - 1, device.vbo.chunkMask) << "all six channels";
    EXPECT_EQ(0u, device.vbo.requestedIndices);
    EXPECT_EQ(3u, device.vbo.releasedVertices);
    // Three vertices of 60 bytes.
    EXPECT_TRUE(device.vbo.AllZero(180));
}

TEST_F(ShaderWarmupTest, WithoutAVertexChunkNothingIsDrawnOrPrinted)
{
    MakeShader("Shader \"Warm/One\" { SubShader { Pass { } } }");
    device.vbo.giveChunks = false;
    Printed().clear();
    WarmupAllShaders();
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(0, device.vbo.draws);
}
