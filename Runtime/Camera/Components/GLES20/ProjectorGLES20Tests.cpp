/*
 * Projects a two-coloured test image onto red quads and reads back where it lands. An orthographic
 * camera at z -10 shows one unit per pixel, so a point at x falls on pixel 16 + x. The projection
 * shader discards whatever lies outside the image or the clip range: green or blue marks a
 * receiver that was hit, and which half hit it, red a receiver left alone, and black no receiver
 * at all. SetUp builds the shaders and materials, and each case adds quads and a projector before
 * it renders.
 */
#include <gtest/gtest.h>
#include "Runtime/Camera/Components/GLES20/OverlaySceneGLES20TestFixture.h"
#include <cmath>
#include "Runtime/Camera/Components/Projector.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    // Paints where the projector's texture coordinates and clip depth fall inside 0 to 1: green on
    // the left half of the projected image, blue on the right; elsewhere nothing.
    std::string ProjectedShader(const std::string& secondPass = "")
    {
        // The division by w makes one shader serve both kinds of projector, since a perspective
        // matrix needs it. The clip depth is read from the x component of the _ProjectorClip
        // product.
        const std::string program =
            "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Projector;\n"
            "uniform highp mat4 _ProjectorClip;\nvarying highp vec4 projected;\nvarying highp float depth;\n"
            "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  projected = _Projector * _glesVertex;\n"
            "  depth = (_ProjectorClip * _glesVertex).x;\n}\n#endif\n"
            "#ifdef FRAGMENT\nvarying highp vec4 projected;\nvarying highp float depth;\nvoid main ()\n{\n"
            "  highp vec2 uv = projected.xy / projected.w;\n"
            "  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || depth < 0.0 || depth > 1.0)\n    discard;\n"
            "  gl_FragData[0] = uv.x < 0.5 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0);\n}\n#endif\n";
        // The projection draws the receiver's own geometry again, at the depth already written;
        // ZTest Always keeps that equal depth from rejecting it. A second pass, if given, lands in
        // the same SubShader after this one.
        return "Shader \"Test/Projected\" { SubShader { Pass { ZTest Always ZWrite Off Cull Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"" +
               program + "\" } } } " + secondPass + " } }";
    }

    // Projectors drawn at their queue by an orthographic camera of size 16 at z -10 (one unit a
    // pixel) onto red quads at z 0.
    class ProjectorGLES20Test : public OverlaySceneGLES20Test
    {
    protected:
        void SetUp() override
        {
            OverlaySceneGLES20Test::SetUp();
            CameraScene::MakeCamera("camera", Vector3f(0, 0, -10), 16, Camera::kSolidColor, ColorRGBAf(0, 0, 0, 1));
            m_Red = scene.MakeShader(UnlitShader("Test/ProjectedOnRed", "vec4(1.0, 0.0, 0.0, 1.0)"));
            // The same red as m_Red, so only the IgnoreProjector tag can make a difference in the
            // frame.
            m_Untouchable = scene.MakeShader(UnlitShader("Test/UntouchableRed", "vec4(1.0, 0.0, 0.0, 1.0)", "\"IgnoreProjector\"=\"True\""));
            m_Projected = CameraScene::MakeMaterial(scene.MakeShader(ProjectedShader()));
        }

        MeshRenderer* MakeQuad(float x, float halfSize, bool ignoresProjectors = false)
        {
            return CameraScene::MakeQuad("quad", halfSize, Vector3f(x, 0, 0), CameraScene::MakeMaterial(ignoresProjectors ? m_Untouchable : m_Red));
        }
        // Looking along +z from z -5.
        Projector* MakeProjector(float x, bool orthographic, float size, Duroz::Material* material = nullptr)
        {
            Duroz::GameObject* gameObject = CameraScene::MakeGameObject("projector", Vector3f(x, 0, -5));
            Projector* projector = static_cast<Projector*>(AddComponent(*gameObject, kClassID_Projector, nullptr));
            projector->SetOrthographic(orthographic);
            // One argument feeds both settings: it is half the height in units for an orthographic
            // projector and an angle in degrees for a perspective one.
            projector->SetOrthographicSize(size);
            projector->SetFieldOfView(size);
            // The material has to be in place before the component is switched off and on, so that
            // the new registration finds it.
            projector->SetMaterial(material != nullptr ? material : m_Projected);
            // The queue is taken as it registers.
            projector->SetEnabled(false);
            projector->SetEnabled(true);
            return projector;
        }

    private:
        Shader* m_Red = nullptr;
        Shader* m_Untouchable = nullptr;
        Duroz::Material* m_Projected = nullptr;
    };
}

TEST_F(ProjectorGLES20Test, AnOrthographicProjectorCoversItsBoxLeftToRight)
{
    MakeQuad(0, 8);
    // Size 2 around x 4: x 2 to 6, y -2 to 2.
    MakeProjector(4, true, 2);
    RenderAndShow();
    // The projector's middle, x 4, is pixel 20: the left half of the image covers pixels 18 and
    // 19, the right half 20 and 21. The red checks below frame that box on all four sides within
    // the quad's 8 to 23.
    EXPECT_TRUE(RegionIs(18, 14, 2, 4, kGreen));
    EXPECT_TRUE(RegionIs(20, 14, 2, 4, kBlue));
    EXPECT_TRUE(RegionIs(8, 8, 10, 16, kRed));
    EXPECT_TRUE(RegionIs(22, 8, 2, 16, kRed));
    EXPECT_TRUE(RegionIs(18, 8, 4, 6, kRed));
    EXPECT_TRUE(RegionIs(18, 18, 4, 6, kRed));
    EXPECT_TRUE(RegionIs(0, 0, 8, kFramebufferSize, kBlack));
}

