/*
 * Draws GUI textures straight through RenderGUIElement, with no camera render, and checks which
 * pixels of the 32 x 32 frame they cover. SetUp makes the fixture's device the global one, clears
 * the frame to black and puts a plain green script into the built-in GUI texture shader.
 * DrawElement then builds one object with a transform and a GUITexture and draws it at once. The
 * cases compare the green rectangle, given as inclusive pixel bounds, with the black around it.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/CameraRenderTestFixture.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGLES.h"
#include "Runtime/GfxDevice/GLES20/GLES20DeviceTestFixture.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    const uint8_t kGUIBlack[4] = { 0, 0, 0, 255 };
    const uint8_t kGUIGreen[4] = { 0, 255, 0, 255 };

    // A GUI texture shader that paints every fragment green, through the device's matrices.
    std::string GreenGUITextureShader()
    {
        const std::string program = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                    "void main ()\n{\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n}\n#endif\n"
                                    "#ifdef FRAGMENT\nvoid main ()\n{\n  gl_FragData[0] = vec4(0.0, 1.0, 0.0, 1.0);\n}\n#endif\n";
        // Culling, depth test and fog are off, so neither the quad's winding nor its depth can
        // keep it from the frame; only its placement decides which pixels turn green.
        return "Shader \"Hidden/GUITextureGreen\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off Fog { Mode Off } Program \"vp\" { SubProgram \"gles \" { \"" +
               program + "\" } } } } }";
    }

    // GUI textures drawn on the GL ES 2.0 device into its 32 x 32 frame and read back.
    class GUITextureGLES20Test : public GLES20DeviceTestFixture
    {
    protected:
        void SetUp() override
        {
            GLES20DeviceTestFixture::SetUp();
            StartObjectModelOnce();
            m_Objects.Begin();
            SetGfxDevice(device);
            ClearFixedFunctionPrograms(true);
            GetCameraRegistry().SetWindowRect(Rectf(0, 0, kFramebufferSize, kFramebufferSize));
            const float black[4] = { 0, 0, 0, 1 };
            device->Clear(kGfxClearAll, black, 1.0f, 0);
            // The manager and the table are made only when absent, so a later case in the same
            // process reuses them.
            if (GetPersistentManager() == nullptr)
                CreatePathNamePersistentManager();
            if (!GetBuiltinResourceTable().IsFilled())
                FillBuiltinResourceTable();
            for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
            {
                if (std::string(entry.name) == "Internal-GUITexture.shader" && entry.classID == kClassID_Shader)
                {
                    // The shader must carry the table's own instance ID, because a lookup of the
                    // built-in resource goes by that ID. An object already resolved under it is
                    // reused with a new script, and a second one is not created.
                    Object* existing = PPtr<Object>::FromInstanceID(entry.instanceID).Resolve();
                    Shader* shader = existing != nullptr ? static_cast<Shader*>(existing)
                                                         : static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, entry.instanceID, kMemBaseObject, kCreateObjectDefault));
                    shader->SetScript(core::string(GreenGUITextureShader().c_str()));
                }
            }
        }
        void TearDown() override
        {
            // The case's objects go first, while the global device is still set; the device is
            // unset only after the programs are cleared, and the base fixture ends last.
            m_Objects.DestroyMade();
            ClearFixedFunctionPrograms(true);
            SetGfxDevice(nullptr);
            GLES20DeviceTestFixture::TearDown();
        }

        void DrawElement(const Vector3f& position, const Vector3f& scale, const Rectf& inset)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            Transform* transform = gameObject->QueryComponentExact<Transform>();
            transform->SetLocalPosition(position);
            transform->SetLocalScale(scale);
            GUITexture* element = static_cast<GUITexture*>(AddComponent(*gameObject, kClassID_GUITexture, nullptr));
            element->Reset();
            // Its texels are never filled in: the green shader samples no texture, so their
            // content cannot reach the frame.
            Texture2D* texture = static_cast<Texture2D*>(CreateObjectFromClassID(kClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
            // A failed ASSERT leaves only this helper, so the calling test still goes on to its
            // pixel check.
            ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32));
            element->SetTexture(texture);
            element->SetPixelInset(inset);
            element->RenderGUIElement(Rectf(0, 0, kFramebufferSize, kFramebufferSize));
            device->BeforePluginEvent();
        }

        ::testing::AssertionResult FrameShows(int x0, int x1, int y0, int y1) { return FrameShowsRectangle(x0, x1, y0, y1, kGUIGreen, kGUIBlack); }

        EngineObjectsOfCase m_Objects;
    };
}

TEST_F(GUITextureGLES20Test, AnInsetAroundTheCentreFillsExactlyItsPixels)
{
    // Position 0.5 of 32 pixels is 16. With a scale of 0 the size comes from the inset alone: x
    // runs from 16 - 8 = 8 to 24 and y from 16 - 4 = 12 to 20, so the last pixels covered are 23
    // and 19.
    DrawElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Rectf(-8, -4, 16, 8));
    EXPECT_TRUE(FrameShows(8, 23, 12, 19));
}

TEST_F(GUITextureGLES20Test, UnitScaleWithoutInsetFillsTheViewport)
{
    // Here the scale alone gives the size: 1 x 32 pixels centred on 16 reaches from 0 to 32, and
    // the empty inset adds nothing.
    DrawElement(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Rectf(0, 0, 0, 0));
    EXPECT_TRUE(FrameShows(0, kFramebufferSize - 1, 0, kFramebufferSize - 1));
}
