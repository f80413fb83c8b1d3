/*
 * Checks the input manager from the key-name table and stored axes up to its behaviour over
 * simulated frames. The first group of tests works on the name lookups and on managers created on
 * the spot, reading and writing them as bytes. The second uses the InputFrameTest fixture: a test
 * reports keys, joysticks or mouse movement, calls Frame to update the axes and end the frame,
 * then reads the results. Edges and mouse movement are gone once Frame returns, while axis values,
 * held keys and joystick positions remain.
 */
#include <gtest/gtest.h>
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    using InputManagerTest = ObjectModelTest;

    // One stored axis, in the stored field order.
    void StoreAxis(StoredBytes& bytes, const char* name, const char* negative, const char* positive, const char* altNegative,
                   const char* altPositive, float gravity, float dead, float sensitivity, bool snap, bool invert, int type, int axis, int joyNum)
    {
        // The two empty strings are the descriptive names. Negative keys come before positive
        // ones, as in InputAxis::Transfer, so the parameters follow that order as well.
        bytes.String(name).String("").String("").String(negative).String(positive).String(altNegative).String(altPositive);
        bytes.Float(gravity).Float(dead).Float(sensitivity).Bool(snap).Bool(invert).Align();
        bytes.Int(type).Int(axis).Int(joyNum);
    }
}

TEST_F(InputManagerTest, KeyNamesCoverTheWholeTable)
{
    // Mostly the first and last entries of each block of names, where a wrong offset or length
    // would show.
    const std::pair<const char*, int> names[] = {
        { "backspace", 8 }, { "space", 32 }, { "!", 33 }, { "\"", 34 }, { "&", 38 }, { "0", 48 }, { "@", 64 }, { "\\", 92 }, { "`", 96 }, { "a", 97 }, { "z", 122 }, { "delete", 127 }, { "world 0", 160 }, { "world 95", 255 }, { "[0]", 256 }, { "[.]", 266 }, { "equals", 272 }, { "up", 273 }, { "page down", 281 }, { "f1", 282 }, { "f15", 296 }, { "numlock", 300 }, { "undo", 322 }, { "mouse 0", 323 }, { "mouse 6", 329 }, { "joystick button 0", 330 }, { "joystick button 19", 349 }, { "joystick 1 button 0", 350 }, { "joystick 11 button 19", 569 }
    };
    for (const auto& name : names)
    {
        EXPECT_EQ(name.second, StringToKeyCode(name.first)) << name.first;
        EXPECT_EQ(name.first, KeyCodeToString(name.second)) << name.second;
    }
    // Codes from the gaps between the blocks, plus one on either side of the valid range.
    for (int unnamed : { 0, 7, 37, 65, 90, 123, 159, 297, 299, 570, -1 })
        EXPECT_EQ("", KeyCodeToString(unnamed)) << unnamed;
    EXPECT_EQ(0, StringToKeyCode("Space"));
    EXPECT_EQ(0, StringToKeyCode(""));
}