TEST_F(ProjectorGLES20Test, APerspectiveProjectorWidensWithDistance)
{
    MakeQuad(0, 8);
    // 90 degrees, 5 in front of the quad: x and y -5 to 5.
    MakeProjector(0, false, 90);
    RenderAndShow();
    // The tangent of 45 degrees times the distance of 5 gives 5 units to each side, so the image
    // covers pixels 11 to 20 and changes colour at 16.
    EXPECT_TRUE(RegionIs(11, 11, 5, 10, kGreen));
    EXPECT_TRUE(RegionIs(16, 11, 5, 10, kBlue));
    EXPECT_TRUE(RegionIs(8, 8, 3, 16, kRed));
    EXPECT_TRUE(RegionIs(21, 8, 3, 16, kRed));
    EXPECT_TRUE(RegionIs(11, 8, 10, 3, kRed));
    EXPECT_TRUE(RegionIs(11, 21, 10, 3, kRed));
}

TEST_F(ProjectorGLES20Test, IgnoringShadersAndIgnoredLayersReceiveNothing)
{
    struct Case
    {
        const char* what;
        bool leftIgnoresProjectors;
        uint32_t ignoredLayers;
        bool leftProjected, rightProjected;
    };
    const Case cases[] = {
        { "both receive", false, 0, true, true },
        { "the left shader ignores projectors", true, 0, false, true },
        { "the right quad's layer is ignored", false, 1u << 9, true, false },
    };
    for (const Case& c : cases)
    {
        // x -7 to -1 and 1 to 7, under a projector reaching from -8 to 8.
        MeshRenderer* left = MakeQuad(-4, 3, c.leftIgnoresProjectors);
        MeshRenderer* right = MakeQuad(4, 3);
        // The right quad is on layer 9 in all the cases; only the last one's mask names that
        // layer, so the first two show that the layer alone changes nothing.
        right->GetGameObject()->SetLayer(9);
        Projector* projector = MakeProjector(0, true, 8);
        projector->SetIgnoreLayers(c.ignoredLayers);
        RenderAndShow();
        EXPECT_TRUE(RegionIs(9, 13, 6, 6, c.leftProjected ? kGreen : kRed)) << c.what;
        EXPECT_TRUE(RegionIs(17, 13, 6, 6, c.rightProjected ? kBlue : kRed)) << c.what;
        // The gap from x -1 to 1 lies under the projector but holds no quad, and stays black
        // because a projector paints only receivers.
        EXPECT_TRUE(RegionIs(15, 0, 2, kFramebufferSize, kBlack)) << c.what;
        // The cases share one scene, so each one's objects are switched off; otherwise a quad of
        // an earlier case would lie at the same depth as the next one's and could receive in its
        // place.
        left->GetGameObject()->SetActive(false);
        right->GetGameObject()->SetActive(false);
        projector->SetEnabled(false);
    }
}

TEST_F(ProjectorGLES20Test, TheClipMatrixCutsTheProjectionAtTheNearAndFarPlanes)
{
    // Turned 60 degrees about y: x -4 to 4 on screen, from z 6.9 on the left to -6.9 on the right.
    MeshRenderer* quad = MakeQuad(0, 8);
    // A quaternion takes half the angle, so 30 degrees here make a turn of 60.
    const float half = 3.14159265f / 6.0f;
    quad->GetGameObject()->QueryComponentExact<Transform>()->SetRotation(Quaternionf(0, std::sin(half), 0, std::cos(half)));
    // The quad was turned after it was made, so the pending renderer changes are applied before
    // the projector is added.
    ProcessPendingRendererUpdates();
    // From z -5, near 0.1 and far 5: only what lies between z -4.9 and 0 receives.
    Projector* projector = MakeProjector(0, true, 8);
    projector->SetNearClipPlane(0.1f);
    projector->SetFarClipPlane(5.0f);
    RenderAndShow();
    EXPECT_TRUE(RegionIs(12, 8, 4, 16, kRed)) << "beyond the far plane";
    // On the turned quad z is about -1.73 x. The far plane at z 0 cuts at x 0, pixel 16, and the
    // near plane at z -4.9 cuts at x 2.8, within pixel 18, whose centre still receives. Green
    // never shows, as the image's left half falls beyond the far plane.
    EXPECT_TRUE(RegionIs(16, 8, 3, 16, kBlue));
    EXPECT_TRUE(RegionIs(19, 8, 1, 16, kRed)) << "before the near plane";
}

TEST_F(ProjectorGLES20Test, EveryPassOfTheProjectorsMaterialIsDrawn)
{
    const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0);\n}\n#endif\n";
    // The second pass adds red over the whole receiver, so the first pass's colours turn yellow and magenta.
    const std::string adding = "Pass { ZTest Always ZWrite Off Cull Off Blend One One Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"" + program + "\" } } }";
    // Blend One One sums the passes: green plus red is yellow, blue plus red is magenta. If only
    // the first pass were drawn, the box would stay green and blue.
    Duroz::Material* twoPasses = CameraScene::MakeMaterial(scene.MakeShader(ProjectedShader(adding)));
    MakeQuad(0, 8);
    MakeProjector(4, true, 2, twoPasses);
    RenderAndShow();
    const uint8_t yellow[4] = { 255, 255, 0, 255 };
    const uint8_t magenta[4] = { 255, 0, 255, 255 };
    EXPECT_TRUE(RegionIs(18, 14, 2, 4, yellow));
    EXPECT_TRUE(RegionIs(20, 14, 2, 4, magenta));
    // Red added to red clamps at 255, so this part looks the same with or without the second pass;
    // the proof lies in the two checks above.
    EXPECT_TRUE(RegionIs(8, 8, 10, 16, kRed));
}
