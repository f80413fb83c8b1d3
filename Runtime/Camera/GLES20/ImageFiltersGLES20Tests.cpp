#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"

namespace
{
    const char* const kNoFiltersMessage = "can't use image filters (npot-RT are not supported or RT are disabled completely)";

    // One pass that draws f(c), c the source texel at the first texture coordinate.
    std::string SamplingPass(const std::string& expression, const std::string& state = "")
    {
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\n"
                                    "uniform highp mat4 glstate_matrix_mvp;\nvarying highp vec2 uv;\nvoid main ()\n{\n"
                                    "  uv = _glesMultiTexCoord0.xy;\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nvarying highp vec2 uv;\nvoid main ()\n{\n"
                                    "  lowp vec4 c = texture2D (_MainTex, uv);\n  gl_FragData[0] = " +
            expression + ";\n}\n#endif\n";
        return "Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off } " + state + " Program \"vp\" { SubProgram \"gles \" { \"" + program +
            "\" } } }";
    }
    std::string SamplingShader(const std::string& name, const std::string& passes)
    {
        return "Shader \"" + name + "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { " + passes + " } }";
    }
    std::string ColourShader(const std::string& name, const std::string& color, const std::string& tags)
    {
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = " +
            color + ";\n}\n#endif\n";
        return "Shader \"" + name + "\" { SubShader { Tags { " + tags + " } Pass { Cull Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"" +
            program + "\" } } } } }";
    }

    // The filters of a case draw with these; what each saw is logged.
    struct FilterSeen
    {
        std::string name;
        RenderTexture* source;
        RenderTexture* destination;
        int sourceFormat;
        int destinationFormat;
    };
    Duroz::Material* gHalve = nullptr;
    Duroz::Material* gAddQuarter = nullptr;
    Duroz::Material* gCopy = nullptr;
    std::vector<FilterSeen> gSeen;
    std::function<void(const FilterSeen&)> gOnFilter;

    void Note(const char* name, RenderTexture* source, RenderTexture* destination)
    {
        FilterSeen seen{ name, source, destination, source != nullptr ? source->GetColorFormat() : -1,
                         destination != nullptr ? destination->GetColorFormat() : -1 };
        gSeen.push_back(seen);
        if (gOnFilter)
            gOnFilter(seen);
    }
    void HalveFilter(Behaviour*, RenderTexture* source, RenderTexture* destination)
    {
        Note("halve", source, destination);
        BlitMaterial(source, destination, gHalve, -1, true);
    }
    void AddQuarterFilter(Behaviour*, RenderTexture* source, RenderTexture* destination)
    {
        Note("add", source, destination);
        BlitMaterial(source, destination, gAddQuarter, -1, true);
    }
    void CopyFilter(Behaviour*, RenderTexture* source, RenderTexture* destination)
    {
        Note("copy", source, destination);
        BlitMaterial(source, destination, gCopy, -1, true);
    }

