/*
 * Patches fog into the twelve golden shader pairs, compares the texts, and compiles and links each
 * pair on an OpenGL ES 3.0 context, which accepts ES 1.00 shaders as well.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Shaders/Properties/GlslFogPatch.h"
#include "Tests/Support/FogPatchGoldens.h"
#include "Tests/Support/GLTestFixture.h"

namespace
{
    class FogPatchGLES30Test : public GLTestFixture
    {
    protected:
        FogPatchGLES30Test()
            : GLTestFixture(3) {}
    };

    TEST_F(FogPatchGLES30Test, AllTwelvePatchedPairsLinkOnES30)
    {
        const std::string version = reinterpret_cast<const char*>(gGL.glGetString(GL_VERSION));
        ASSERT_EQ(0u, version.find("OpenGL ES 3.0")) << version;
        // Fixing the table size first keeps a shortened table from passing with fewer turns of the
        // loop.
        ASSERT_EQ(12u, FogPatchGoldens().size());
        for (const FogPatchGolden& golden : FogPatchGoldens())
        {
            core::string vertex = FogPatchInputVertex(golden.es300);
            core::string fragment = FogPatchInputFragment(golden.es300);
            ASSERT_TRUE(PatchShaderFog(vertex, fragment, golden.mode, golden.premultiplied)) << golden.name;
            // A text mismatch ends the test here, so what gets linked below is exactly the golden
            // text.
            ASSERT_EQ(golden.vertex, vertex) << golden.name;
            ASSERT_EQ(golden.fragment, fragment) << golden.name;
            EXPECT_TRUE(FogPairCompilesAndLinks(vertex.c_str(), fragment.c_str())) << golden.name;
        }
    }
}
