#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/PlacedParticle.h"
#include "Runtime/Renderers/RendererScreenTestFixture.h"

namespace
{
    // Additive soft dots: the vertex colour times a disc that fades from the quad's centre to
    // its inscribed circle, brighter towards u = 1, so that the uvs and the rotation show.
    const char* const kAdditiveDotShaderText =
        "Shader \"Test/AdditiveDots\" {\n"
        "SubShader {\n"
        " Pass {\n"
        "  Cull Off\n"
        "  ZTest Always\n"
        "  ZWrite Off\n"
        "  Fog { Mode Off }\n"
        "  Blend One One\n"
        "  Program \"vp\" {\n"
        "   SubProgram \"gles \" { \"!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec4 _glesColor;\n"
        "attribute vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "varying lowp vec4 dotColor;\n"
        "varying highp vec2 dotUV;\n"
        "void main ()\n"
        "{\n"
        "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
        "  dotColor = _glesColor;\n"
        "  dotUV = _glesMultiTexCoord0.xy;\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "varying lowp vec4 dotColor;\n"
        "varying highp vec2 dotUV;\n"
        "void main ()\n"
        "{\n"
        "  highp float fade = clamp (1.0 - 2.0 * length (dotUV - vec2 (0.5, 0.5)), 0.0, 1.0);\n"
        "  gl_FragData[0] = dotColor * (fade * (0.25 + 0.75 * dotUV.x));\n"
        "}\n"
        "#endif\n"
        "\" }\n"
        "  }\n"
        " }\n"
        "}\n"
        "}\n";

    const char* const kReference = "/Tests/Golden/Particles/Billboards.png";

    // A 4 x 2 sheet made in the shader: the tile numbered n (row by row from the top, as the
    // renderer counts frames) shows red n / 7 and blue 1 - n / 7, with green rising across the
    // tile, so that both the tile and the part of it drawn show.
    const char* const kNumberedSheetShaderText =
        "Shader \"Test/NumberedSheet\" {\n"
        "SubShader {\n"
        " Pass {\n"
        "  Cull Off\n"
        "  ZTest Always\n"
        "  ZWrite Off\n"
        "  Fog { Mode Off }\n"
        "  Program \"vp\" {\n"
        "   SubProgram \"gles \" { \"!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "varying highp vec2 sheetUV;\n"
        "void main ()\n"
        "{\n"
        "  gl_Position = (glstate_matrix_mvp * _glesVertex);\n"
        "  sheetUV = _glesMultiTexCoord0.xy;\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "varying highp vec2 sheetUV;\n"
        "void main ()\n"
        "{\n"
        "  highp vec2 cell = sheetUV * vec2 (4.0, 2.0);\n"
        "  highp float column = clamp (floor (cell.x), 0.0, 3.0);\n"
        "  highp float row = clamp (1.0 - floor (cell.y), 0.0, 1.0);\n"
        "  highp float n = row * 4.0 + column;\n"
        "  gl_FragData[0] = vec4 (n / 7.0, 0.25 + 0.5 * (cell.x - column), 1.0 - n / 7.0, 1.0);\n"
        "}\n"
        "#endif\n"
        "\" }\n"
        "  }\n"
        " }\n"
        "}\n"
        "}\n";

    const char* const kSheetReference = "/Tests/Golden/Particles/SheetFrame.png";
    const char* const kLegacySheetReference = "/Tests/Golden/Particles/LegacySheet2x2.png";

    // Particle systems drawn with the additive shader; the renderer writes its quads in camera
    // space.
    class ParticleScreenTest : public RendererScreenTest
    {
    protected:
        ParticleSystem* MakeSystem(const std::vector<PlacedParticle>& particles)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
            system->GetReadOnlyState().playOnAwake = false;
            gameObject->Activate();
            PlaceParticles(*system, particles);
            return system;
        }

        static PlacedParticle Dot(const Vector3f& position, float size, float rotation, const ColorRGBA32& color)
        {
            PlacedParticle particle;
            particle.position = position;
            particle.size = size;
            particle.rotation = rotation;
            particle.color = color;
            return particle;
        }

        void Draw(ParticleSystem& system, const char* shaderText = kAdditiveDotShaderText)
        {
            const VertexChannelBindings* channels = ApplyShader(shaderText);
            ASSERT_NE(nullptr, channels);
            ParticleSystemRenderer* renderer = system.GetGameObject()->QueryComponent<ParticleSystemRenderer>();
            ASSERT_NE(nullptr, renderer);
            renderer->Render(0, *channels);
        }

