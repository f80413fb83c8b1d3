/*
 * Checks the overlay and effect calls by running methods of the managed class OverlayCalls on real
 * components. Most tests write a property from managed code and compare two readings, the one the
 * script gets back and the one the native getter gives, so a getter and setter that agree on the
 * wrong field are still caught. Properties of one kind share a table of cases, whose text names
 * the property for the managed side and whose function reads it natively. A recording graphics
 * device stands in for the real one, and drawing is judged by the chunks it collects.
 */
#include <gtest/gtest.h>
#include <functional>
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Components/Flare.h"
#include "Runtime/Camera/Components/GUIText.h"
#include "Runtime/Camera/Components/Projector.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Shaders/Material.h"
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
            // The device is installed after the base set-up and removed before the base tear-down.
            // It is a member of the fixture, so the global pointer must be cleared before the
            // fixture is destroyed.
            SetGfxDevice(&device);
        }
        void TearDown() override
        {
            SetGfxDevice(nullptr);
            ScriptBehaviourTest::TearDown();
        }

        // Each call makes a new game object, so two components made this way never share a
        // transform.
        template<class T>
        T* AddTo(int classID)
        {
            return static_cast<T*>(AddComponent(*MakeGameObject(), classID, nullptr));
        }
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            EXPECT_NE(nullptr, boxed);
            // EXPECT_NE lets the test go on, so a null result is replaced by a default value
            // instead of being unboxed. T must match the type of the boxed value exactly, because
            // the cast checks nothing.
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }
        static MonoString* Text(const char* text) { return CreateScriptingStringFromCString(text); }

        ChunkRecordingDevice device;
    };
}

TEST_F(OverlayBindingsTest, GraphicsDrawTextureHandsItsRecordToTheTextureDrawing)
{
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32));
    // The array below passes the texture as an object pointer and the four floats by address, as
    // value arguments require.
    float x = 2, y = 4, width = 10, height = 20;
    void* arguments[5] = { GetScriptingObject(texture), &x, &y, &width, &height };
    CallTestStatic("OverlayCalls", "DrawTexture", arguments, 5);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    // With x 2, y 4, width 10 and height 20, the first vertex lies at x 2 and y 4 + 20 = 24, and
    // the last at x 2 + 10 = 12.
    const std::vector<RecordedStripVertex> v = StripVerticesOf(device.chunkVBO.chunks[0]);
    ASSERT_EQ(4u, v.size());
    EXPECT_EQ(2.0f, v[0].x);
    EXPECT_EQ(24.0f, v[0].y);
    EXPECT_EQ(12.0f, v[3].x);
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 128), v[0].color);

    LogEntryCapture log;
    // Only the texture is null; the record itself is still valid, so the call gets as far as
    // DrawGUITexture, which logs once.
    void* none[5] = { nullptr, &x, &y, &width, &height };
    CallTestStatic("OverlayCalls", "DrawTexture", none, 5);
    EXPECT_EQ(1, log.Count("DrawGUITexture: texture is null", kLogModeError));
    // Still the one chunk of the first call: the failed call drew nothing.
    EXPECT_EQ(1u, device.chunkVBO.chunks.size());
}

