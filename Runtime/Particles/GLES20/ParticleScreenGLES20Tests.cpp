#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Platform/Graphics/PNGDump.h"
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

        void Draw(ParticleSystem& system)
        {
            const VertexChannelBindings* channels = ApplyShader(kAdditiveDotShaderText);
            ASSERT_NE(nullptr, channels);
            ParticleSystemRenderer* renderer = system.GetGameObject()->QueryComponent<ParticleSystemRenderer>();
            ASSERT_NE(nullptr, renderer);
            renderer->Render(0, *channels);
        }

        // The reference's rows are top-down, as the file stores them; the frame's bottom-up.
        static bool ReadReference(std::vector<uint8_t>& bottomUp)
        {
            const std::string path = std::string(DUROZ_SOURCE_DIR) + kReference;
            int width = 0, height = 0;
            dynamic_array<uint8_t> topDown(kMemTempAlloc);
            if (!ReadPNGAsRGBA8(path.c_str(), width, height, topDown) || width != kFramebufferSize || height != kFramebufferSize)
                return false;
            const size_t row = size_t(kFramebufferSize) * 4;
            bottomUp.resize(topDown.size());
            for (int y = 0; y < kFramebufferSize; y++)
                std::copy(topDown.begin() + y * row, topDown.begin() + (y + 1) * row, bottomUp.begin() + (kFramebufferSize - 1 - y) * row);
            return true;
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
    std::vector<uint8_t> reference;
    ASSERT_TRUE(ReadReference(reference)) << "no 32 x 32 reference at " << kReference << "; frame: " << DumpFrame("");
    EXPECT_TRUE(FrameMatches(reference));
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
