/*
 * Drives the camera, screen and matrix stack script bindings from the script side and checks the
 * outcome on the native side. A test builds native cameras through the fixture, passes their
 * managed wrappers to static script methods, and compares the returned text or unboxed value with
 * the camera, the camera registry, the graphics device or the captured log. The fixtures work on
 * process-wide state (graphics caps, the registry's window rectangle, the current device), so what
 * SetUp changes is put back or replaced in TearDown. Many expected numbers follow from the 480 by
 * 320 window rectangle that SetUp installs. The second fixture adds a recording device, so that
 * rendering, clearing and cubemap calls can run and be observed.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ShaderStateDevice.h"

namespace
{
    // Compares the 16 elements with exact float equality and no tolerance, so it suits matrices
    // that should be untouched, not ones that were computed again.
    bool CameraBindingsTestSameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; i++)
        {
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        }
        return true;
    }

    // Bound as the internal call behind RenderObjectSecond.SwitchOff, so script code can disable
    // its own behaviour in the middle of the registry's callback loop. The casts are unchecked:
    // the wrapper passed in has to belong to a Behaviour.
    void SwitchOff(MonoObject* behaviour)
    {
        // A wrapper that yields no native pointer is ignored, without an error.
        if (Object* native = static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(behaviour)))
            static_cast<Behaviour*>(native)->SetEnabled(false);
    }

    // Base fixture for the binding tests. It saves the graphics caps by value, because tests
    // overwrite entries in the global caps.
    class CameraBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            // The base SetUp runs before the internal call is bound and before the globals are
            // touched; TearDown undoes this in the opposite order and calls the base last.
            ScriptBehaviourTest::SetUp();
            static const ScriptingInternalCall kCalls[] = { { "DurozTests.RenderObjectSecond::SwitchOff", &SwitchOff } };
            BindScriptingInternalCalls(kCalls);
            m_Caps = GetGraphicsCaps();
            // The coordinates expected below depend on this size: the centre pixel is (240, 160),
            // and a 48 by 32 pixel offset is 0.1 of the target on both axes.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
        }
        void TearDown() override
        {
            // GetGraphicsCaps returns a reference, so this assignment overwrites the global caps
            // and drops whatever format or size support a test switched on or off.
            GetGraphicsCaps() = m_Caps;
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            ScriptBehaviourTest::TearDown();
        }

        Camera* MakeCamera()
        {
            GameObject* gameObject = MakeGameObject();
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, kClassID_Camera, nullptr));
            return camera;
        }

        // Arguments follow the Mono invoke convention: a reference type is passed as the object
        // pointer itself, a value type as a pointer to the value. An int therefore has to live in
        // a local that outlasts the call.
        static MonoObject* CallCameraCall(const char* method, void** arguments, int count)
        {
            return CallTestStatic("CameraCalls", method, arguments, count);
        }
        static MonoObject* CallCameraCallOf(const char* className, const char* method)
        {
            return CallTestStatic(className, method, nullptr, 0);
        }

        GraphicsCapabilities m_Caps;
    };
}

// Covers a registration list that changes while it is being walked: the second behaviour disables
// itself inside its own callback, and the third must still be reached in that same pass.
TEST_F(CameraBindingsTest, RenderObjectBehavioursRunInRegistrationOrderWhileOneSwitchesItselfOff)
{
    GameObject* gameObject = MakeGameObject();
    AddBehaviour(gameObject, MakeScript("RenderObjectFirst"));
    MonoBehaviour* second = AddBehaviour(gameObject, MakeScript("RenderObjectSecond"));
    AddBehaviour(gameObject, MakeScript("RenderObjectThird"));
    // A behaviour without the method does not join.
    AddBehaviour(gameObject, MakeScript("LifecycleRecorder"));
    // TakeRecorded hands back the recorded text and empties it, so this drops anything recorded
    // while the behaviours were being added.
    TakeRecorded();
    CameraRegistry& registry = GetCameraRegistry();
    EXPECT_EQ(3, registry.GetRenderObjectBehaviourCount());

    registry.CallRenderObjectCallbacks();
    EXPECT_EQ("first;second;third", TakeRecorded());
    EXPECT_FALSE(second->GetEnabled());
    // The switched-off behaviour has left the list, not merely been skipped: the count falls from
    // 3 to 2.
    EXPECT_EQ(2, registry.GetRenderObjectBehaviourCount());

    registry.CallRenderObjectCallbacks();
    EXPECT_EQ("first;third", TakeRecorded()) << "the order is kept";

    // Enabling again appends at the end, so the order becomes first, third, second; the old place
    // between the two is not kept.
    second->SetEnabled(true);
    registry.CallRenderObjectCallbacks();
    EXPECT_EQ("first;third;second", TakeRecorded()) << "joining again is a new registration";
}

// Tries the lengths on both sides of the limit, 31 and 33, then 32. A refused call must leave the
// stored distances as they were, which is why the native array is read after the failures too.
TEST_F(CameraBindingsTest, LayerCullDistancesTakeExactly32Floats)
{
    Camera* camera = MakeCamera();
    MonoObject* managed = GetScriptingObject(camera);
    ASSERT_NE(nullptr, managed);
    int count = 31;
    void* arguments[2] = { managed, &count };
    // A raised exception comes back as text in the form type|message, and a call that raised
    // nothing as "none".
    EXPECT_EQ("RivizAdudiv.DevorIdezodera| Array needs to contain exactly 32 floats for layerCullDistances.", ToText(CallCameraCall("SetLayerCullDistances", arguments, 2)));
    EXPECT_EQ(0.0f, camera->GetLayerCullDistances()[1]) << "unchanged";
    count = 33;
    EXPECT_EQ("RivizAdudiv.DevorIdezodera| Array needs to contain exactly 32 floats for layerCullDistances.", ToText(CallCameraCall("SetLayerCullDistances", arguments, 2)));
    count = 32;
    EXPECT_EQ("none", ToText(CallCameraCall("SetLayerCullDistances", arguments, 2)));
    EXPECT_EQ(31.0f, camera->GetLayerCullDistances()[31]);
    void* self[1] = { managed };
    // A null array ends in a null reference exception, not in the length message, and the
    // distances stored by the accepted call survive it.
    EXPECT_EQ("System.NullReferenceException|(null)", ToText(CallTestStatic("CameraLightProbes", "NullCullDistances", self, 1)));
    EXPECT_EQ(31.0f, camera->GetLayerCullDistances()[31]) << "unchanged";
    EXPECT_EQ("32|new|0", ToText(CallTestStatic("CameraLightProbes", "CullDistancesAreCopies", self, 1)));
}

// The fill order is screen cameras first, then cameras with a target texture. The texture camera
// is created between the two others but expected last, so creation order alone would not pass.
TEST_F(CameraBindingsTest, GetAllCamerasFillsScreenCamerasThenTextureCamerasAndNeedsRoomForAll)
{
    Camera* first = MakeCamera();
    Camera* drawsIntoTexture = MakeCamera();
    drawsIntoTexture->SetTargetTexture(Make<RenderTexture>());
    Camera* second = MakeCamera();
    // Distinct depths give the two screen cameras a definite order: 0 comes before 1.
    first->SetDepth(0.0f);
    second->SetDepth(1.0f);
    const std::string id = [](Object* o) { return std::to_string(o->GetInstanceID()); }(first);
    const std::string all = "3|" + id + "|" + std::to_string(second->GetInstanceID()) + "|" + std::to_string(drawsIntoTexture->GetInstanceID());
    // There are three cameras. Sizes 3 and 4 both report 3, so spare room does not change the
    // count; size 2 is refused with an argument exception, and -1 is expected to end in a null
    // reference exception.
    const struct
    {
        int size;
        std::string expected;
    } cases[] = {
        { 3, all },
        { 4, all },
        { 2, "System.ArgumentException|Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size." },
        { -1, "System.NullReferenceException|(null)" },
    };
    for (const auto& c : cases)
    {
        // The table entry is const and the argument array takes plain void pointers, so the size
        // is copied into a local first.
        int size = c.size;
        void* arguments[1] = { &size };
        EXPECT_EQ(c.expected, ToText(CallTestStatic("CameraLightProbes", "FillCameras", arguments, 1))) << c.size;
    }
}

// The main camera is looked up through the list of tagged game objects. The test does not assume
// whether tagging adds at the front or the back: it walks the list itself to learn which camera
// comes first.
TEST_F(CameraBindingsTest, MainIsTheFirstEnabledCameraOfTheTaggedList)
{
    const int kMainCameraTag = 5;
    auto main = [] { return ToText(CallTestStatic("CameraLightProbes", "Main", nullptr, 0)); };
    MakeCamera();
    EXPECT_EQ("null", main()) << "no tagged camera";
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    a->GetGameObject()->SetTag(kMainCameraTag);
    b->GetGameObject()->SetTag(kMainCameraTag);
    Duroz::GameObjectListNode* head = Duroz::GetActiveGameObjectLists().tagged;
    ASSERT_NE(nullptr, head);
    Camera* first = nullptr;
    // The list is circular and its head carries no object of interest, so the walk starts at
    // head->next and ends on returning to head. It also stops at the first match, a or b.
    for (Duroz::GameObjectListNode* node = head->next; node != head && first == nullptr; node = node->next)
    {
        if (node->owner == a->GetGameObject())
            first = a;
        else if (node->owner == b->GetGameObject())
            first = b;
    }
    ASSERT_NE(nullptr, first);
    Camera* second = first == a ? b : a;
    EXPECT_EQ(std::to_string(first->GetInstanceID()), main()) << "the first of the tagged list";
    first->SetEnabled(false);
    EXPECT_EQ(std::to_string(second->GetInstanceID()), main()) << "a disabled camera is skipped";
    // With both tagged cameras disabled the answer is null, although the untagged camera made at
    // the start is still enabled.
    second->SetEnabled(false);
    EXPECT_EQ("null", main());
}

// Checks that the script side reads the screen size through the installed ScreenManager, and that
// the filter query answers True for a game object and for null alike.
TEST_F(CameraBindingsTest, ScreenSizeIsTheScreenManagersAndEveryObjectIsFiltered)
{
    class FixedScreen : public ScreenManager
    {
    public:
        int GetWidth() const override { return 480; }
        int GetHeight() const override { return 320; }
    };
    ScreenManager* saved = GetScreenManagerPtr();
    FixedScreen screen;
    // The screen is a local object, so the saved manager has to be installed again before this
    // scope ends, or the global pointer would dangle. The check in between is an EXPECT, not an
    // ASSERT, so a failure cannot return past the restore.
    InstallScreenManager(&screen);
    EXPECT_EQ("480x320", ToText(CallTestStatic("CameraLightProbes", "ScreenSize", nullptr, 0)));
    InstallScreenManager(saved);

    Camera* camera = MakeCamera();
    void* arguments[2] = { GetScriptingObject(camera), GetScriptingObject(MakeGameObject()) };
    EXPECT_EQ("True", ToText(CallTestStatic("CameraLightProbes", "IsFiltered", arguments, 2)));
    arguments[1] = nullptr;
    EXPECT_EQ("True", ToText(CallTestStatic("CameraLightProbes", "IsFiltered", arguments, 2)));
}

// Pixel and normalized rectangles are converted by the target size: 48/480 = 0.1, 32/320 = 0.1,
// 240/480 = 0.5 and 160/320 = 0.5. The second half takes away width and then height, where that
// division would be by zero.
TEST_F(CameraBindingsTest, RectanglesAndAspectFollowTheTargetEvenWhenItHasNoSize)
{
    Camera* camera = MakeCamera();
    void* self[1] = { GetScriptingObject(camera) };
    EXPECT_EQ("0,0,1,1", ToText(CallTestStatic("CameraLightProbes", "RectRoundTrip", self, 1)));
    float x = 48.0f, y = 32.0f, width = 240.0f, height = 160.0f;
    void* rect[5] = { GetScriptingObject(camera), &x, &y, &width, &height };
    EXPECT_EQ("0.1,0.1,0.5,0.5", ToText(CallTestStatic("CameraLightProbes", "Rects", rect, 5)));

    // With a width of 0 the whole normalized rectangle is expected to be zero, height included,
    // though the target is still 320 high.
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 0.0f, 320.0f));
    EXPECT_EQ("0,0,0,0", ToText(CallTestStatic("CameraLightProbes", "Rects", rect, 5))) << "a target without width";
    // Aspect is width over height, so a height of 0 needs a fallback, and 1 is expected.
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 0.0f));
    MonoObject* aspect = CallTestStatic("CameraLightProbes", "AspectAfterReset", self, 1);
    ASSERT_NE(nullptr, aspect);
    EXPECT_EQ(1.0f, *(float*)mono_object_unbox(aspect)) << "a target without height";
}

// The oblique matrix bends the near plane onto a given clip plane by replacing row 2 of the
// projection. The test derives that row independently and requires the three other rows to stay
// identical.
TEST_F(CameraBindingsTest, ObliqueMatrixReplacesOnlyTheThirdRowAndLeavesTheProjection)
{
    Camera* camera = MakeCamera();
    void* self[1] = { GetScriptingObject(camera) };
    MonoObject* boxed = CallTestStatic("CameraLightProbes", "Projection", self, 1);
    ASSERT_NE(nullptr, boxed);
    // Copied by value out of the boxed object, so the comparison at the end of the test uses the
    // matrix as it was before the oblique calls.
    const Matrix4x4f projection = *(Matrix4x4f*)mono_object_unbox(boxed);
    Matrix4x4f inverse;
    InvertMatrix4x4Full(projection, inverse);
    // signs holds the sign of plane.x and plane.y followed by 1 and 1. A zero component has sign
    // 0: the plane (0, 1, -1, 2) gives (0, 1, 1, 1), and (-0.5, -2, -1, 3) gives (-1, -1, 1, 1).
    const struct
    {
        Vector4f plane;
        Vector4f signs;
    } cases[] = {
        { Vector4f(0.0f, 1.0f, -1.0f, 2.0f), Vector4f(0.0f, 1.0f, 1.0f, 1.0f) },
        { Vector4f(-0.5f, -2.0f, -1.0f, 3.0f), Vector4f(-1.0f, -1.0f, 1.0f, 1.0f) },
    };
    for (const auto& c : cases)
    {
        Vector4f plane = c.plane;
        void* arguments[5] = { GetScriptingObject(camera), &plane.x, &plane.y, &plane.z, &plane.w };
        MonoObject* result = CallTestStatic("CameraLightProbes", "Oblique", arguments, 5);
        ASSERT_NE(nullptr, result);
        const Matrix4x4f oblique = *(Matrix4x4f*)mono_object_unbox(result);
        // q is the view-space point that the projection maps to signs, so row 3 of the projection
        // times q equals signs.w, which is 1.
        const Vector4f q = inverse.MultiplyVector4(c.signs);
        // The factor 2 makes the scaled plane times q equal 2. Subtracting row 3, which
        // contributes 1, leaves row 2 times q = 1, so q gets depth 1 with w = 1 and lies on the
        // far plane.
        const float scale = 2.0f / (plane.x * q.x + plane.y * q.y + plane.z * q.z + plane.w * q.w);
        const float row2[4] = { plane.x * scale - projection.Get(3, 0), plane.y * scale - projection.Get(3, 1), plane.z * scale - projection.Get(3, 2),
                                plane.w * scale - projection.Get(3, 3) };
        for (int row = 0; row < 4; row++)
        {
            for (int column = 0; column < 4; column++)
            {
                // Row 2 is computed here by a separate route, so rounding may differ and a
                // tolerance is used. The other rows are plain copies and must match exactly.
                if (row == 2)
                    EXPECT_NEAR(row2[column], oblique.Get(row, column), 1e-4f) << plane.x << " column " << column;
                else
                    EXPECT_EQ(projection.Get(row, column), oblique.Get(row, column)) << row << "," << column;
            }
        }
    }
    MonoObject* after = CallTestStatic("CameraLightProbes", "Projection", self, 1);
    ASSERT_NE(nullptr, after);
    EXPECT_TRUE(CameraBindingsTestSameMatrix(projection, *(Matrix4x4f*)mono_object_unbox(after))) << "the camera is not changed";
}

// Copying from a null camera is reported in the log and raises no exception, hence "none" together
// with one log entry.
TEST_F(CameraBindingsTest, CopyFromNullLogsAndOrthographicAliasAgrees)
{
    Camera* camera = MakeCamera();
    void* self[1] = { GetScriptingObject(camera) };
    LogEntryCapture log;
    EXPECT_EQ("none", ToText(CallTestStatic("CameraLightProbes", "CopyFromNull", self, 1)));
    EXPECT_EQ(1, log.Count("Camera to copy from must not be null")) << log.Describe();
    EXPECT_EQ("True|True|False|False", ToText(CallTestStatic("CameraLightProbes", "Orthographic", self, 1)));
}

// The managed wrapper outlives the native camera. After the destroy the test uses the wrapper
// alone, as the native pointer is no longer valid.
TEST_F(CameraBindingsTest, AConversionOnADestroyedCameraRaisesWithAnEmptyMessage)
{
    Camera* camera = MakeCamera();
    MonoObject* managed = GetScriptingObject(camera);
    float x = 0.0f, y = 0.0f, z = 10.0f;
    void* arguments[4] = { managed, &x, &y, &z };
    // A point 10 units straight ahead projects to the centre of the 480 by 320 window, and the
    // third component keeps the distance: 240,160,10.
    EXPECT_EQ("240,160,10", ToText(CallTestStatic("CameraLightProbes", "WorldToScreen", arguments, 4)));
    DestroyObjectImmediate(camera);
    // Nothing follows the separator because the message is empty. That differs from "(null)" in
    // the null array cases, where the exception carries no message.
    EXPECT_EQ("System.NullReferenceException|", ToText(CallTestStatic("CameraLightProbes", "WorldToScreen", arguments, 4)));
}

// The script property and the native getter answer different questions: the script sees HDR as off
// when the device's default HDR format is unsupported, while the native flag stays set.
TEST_F(CameraBindingsTest, HdrReadsWhetherItIsInEffect)
{
    Camera* camera = MakeCamera();
    camera->SetHDR(true);
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = false;
    void* arguments[1] = { GetScriptingObject(camera) };
    MonoObject* hdr = CallCameraCall("Hdr", arguments, 1);
    ASSERT_NE(nullptr, hdr);
    EXPECT_FALSE(*(MonoBoolean*)mono_object_unbox(hdr)) << "m_HDR is set, the device lacks the format";
    EXPECT_TRUE(camera->GetHDR());
}

// Tries one count above the range and one below it. A refused call writes one log entry and leaves
// the camera with its single colour buffer.
TEST_F(CameraBindingsTest, TargetBufferCountsOutsideOneToFourAreRefusedEvenOnADestroyedCamera)
{
    Camera* camera = MakeCamera();
    MonoObject* managed = GetScriptingObject(camera);
    for (int count : { 5, 0 })
    {
        void* arguments[2] = { managed, &count };
        // Created inside the loop so that each count starts from an empty capture and exactly 1
        // entry can be expected.
        LogEntryCapture log;
        EXPECT_EQ(nullptr, CallCameraCall("SetTargetBuffers", arguments, 2));
        EXPECT_EQ(1, log.Count("Invalid color buffer count for SetTargetBuffers")) << log.Describe();
        EXPECT_EQ(1, camera->GetTargetColorBufferCount());
    }
    DestroyObjectImmediate(camera);
    int count = 5;
    void* arguments[2] = { managed, &count };
    LogEntryCapture log;
    // The camera is gone, yet the count message still appears, so the count is checked without
    // depending on a live camera.
    CallCameraCall("SetTargetBuffers", arguments, 2);
    EXPECT_EQ(1, log.Count("Invalid color buffer count for SetTargetBuffers")) << log.Describe();
}

TEST_F(CameraBindingsTest, PropertiesAndConversionsReachTheCamera)
{
    Camera* camera = MakeCamera();
    float fov = 45.0f;
    void* arguments[2] = { GetScriptingObject(camera), &fov };
    MonoObject* read = CallCameraCall("FieldOfViewAfter", arguments, 2);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(45.0f, *(float*)mono_object_unbox(read));
    EXPECT_EQ(45.0f, camera->GetFov());

    // The centre pixel of the 480 by 320 window, so the ray must run along the view axis, (0, 0,
    // 1) here; the small tolerance allows for rounding in the unprojection.
    float x = 240.0f, y = 160.0f;
    void* rayArguments[3] = { GetScriptingObject(camera), &x, &y };
    MonoObject* direction = CallCameraCall("ScreenPointToRayDirection", rayArguments, 3);
    ASSERT_NE(nullptr, direction);
    const Vector3f d = *(Vector3f*)mono_object_unbox(direction);
    EXPECT_NEAR(0.0f, d.x, 1e-5f);
    EXPECT_NEAR(0.0f, d.y, 1e-5f);
    EXPECT_NEAR(1.0f, d.z, 1e-5f);
}

namespace
{
    // Builds matrices that are easy to tell apart: seed 2 puts 2 at (0, 3), -2 at (1, 3) and 3 at
    // (2, 2). With a different seed for each slot, a pop that mixed up view, world and projection
    // would show.
    Matrix4x4f CameraBindingsTestMatrix(float seed)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = seed;
        m.Get(1, 3) = -seed;
        m.Get(2, 2) = 1.0f + seed;
        return m;
    }

    bool CameraBindingsTestSame(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; i++)
        {
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        }
        return true;
    }
}

// Seeds 1 to 3 are pushed and seeds 4 to 6 then overwrite them, so a pop that restored nothing, or
// just some of the three, would fail a comparison.
TEST_F(CameraBindingsTest, GLPopMatrixBringsBackTheThreeMatricesOfThePush)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = CameraBindingsTestMatrix(1.0f);
    const Matrix4x4f world = CameraBindingsTestMatrix(2.0f);
    const Matrix4x4f projection = CameraBindingsTestMatrix(3.0f);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
    CallCameraCallOf("UtilityCalls", "PushMatrix");

    device.SetViewMatrix(CameraBindingsTestMatrix(4.0f));
    device.SetWorldMatrix(CameraBindingsTestMatrix(5.0f));
    device.SetProjectionMatrix(CameraBindingsTestMatrix(6.0f));
    // One capture spans both pops, so the check for no entries has to come between them; after the
    // second pop it holds three, one for each matrix stack.
    LogEntryCapture log;
    CallCameraCallOf("UtilityCalls", "PopMatrix");
    EXPECT_TRUE(CameraBindingsTestSame(view, device.GetViewMatrix()));
    EXPECT_TRUE(CameraBindingsTestSame(world, device.GetWorldMatrix()));
    EXPECT_TRUE(CameraBindingsTestSame(projection, device.GetProjectionMatrix()));
    EXPECT_EQ(0u, log.Size());

    // Nothing pushed: each stack reports on its own.
    CallCameraCallOf("UtilityCalls", "PopMatrix");
    EXPECT_EQ(3, log.Count("Matrix stack empty"));
}

namespace
{
    // Cameras rendered from behaviour code on a device that makes render surfaces.
    class CameraRenderCallsTest : public CameraBindingsTest
    {
    protected:
        // The base SetUp saves the caps before they are raised here, so the base TearDown brings
        // back the original values and not these.
        void SetUp() override
        {
            CameraBindingsTest::SetUp();
            // A skip or fatal failure in the base SetUp returns from that function alone, so
            // without this check the code below would still run.
            if (IsSkipped() || HasFatalFailure())
                return;
            GraphicsCapabilities& caps = GetGraphicsCaps();
            caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
            caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRT = 2;
            device.makeSurfaces = true;
            SetGfxDevice(&device);
        }
        // The base is torn down while the recording device is still installed. The global pointer
        // is cleared afterwards, because the device is a member and dies with the fixture.
        void TearDown() override
        {
            CameraBindingsTest::TearDown();
            SetGfxDevice(nullptr);
        }

        // A camera with a behaviour of the class given.
        Camera* MakeScriptedCamera(const char* behaviour)
        {
            Camera* camera = MakeCamera();
            AddBehaviour(camera->GetGameObject(), MakeScript(behaviour));
            return camera;
        }
        // The 16 by 16 size is square, so it fits both a 2D target and a cube, whose faces must be
        // square.
        RenderTexture* MakeRenderTexture(int dimension)
        {
            RenderTexture* texture = Make<RenderTexture>();
            texture->SetWidth(16);
            texture->SetHeight(16);
            texture->SetDimension(dimension);
            return texture;
        }
        // A null camera is passed on as a null managed reference, which the SetupCurrent test
        // relies on.
        static void Call(const char* method, Camera* camera)
        {
            void* arguments[1] = { camera != nullptr ? GetScriptingObject(camera) : nullptr };
            CallCameraCall(method, arguments, 1);
        }

        ShaderStateDevice device;
    };
}

// Runs the on-demand render calls on a disabled camera while another one is current. A replacement
// shader suppresses the pre and post messages; with a null shader the same call behaves like a
// plain Render.
TEST_F(CameraRenderCallsTest, RenderCallsDrawTheCameraOnDemandWithOrWithoutItsMessages)
{
    Camera* camera = MakeScriptedCamera("RenderMessages");
    camera->SetEnabled(false);
    Camera* current = MakeCamera();
    Shader* replacement = Make<Shader>();
    replacement->SetScript("Shader \"Test/Replacement\" { SubShader { Pass { } } }");
    MonoObject* tag = (MonoObject*)CreateScriptingStringFromCString("RenderType");
    const struct
    {
        const char* call;
        Shader* shader;
        const char* messages;
        bool stayCurrent;
    } cases[] = {
        { "Render", nullptr, "pre;post", false },
        { "RenderWithShader", replacement, "", false },
        { "RenderWithShader", nullptr, "pre;post", false },
        { "RenderDontRestore", nullptr, "pre;post", true },
    };
    for (const auto& c : cases)
    {
        // Set again for each case, since RenderDontRestore is expected to leave the rendered
        // camera current.
        GetCameraRegistry().SetCurrentCamera(current);
        TakeRecorded();
        if (std::string(c.call) == "RenderWithShader")
        {
            void* arguments[3] = { GetScriptingObject(camera), c.shader != nullptr ? GetScriptingObject(c.shader) : nullptr, tag };
            CallCameraCall(c.call, arguments, 3);
        }
        else
            Call(c.call, camera);
        EXPECT_EQ(c.messages, TakeRecorded()) << c.call << (c.shader != nullptr ? " with a shader" : "");
        EXPECT_EQ(c.stayCurrent ? camera : current, GetCameraRegistry().GetCurrentCamera()) << c.call;
        EXPECT_FALSE(camera->IsRendering()) << c.call;
    }

    Call("SetupCurrent", camera);
    EXPECT_EQ(camera, GetCameraRegistry().GetCurrentCamera());
    RenderTexture* target = MakeRenderTexture(kTexDim2D);
    // Makes a texture the active target first; otherwise the later check that SetupCurrent with
    // null binds the back buffer would pass without proving anything.
    ASSERT_TRUE(RenderTexture::SetActive(target));
    Call("SetupCurrent", nullptr);
    EXPECT_EQ(nullptr, GetCameraRegistry().GetCurrentCamera());
    EXPECT_EQ(nullptr, GetGfxDevice().GetActiveRenderTexture()) << "the back buffer is bound";
}

// The behaviour renders its own camera again from the post-render message. The inner call has to
// be refused with a warning, or the messages would recurse; a single "post" shows that it was.
TEST_F(CameraRenderCallsTest, RenderingFromTheCamerasOwnPostRenderWarnsAndDrawsNothingMore)
{
    Camera* camera = MakeScriptedCamera("RenderAgainInPostRender");
    LogEntryCapture log;
    Call("Render", camera);
    EXPECT_EQ("post", TakeRecorded()) << "the inner render sends nothing";
    EXPECT_EQ(1, log.Count("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camear.CopyFrom) if you "
                           "wish to do this.",
                           kLogModeWarning))
        << log.Describe();
    EXPECT_FALSE(camera->IsRendering());
}

TEST_F(CameraRenderCallsTest, RenderToCubemapTakesACubeTextureAndRendersTheFacesOfTheMask)
{
    Camera* camera = MakeScriptedCamera("RenderMessages");
    // Each set mask bit selects one face: 63 is 111111 in binary and gives six, 0x5 is 000101 and
    // gives two. A dimension of 0 stands for passing no texture at all.
    const struct
    {
        int dimension;
        int mask;
        bool rendered;
        int faces;
        const char* error;
    } cases[] = {
        { kTexDimCUBE, 63, true, 6, nullptr },
        { kTexDimCUBE, 0x5, true, 2, nullptr },
        { kTexDim2D, 63, false, 0, "Render texture must be a cubemap" },
        { 0, 63, false, 0, "Cubemap must not be null" },
    };
    for (const auto& c : cases)
    {
        RenderTexture* texture = c.dimension != 0 ? MakeRenderTexture(c.dimension) : nullptr;
        int mask = c.mask;
        void* arguments[3] = { GetScriptingObject(camera), texture != nullptr ? GetScriptingObject(texture) : nullptr, &mask };
        LogEntryCapture log;
        TakeRecorded();
        MonoObject* result = CallCameraCall("RenderToCubemap", arguments, 3);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.rendered, *(MonoBoolean*)mono_object_unbox(result) != 0) << c.mask;
        std::string expected;
        // One pre and post pair is expected per face, so two faces give "pre;post;pre;post" and a
        // refused call gives an empty string.
        for (int i = 0; i < c.faces; i++)
            expected += i == 0 ? "pre;post" : ";pre;post";
        EXPECT_EQ(expected, TakeRecorded()) << c.mask;
        EXPECT_EQ(c.error != nullptr ? 1u : 0u, log.Size()) << log.Describe();
        if (c.error != nullptr)
        {
            EXPECT_EQ(1, log.Count(c.error)) << log.Describe();
        }
    }
    // Cube faces need a 90 degree view, so the camera's own 60 degrees must be back once the faces
    // are drawn.
    EXPECT_FLOAT_EQ(60.0f, camera->GetFov()) << "the field of view comes back";
}

// Solid colour and skybox both clear everything, depth only leaves the colour alone, and don't
// clear must issue no clear call rather than one with an empty mask.
TEST_F(CameraRenderCallsTest, DoClearClearsByTheFlagsAndTheReplacementShaderIsStored)
{
    Camera* camera = MakeCamera();
    const struct
    {
        int clearFlags;
        uint32_t mask;
    } cases[] = {
        { Camera::kSolidColor, kGfxClearAll },
        { Camera::kSkybox, kGfxClearAll },
        { Camera::kDepthOnly, kGfxClearDepth | kGfxClearStencil },
        { Camera::kDontClear, 0 },
    };
    for (const auto& c : cases)
    {
        camera->SetClearFlags(c.clearFlags);
        // The device appends to this list, so it is emptied before each case to make one entry the
        // expected count.
        device.clearCalls.clear();
        Call("DoClear", camera);
        if (c.mask == 0)
        {
            EXPECT_TRUE(device.clearCalls.empty()) << c.clearFlags;
        }
        else
        {
            ASSERT_EQ(1u, device.clearCalls.size()) << c.clearFlags;
            EXPECT_EQ(c.mask, device.clearCalls[0].flags) << c.clearFlags;
        }
    }

    Shader* replacement = Make<Shader>();
    replacement->SetScript("Shader \"Test/Stored\" { SubShader { Pass { } } }");
    void* arguments[3] = { GetScriptingObject(camera), GetScriptingObject(replacement), CreateScriptingStringFromCString("RenderType") };
    CallCameraCall("SetReplacementShader", arguments, 3);
    // The camera keeps the shader by instance ID, so the IDs are compared here and not the
    // pointers.
    EXPECT_EQ(replacement->GetInstanceID(), camera->GetReplacementShaderInstanceID());
    EXPECT_EQ("RenderType", std::string(camera->GetReplacementTag().c_str()));
}

// The script method renders into a Cubemap twice and returns both answers. Twelve message pairs,
// six per call, show that leaving out the mask means all six faces.
TEST_F(CameraRenderCallsTest, RenderToCubemapIntoACubemapTextureAnswersAlikeWithAndWithoutTheFullMask)
{
    Camera* camera = MakeScriptedCamera("RenderMessages");
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatARGB32, 0, 1));
    void* arguments[2] = { GetScriptingObject(camera), GetScriptingObject(cube) };
    TakeRecorded();
    LogEntryCapture log;
    EXPECT_EQ("True|True", ToText(CallTestStatic("CameraLightProbes", "RenderIntoCubemap", arguments, 2)));
    std::string twelveFaces;
    for (int i = 0; i < 12; i++)
        twelveFaces += i == 0 ? "pre;post" : ";pre;post";
    EXPECT_EQ(twelveFaces, TakeRecorded()) << "six faces each time";
    EXPECT_EQ(0u, log.Size()) << log.Describe();

    // The same capture is still running; it was empty up to here, so the two entries come from the
    // two calls with a null cubemap.
    arguments[1] = nullptr;
    EXPECT_EQ("False|False", ToText(CallTestStatic("CameraLightProbes", "RenderIntoCubemap", arguments, 2)));
    EXPECT_EQ(2, log.Count("Cubemap must not be null")) << log.Describe();
    EXPECT_EQ("", TakeRecorded());
}