TEST_F(OverlayBindingsTest, WindZonePropertiesReachTheComponent)
{
    GameObject* gameObject = MakeGameObject();
    WindZone* zone = static_cast<WindZone*>(AddComponent(*gameObject, kClassID_WindZone, nullptr));
    float radius = 7.5f;
    // The radius goes by address and returns as a boxed float.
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
    // Four different numbers, so that any two swapped sides would show up in the checks below.
    element->SetBorders(1, 2, 3, 4);
    // The first call passes only one argument; the second slot is filled later for SetBorder.
    void* arguments[2] = { GetScriptingObject(element), nullptr };
    MonoObject* border = CallTestStatic("OverlayCalls", "GetBorder", arguments, 1);
    // The borders are read from the native record behind the managed object.
    RectOffset* offset = static_cast<RectOffset*>(GetScriptingPtrField(border));
    ASSERT_NE(nullptr, offset);
    EXPECT_EQ(1, offset->left);
    EXPECT_EQ(2, offset->right);
    EXPECT_EQ(3, offset->top);
    EXPECT_EQ(4, offset->bottom);

    *offset = RectOffset{ 5, 6, 7, 8 };
    // The record was overwritten in place, so the same managed object now carries 5, 6, 7 and 8
    // back to the element.
    arguments[1] = border;
    CallTestStatic("OverlayCalls", "SetBorder", arguments, 2);
    int left, right, top, bottom;
    element->GetBorders(left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{ 5, 6, 7, 8 }), (std::vector<int>{ left, right, top, bottom }));

    arguments[1] = nullptr;
    // The managed objects are compared, not their contents: reading the property again must not
    // return the object from the first read.
    EXPECT_NE(border, CallTestStatic("OverlayCalls", "GetBorder", arguments, 1)) << "a new record on each read";
    MonoObject* raised = nullptr;
    // Invoked directly instead of through CallTestStatic in order to receive the exception in its
    // own slot and examine it.
    mono_runtime_invoke(TestMethod("OverlayCalls", "SetBorder", 2), nullptr, arguments, &raised);
    ASSERT_NE(nullptr, raised) << "a null border has no record";
    EXPECT_STREQ("NullReferenceException", mono_class_get_name(mono_object_get_class(raised)));
    MonoString* message = nullptr;
    // The name of the private message field depends on the class library, so both spellings are
    // tried before the test gives up.
    MonoClassField* field = mono_class_get_field_from_name(mono_get_exception_class(), "_message");
    if (field == nullptr)
        field = mono_class_get_field_from_name(mono_get_exception_class(), "message");
    ASSERT_NE(nullptr, field);
    mono_field_get_value(raised, field, &message);
    EXPECT_EQ("GetRef", ToText(reinterpret_cast<MonoObject*>(message)));
    // The failed call must leave the borders from the earlier SetBorder in place.
    element->GetBorders(left, right, top, bottom);
    EXPECT_EQ(5, left) << "nothing changed";
}

