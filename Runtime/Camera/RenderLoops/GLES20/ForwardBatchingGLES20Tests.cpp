/*
 * Checks that dynamic batching in the forward path cuts draw calls without changing the picture.
 * Each test puts objects in front of one camera, renders them through Draw, and looks at the
 * device's counters and at the pixels read back from the target. The first test draws the same six
 * objects batched and then unbatched and compares the frames. The second takes objects that cannot
 * be joined and expects one draw for each object and pass. SetUp has to turn batching on and make
 * the shaders before the helpers build materials.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/GLES20/CameraSceneGLES20TestFixture.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // The sample's textured-quad shader, as its content holds it.
    std::string SampleUnlitTextureShader()
    {
        // Read at run time from the source tree, so the test follows the sample's shader as it
        // stands there. A file that cannot be opened gives an empty string and no error here.
        std::ifstream file(std::string(DUROZ_SOURCE_DIR) + "/Content/Sample/Shaders/UnlitTexture.shader");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The color argument is a GLSL expression pasted into the fragment shader. The escapes in the
    // text are real line breaks, which the #ifdef and #endif lines need.
    std::string SolidPass(const char* color)
    {
        return std::string("Pass { Cull Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\n"
                           "attribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                           "void main ()\n{\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
                           "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = ") +
               color + ";\n}\n#endif\n\" } } }";
    }

    // The frame and what the device counted while drawing it.
    struct DrawnFrame
    {
        std::vector<uint8_t> pixels;
        // A copy, so the counters of one frame stay as they were when the next Draw resets the
        // device's.
        GfxDeviceStats::FrameCounters counters;
    };

    // The forward path on the GL ES 2.0 device into the 32 x 32 target, one unit per pixel: the
    // sample's kinds of objects, small textured quads with its unlit texture shader and sprites
    // with the built-in sprite shader, sharing their materials or each with its own.
    class ForwardBatchingGLES20Test : public CameraSceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            CameraSceneGLES20Test::SetUp();
            m_Scope->settings->enableDynamicBatching = true;
            // Half height 16 around the origin: world (x, y) falls on pixel (x + 16, y + 16).
            camera = CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            texture = QuartersTexture();
            quadShader = scene.MakeShader(SampleUnlitTextureShader());
            spriteShader = scene.MakeShader(kDefaultSpriteShaderText, "Sprites/Default");
            ASSERT_TRUE(quadShader->IsSupported());
            ASSERT_TRUE(spriteShader->IsSupported());
        }

        // 4 x 4 texels, each quarter another colour, so that a misplaced texture coordinate shows.
        static Texture2D* QuartersTexture()
        {
            Texture2D* made = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            EXPECT_TRUE(made->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
            const ColorRGBA32 quarters[4] = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                              ColorRGBA32(255, 255, 0, 255) };
            std::vector<ColorRGBA32> pixels(16);
            // Integer division picks the quarter: texel (3, 1) gives 0 * 2 + 1 = 1, green, and (0,
            // 2) gives 1 * 2 + 0 = 2, blue. Red is at the low end of both axes.
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++)
                    pixels[y * 4 + x] = quarters[(y / 2) * 2 + x / 2];
            made->SetPixels32(0, pixels.data(), 16);
            made->GetSettings().m_FilterMode = kTexFilterNearest;
            made->Apply(false, false);
            return made;
        }
        Duroz::Material* QuadMaterial()
        {
            Duroz::Material* material = CameraScene::MakeMaterial(quadShader);
            material->SetTexture(ShaderLab::FastPropertyName("_MainTex"), texture);
            return material;
        }
        Duroz::Material* SpriteMaterial() { return CameraScene::MakeMaterial(spriteShader); }

        // A 6 x 6 quad with texture coordinates over the whole texture: four vertices.
        static MeshRenderer* MakeTexturedQuad(const Vector3f& position, Duroz::Material* material)
        {
            MeshRenderer* renderer = CameraScene::MakeQuad("quad", 3, position, material);
            Mesh* mesh = renderer->GetGameObject()->QueryComponentExact<MeshFilter>()->GetSharedMesh();
            // In the order of the quad's vertices: lower left, upper left, upper right, lower
            // right. The red quarter thus lands in the lower left corner.
            const Vector2f uvs[4] = { Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0) };
            mesh->SetUV(0, uvs, 4);
            return renderer;
        }
        SpriteRenderer* MakeSprite(const Vector3f& position, Duroz::Material* material)
        {
            Sprite* sprite = static_cast<Sprite*>(CreateObjectFromClassID(kClassID_Sprite, 0, kMemBaseObject, kCreateObjectDefault));
            // 4 texels at 0.5 texels per unit make a sprite of 8 x 8 units around its position.
            sprite->Initialize(texture, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 0.5f, 0, 0, Vector4f());
            sprite->AwakeFromLoad(kAwakeCreatedByCode);
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("sprite", position);
            SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(*gameObject, kClassID_SpriteRenderer, nullptr));
            renderer->SetSprite(PPtr<Sprite>(sprite));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(material->GetInstanceID()), 0);
            ProcessPendingRendererUpdates();
            return renderer;
        }
        // Three quads in the upper row, three sprites in the lower one, of the kind's material.
        std::vector<Renderer*> MakeRows(Duroz::Material* quads, Duroz::Material* sprites)
        {
            std::vector<Renderer*> renderers;
            // Quads and sprites are made in turn, so two batches of three come about only if the
            // draw order groups the objects by kind instead of following their creation.
            for (float x : { -9.0f, 0.0f, 9.0f })
            {
                // No two objects overlap, so the draw order cannot change the picture: the quads
                // cover pixel rows 19 to 24, the sprites rows 6 to 13.
                renderers.push_back(MakeTexturedQuad(Vector3f(x, 6, 0), quads));
                renderers.push_back(MakeSprite(Vector3f(x, -6, 0), sprites));
            }
            return renderers;
        }
        // A mesh of count quads of 8 x 8 lying on each other: four vertices each.
        static Mesh* StackedQuadsMesh(int count)
        {
            std::vector<Vector3f> positions;
            std::vector<uint32_t> triangles;
            for (int q = 0; q < count; q++)
            {
                // Taken before the four corners are added, so quad q starts at 4q: the third
                // quad's indices are 8, 9, 10, 8, 10, 11.
                const uint32_t base = (uint32_t)positions.size();
                for (const Vector3f& p : { Vector3f(-4, -4, 0), Vector3f(-4, 4, 0), Vector3f(4, 4, 0), Vector3f(4, -4, 0) })
                    positions.push_back(p);
                for (uint32_t i : { 0u, 1u, 2u, 0u, 2u, 3u })
                    triangles.push_back(base + i);
            }
            Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
            mesh->SetVertices(positions.data(), (uint32_t)positions.size());
            mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
            mesh->RecalculateBounds();
            return mesh;
        }
        DrawnFrame Draw()
        {
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearAll, black, 1.0f, 0);
            // Reset after the clear and right before rendering, so the counters cover this one
            // frame.
            device->ResetFrameStats();
            CameraScene::CullAndRender(*camera);
            RenderTexture::SetActive(nullptr);
            device->BeforePluginEvent();
            return DrawnFrame{ ReadPixels(0, 0, kFramebufferSize, kFramebufferSize), device->GetFrameStats().frame };
        }

        Camera* camera = nullptr;
        Texture2D* texture = nullptr;
        Shader* quadShader = nullptr;
        Shader* spriteShader = nullptr;
    };
}

TEST_F(ForwardBatchingGLES20Test, TheSamplesSmallQuadsAndSpritesBatchAndShowWhatTheyShowDrawnAlone)
{
    const std::vector<Renderer*> renderers = MakeRows(QuadMaterial(), SpriteMaterial());
    const DrawnFrame batched = Draw();
    // One dynamic batch for the quads, one for the sprites.
    EXPECT_EQ(2, batched.counters.batches);
    EXPECT_EQ(6, batched.counters.batchedMeshes);
    EXPECT_EQ(2, batched.counters.drawCalls);

    // The same objects, each with a material of its own: nothing to join, six draws.
    for (Renderer* renderer : renderers)
    {
        // Same shader and texture as before: only the material's identity differs, so the picture
        // must not.
        Duroz::Material* own = renderer->GetRendererType() == kRendererSprite ? SpriteMaterial() : QuadMaterial();
        renderer->SetMaterial(PPtr<Duroz::Material>::FromInstanceID(own->GetInstanceID()), 0);
    }
    const DrawnFrame alone = Draw();
    EXPECT_EQ(0, alone.counters.batches);
    EXPECT_EQ(6, alone.counters.drawCalls);
    EXPECT_TRUE(FrameMatches(batched.pixels)) << "the batched frame differs from the one drawn object by object";
    // Every object drew: the red quarter of each of the six.
    const uint8_t red[4] = { 255, 0, 0, 255 };
    // A quad at (-9, 6) starts at pixel (-12 + 16, 3 + 16) = (4, 19), a sprite at (-9, -6) starts
    // at (3, 6). The 2 x 2 probes thus lie inside the red quarter, which is 3 pixels wide for a
    // quad and 4 for a sprite.
    for (int x : { 4, 13, 22 })
    {
        EXPECT_TRUE(RegionIs(x, 19, 2, 2, red)) << "quad at " << x;
        EXPECT_TRUE(RegionIs(x, 7, 2, 2, red)) << "sprite at " << x;
    }
}

TEST_F(ForwardBatchingGLES20Test, WhatTheBatcherCannotJoinDrawsAlone)
{
    const struct
    {
        const char* name;
        std::string shader;
        // Also tells the cases apart below: 1 stands for the shader of two passes.
        int quadsPerMesh;
    } cases[] = {
        { "objects of two passes", "Shader \"Test/TwoPasses\" { SubShader { " + SolidPass("vec4(1.0, 0.0, 0.0, 1.0)") + " " +
                                       SolidPass("vec4(0.0, 1.0, 0.0, 1.0)") + " } }",
          1 },
        // 304 vertices: more than a dynamic batch takes from one mesh.
        { "meshes of too many vertices", "Shader \"Test/OnePass\" { SubShader { " + SolidPass("vec4(0.0, 1.0, 0.0, 1.0)") + " } }", 76 },
    };
    const uint8_t green[4] = { 0, 255, 0, 255 };
    const uint8_t black[4] = { 0, 0, 0, 255 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both objects share the material, so a missing batch comes from the passes or the vertex
        // count and not from differing materials.
        Duroz::Material* material = CameraScene::MakeMaterial(scene.MakeShader(c.shader));
        std::vector<MeshRenderer*> renderers;
        for (float x : { -8.0f, 8.0f })
        {
            MeshRenderer* renderer = CameraScene::MakeQuad("solid", 4, Vector3f(x, 0, 0), material);
            renderer->GetGameObject()->QueryComponentExact<MeshFilter>()->SetSharedMesh(StackedQuadsMesh(c.quadsPerMesh));
            ProcessPendingRendererUpdates();
            renderers.push_back(renderer);
        }
        const DrawnFrame frame = Draw();
        EXPECT_EQ(0, frame.counters.batches);
        // Two objects of two passes make 4 draws, two large meshes of one pass make 2.
        EXPECT_EQ(2 * (c.quadsPerMesh == 1 ? 2 : 1), frame.counters.drawCalls);
        // The squares cover pixel columns 4 to 11 and 20 to 27. In the two-pass case green means
        // that the second pass drew over the red first one.
        EXPECT_TRUE(RegionIs(4, 12, 8, 8, green));
        EXPECT_TRUE(RegionIs(20, 12, 8, 8, green));
        EXPECT_TRUE(RegionIs(12, 0, 8, 32, black));
        // Otherwise the next case would draw these two as well and count their calls with its own.
        for (MeshRenderer* renderer : renderers)
            renderer->SetEnabled(false);
    }
}
