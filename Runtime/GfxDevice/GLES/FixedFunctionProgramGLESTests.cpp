/*
 * Checks the program caches by counting GL calls and comparing cache sizes. The tests cover a
 * repeated key, keys that share one stage's shader, the sampler and attribute bindings made at
 * link time, and a context loss. The caches outlive a single test, so the fixture empties them
 * before and after each one.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Tests/Support/GLCallRecorder.h"

namespace
{
    using namespace ffcombiner;

    class FixedFunctionProgramTest : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first because clearing may delete GL objects; TearDown clears
            // before the base shuts down for the same reason.
            GLES20DeviceTestFixture::SetUp();
            ClearFixedFunctionPrograms(true);
        }
        void TearDown() override
        {
            ClearFixedFunctionPrograms(true);
            GLES20DeviceTestFixture::TearDown();
        }
        // Counts, fog mode and alpha function are set explicitly, since Clear leaves those fields
        // with all bits set. Colour and alpha words are equal, so each stage is written as one
        // RGBA expression.
        static FixedFunctionKey TwoStageKey()
        {
            FixedFunctionKey key;
            key.stageCount = 2;
            key.lightCount = 0;
            key.fogMode = 0;
            key.alphaFunction = 0;
            for (int i = 0; i < 2; ++i)
                key.colorCombiners[i] = key.alphaCombiners[i] = Word(kModulate, kSourceTexture, 0, kSourcePrev, 0);
            return key;
        }
    };

    TEST_F(FixedFunctionProgramTest, TheSameKeyCompilesAndLinksOnce)
    {
        const FixedFunctionKey key = TwoStageKey();
        GLCallRecorder recorder;
        FixedFunctionProgram* first = GetFixedFunctionProgram(key);
        ASSERT_NE(nullptr, first);
        EXPECT_NE(0u, first->GetGLProgram());
        EXPECT_EQ(2, recorder.Count("glCompileShader"));
        EXPECT_EQ(1, recorder.Count("glLinkProgram"));
        // Resetting makes the zero counts below refer to the second request alone.
        recorder.Reset();
        EXPECT_EQ(first, GetFixedFunctionProgram(key));
        EXPECT_EQ(0, recorder.Count("glCompileShader"));
        EXPECT_EQ(0, recorder.Count("glLinkProgram"));
        EXPECT_EQ(0, recorder.Count("glCreateShader"));
    }

    TEST_F(FixedFunctionProgramTest, KeysDifferingInOneStageShareTheOtherStagesShader)
    {
        FixedFunctionKey key = TwoStageKey();
        FixedFunctionProgram* base = GetFixedFunctionProgram(key);
        // The changes pile up on one key, and the sizes are running totals. From one shader of
        // each kind, the alpha function adds a fragment shader (1, 2), fog adds one of each (2,
        // 3), and lighting adds a vertex shader (3, 3).
        struct Case
        {
            const char* change;
            int compiles;
            size_t vertexShaders, fragmentShaders;
        } cases[] = {
            { "alpha function", 1, 1, 2 },
            { "fog mode", 2, 2, 3 }, // fog is a vertex member: both stages change
            { "lighting", 1, 3, 3 }, // vertex only
        };
        GLCallRecorder recorder;
        for (const Case& c : cases)
        {
            if (std::string(c.change) == "alpha function")
                key.alphaFunction = 5;
            else if (std::string(c.change) == "fog mode")
                key.fogMode = 2;
            else
            {
                // The flag alone makes a new vertex shader, even with no lights: it switches the
                // colour to emission plus ambient.
                key.flags |= kFFLighting;
                key.lightCount = 0;
            }
            recorder.Reset();
            FixedFunctionProgram* program = GetFixedFunctionProgram(key);
            EXPECT_NE(base, program) << c.change;
            EXPECT_NE(0u, program->GetGLProgram()) << c.change;
            EXPECT_EQ(c.compiles, recorder.Count("glCompileShader")) << c.change;
            EXPECT_EQ(1, recorder.Count("glLinkProgram")) << c.change;
            const FixedFunctionCacheSizes sizes = GetFixedFunctionCacheSizes();
            EXPECT_EQ(c.vertexShaders, sizes.vertexShaders) << c.change;
            EXPECT_EQ(c.fragmentShaders, sizes.fragmentShaders) << c.change;
        }
        // The alpha-function program reuses the base program's vertex shader.
        FixedFunctionKey alphaOnly = TwoStageKey();
        // Equal to the key of the first case, so both requests below are cache hits.
        alphaOnly.alphaFunction = 5;
        EXPECT_EQ(base->GetVertexShader(), GetFixedFunctionProgram(alphaOnly)->GetVertexShader());
        EXPECT_NE(base->GetFragmentShader(), GetFixedFunctionProgram(alphaOnly)->GetFragmentShader());
    }

    TEST_F(FixedFunctionProgramTest, SamplersAreBoundToTheirStagesUnits)
    {
        FixedFunctionProgram* program = GetFixedFunctionProgram(TwoStageKey());
        ASSERT_NE(0u, program->GetGLProgram());
        for (int n = 0; n < 2; ++n)
        {
            const std::string name = "u_sampler" + std::to_string(n);
            const GLint location = gGL.glGetUniformLocation(program->GetGLProgram(), name.c_str());
            ASSERT_GE(location, 0);
            // Starts at -1 so that a query that writes nothing also fails for stage 0. Unit 0 is
            // the GLSL default, so only stage 1 proves that Link set the samplers.
            GLint unit = -1;
            gGL.glGetUniformiv(program->GetGLProgram(), location, &unit);
            EXPECT_EQ(n, unit);
        }
        EXPECT_GE(gGL.glGetAttribLocation(program->GetGLProgram(), "_glesVertex"), 0);
        // Set n is bound to location 3 + n by the attribute table.
        EXPECT_EQ(3, gGL.glGetAttribLocation(program->GetGLProgram(), "_glesMultiTexCoord0"));
        EXPECT_EQ(4, gGL.glGetAttribLocation(program->GetGLProgram(), "_glesMultiTexCoord1"));
    }

    TEST_F(FixedFunctionProgramTest, ContextLossEmptiesTheCaches)
    {
        GetFixedFunctionProgram(TwoStageKey());
        device->HandleContextLoss();
        const FixedFunctionCacheSizes sizes = GetFixedFunctionCacheSizes();
        EXPECT_EQ(0u, sizes.programs);
        EXPECT_EQ(0u, sizes.vertexShaders);
        EXPECT_EQ(0u, sizes.fragmentShaders);
        // Recording starts after the loss, so two compiles show that neither shader was reused.
        GLCallRecorder recorder;
        EXPECT_NE(0u, GetFixedFunctionProgram(TwoStageKey())->GetGLProgram());
        EXPECT_EQ(2, recorder.Count("glCompileShader"));
    }
}