TEST_F(InputManagerTest, ANewManagerHasTheFifteenDefaultAxes)
{
    InputManager* input = Create<InputManager>();
    const InputManager::Axes& axes = input->GetAxes();
    // An assertion that stops the test, because the indices below need all fifteen entries.
    ASSERT_EQ(15u, axes.size());
    const char* names[] = { "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                            "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump" };
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(names[i], axes[i].m_Name) << i;
    // Index 0 is the keyboard "Horizontal", 6 "Mouse X", 8 the scroll wheel, 10 the joystick
    // "Vertical" and 14 the joystick "Jump".
    EXPECT_EQ(StringToKeyCode("right"), axes[0].positiveButton);
    EXPECT_EQ(StringToKeyCode("a"), axes[0].altNegativeButton);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(0.0f, axes[6].dead);
    EXPECT_EQ(2, axes[8].axis);
    EXPECT_EQ(2, axes[10].type);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_FLOAT_EQ(0.19f, axes[10].dead);
    EXPECT_EQ(StringToKeyCode("joystick button 3"), axes[14].positiveButton);
}

TEST_F(InputManagerTest, StoredAxesReplaceTheDefaultsAndKeysTravelAsNames)
{
    StoredBytes stored;
    stored.Int(2);
    // The alternative positive key carries a name that is not in the table, to follow what becomes
    // of it on reading and on writing back.
    StoreAxis(stored, "Throttle", "s", "w", "", "unknown key", 2.5f, 0.01f, 4.0f, true, false, 0, 0, 0);
    // Type 7 is none of the handled types, yet it must survive loading and saving unchanged.
    StoreAxis(stored, "Odd", "", "", "", "", 0.0f, 0.001f, 0.1f, false, true, 7, 1, 3);
    InputManager* input = Create<InputManager>();
    ReadObjectFromBuffer(*input, stored.Array());

    // Two, not seventeen: the stored list takes the place of the fifteen defaults made by the
    // constructor.
    ASSERT_EQ(2u, input->GetAxes().size());
    const InputAxis& throttle = input->GetAxes()[0];
    EXPECT_EQ("Throttle", throttle.m_Name);
    EXPECT_EQ(StringToKeyCode("s"), throttle.negativeButton);
    EXPECT_EQ(StringToKeyCode("w"), throttle.positiveButton);
    EXPECT_EQ(0, throttle.altPositiveButton);
    EXPECT_FLOAT_EQ(2.5f, throttle.gravity);
    EXPECT_FLOAT_EQ(4.0f, throttle.sensitivity);
    EXPECT_TRUE(throttle.snap);
    const InputAxis& odd = input->GetAxes()[1];
    EXPECT_EQ(7, odd.type);
    EXPECT_EQ(1, odd.axis);
    EXPECT_EQ(3, odd.joyNum);
    EXPECT_TRUE(odd.invert);

    StoredBytes expected;
    expected.Int(2);
    // Differs from the stored input in one field: the unknown key was read as code 0, which is
    // written as an empty string.
    StoreAxis(expected, "Throttle", "s", "w", "", "", 2.5f, 0.01f, 4.0f, true, false, 0, 0, 0);
    StoreAxis(expected, "Odd", "", "", "", "", 0.0f, 0.001f, 0.1f, false, true, 7, 1, 3);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*input, written);
    EXPECT_TRUE(expected.Equals(written)) << "an unknown name is written back as no key";
}

TEST_F(InputManagerTest, ResetRestoresTheDefaultAxes)
{
    InputManager* input = Create<InputManager>();
    input->GetAxes().clear();
    input->Reset();
    EXPECT_EQ(15u, input->GetAxes().size());

    // The tree describes the stored form, not the memory layout, so a key button appears as a
    // string although InputAxis holds it as an integer.
    TypeTree tree;
    GenerateTypeTree(*input, tree);
    const TypeTree* axis = FindTypeTreeByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(nullptr, axis);
    EXPECT_EQ("InputAxis", axis->m_Type);
    EXPECT_EQ(3, axis->m_Version);
    EXPECT_EQ("string", FindTypeTreeByPath(tree, "m_Axes.Array.data.negativeButton")->m_Type);
}

// Two codes with the same name would fail here, since the map can lead back to only one of them.
TEST_F(InputManagerTest, EveryNamedCodeRoundTripsThroughItsName)
{
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; code++)
    {
        const core::string name = KeyCodeToString(code);
        if (name.empty())
            continue;
        named++;
        EXPECT_EQ(code, StringToKeyCode(name)) << name;
    }
    // The gaps are 0 to 7, 10 to 11, 14 to 18, 20 to 26, 28 to 31, 37, 65 to 90, 123 to 126, 128
    // to 159 and 297 to 299: 8 + 2 + 5 + 7 + 4 + 1 + 26 + 4 + 32 + 3 = 92.
    EXPECT_EQ(570 - 92, named) << "the codes without a name are the listed gaps";
}

namespace
{
    // An input manager in its slot and a time manager whose frame delta the test sets.
    class InputFrameTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            m_Time = Create<TimeManager>();
            // UpdateAxes asks the global time manager for its delta; without this the test could
            // not control the length of a frame.
            SetTimeManager(m_Time);
            m_Input = Create<InputManager>();
        }

        // One frame of dt seconds: the axes update, then the frame ends.
        void Frame(float dt)
        {
            // Moving the clock forward by dt is what makes dt the delta time that UpdateAxes
            // reads. It has to happen before the update.
            m_Time->SetCurTime(m_Time->GetCurTime() + dt);
            m_Input->UpdateAxes();
            m_Input->EndFrame();
        }

        const InputAxis& Axis(int index) { return m_Input->GetAxes()[index]; }

        TimeManager* m_Time = nullptr;
        InputManager* m_Input = nullptr;
    };

    // Compares all three queries with the same value, so passing false asks that the key be
    // neither held nor on an edge, not merely that one of the three fails.
    bool HeldAndEdges(InputManager& input, int code, bool expected)
    {
        return input.GetKey(code) == expected && input.GetKeyDown(code) == expected && input.GetKeyUp(code) == expected;
    }

    // The arrow keys bound to the first default axis, "Horizontal".
    const int kRight = 275;
    const int kLeft = 276;
}