        void ExpectFrameMatchesReference(const char* referencePath) { EXPECT_TRUE(FrameMatchesReference(referencePath)); }

        // An emitter that emits nothing by itself, with its renderer, holding the given particles.
        ParticleRenderer* MakeLegacy(const std::vector<Particle>& particles)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            ParticleEmitter* emitter = static_cast<ParticleEmitter*>(AddComponent(*gameObject, kClassID_EllipsoidParticleEmitter, nullptr));
            ParticleRenderer* renderer = static_cast<ParticleRenderer*>(AddComponent(*gameObject, kClassID_ParticleRenderer, nullptr));
            gameObject->Activate();
            emitter->SetEmit(false);
            emitter->GetParticleArray().assign(particles.begin(), particles.end());
            renderer->maxParticleSize = 1.0f;
            return renderer;
        }

        static Particle LegacyDot(const Vector3f& position, float size, float rotation, const ColorRGBA32& color)
        {
            Particle particle = {};
            particle.position = position;
            particle.size = size;
            particle.rotation = rotation;
            particle.energy = particle.startEnergy = 1.0f;
            particle.color = color;
            return particle;
        }

        void DrawLegacy(ParticleRenderer& renderer, const char* shaderText = kAdditiveDotShaderText)
        {
            const VertexChannelBindings* channels = ApplyShader(shaderText);
            ASSERT_NE(nullptr, channels);
            renderer.Render(0, *channels);
        }
    };
}

// The reference was made from this frame after it was checked by eye and against the shader's
// values: an orange and a green dot, brighter on their right, whose colours add where they
// overlap, and a blue dot below them turned by a quarter turn, so that its bright side faces
// down. To make it again, copy the frame a failed run writes (Testing/GLImages of the build).
TEST_F(ParticleScreenTest, CameraFacingBillboardsWithAnAdditiveShaderMatchTheReference)
{
    const float quarterTurn = 1.5707964f;
    ParticleSystem* system = MakeSystem({ Dot(Vector3f(-5.0f, 5.0f, 5.0f), 16.0f, 0.0f, ColorRGBA32(255, 96, 0, 255)),
                                          Dot(Vector3f(5.0f, 5.0f, 5.0f), 16.0f, 0.0f, ColorRGBA32(0, 192, 64, 255)),
                                          Dot(Vector3f(0.0f, -8.0f, 5.0f), 14.0f, quarterTurn, ColorRGBA32(64, 64, 255, 255)) });
    Draw(*system);
    ExpectFrameMatchesReference(kReference);
}

// The device draws a chunk's quads from its quad index buffer: the last quad of a full chunk
// (5333 quads) shows.
TEST_F(ParticleScreenTest, TheQuadIndicesCoverAFullChunk)
{
    std::vector<PlacedParticle> dots(5333, Dot(Vector3f(0.0f, 0.0f, 5.0f), 0.0f, 0.0f, ColorRGBA32(255, 255, 255, 255)));
    dots.back() = Dot(Vector3f(0.0f, 0.0f, 5.0f), 12.0f, 0.0f, ColorRGBA32(255, 0, 0, 255));
    ParticleSystem* system = MakeSystem(dots);
    system->GetGameObject()->QueryComponent<ParticleSystemRenderer>()->SetSortMode(0);
    Draw(*system);
    const std::vector<uint8_t> centre = ReadPixels(16, 16, 1, 1);
    EXPECT_GT(centre[0], 100) << "the last quad of the chunk is drawn; frame: " << DumpFrame("");
    EXPECT_EQ(0, centre[1]);
}

// A particle at half its life with a linear frame-over-time curve on a 4 x 2 sheet shows frame 4,
// the first tile of the second row, whole. The reference was made from this frame after the
// pixels were checked against the shader's values (red 4 / 7, blue 3 / 7, green rising from 0.25
// to 0.75 across the quad).
TEST_F(ParticleScreenTest, HalfwayThroughItsLifeAParticleShowsTheSheetsMiddleFrame)
{
    PlacedParticle particle = Dot(Vector3f(0.0f, 0.0f, 5.0f), 20.0f, 0.0f, ColorRGBA32(255, 255, 255, 255));
    particle.startLifetime = 2.0f;
    particle.lifetime = 1.0f;
    ParticleSystem* system = MakeSystem({ particle });
    UVModule& uv = system->GetUVModule();
    uv.enabled = true;
    uv.SetTiles(4, 2);
    MinMaxCurve& frames = uv.GetFrameOverTime();
    frames.SetMinMaxState(kMMCCurve);
    AnimationCurve linear;
    Keyframe start(0.0f, 0.0f), end(1.0f, 1.0f);
    start.outSlope = end.inSlope = 1.0f;
    linear.GetKeys().push_back(start);
    linear.GetKeys().push_back(end);
    linear.InvalidateCache();
    frames.SetMaxCurve(linear);
    frames.BuildOptimizedCurves();
    Draw(*system, kNumberedSheetShaderText);

    const std::vector<uint8_t> centre = ReadPixels(16, 16, 1, 1);
    EXPECT_NEAR(146, centre[0], 3) << "tile 4; frame: " << DumpFrame("");
    EXPECT_NEAR(109, centre[2], 3) << "tile 4";
    EXPECT_NEAR(128, centre[1], 8) << "the middle of the tile";
    ExpectFrameMatchesReference(kSheetReference);
}