    // Image effects and blits on the GL ES 2.0 device into the 32 x 32 target.
    class ImageFiltersGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            gHalve = CameraScene::MakeMaterial(scene.MakeShader(SamplingShader("Test/Halve", SamplingPass("vec4(c.rgb * 0.5, c.a)"))));
            gAddQuarter = CameraScene::MakeMaterial(scene.MakeShader(SamplingShader("Test/AddQuarter", SamplingPass("vec4(c.rgb + 0.25, c.a)"))));
            gCopy = CameraScene::MakeMaterial(scene.MakeShader(SamplingShader("Test/Copy", SamplingPass("c"))));
            gSeen.clear();
            gOnFilter = nullptr;
        }
        void TearDown() override
        {
            gOnFilter = nullptr;
            CameraSceneGLES20Test::TearDown();
        }
        void ShowFrame()
        {
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
        }
        static Camera* MakeRedCamera()
        {
            return CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(1, 0, 0, 1));
        }
        static Behaviour* AddBehaviour(Camera& camera)
        {
            return static_cast<Behaviour*>(AddComponent(*camera.GetGameObject(), kClassID_Skybox, nullptr));
        }
        ::testing::AssertionResult PixelNear(int x, int y, int r, int g, int b, int tolerance = 2)
        {
            const std::vector<uint8_t> p = ReadPixels(x, y, 1, 1);
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << (int)p[0] << " " << (int)p[1] << " " << (int)p[2] << ", not "
                                                 << r << " " << g << " " << b;
        }
        // A 16 x 16 texture, bottom rows [0, split) red and the rest green, point sampled.
        RenderTexture* MakeSplitTexture(int split)
        {
            RenderTexture* texture = CameraScene::MakeRenderTexture(16, 16);
            texture->SetFilterMode(0);
            texture->SetWrapMode(1);
            RenderTexture::SetActive(texture);
            const float green[4] = { 0, 1, 0, 1 };
            const float red[4] = { 1, 0, 0, 1 };
            device->Clear(kGfxClearColor, green, 1.0f, 0);
            device->SetScissorRect(0, 0, 16, split);
            device->Clear(kGfxClearColor, red, 1.0f, 0);
            device->DisableScissor();
            return texture;
        }
        void ShowTexture(RenderTexture* texture)
        {
            RenderTexture::SetActive(texture);
            device->BeforePluginEvent();
        }
    };
}

TEST_F(ImageFiltersGLES20Test, FiltersRunInTheirComponentOrderWhateverOrderTheyWereAdded)
{
    Camera* camera = MakeRedCamera();
    Behaviour* first = AddBehaviour(*camera);
    Behaviour* second = AddBehaviour(*camera);
    ASSERT_LT(camera->GetGameObject()->GetComponentIndex(first), camera->GetGameObject()->GetComponentIndex(second));
    camera->AddImageFilter(ImageFilter{ second, &AddQuarterFilter, false, false });
    camera->AddImageFilter(ImageFilter{ first, &HalveFilter, false, false });
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(PixelNear(16, 16, 191, 64, 64));
    ASSERT_EQ(2u, gSeen.size());
    EXPECT_EQ("halve", gSeen[0].name);
    EXPECT_EQ(nullptr, gSeen[1].destination) << "the last filter writes the camera's target";
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount()) << "every temporary went back";

    camera->RemoveImageFilter(first, &HalveFilter);
    gSeen.clear();
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(PixelNear(16, 16, 255, 64, 64));
    EXPECT_EQ(1u, gSeen.size());
}

TEST_F(ImageFiltersGLES20Test, AnAfterOpaqueFilterLeavesTheTransparentObjectsDrawnAfterIt)
{
    scene.MakeShader(SamplingShader("Hidden/BlitCopy", SamplingPass("c")), "Hidden/BlitCopy");
    Shader* green = scene.MakeShader(ColourShader("Test/GreenTransparent", "vec4(0.0, 1.0, 0.0, 1.0)", "\"Queue\"=\"Transparent\""));
    CameraScene::MakeQuad("quad", 4, Vector3f(0, 0, 0), CameraScene::MakeMaterial(green));
    Camera* camera = MakeRedCamera();
    camera->AddImageFilter(ImageFilter{ AddBehaviour(*camera), &HalveFilter, false, true });
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(PixelNear(16, 16, 0, 255, 0)) << "inside the quad";
    EXPECT_TRUE(PixelNear(2, 2, 128, 0, 0)) << "outside it";
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount());
}

TEST_F(ImageFiltersGLES20Test, WithoutRenderTexturesOfAnySizeTheCameraRendersWithoutEffectsAndSaysSoOnce)
{
    Camera* camera = MakeRedCamera();
    camera->AddImageFilter(ImageFilter{ AddBehaviour(*camera), &HalveFilter, false, false });
    GetGraphicsCaps().npotRT = 0;
    ScopedLogCapture log;
    GetCameraRegistry().RenderCameras();
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(PixelNear(16, 16, 255, 0, 0));
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(1, log.Count(kNoFiltersMessage));
}