TEST_F(InputFrameTest, APressAndReleaseWithinOneFrameCountsForThatFrameOnly)
{
    const int space = StringToKeyCode("space");
    m_Input->SetKeyState(space, 1);
    // The key is already up again when the queries run; they are true only because of the edges
    // kept for this frame.
    m_Input->SetKeyState(space, 0);
    EXPECT_TRUE(HeldAndEdges(*m_Input, space, true));
    EXPECT_TRUE(m_Input->GetButton("Jump"));
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    EXPECT_TRUE(m_Input->GetButtonUp("Jump"));
    EXPECT_TRUE(m_Input->GetAnyKey());
    EXPECT_TRUE(m_Input->GetAnyKeyThisFrame());
    // "Jump" has sensitivity 1000, so 0.0005 seconds give 0.5. The value can still be read after
    // the frame, while the edges have been cleared.
    Frame(0.0005f);
    EXPECT_NEAR(0.5f, m_Input->GetAxis("Jump"), 1e-4f) << "one frame's sensitivity";
    EXPECT_TRUE(HeldAndEdges(*m_Input, space, false));
    EXPECT_FALSE(m_Input->GetAnyKey());

    m_Input->SetKeyState(space, 1);
    // Ends the frame without updating the axes; only the clearing of the edges matters here.
    m_Input->EndFrame();
    m_Input->SetKeyState(space, 1);
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_FALSE(m_Input->GetKeyDown(space)) << "a repeated press makes no second edge";
    EXPECT_TRUE(m_Input->GetAnyKey());
    EXPECT_FALSE(m_Input->GetAnyKeyThisFrame());
}

