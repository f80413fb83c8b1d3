// A frame of canvases on a GL device fixture (GL ES 2.0 or 3.0) into its 32 x 32 target: one
// canvas drawn through an orthographic camera (one unit a pixel) and two screen overlays after
// it, each with one coloured quad, all with a vertex-colour shader whose depth test is the UI's
// global mode.
#pragma once

#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/RectTransform.h"
#include "Runtime/Canvas/UIRenderer.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"

template<class DeviceFixture>
class CanvasFrameTest : public CameraSceneTest<DeviceFixture>
{
protected:
    void SetUp() override
    {
        CameraSceneTest<DeviceFixture>::SetUp();
        ReleaseScreenManager();
        ScreenManager* screen = DUROZ_NEW(ScreenManager, kMemDefault)();
        screen->SetWidthAndHeight((float)this->kFramebufferSize, (float)this->kFramebufferSize);
        InstallScreenManager(screen);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        CameraSceneTest<DeviceFixture>::TearDown();
    }

    // A canvas of the mode on a root object at the position, with a RectTransform.
    static UI::Canvas* MakeCanvas(const char* name, const Vector3f& position, int mode)
    {
        Duroz::GameObject* gameObject = CameraScene::MakeGameObject(name, position);
        AddComponent(*gameObject, kClassID_RectTransform, nullptr);
        UI::Canvas* canvas = static_cast<UI::Canvas*>(AddComponent(*gameObject, kClassID_Canvas, nullptr));
        canvas->SetRenderMode(mode);
        canvas->SetEnabled(false);
        canvas->SetEnabled(true);
        return canvas;
    }

    // One quad from (x0, y0) to (x1, y1) in the canvas's space.
    static void AddQuad(UI::Canvas& canvas, float x0, float y0, float x1, float y1, const ColorRGBA32& color, Duroz::Material* material)
    {
        Duroz::GameObject* gameObject = CameraScene::MakeGameObject("Quad", Vector3f(0, 0, 0));
        gameObject->QueryComponentExact<Transform>()->SetParent(canvas.GetGameObject()->QueryComponentExact<Transform>(), kWorldPositionStays);
        gameObject->QueryComponentExact<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
        UI::UIRenderer* renderer = static_cast<UI::UIRenderer*>(AddComponent(*gameObject, kClassID_UIRenderer, nullptr));
        const UI::UIVertex vertices[4] = { { Vector3f(x0, y0, 0), color, Vector2f(0, 0) },
                                           { Vector3f(x0, y1, 0), color, Vector2f(0, 1) },
                                           { Vector3f(x1, y1, 0), color, Vector2f(1, 1) },
                                           { Vector3f(x1, y0, 0), color, Vector2f(1, 0) } };
        renderer->SetVertices(vertices, 4);
        renderer->SetMaterial(material, nullptr);
    }

    // Blue through the camera at pixels 2 to 12; red (overlay at z 5) at 6 to 18, then green
    // (overlay at z 1, drawn after the deeper one) at 14 to 26, both over the camera's quad.
    void DrawTheFrame()
    {
        Shader* shader = this->scene.MakeShader(
            "Shader \"CanvasFrame\" { SubShader { Pass { ZTest [duroz_GUIZTestMode] ZWrite Off Cull Off Lighting Off "
            "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }");
        ASSERT_TRUE(shader->IsSupported());
        Duroz::Material* material = CameraScene::MakeMaterial(shader);
        Camera* camera = CameraScene::MakeCamera("Camera", Vector3f(0, 0, -10), 16.0f, 2, ColorRGBAf(0, 0, 0, 1));

        UI::Canvas* world = MakeCanvas("World", Vector3f(0, 0, 0), UI::Canvas::kRenderThroughCameras);
        AddQuad(*world, -14, -14, -4, -4, ColorRGBA32(0, 0, 255, 255), material);
        // Made nearer first, so that the order comes from the sort keys.
        UI::Canvas* nearer = MakeCanvas("Nearer", Vector3f(0, 0, 1), UI::Canvas::kRenderOverlay);
        UI::Canvas* deeper = MakeCanvas("Deeper", Vector3f(0, 0, 5), UI::Canvas::kRenderOverlay);
        // The overlays' rects are driven to the screen: their space is centred on it.
        AddQuad(*deeper, -10, -10, 2, 2, ColorRGBA32(255, 0, 0, 255), material);
        AddQuad(*nearer, -2, -2, 10, 10, ColorRGBA32(0, 255, 0, 255), material);

        UI::UpdateCanvases();
        UI::SubmitCameraCanvases();
        CameraScene::CullAndRender(*camera);
        UI::RenderOverlayCanvases();
    }

    void ExpectTheFrame()
    {
        DrawTheFrame();
        const uint8_t black[4] = { 0, 0, 0, 255 };
        const uint8_t blue[4] = { 0, 0, 255, 255 };
        const uint8_t red[4] = { 255, 0, 0, 255 };
        const uint8_t green[4] = { 0, 255, 0, 255 };
        EXPECT_TRUE(this->RegionIs(3, 3, 2, 2, blue)) << "the camera canvas";
        EXPECT_TRUE(this->RegionIs(8, 8, 2, 2, red)) << "the deeper overlay over the camera canvas";
        EXPECT_TRUE(this->RegionIs(15, 15, 2, 2, green)) << "the nearer overlay over the deeper one";
        EXPECT_TRUE(this->RegionIs(22, 22, 2, 2, green));
        EXPECT_TRUE(this->RegionIs(29, 29, 2, 2, black));
        EXPECT_TRUE(this->RegionIs(29, 2, 2, 2, black));
        EXPECT_TRUE(this->FrameMatchesReference("/Tests/Golden/Canvas-overlay.png"));
    }
};