TEST_F(OverlayBindingsTest, NumberPropertiesReachTheirComponents)
{
    // The number travels as a float whatever the property's real type is, so integers and flags
    // are converted on the way. The expected value is separate from the input because a component
    // may store something else than it was given.
    struct Case
    {
        int classID;
        const char* property;
        float value;
        float expected;
        std::function<float(Object&)> native;
    };
    // These helpers cast without a check, so the class ID in a row must agree with the helper its
    // function uses.
    auto zone = [](Object& o) -> WindZone& { return static_cast<WindZone&>(o); };
    auto projector = [](Object& o) -> Projector& { return static_cast<Projector&>(o); };
    auto flare = [](Object& o) -> LensFlare& { return static_cast<LensFlare&>(o); };
    auto text = [](Object& o) -> GUIText& { return static_cast<GUIText&>(o); };
    // The flare's setters refresh its entry of the flare manager.
    auto entry = [flare](Object& o) -> const FlareManager::Entry& { return GetFlareManager().GetEntries()[(size_t)flare(o).GetHandle()]; };
    // The values are exactly representable as floats, which makes exact comparison possible. The
    // functions capture the helpers by reference; that is fine as long as the table is used only
    // inside this test.
    const Case cases[] = {
        { kClassID_WindZone, "WindZone.mode", 1, 1, [&](Object& o) { return (float)zone(o).GetMode(); } },
        { kClassID_WindZone, "WindZone.windMain", 2.5f, 2.5f, [&](Object& o) { return zone(o).GetWindMain(); } },
        { kClassID_WindZone, "WindZone.windTurbulence", 0.75f, 0.75f, [&](Object& o) { return zone(o).GetWindTurbulence(); } },
        { kClassID_WindZone, "WindZone.windPulseMagnitude", 0.25f, 0.25f, [&](Object& o) { return zone(o).GetWindPulseMagnitude(); } },
        { kClassID_WindZone, "WindZone.windPulseFrequency", 0.125f, 0.125f, [&](Object& o) { return zone(o).GetWindPulseFrequency(); } },
        { kClassID_Projector, "Projector.nearClipPlane", 0.5f, 0.5f, [&](Object& o) { return projector(o).GetNearClipPlane(); } },
        { kClassID_Projector, "Projector.farClipPlane", 40, 40, [&](Object& o) { return projector(o).GetFarClipPlane(); } },
        { kClassID_Projector, "Projector.fieldOfView", 45, 45, [&](Object& o) { return projector(o).GetFieldOfView(); } },
        { kClassID_Projector, "Projector.aspectRatio", 1.5f, 1.5f, [&](Object& o) { return projector(o).GetAspectRatio(); } },
        { kClassID_Projector, "Projector.orthographic", 1, 1, [&](Object& o) { return projector(o).GetOrthographic() ? 1.0f : 0.0f; } },
        { kClassID_Projector, "Projector.orthographicSize", 3, 3, [&](Object& o) { return projector(o).GetOrthographicSize(); } },
        { kClassID_Projector, "Projector.ignoreLayers", 512, 512, [&](Object& o) { return (float)projector(o).GetIgnoreLayers(); } },
        { kClassID_LensFlare, "LensFlare.brightness", 0.5f, 0.5f, [&](Object& o) { return entry(o).brightness; } },
        { kClassID_LensFlare, "LensFlare.fadeSpeed", 6, 6, [&](Object& o) { return entry(o).fadeSpeed; } },
        { kClassID_GUIText, "GUIText.alignment", 2, 2, [&](Object& o) { return (float)text(o).GetAlignment(); } },
        // The low 16 bits: 65537 is 1.
        { kClassID_GUIText, "GUIText.alignment", 65537, 1, [&](Object& o) { return (float)text(o).GetAlignment(); } },
        { kClassID_GUIText, "GUIText.anchor", 4, 4, [&](Object& o) { return (float)text(o).GetAnchor(); } },
        { kClassID_GUIText, "GUIText.lineSpacing", 1.25f, 1.25f, [&](Object& o) { return text(o).GetLineSpacing(); } },
        { kClassID_GUIText, "GUIText.tabSize", 8, 8, [&](Object& o) { return text(o).GetTabSize(); } },
        { kClassID_GUIText, "GUIText.fontSize", 24, 24, [&](Object& o) { return (float)text(o).GetFontSize(); } },
        { kClassID_GUIText, "GUIText.fontStyle", 3, 3, [&](Object& o) { return (float)text(o).GetFontStyle(); } },
        { kClassID_GUIText, "GUIText.richText", 0, 0, [&](Object& o) { return text(o).GetRichText() ? 1.0f : 0.0f; } },
    };
    for (const Case& c : cases)
    {
        // A new component for each row keeps one property's value from affecting the next.
        Object* component = AddComponent(*MakeGameObject(), c.classID, nullptr);
        component->Reset();
        // A copy is needed because the row is const and the argument array takes plain void
        // pointers.
        float value = c.value;
        void* arguments[3] = { GetScriptingObject(component), Text(c.property), &value };
        EXPECT_EQ(c.expected, Unboxed<float>(CallTestStatic("OverlayCalls", "NumberAfter", arguments, 3))) << c.property;
        // The second reading skips the bindings, so it shows that the setter reached the right
        // field and not only that the pair agrees with itself.
        EXPECT_EQ(c.expected, c.native(*component)) << c.property;
    }
}

TEST_F(OverlayBindingsTest, ObjectPropertiesReachTheirComponentsAndNullClearsThem)
{
    Duroz::Material* material = Make<Duroz::Material>();
    Flare* flareAsset = Make<Flare>();
    Font* font = Make<Font>();
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    struct Case
    {
        int classID;
        const char* property;
        Object* value;
        std::function<Object*(Object&)> native;
    };
    // GUIText.material is left out because its getter returns a copy and would fail the identity
    // check; it has its own test.
    const Case cases[] = {
        { kClassID_Projector, "Projector.material", material, [](Object& o) -> Object* { return static_cast<Projector&>(o).GetMaterial(); } },
        { kClassID_LensFlare, "LensFlare.flare", flareAsset, [](Object& o) -> Object* { return static_cast<LensFlare&>(o).GetFlare(); } },
        { kClassID_GUIText, "GUIText.font", font, [](Object& o) -> Object* { return static_cast<GUIText&>(o).GetFont(); } },
        { kClassID_GUITexture, "GUITexture.texture", texture, [](Object& o) -> Object* { return static_cast<GUITexture&>(o).GetTexture(); } },
    };
    for (const Case& c : cases)
    {
        GameObject* gameObject = MakeGameObject();
        Object* component = AddComponent(*gameObject, c.classID, nullptr);
        void* arguments[3] = { GetScriptingObject(component), Text(c.property), GetScriptingObject(c.value) };
        // The result is converted back to a native pointer, so the comparison is about the native
        // object and not about its wrapper.
        EXPECT_EQ(c.value, ScriptingObjectToObject<Object>(CallTestStatic("OverlayCalls", "ObjectAfter", arguments, 3))) << c.property;
        EXPECT_EQ(c.value, c.native(*component)) << c.property;
        // The same component is used again while it still holds the object, so a null reading
        // afterwards proves that the assignment cleared it.
        arguments[2] = nullptr;
        EXPECT_EQ(nullptr, ScriptingObjectToObject<Object>(CallTestStatic("OverlayCalls", "ObjectAfter", arguments, 3))) << c.property;
        EXPECT_EQ(nullptr, c.native(*component)) << c.property;
    }
}

