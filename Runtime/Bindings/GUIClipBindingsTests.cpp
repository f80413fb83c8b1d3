// The internal calls of the managed GUI clip and settings classes, from C# in the host, against
// the same operations on a clip stack of the test's own.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/InputEvent.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Runs C# calls against the live GUI state and repeats the same operations on a private clip
    // stack, then compares both as text. Setup gives the two stacks the same mouse event and one
    // base clip, so a difference in the output comes from the bindings. The private stack works on
    // its own copy of the event, which keeps its pushes and matrix changes away from the live one.
    class GUIClipBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skipped or failed base setup ends here, before the GUI state is touched.
            if (IsSkipped() || HasFatalFailure())
                return;
            GUIState& state = GetGUIState();
            InputEvent& event = *state.m_CurrentEvent;
            event.type = kEventMouseMove;
            event.mousePosition = Vector2f(30.0f, 40.0f);
            // Clips left in the shared state are dropped first, so that Begin leaves exactly one,
            // the count the tests check for.
            state.m_ClipStack.Clear();
            state.m_ClipStack.Begin(event);
            // Copied after the live stack's Begin, so the private stack starts from the event as
            // the live one left it.
            m_Event = event;
            m_Reference.Begin(m_Event);
        }
        void TearDown() override
        {
            DestroyGUIState();
            ScriptBehaviourTest::TearDown();
        }

        static std::string F(float v)
        {
            // As the managed side prints it: -0 as 0.
            char text[32];
            // Adding positive zero turns -0 into 0 and changes no other number; without it "%g"
            // would print "-0".
            std::snprintf(text, sizeof(text), "%g", v + 0.0f);
            return text;
        }
        static std::string R(const Rectf& r) { return F(r.x) + "," + F(r.y) + "," + F(r.width) + "," + F(r.height); }
        static std::string P(const Vector2f& p) { return F(p.x) + "," + F(p.y); }

        InputEvent m_Event;
        GUIClipStack m_Reference;
    };
}

TEST_F(GUIClipBindingsTest, APushedClipConvertsPointsAndRectsAsTheStackDoes)
{
    // The mouse at (30, 40) lies within this rect, which spans 10 to 110 across and 20 to 70 down.
    m_Reference.Push(m_Event, Rectf(10.0f, 20.0f, 100.0f, 50.0f), Vector2f(0.0f, 5.0f), Vector2f(0.0f, 0.0f), false);
    const Vector2f point = m_Reference.UnclipPoint(Vector2f(1.0f, 2.0f));
    const Rectf rect = m_Reference.UnclipRect(Rectf(1.0f, 2.0f, 3.0f, 4.0f));
    // The already unclipped point and rect are clipped again here, so the text covers the round
    // trip as well as both directions.
    const std::string expected = R(m_Reference.GetTopRect()) + "|" + R(m_Reference.GetTopmostRect()) + "|" + R(m_Reference.GetVisibleRect()) + "|" +
                                 P(point) + "|" + P(m_Reference.ClipPoint(point)) + "|" + R(rect) + "|" + R(m_Reference.ClipRect(rect)) + "|" +
                                 (m_Reference.IsMouseInsideClip() ? "True" : "False");
    EXPECT_EQ(expected, ToText(CallTestStatic("GUIClipCalls", "PushAndConvert")));
    EXPECT_EQ(1, GetGUIState().m_ClipStack.GetCount()) << "popped back to the base clip";
}

TEST_F(GUIClipBindingsTest, TheMatrixRoundTripsAndTheMouseIsReappliedThroughIt)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(7.0f, 9.0f, 0.0f));
    m_Reference.SetMatrix(m_Event, matrix);
    m_Reference.Reapply(m_Event);
    EXPECT_EQ("7,9,1|" + P(m_Reference.GetAbsoluteMousePosition()), ToText(CallTestStatic("GUIClipCalls", "MatrixAndMouse")));
}

TEST_F(GUIClipBindingsTest, PoppingTheBaseClipOnlyLogsAndTheCursorFlashSpeedIsTwo)
{
    LogEntryCapture log;
    CallTestStatic("GUIClipCalls", "Pop");
    EXPECT_EQ(1, log.Count("Invalid GUIClip stack popping")) << log.Describe();
    EXPECT_EQ(1, GetGUIState().m_ClipStack.GetCount());
    MonoObject* speed = CallTestStatic("GUIClipCalls", "CursorFlashSpeed");
    // A fatal assertion, because the next line unboxes the object and would dereference null.
    ASSERT_NE(nullptr, speed);
    EXPECT_EQ(2.0f, *static_cast<float*>(mono_object_unbox(speed)));
}
