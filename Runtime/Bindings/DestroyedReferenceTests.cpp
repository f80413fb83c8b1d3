// Holders of references used from behaviour code after the referenced object was destroyed:
// each reads as null and draws, plays or measures as without it (under AddressSanitizer a read
// of the freed object fails the case).
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    class DestroyedReferenceTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Caps = GetGraphicsCaps();
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps.npot = 2;
            caps.maxTextureSize = 4096;
            caps.maxRenderTextureSize = 4096;
            caps.hasRenderToTexture = true;
            caps.supportsRenderTextureFormat[m_Device.GetDefaultRTFormat()] = true;
            m_Device.makeSurfaces = true;
            SetGfxDevice(&m_Device);
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
        }
        void TearDown() override
        {
            GetTemporaryRenderTexturePool().ReleaseAll();
            ScriptBehaviourTest::TearDown();
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_Caps;
        }

        TestGfxDevice m_Device;
        GraphicsCapabilities m_Caps;
    };
}

TEST_F(DestroyedReferenceTest, AReferenceToADestroyedObjectReadsAsNullInEveryHolder)
{
    // What the holder answers: each read of a reference "none" (null to behaviour code); a
    // camera whose target buffers went with their texture draws to the 64 x 64 screen; a level
    // of detail without live renderers has the size 1.
    const struct
    {
        const char* kind;
        const char* answer;
    } cases[] = {
        { "texture", "none|none|none" },
        { "render texture", "none|none|64" },
        { "shader", "none" },
        { "material", "none" },
        { "sprite", "none" },
        { "mesh", "none|none" },
        { "renderer", "1|1" },
        { "font", "none" },
        { "clip", "none|False" },
        { "audio clip", "none|False" },
        { "physic material", "none" },
        { "transform", "none|0" },
    };
    for (const auto& c : cases)
    {
        void* arguments[1] = { CreateScriptingStringFromCString(c.kind) };
        EXPECT_EQ(c.answer, ToText(CallTestStatic("DestroyedReferences", "Use", arguments, 1))) << c.kind;
    }
}