// The legacy renderer's billboards, drawn from the same dots, give the same frame as the particle
// system's renderer.
TEST_F(ParticleScreenTest, LegacyBillboardsMatchTheParticleSystemsReference)
{
    const float quarterTurn = 1.5707964f;
    ParticleRenderer* renderer = MakeLegacy({ LegacyDot(Vector3f(-5.0f, 5.0f, 5.0f), 16.0f, 0.0f, ColorRGBA32(255, 96, 0, 255)),
                                              LegacyDot(Vector3f(5.0f, 5.0f, 5.0f), 16.0f, 0.0f, ColorRGBA32(0, 192, 64, 255)),
                                              LegacyDot(Vector3f(0.0f, -8.0f, 5.0f), 14.0f, quarterTurn, ColorRGBA32(64, 64, 255, 255)) });
    DrawLegacy(*renderer);
    ExpectFrameMatchesReference(kReference);
}

// Halfway through its life on a 4 x 2 sheet with one cycle, a legacy particle shows frame 4 too;
// held to half the viewport's width, as the particle system's renderer holds it by default, it
// gives that renderer's frame.
TEST_F(ParticleScreenTest, HalfwayThroughItsLifeALegacyParticleShowsTheSheetsMiddleFrame)
{
    Particle particle = LegacyDot(Vector3f(0.0f, 0.0f, 5.0f), 20.0f, 0.0f, ColorRGBA32(255, 255, 255, 255));
    particle.startEnergy = 2.0f;
    particle.energy = 1.0f;
    ParticleRenderer* renderer = MakeLegacy({ particle });
    renderer->maxParticleSize = 0.5f;
    renderer->SetUVAnimationXTile(4);
    renderer->SetUVAnimationYTile(2);
    DrawLegacy(*renderer, kNumberedSheetShaderText);
    const std::vector<uint8_t> centre = ReadPixels(16, 16, 1, 1);
    EXPECT_NEAR(146, centre[0], 3) << "tile 4; frame: " << DumpFrame("");
    EXPECT_NEAR(109, centre[2], 3) << "tile 4";
    ExpectFrameMatchesReference(kSheetReference);
}

// A 2 x 2 sheet over the numbered 4 x 2 one: a quarter of its life left, a legacy particle shows
// frame 3, the sheet's bottom-right quarter, which holds the numbered tiles 6 and 7. The reference
// was made from this frame after the pixels were checked against the shader's values (red 6 / 7
// on the left half of the quad, 7 / 7 on the right).
TEST_F(ParticleScreenTest, ALegacyParticleOnATwoByTwoSheetShowsTheFrameOfItsAge)
{
    Particle particle = LegacyDot(Vector3f(0.0f, 0.0f, 5.0f), 16.0f, 0.0f, ColorRGBA32(255, 255, 255, 255));
    particle.startEnergy = 2.0f;
    particle.energy = 0.5f;
    ParticleRenderer* renderer = MakeLegacy({ particle });
    renderer->SetUVAnimationXTile(2);
    renderer->SetUVAnimationYTile(2);
    DrawLegacy(*renderer, kNumberedSheetShaderText);
    const std::vector<uint8_t> left = ReadPixels(12, 16, 1, 1);
    const std::vector<uint8_t> right = ReadPixels(20, 16, 1, 1);
    EXPECT_NEAR(219, left[0], 3) << "tile 6; frame: " << DumpFrame("");
    EXPECT_NEAR(36, left[2], 3) << "tile 6";
    EXPECT_NEAR(255, right[0], 3) << "tile 7";
    EXPECT_NEAR(0, right[2], 3) << "tile 7";
    ExpectFrameMatchesReference(kLegacySheetReference);
}