TEST_F(InputFrameTest, KeyAxesMoveSnapAndFallBackByGravity)
{
    // The axis has sensitivity 3, gravity 3 and snap: 0.02 * 3 = 0.06 in the first frame.
    m_Input->SetKeyState(kRight, 1);
    Frame(0.02f);
    EXPECT_NEAR(0.06f, m_Input->GetAxis("Horizontal"), 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, m_Input->GetAxisRaw("Horizontal"));

    m_Input->SetKeyState(kRight, 0);
    m_Input->SetKeyState(kLeft, 1);
    // The value was 0.06 when the direction changed, so snap spends this frame on going to 0. The
    // raw value turns to -1 at once, and the ramp to -0.06 follows a frame later.
    Frame(0.02f);
    EXPECT_FLOAT_EQ(0.0f, Axis(0).value) << "snap";
    EXPECT_FLOAT_EQ(-1.0f, m_Input->GetAxisRaw("Horizontal"));
    Frame(0.02f);
    EXPECT_NEAR(-0.06f, m_Input->GetAxis("Horizontal"), 1e-6f);

    m_Input->SetKeyState(kRight, 1);
    Frame(0.02f);
    EXPECT_NEAR(-0.06f, Axis(0).value, 1e-6f) << "both held: the value stays";
    EXPECT_FLOAT_EQ(0.0f, Axis(0).rawValue);

    m_Input->SetKeyState(kRight, 0);
    m_Input->SetKeyState(kLeft, 0);
    // Set by hand to follow gravity alone: each frame takes off 0.1 * 3 = 0.3, so 0.5 becomes 0.2
    // and then 0.
    m_Input->GetAxes()[0].value = 0.5f;
    Frame(0.1f);
    EXPECT_NEAR(0.2f, Axis(0).value, 1e-6f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(0.0f, Axis(0).value) << "never past 0";

    m_Input->SetKeyState(kRight, 1);
    // Steps of 0.3 reach the limit in the fourth frame; the remaining ones show that the value
    // stays at 1.
    for (int i = 0; i < 10; i++)
        Frame(0.1f);
    EXPECT_FLOAT_EQ(1.0f, Axis(0).value);
}

TEST_F(InputFrameTest, JoysticksFoldIntoRowZeroAndPassTheDeadZone)
{
    // Axis 0 has a clear winner in joystick 2, larger in magnitude but negative. Axis 1 is a tie
    // with opposite signs, so the sign shows which joystick was kept.
    m_Input->SetJoystickPosition(1, 0, 0.3f);
    m_Input->SetJoystickPosition(2, 0, -0.8f);
    m_Input->SetJoystickPosition(1, 1, 0.5f);
    m_Input->SetJoystickPosition(2, 1, -0.5f);
    Frame(0.02f);
    EXPECT_FLOAT_EQ(-0.8f, m_Input->GetJoystickPosition(0, 0));
    EXPECT_FLOAT_EQ(0.5f, m_Input->GetJoystickPosition(0, 1)) << "a tie keeps the earlier joystick";

    // The fold is 0.5 and the dead zone 0.19, which gives 0.31 / 0.81 or about 0.383 before the
    // inversion. The raw value skips the dead zone but is inverted too.
    EXPECT_NEAR(-(0.5f - 0.19f) / 0.81f, Axis(10).value, 1e-6f) << "the default joystick Vertical is inverted";
    EXPECT_FLOAT_EQ(-0.5f, Axis(10).rawValue);
    EXPECT_NEAR(-(0.8f - 0.19f) / 0.81f, Axis(9).value, 1e-6f);

    struct Case
    {
        float position, expected;
    };
    // Inside the dead zone on both sides, past the limit on both sides, and exactly on the edge of
    // the zone, where the rescaling itself gives 0.
    const Case cases[] = { { 0.1f, 0.0f }, { -0.1f, 0.0f }, { 1.5f, 1.0f }, { -1.5f, -1.0f }, { 0.19f, 0.0f } };
    for (const Case& c : cases)
    {
        m_Input->SetJoystickPosition(1, 0, c.position);
        // Joystick positions outlast a frame, so the -0.8 from above would otherwise win the fold
        // in most of these cases.
        m_Input->SetJoystickPosition(2, 0, 0.0f);
        Frame(0.02f);
        EXPECT_NEAR(c.expected, Axis(9).value, 1e-6f) << c.position;
    }

    // Joystick 12 and axis 20 are each one past the end; such writes must be dropped and such
    // reads give 0.
    m_Input->SetJoystickPosition(12, 0, 1.0f);
    m_Input->SetJoystickPosition(0, 20, 1.0f);
    m_Input->SetJoystickPosition(-1, 0, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetJoystickPosition(12, 0));
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetJoystickPosition(0, -1));
}

TEST_F(InputFrameTest, NameQueriesTakeTheLargestOfAllAxesOfThatName)
{
    // The key axis at 0.4 (no gravity to pull it) and the joystick axis at -0.6 (no dead zone).
    m_Input->GetAxes()[0].value = 0.4f;
    // With gravity 0 the released key axis keeps the 0.4 set by hand when the frame is updated.
    m_Input->GetAxes()[0].gravity = 0.0f;
    m_Input->GetAxes()[9].dead = 0.0f;
    m_Input->SetJoystickPosition(1, 0, -0.6f);
    Frame(0.02f);
    EXPECT_FLOAT_EQ(-0.6f, m_Input->GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetAxis("No Such Axis"));

    // The mouse axes have sensitivity 0.1, so the three components become 0.5, -0.2 and 0.1
    // whatever the length of the frame.
    m_Input->SetMouseDelta(Vector3f(5.0f, -2.0f, 1.0f));
    Frame(0.02f);
    EXPECT_FLOAT_EQ(0.5f, m_Input->GetAxisRaw("Mouse X")) << "the scaled value, not the raw delta";
    EXPECT_FLOAT_EQ(-0.2f, m_Input->GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(0.1f, m_Input->GetAxis("Mouse ScrollWheel"));
    // The frame before cleared the mouse delta, and a mouse axis takes its value afresh on each
    // update, so it drops straight to 0.
    Frame(0.02f);
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetAxis("Mouse X")) << "the movement is gone after the frame";
}