TEST_F(OverlayBindingsTest, AGUITextsMaterialIsReadAsItsOwnCopy)
{
    GUIText* text = AddTo<GUIText>(kClassID_GUIText);
    text->SetFont(Make<Font>());
    Duroz::Material* shared = Make<Duroz::Material>();
    void* arguments[3] = { GetScriptingObject(text), Text("GUIText.material"), GetScriptingObject(shared) };
    // ObjectAfter assigns the shared material and then reads the property, and the read is what
    // makes the copy.
    Object* read = ScriptingObjectToObject<Object>(CallTestStatic("OverlayCalls", "ObjectAfter", arguments, 3));
    ASSERT_NE(nullptr, read);
    EXPECT_NE(shared, read) << "changes through it touch this text only";
    // The copy must also have been stored on the text; otherwise a script would be changing a
    // material that the text does not use.
    EXPECT_EQ(read, text->GetMaterial());
}

TEST_F(OverlayBindingsTest, ColoursTravelAsFourFloats)
{
    // The input comes last and has a default, so only the row that tests clamping has to give its
    // own.
    struct Case
    {
        int classID;
        const char* property;
        ColorRGBAf expected;
        std::function<ColorRGBAf(Object&)> native;
        ColorRGBAf input = ColorRGBAf(0.5f, 0.25f, 1, 0.75f);
    };
    // The flare and the texture keep floats and return the input unchanged. The text keeps bytes,
    // so the expected colour is built from them: 0.5 * 255 = 127.5 gives 128, 0.25 gives 64 and
    // 0.75 (191.25) gives 191. The flare's colour is read from its entry in the flare manager,
    // found by the handle.
    const Case cases[] = {
        { kClassID_LensFlare, "LensFlare.color", ColorRGBAf(0.5f, 0.25f, 1, 0.75f),
          [](Object& o) { return GetFlareManager().GetEntries()[(size_t)static_cast<LensFlare&>(o).GetHandle()].color; } },
        { kClassID_GUITexture, "GUITexture.color", ColorRGBAf(0.5f, 0.25f, 1, 0.75f), [](Object& o) { return static_cast<GUITexture&>(o).GetColor(); } },
        // Kept as four bytes.
        { kClassID_GUIText, "GUIText.color", ColorRGBA32(128, 64, 255, 191).ToColorRGBAf(),
          [](Object& o) { return static_cast<GUIText&>(o).GetColor().ToColorRGBAf(); } },
        // Clamped, then rounded to the nearest byte.
        { kClassID_GUIText, "GUIText.color", ColorRGBA32(255, 0, 128, 255).ToColorRGBAf(),
          [](Object& o) { return static_cast<GUIText&>(o).GetColor().ToColorRGBAf(); }, ColorRGBAf(1.5f, -0.2f, 0.5f, 1.0f) },
    };
    for (const Case& c : cases)
    {
        Object* component = AddComponent(*MakeGameObject(), c.classID, nullptr);
        // The components are copied out one by one, since the managed method takes four separate
        // floats by address.
        float r = c.input.r, g = c.input.g, b = c.input.b, a = c.input.a;
        void* arguments[6] = { GetScriptingObject(component), Text(c.property), &r, &g, &b, &a };
        const ColorRGBAf read = Unboxed<ColorRGBAf>(CallTestStatic("OverlayCalls", "ColorAfter", arguments, 6));
        const ColorRGBAf native = c.native(*component);
        // Comparing vectors makes a failure print all four components together.
        EXPECT_EQ((std::vector<float>{ c.expected.r, c.expected.g, c.expected.b, c.expected.a }), (std::vector<float>{ read.r, read.g, read.b, read.a }))
            << c.property;
        EXPECT_EQ((std::vector<float>{ c.expected.r, c.expected.g, c.expected.b, c.expected.a }),
                  (std::vector<float>{ native.r, native.g, native.b, native.a }))
            << c.property;
    }
}