TEST_F(ImageFiltersGLES20Test, AFilterThatTransformsToLowRangeEndsTheHighRangeChainAndGivesItsSourceBack)
{
    Camera* camera = MakeRedCamera();
    camera->SetHDR(true);
    if (!camera->IsHDRActive())
        GTEST_SKIP() << "no half-float render textures here";
    camera->AddImageFilter(ImageFilter{ AddBehaviour(*camera), &CopyFilter, false, false });
    camera->AddImageFilter(ImageFilter{ AddBehaviour(*camera), &HalveFilter, true, false });
    camera->AddImageFilter(ImageFilter{ AddBehaviour(*camera), &AddQuarterFilter, false, false });
    const int hdr = device->GetDefaultHDRRTFormat();
    const int ldr = device->GetDefaultRTFormat();
    ASSERT_NE(hdr, ldr);
    RenderTexture* pooledAtThird = nullptr;
    gOnFilter = [&](const FilterSeen& seen) {
        if (seen.name != "add")
            return;
        // The high-range texture the second filter read is the one the pool hands out next.
        TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
        pooledAtThird = pool.GetTemporary(-1, -1, 0, kRTFormatDefaultHDR, 0, kRTReadWriteLinear, 1);
        pool.ReleaseTemporary(pooledAtThird);
    };
    GetCameraRegistry().RenderCameras();
    ASSERT_EQ(3u, gSeen.size());
    EXPECT_EQ(hdr, gSeen[0].sourceFormat);
    EXPECT_EQ(hdr, gSeen[0].destinationFormat);
    EXPECT_EQ(hdr, gSeen[1].sourceFormat);
    EXPECT_EQ(ldr, gSeen[1].destinationFormat);
    EXPECT_EQ(ldr, gSeen[2].sourceFormat);
    EXPECT_EQ(gSeen[1].source, pooledAtThird);
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount());
    ShowFrame();
    EXPECT_TRUE(PixelNear(16, 16, 191, 64, 64));
}

