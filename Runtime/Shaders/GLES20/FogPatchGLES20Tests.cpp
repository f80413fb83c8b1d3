/*
 * Patches fog into each golden shader pair and compares the results with the stored texts, then
 * compiles and links the ES 1.00 pairs on an OpenGL ES 2.0 context.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Shaders/Properties/GlslFogPatch.h"
#include "Tests/Support/FogPatchGoldens.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    class FogPatchGLES20Test : public GLTestFixture
    {
    protected:
        FogPatchGLES20Test()
            : GLTestFixture(2) {}
    };

    TEST_F(FogPatchGLES20Test, PatchedPairsEqualTheirGoldensAndTheES100OnesLinkOnES20)
    {
        const std::string version = reinterpret_cast<const char*>(gGL.glGetString(GL_VERSION));
        ASSERT_EQ(0u, version.find("OpenGL ES 2.0")) << version;
        int linked = 0;
        for (const FogPatchGolden& golden : FogPatchGoldens())
        {
            core::string vertex = FogPatchInputVertex(golden.es300);
            core::string fragment = FogPatchInputFragment(golden.es300);
            ASSERT_TRUE(PatchShaderFog(vertex, fragment, golden.mode, golden.premultiplied)) << golden.name;
            EXPECT_EQ(golden.vertex, vertex) << golden.name;
            EXPECT_EQ(golden.fragment, fragment) << golden.name;
            // An ES 2.0 context need not accept ES 3.00 shaders, so those pairs are checked as
            // text alone.
            if (golden.es300)
                continue;
            EXPECT_TRUE(FogPairCompilesAndLinks(vertex.c_str(), fragment.c_str())) << golden.name;
            linked++;
        }
        // Counting the links makes the test fail if the table loses ES 1.00 pairs and the loop
        // skips this step.
        EXPECT_EQ(6, linked);
    }
}