TEST_F(OverlayBindingsTest, TextOffsetAndInsetReachTheirElements)
{
    GUIText* text = AddTo<GUIText>(kClassID_GUIText);
    void* textArguments[2] = { GetScriptingObject(text), Text("Score: 10") };
    EXPECT_EQ("Score: 10", ToText(CallTestStatic("OverlayCalls", "TextAfter", textArguments, 2)));
    // The native text is compared as well, to show that the string was converted and stored and
    // not merely echoed.
    EXPECT_EQ("Score: 10", std::string(text->GetText().c_str()));

    float x = 3, y = -4;
    void* offsetArguments[3] = { GetScriptingObject(text), &x, &y };
    // One negative coordinate shows that the sign survives the trip.
    EXPECT_EQ(Vector2f(3, -4), Unboxed<Vector2f>(CallTestStatic("OverlayCalls", "PixelOffsetAfter", offsetArguments, 3)));
    EXPECT_EQ(Vector2f(3, -4), text->GetPixelOffset());

    GUITexture* texture = AddTo<GUITexture>(kClassID_GUITexture);
    float ix = -8, iy = -4, width = 16, height = 8;
    void* insetArguments[5] = { GetScriptingObject(texture), &ix, &iy, &width, &height };
    const Rectf inset = Unboxed<Rectf>(CallTestStatic("OverlayCalls", "PixelInsetAfter", insetArguments, 5));
    EXPECT_EQ((std::vector<float>{ -8, -4, 16, 8 }), (std::vector<float>{ inset.x, inset.y, inset.width, inset.height }));
    EXPECT_EQ(inset, texture->GetPixelInset());
}

TEST_F(OverlayBindingsTest, AnElementsScreenRectAndHitTestUseTheWindowWithoutACamera)
{
    // The window rectangle belongs to the shared camera registry, so it is saved here and put back
    // on the last line.
    const Rectf savedWindow = GetCameraRegistry().GetWindowRect();
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 320, 480));
    GUITexture* element = AddTo<GUITexture>(kClassID_GUITexture);
    Transform* transform = element->GetGameObject()->QueryComponentExact<Transform>();
    // A position of 0.5, 0.5 in a window of 320 by 480 puts the anchor at pixel 160, 240.
    transform->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    // With a scale of zero the transform adds nothing to the size, which then comes from the pixel
    // inset alone.
    transform->SetLocalScale(Vector3f(0, 0, 1));
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32));
    element->SetTexture(texture);
    element->SetPixelInset(Rectf(-8, -4, 16, 8));

    // The camera is not passed, so the binding falls back to the window. The two empty slots take
    // the point for the hit tests.
    void* arguments[3] = { GetScriptingObject(element), nullptr, nullptr };
    const Rectf rect = Unboxed<Rectf>(CallTestStatic("OverlayCalls", "ScreenRect", arguments, 1));
    // The inset is added to the anchor: 160 - 8 = 152 and 240 - 4 = 236, with the inset's 16 by 8
    // as the size. The right edge is then at 168 and the top edge at 244.
    EXPECT_EQ((std::vector<float>{ 152, 236, 16, 8 }), (std::vector<float>{ rect.x, rect.y, rect.width, rect.height }));
    struct Point
    {
        float x, y;
        bool hit;
    };
    // Left and bottom edges hit, right and top miss.
    for (const Point& p : { Point{ 160, 240, true }, Point{ 152, 236, true }, Point{ 168, 240, false }, Point{ 160, 244, false }, Point{ 10, 10, false } })
    {
        float x = p.x, y = p.y;
        // Only the point changes between calls; the element stays in the first slot.
        arguments[1] = &x;
        arguments[2] = &y;
        EXPECT_EQ(p.hit, Unboxed<MonoBoolean>(CallTestStatic("OverlayCalls", "Hits", arguments, 3)) != 0) << p.x << ", " << p.y;
    }
    GetCameraRegistry().SetWindowRect(savedWindow);
}