TEST_F(InputFrameTest, ButtonsLookAtEveryAxisButEdgesOnlyAtKeyAxes)
{
    const int g = StringToKeyCode("g");
    // Axis 9 is the joystick "Horizontal", and no default axis uses "g". The key can therefore
    // reach the queries only through an axis of type 2.
    m_Input->GetAxes()[9].positiveButton = g;
    m_Input->SetKeyState(g, 1);
    EXPECT_TRUE(m_Input->GetButton("Horizontal"));
    EXPECT_FALSE(m_Input->GetButtonDown("Horizontal"));
    m_Input->SetKeyState(g, 0);
    EXPECT_FALSE(m_Input->GetButtonUp("Horizontal"));

    m_Input->SetKeyState(kMouseButtonKeyCode + 1, 1);
    EXPECT_TRUE(m_Input->GetMouseButton(1));
    EXPECT_TRUE(m_Input->GetMouseButtonDown(1));
    // "mouse 1" is the alternative positive key of "Fire2".
    EXPECT_TRUE(m_Input->GetButton("Fire2"));
    // Both numbers still map to key codes, 322 and 330, so the result is false because those keys
    // are up, not because the numbers are refused.
    for (int button : { -1, 7 })
        EXPECT_FALSE(m_Input->GetMouseButton(button)) << button;
    m_Input->SetKeyState(kKeyCodeCount, 1);
    m_Input->SetKeyState(-1, 1);
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeCount));
    EXPECT_FALSE(m_Input->GetKey(-1));
}

TEST_F(InputFrameTest, ResetClearsAxesKeysAndJoysticksButKeepsThePosition)
{
    m_Input->SetKeyState(kRight, 1);
    m_Input->SetJoystickPosition(3, 2, 0.7f);
    m_Input->SetMousePosition(Vector2f(10.0f, 20.0f));
    m_Input->SetMouseDelta(Vector3f(1.0f, 1.0f, 1.0f));
    Frame(0.02f);
    // An extra axis of an unhandled type: its value must pass through a frame untouched but still
    // be zeroed by the reset.
    m_Input->GetAxes().push_back(InputAxis());
    m_Input->GetAxes().back().type = 7;
    m_Input->GetAxes().back().value = 0.25f;
    Frame(0.02f);
    EXPECT_FLOAT_EQ(0.25f, m_Input->GetAxes().back().value) << "an unknown type is left alone";

    // Reaches ResetInputAxes through the call that is public for every object, and so covers both.
    m_Input->CheckConsistency();
    for (const InputAxis& axis : m_Input->GetAxes())
    {
        EXPECT_FLOAT_EQ(0.0f, axis.value) << axis.m_Name;
        EXPECT_FLOAT_EQ(0.0f, axis.rawValue) << axis.m_Name;
    }
    EXPECT_FALSE(m_Input->GetAnyKey());
    EXPECT_FALSE(m_Input->GetKeyDown(kRight));
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetJoystickPosition(3, 2));
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetMouseDelta().x);
    // The mouse position is the one value set above that the reset leaves in place.
    EXPECT_FLOAT_EQ(10.0f, m_Input->GetMousePosition().x);
}

TEST_F(InputFrameTest, TheEndOfFrameKeepsHeldKeysAndEmptiesTheTypedText)
{
    m_Input->SetKeyState(kRight, 1);
    m_Input->SetInputString("ab");
    // Positions are states, not events: a joystick that sends no new report keeps its last
    // position in the next frame.
    m_Input->SetJoystickPosition(1, 0, 0.5f);
    m_Input->EndFrame();
    EXPECT_TRUE(m_Input->GetKey(kRight));
    EXPECT_FALSE(m_Input->GetKeyDown(kRight));
    EXPECT_EQ("", m_Input->GetInputString());
    EXPECT_FLOAT_EQ(0.5f, m_Input->GetJoystickPosition(1, 0));
}

TEST_F(InputFrameTest, EatingKeyPressesFollowsTheFlagOrAModalWindow)
{
    EXPECT_TRUE(m_Input->GetEatKeyPressOnTextFieldFocus());
    // A set flag answers true before the hook is asked, so it must be cleared for the window to
    // matter.
    m_Input->SetEatKeyPressOnTextFieldFocus(false);
    EXPECT_FALSE(m_Input->GetEatKeyPressOnTextFieldFocus());
    GetGUIManagerHooks().hasModalWindow = [] { return true; };
    EXPECT_TRUE(m_Input->GetEatKeyPressOnTextFieldFocus());
    // The hooks are shared by the whole process; left in place, this one would reach the tests
    // that run later.
    GetGUIManagerHooks().hasModalWindow = nullptr;
}
