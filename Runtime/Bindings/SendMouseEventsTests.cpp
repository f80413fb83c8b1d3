/*
 * Runs the managed mouse dispatch one frame at a time and compares the messages that the
 * behaviours record, joined by semicolons in sending order, with an expected text. FrameAt places
 * the pointer, Frame sets the button, invokes the dispatch and ends the input frame, and
 * TakeRecorded hands back what arrived. The dispatch remembers the hovered and the pressed object
 * between frames, so the order of the FrameAt calls in a case matters, and SetUp and TearDown both
 * run frames with the pointer outside the window to flush that memory.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Components/GUIElement.h"
#include "Runtime/Camera/Components/GUITexture.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptedPhysicsTestFixture.h"

namespace
{
    // One camera at the origin looking down +z over a 480 x 320 window; objects with box
    // colliders and a recording behaviour; the pointer and button 0 as touches leave them in
    // the input manager, frame by frame.
    class SendMouseEventsTest : public ScriptedPhysicsTest
    {
    protected:
        void SetUp() override
        {
            ScriptedPhysicsTest::SetUp();
            // After a skipped or failed base set-up m_Input stays null, which TearDown takes as
            // nothing to flush.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Input = Make<InputManager>();
            m_Input->GetAxes().clear();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            // Makes kCentre the exact middle, 480 / 2 and 320 / 2, so an unrotated camera at the
            // origin sends its ray there straight along +z.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 480.0f, 320.0f));
            // Whatever an earlier case left pressed or hovered goes out first.
            m_Input->SetMousePosition(Vector2f(-100.0f, -100.0f));
            Frame(false);
            Frame(false);
            // The flush can itself record an Up or an Exit; taking the record here keeps it out of
            // the case's first comparison.
            TakeRecorded();
        }
        void TearDown() override
        {
            // The flush has to come while the input manager is still in the context and the
            // scripting side is still up, or the next case would begin with this one's object
            // hovered or pressed.
            if (m_Input != nullptr)
            {
                m_Input->SetMousePosition(Vector2f(-100.0f, -100.0f));
                Frame(false);
                Frame(false);
            }
            SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
            // The camera registry outlives the case, so the 480 x 320 window must not stay behind
            // in it.
            GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
            ScriptedPhysicsTest::TearDown();
        }

        // The camera keeps its default place at the origin, looking along +z. Cameras are
        // hit-tested in order of depth, so one at depth 1 can keep or clear what one at depth 0
        // has hit.
        Camera* MakeCamera(float depth = 0.0f)
        {
            Camera* camera = static_cast<Camera*>(AddComponent(*MakeGameObject(), kClassID_Camera, nullptr));
            camera->SetDepth(depth);
            return camera;
        }

        // A named game object with a unit box collider at the position and a behaviour.
        GameObject* MakeTarget(const char* name, const Vector3f& position, const char* behaviour = "MouseRecorder")
        {
            GameObject* gameObject = MakeGameObject();
            gameObject->SetName(name);
            gameObject->QueryComponent<Transform>()->SetPosition(position);
            // The collider is centred on the position and one unit wide: a target at z 5 has its
            // front face at z 4.5.
            AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
            AddBehaviour(gameObject, MakeScript(behaviour));
            return gameObject;
        }

        // Gives window pixels, the space SetMousePosition takes, and drops the depth in z. Cases
        // aim at an object this way instead of working out the projection by hand.
        Vector2f ScreenPointOf(Camera* camera, const Vector3f& position)
        {
            const Vector3f screen = camera->WorldToScreenPoint(position);
            return Vector2f(screen.x, screen.y);
        }

        // One frame of the player loop's mouse step: the button as given, then the edges are
        // forgotten as at the end of a frame.
        void Frame(bool held, int mouseUsed = 0)
        {
            // The state is a level, not an edge: Frame(true) twice running is a press and then a
            // hold, because EndFrame forgets the press in between.
            m_Input->SetKeyState(kMouseButtonKeyCode, held ? 1 : 0);
            ScriptingMethod* method = Manager().GetCommonClasses().doSendMouseEvents;
            // A fatal assertion leaves just this function, so FrameAt still goes on to
            // TakeRecorded.
            ASSERT_NE(nullptr, method);
            ScriptingInvocation invocation(method);
            // The order is that of the managed parameters. With mouseUsed at 1 the dispatch treats
            // the pointer as being over nothing.
            invocation.arguments.AddInt(mouseUsed);
            invocation.arguments.AddInt(1);
            MonoException* exception = nullptr;
            invocation.Invoke(&exception);
            EXPECT_EQ(nullptr, exception) << "the dispatch itself never raises";
            // Has to follow the invocation: the dispatch needs this frame's press and release
            // edges, and the next frame must not see them again.
            m_Input->EndFrame();
        }
        // Taking the record empties it, so the text holds the messages of this one frame and an
        // empty text means that none were sent.
        std::string FrameAt(const Vector2f& pointer, bool held, int mouseUsed = 0)
        {
            m_Input->SetMousePosition(pointer);
            Frame(held, mouseUsed);
            return TakeRecorded();
        }

        InputManager* m_Input = nullptr;
        const Vector2f kCentre = Vector2f(240.0f, 160.0f);
        // Inside the window, so the cameras are still tested there, but in a corner where the
        // cases put no object.
        const Vector2f kNowhere = Vector2f(10.0f, 10.0f);
    };
}

// Button messages go out before hover messages, so Down precedes Enter even when the pointer
// arrives in the same frame. Enter and Exit mark a change, while Over repeats for as long as the
// hover lasts. UpAsButton comes just before Up, when the release hits what was pressed.
TEST_F(SendMouseEventsTest, APressHoldAndReleaseOnAnObjectSendTheMessagesFrameByFrame)
{
    MakeCamera();
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    EXPECT_EQ("box.Down;box.Enter;box.Over", FrameAt(kCentre, true));
    EXPECT_EQ("box.Drag;box.Over", FrameAt(kCentre, true));
    EXPECT_EQ("box.UpAsButton;box.Up;box.Over", FrameAt(kCentre, false));
    EXPECT_EQ("box.Over", FrameAt(kCentre, false));
    EXPECT_EQ("box.Exit", FrameAt(kNowhere, false));
    EXPECT_EQ("", FrameAt(kNowhere, false)) << "the exit goes once";
}

TEST_F(SendMouseEventsTest, ReleasingElsewhereSendsThePressedObjectOnlyItsUp)
{
    Camera* camera = MakeCamera();
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    // Two units to the side: box spans x -0.5 to 0.5 and other 1.5 to 2.5, so a pointer aimed at
    // one cannot touch the other.
    const Vector3f otherPosition(2.0f, 0.0f, 5.0f);
    MakeTarget("other", otherPosition);
    const Vector2f other = ScreenPointOf(camera, otherPosition);

    EXPECT_EQ("box.Down;box.Enter;box.Over", FrameAt(kCentre, true));
    EXPECT_EQ("box.Drag;box.Exit;other.Enter;other.Over", FrameAt(other, true)) << "the drag follows the pressed object";
    // The release hits another object than the press did, so box gets no UpAsButton; other was
    // never pressed and gets no Up.
    EXPECT_EQ("box.Up;other.Over", FrameAt(other, false));

    // The hover is already on other, so this press brings no second Enter.
    EXPECT_EQ("other.Down;other.Over", FrameAt(other, true));
    EXPECT_EQ("other.Up;other.Exit", FrameAt(kNowhere, false));
}

TEST_F(SendMouseEventsTest, ReleasingOverTheSameObjectSeenThroughAnotherCameraIsNoClick)
{
    // The second camera sees the box from the side: the same object, hit through another camera.
    Camera* front = MakeCamera(0.0f);
    // Each camera has half of the window, so the pointer's x alone decides which one casts the
    // ray.
    front->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    Camera* side = MakeCamera(1.0f);
    side->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    // Ten units above the box and pitched by 90 degrees, the camera looks straight down at it.
    side->GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 10.0f, 5.0f));
    side->GetGameObject()->QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(90.0f, 0.0f, 0.0f));
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    const Vector2f throughFront = ScreenPointOf(front, Vector3f(0.0f, 0.0f, 5.0f));
    const Vector2f throughSide = ScreenPointOf(side, Vector3f(0.0f, 0.0f, 5.0f));

    EXPECT_EQ("box.Down;box.Enter;box.Over", FrameAt(throughFront, true));
    EXPECT_EQ("box.Drag;box.Exit;box.Enter;box.Over", FrameAt(throughSide, true)) << "another camera is another hit";
    // The press is remembered together with the camera it came through. Releasing through the side
    // camera does not match it, so Up arrives without UpAsButton, while the hover, already on the
    // side camera, goes on.
    EXPECT_EQ("box.Up;box.Over", FrameAt(throughSide, false));
}

TEST_F(SendMouseEventsTest, AUsedMouseEndsTheHoverAndTheClickWithoutAButtonUp)
{
    MakeCamera();
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    EXPECT_EQ("box.Down;box.Enter;box.Over", FrameAt(kCentre, true));
    // The pressed object is still remembered and gets its Drag; just the hover ends, since a used
    // mouse hits nothing.
    EXPECT_EQ("box.Drag;box.Exit", FrameAt(kCentre, true, 1));
    EXPECT_EQ("box.Up", FrameAt(kCentre, false, 1));
    // The pointer has not moved, but the hover had ended, so it starts afresh with Enter. The
    // button is up, so there is no Down.
    EXPECT_EQ("box.Enter;box.Over", FrameAt(kCentre, false));
}

TEST_F(SendMouseEventsTest, LayersMasksTargetsAndBodiesDecideWhatTheRayHits)
{
    Camera* camera = MakeCamera();
    GameObject* box = MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));

    // Both masks are still as the camera was made, so it is the layer alone that keeps the box
    // from being hit.
    box->SetLayer(2);
    EXPECT_EQ("", FrameAt(kCentre, false)) << "layer 2 is never hit";
    box->SetLayer(3);
    // Every bit but bit 3, which is 0xFFFFFFF7.
    camera->SetEventMask(~(1u << 3));
    EXPECT_EQ("", FrameAt(kCentre, false)) << "the event mask leaves layer 3 out";
    // Opened again before the culling mask is narrowed, so that each mask is tested alone.
    camera->SetEventMask(0xFFFFFFFFu);
    camera->SetCullingMask(~(1u << 3));
    EXPECT_EQ("", FrameAt(kCentre, false)) << "so does the culling mask";
    camera->SetCullingMask(0xFFFFFFFFu);
    EXPECT_EQ("box.Enter;box.Over", FrameAt(kCentre, false));

    camera->SetTargetTexture(Make<RenderTexture>());
    EXPECT_EQ("box.Exit", FrameAt(kCentre, false)) << "a camera drawing into a texture is skipped";
    camera->SetTargetTexture(nullptr);
    EXPECT_EQ("box.Enter;box.Over", FrameAt(kCentre, false));

    // A collider under a body: the messages go to the body's object.
    GameObject* body = MakeGameObject();
    body->SetName("body");
    body->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    // Kinematic, so gravity and forces do not move the body and its child.
    static_cast<Rigidbody*>(AddComponent(*body, kClassID_Rigidbody, nullptr))->SetIsKinematic(true);
    AddBehaviour(body, MakeScript("MouseRecorder"));
    GameObject* part = MakeGameObject();
    part->SetName("part");
    part->QueryComponent<Transform>()->SetParent(body->QueryComponent<Transform>());
    // Set after the parenting, and in world space: the part stands at z 3 although its body is at
    // z 4. Its front face at 2.5 is nearer than the box's at 4.5.
    part->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 3.0f));
    AddComponent(*part, kClassID_BoxCollider, nullptr);
    // The part records too, so a message sent to the collider's own object would show up as
    // "part.Enter".
    AddBehaviour(part, MakeScript("MouseRecorder"));
    EXPECT_EQ("box.Exit;body.Enter;body.Over", FrameAt(kCentre, false)) << "the nearer collider, through its body";
}

TEST_F(SendMouseEventsTest, ALaterCameraKeepsOrClearsTheEarlierHitByItsClearFlags)
{
    Camera* first = MakeCamera(0.0f);
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    Camera* later = MakeCamera(1.0f);
    // The later camera looks away from the box.
    later->GetGameObject()->QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(0.0f, 180.0f, 0.0f));
    // The later camera hits nothing itself, so the outcome depends on its clear flags alone:
    // skybox and solid colour paint over what the earlier camera drew and drop its hit, the other
    // two leave both in place.
    const struct
    {
        int clearFlags;
        bool keeps;
    } cases[] = {
        { Camera::kDepthOnly, true },
        { Camera::kDontClear, true },
        { Camera::kSkybox, false },
        { Camera::kSolidColor, false },
    };
    for (const auto& c : cases)
    {
        later->SetClearFlags(c.clearFlags);
        EXPECT_EQ(c.keeps ? "box.Enter;box.Over" : "", FrameAt(kCentre, false)) << c.clearFlags;
        // Ends the hover between the rows. Without it a second keeping row would see just
        // "box.Over".
        FrameAt(kNowhere, false);
    }
    (void)first;
}

TEST_F(SendMouseEventsTest, ACameraWithoutEventsStillHitTestsItsGUILayer)
{
    Camera* camera = MakeCamera();
    // With no layer in the event mask this camera casts no ray, though the box stands right in
    // front of it.
    camera->SetEventMask(0);
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    AddComponent(*camera->GetGameObject(), kClassID_GUILayer, nullptr);

    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(32, 32, kTexFormatRGBA32));
    GameObject* button = MakeGameObject();
    button->SetName("button");
    Transform* transform = button->QueryComponent<Transform>();
    // With no scale in x and y the element's size comes from the pixel inset alone: x 200 to 280
    // and y 120 to 200, with kCentre in the middle.
    transform->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    GUITexture* element = static_cast<GUITexture*>(AddComponent(*button, kClassID_GUITexture, nullptr));
    element->SetTexture(texture);
    element->SetPixelInset(Rectf(200.0f, 120.0f, 80.0f, 80.0f));
    AddBehaviour(button, MakeScript("MouseRecorder"));
    // The new element has to be in the registry before the first frame hit-tests the GUI layer.
    GUIElementRegistry::Get()->ApplyPendingChanges();

    EXPECT_EQ("button.Down;button.Enter;button.Over", FrameAt(kCentre, true)) << "the GUI element; no ray reaches the box";
    EXPECT_EQ("button.UpAsButton;button.Up;button.Over", FrameAt(kCentre, false));
    EXPECT_EQ("button.Exit", FrameAt(kNowhere, false)) << "the element missed: slot 0 cleared";
}

TEST_F(SendMouseEventsTest, AThrowingReceiverIsLoggedAndTheNextMessageStillGoesOut)
{
    MakeCamera();
    MakeTarget("thrower", Vector3f(0.0f, 0.0f, 5.0f), "MouseThrower");
    LogEntryCapture log;
    // Down is missing because the receiver raises on the press. The exception goes to the log with
    // its text, Enter still follows, and Frame's own check shows that nothing reaches the caller.
    EXPECT_EQ("thrower.Enter", FrameAt(kCentre, true));
    EXPECT_NE(std::string::npos, log.Describe().find("pressed")) << log.Describe();
}

TEST_F(SendMouseEventsTest, AButtonThatDestroysItselfOnClickEndsItsMessagesAndTheFrameGoesOn)
{
    MakeCamera();
    MakeTarget("button", Vector3f(0.0f, 0.0f, 5.0f), "MouseSelfDestroyingButton");
    EXPECT_EQ("", FrameAt(kCentre, true));
    LogEntryCapture log;
    // The object is gone once UpAsButton returns, so neither Up nor a hover message follows in the
    // same frame.
    EXPECT_EQ("button.UpAsButton", FrameAt(kCentre, false)) << "no up to a destroyed object";
    EXPECT_EQ(std::string::npos, log.Describe().find("NullReferenceException")) << log.Describe();

    // Stands where the button stood. The destroyed object must not linger as pressed or hovered,
    // so no Exit precedes the new messages.
    MakeTarget("box", Vector3f(0.0f, 0.0f, 5.0f));
    EXPECT_EQ("box.Down;box.Enter;box.Over", FrameAt(kCentre, true)) << "later presses still arrive";
}

TEST_F(SendMouseEventsTest, TheRayReachesTheFarPlanePlusOneOrEndlesslyAlongTheViewPlane)
{
    Camera* camera = MakeCamera();
    // The planes are 5 apart and the ray begins on the near one, so it ends at 0.5 + 5 + 1 = 6.5.
    // The faces at 6.4 and 6.6 lie on either side of that end.
    camera->SetNear(0.5f);
    camera->SetFar(5.5f);
    // The centre ray has dz 1: the 3D query reaches 5 + 1 from the origin.
    const struct
    {
        float z;
        bool hit;
    } cases[] = { { 5.5f, true }, { 6.4f, true }, { 6.6f, false } };
    for (const auto& c : cases)
    {
        // Half a unit further than the wanted front face, since the box is centred on its
        // position.
        GameObject* box = MakeTarget("box", Vector3f(0.0f, 0.0f, c.z + 0.5f));
        EXPECT_EQ(c.hit ? "box.Enter;box.Over" : "", FrameAt(kCentre, false)) << "front face at " << c.z;
        // A box left standing at 5.5 would catch the ray meant for the later rows.
        DestroyObjectImmediate(box);
        FrameAt(kNowhere, false);
    }

    // Looking along +x the ray's z is 0: no end, whatever the clip planes.
    camera->GetGameObject()->QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
    // Far beyond the far plane at 5.5, so a hit is possible just because the ray has no end.
    MakeTarget("far", Vector3f(500.0f, 0.0f, 0.0f));
    EXPECT_EQ("far.Enter;far.Over", FrameAt(kCentre, false));
}