TEST_F(ImageFiltersGLES20Test, ACamerasTemporaryTargetStaysWithItsOwner)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* target = pool.GetTemporary(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(nullptr, target);
    Camera* camera = MakeRedCamera();
    camera->SetTargetTexture(target);
    camera->AddImageFilter(ImageFilter{ AddBehaviour(*camera), &HalveFilter, false, false });
    CameraScene::CullAndRender(*camera);
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ(target, gSeen[0].destination);
    EXPECT_EQ(1, pool.GetHandedOutCount()) << "only the camera's target is still out";
    RenderTexture* next = pool.GetTemporary(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    EXPECT_NE(target, next);
    pool.ReleaseTemporary(next);
    ShowTexture(target);
    EXPECT_TRUE(PixelNear(16, 16, 128, 0, 0));
    ShowFrame();
    camera->SetTargetTexture(nullptr);
    pool.ReleaseTemporary(target);
}

TEST_F(ImageFiltersGLES20Test, ADeferredCameraWithoutFiltersCopiesItsTextureWithTheCopyShader)
{
    // A copy that swaps red and green shows which shader copied.
    scene.MakeShader(SamplingShader("Hidden/BlitCopy", SamplingPass("c.grba")), "Hidden/BlitCopy");
    GetGraphicsCaps().hasPrePassRenderLoop = true;
    Camera* camera = MakeRedCamera();
    camera->SetOrthographic(false);
    camera->SetRenderingPath(Camera::kRenderPathPrePass);
    ASSERT_EQ(Camera::kRenderPathPrePass, camera->CalculateRenderingPath());
    GetCameraRegistry().RenderCameras();
    ShowFrame();
    EXPECT_TRUE(PixelNear(16, 16, 0, 255, 0));
    EXPECT_EQ(0, GetTemporaryRenderTexturePool().GetHandedOutCount());
}

TEST_F(ImageFiltersGLES20Test, BlitMaterialDrawsTheGivenPassOrEveryPassAndRefusesOthers)
{
    const std::string add = SamplingPass("vec4(0.25, 0.0, 0.0, 1.0)", "Blend One One");
    Duroz::Material* twoPasses = CameraScene::MakeMaterial(scene.MakeShader(SamplingShader("Test/TwoPasses", add + " " + add)));
    ASSERT_EQ(2, twoPasses->GetPassCount());
    RenderTexture* destination = CameraScene::MakeRenderTexture(16, 16);
    struct Case
    {
        int pass;
        int red;
        bool refused;
    } cases[] = { { -1, 128, false }, { 0, 64, false }, { 1, 64, false }, { 5, 0, true }, { -2, 0, true } };
    for (const Case& c : cases)
    {
        RenderTexture::SetActive(destination);
        const float black[4] = { 0, 0, 0, 1 };
        device->Clear(kGfxClearColor, black, 1.0f, 0);
        ScopedLogCapture log;
        BlitMaterial(nullptr, destination, twoPasses, c.pass, true);
        EXPECT_EQ(c.refused ? 1 : 0, log.Count("Invalid pass number for Graphics.Blit")) << c.pass;
        ShowTexture(destination);
        EXPECT_TRUE(PixelNear(8, 8, c.red, 0, 0)) << c.pass;
    }
    ShowFrame();
}

TEST_F(ImageFiltersGLES20Test, AFlippedSourceIsSampledUpsideDown)
{
    RenderTexture* source = MakeSplitTexture(8);
    RenderTexture* destination = CameraScene::MakeRenderTexture(16, 16);
    BlitMaterial(source, destination, gCopy, -1, true);
    ShowTexture(destination);
    EXPECT_TRUE(PixelNear(4, 2, 255, 0, 0)) << "unflipped: red at the bottom";
    EXPECT_TRUE(PixelNear(4, 13, 0, 255, 0));

    source->SetTexelSize(source->GetTexelSizeX(), -std::abs(source->GetTexelSizeY()));
    BlitMaterial(source, destination, gCopy, -1, true);
    ShowTexture(destination);
    EXPECT_TRUE(PixelNear(4, 2, 0, 255, 0)) << "flipped: v is 1 at the bottom";
    EXPECT_TRUE(PixelNear(4, 13, 255, 0, 0));
    ShowFrame();
}

TEST_F(ImageFiltersGLES20Test, MultiTapOffsetsAreInSourceTexelsAndFollowAFlip)
{
    RenderTexture* source = MakeSplitTexture(1);
    RenderTexture* destination = CameraScene::MakeRenderTexture(16, 16);
    const Vector2f none(0, 0);
    const Vector2f up(0, 1);
    struct Case
    {
        Vector2f offset;
        bool flip;
        int redRow;
        int greenRow;
    } cases[] = { { none, false, 0, 1 }, { up, false, -1, 0 }, { none, true, 15, 14 }, { up, true, 14, 13 } };
    for (const Case& c : cases)
    {
        const float magnitude = std::abs(source->GetTexelSizeY());
        source->SetTexelSize(source->GetTexelSizeX(), c.flip ? -magnitude : magnitude);
        BlitMultiTap(source, destination, gCopy, 1, &c.offset);
        ShowTexture(destination);
        if (c.redRow >= 0)
        {
            EXPECT_TRUE(PixelNear(4, c.redRow, 255, 0, 0)) << c.offset.y << " " << c.flip;
        }
        EXPECT_TRUE(PixelNear(4, c.greenRow, 0, 255, 0)) << c.offset.y << " " << c.flip;
    }
    ShowFrame();
}
