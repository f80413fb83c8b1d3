#include <gtest/gtest.h>
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Camera/Components/WindZone.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/ChunkRecordingDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    class OverlayBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            SetGfxDevice(&device);
        }
        void TearDown() override
        {
            SetGfxDevice(nullptr);
            ScriptBehaviourTest::TearDown();
        }

        ChunkRecordingDevice device;
    };
}

TEST_F(OverlayBindingsTest, GraphicsDrawTextureHandsItsRecordToTheTextureDrawing)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32));
    float x = 2, y = 4, width = 10, height = 20;
    void* arguments[5] = { GetScriptingObject(texture), &x, &y, &width, &height };
    CallTestStatic("OverlayCalls", "DrawTexture", arguments, 5);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const std::vector<RecordedStripVertex> v = StripVerticesOf(device.chunkVBO.chunks[0]);
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(2.0f, v[0].x);
    EXPECT_EQ(24.0f, v[0].y);
    EXPECT_EQ(12.0f, v[3].x);
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 128), v[0].color);

    LogEntryCapture log;
    void* none[5] = { nullptr, &x, &y, &width, &height };
    CallTestStatic("OverlayCalls", "DrawTexture", none, 5);
    EXPECT_EQ(1, log.Count("DrawGUITexture: texture is null", kLogModeError));
    EXPECT_EQ(1u, device.chunkVBO.chunks.size());
}

TEST_F(OverlayBindingsTest, WindZonePropertiesReachTheComponent)
{
    GameObject* gameObject = MakeGameObject();
    WindZone* zone = static_cast<WindZone*>(AddComponent(*gameObject, kClassID_WindZone, nullptr));
    float radius = 7.5f;
    void* arguments[2] = { GetScriptingObject(zone), &radius };
    MonoObject* result = CallTestStatic("OverlayCalls", "SetAndGetRadius", arguments, 2);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(7.5f, *static_cast<float*>(mono_object_unbox(result)));
    EXPECT_EQ(7.5f, zone->GetRadius());
}

TEST_F(OverlayBindingsTest, AGUITexturesBordersTravelAsARectOffset)
{
    GameObject* gameObject = MakeGameObject();
    GUITexture* element = static_cast<GUITexture*>(AddComponent(*gameObject, kClassID_GUITexture, nullptr));
    element->SetBorders(1, 2, 3, 4);
    void* arguments[2] = { GetScriptingObject(element), nullptr };
    MonoObject* border = CallTestStatic("OverlayCalls", "GetBorder", arguments, 1);
    RectOffset* offset = static_cast<RectOffset*>(GetScriptingPtrField(border));
    ASSERT_NE(nullptr, offset);
    EXPECT_EQ(1, offset->left);
    EXPECT_EQ(2, offset->right);
    EXPECT_EQ(3, offset->top);
    EXPECT_EQ(4, offset->bottom);

    *offset = RectOffset{ 5, 6, 7, 8 };
    arguments[1] = border;
    CallTestStatic("OverlayCalls", "SetBorder", arguments, 2);
    int left, right, top, bottom;
    element->GetBorders(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{ 5, 6, 7, 8 }), (std::vector<int>{ left, right, top, bottom }));
}
