// The player's input state (global manager slot 1): keys held, pressed and released this
// frame, mouse and joysticks, the text typed this frame, and the configured virtual axes that
// turn them into smoothed values, with the key-name table through which axes store their keys.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/DynamicBitset.h"
#include "Runtime/Objects/GameManager.h"

enum
{
    kKeyCodeCount = 570,
    kMouseButtonKeyCode = 323, // mouse 0; "mouse 0" to "mouse 6" are 323 to 329
    kJoystickRowCount = 12,    // row 0 is the fold of joysticks 1 to 11
    kJoystickAxisCount = 20
};

class InputManager;

// The code of that exact name; 0 for an unknown or empty name.
int StringToKeyCode(const core::string& name);
// "" for a code without a name.
core::string KeyCodeToString(int keyCode);

struct InputAxis
{
    InputAxis();
    InputAxis(const char* name, int type_, const char* positive, const char* negative, const char* altPositive,
              const char* altNegative, int axis_, float gravity_, float dead_, float sensitivity_, bool snap_, bool invert_);
    virtual ~InputAxis() {}
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // One frame of dt seconds; a type other than 0, 1 and 2 leaves the axis as it is.
    virtual void Update(const InputManager& input, float dt);
    // Key axes drift back towards 0 by dt * gravity, never past it.
    void ApplyGravity(float dt);

    core::string m_Name;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton;
    int32_t negativeButton;
    int32_t altPositiveButton;
    int32_t altNegativeButton;
    int32_t joyNum;
    int32_t type; // 0 keys or mouse buttons, 1 mouse movement, 2 joystick axis
    float value;  // run time only
    float rawValue;
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;

    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class InputManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    using Axes = std::vector<InputAxis, stl_allocator<InputAxis, kMemInput>>;

    InputManager(MemoryLabel label, CreationMode mode);

    // Back to the default axes.
    void Reset() override;
    void AddDefaultAxes();

    // Clears the axes and all key and joystick state.
    void CheckConsistency() override;

    const Axes& GetAxes() const { return m_Axes; }
    Axes& GetAxes() { return m_Axes; }

    // State 1 is a press, anything else a release; codes outside 0 to 569 are ignored.
    void SetKeyState(int code, int state);
    // Out of range: ignored on write, 0 on read.
    void SetJoystickPosition(int joystick, int axis, float value);
    float GetJoystickPosition(int joystick, int axis) const;

    // Folds the joysticks into row 0, then updates every axis with the active delta time.
    void UpdateAxes();
    // Forgets this frame's edges, mouse movement and typed text.
    void EndFrame();
    // Zeroes the axes, the three key sets, the joysticks and the mouse movement.
    void ResetInputAxes();

    // The largest value in magnitude among the axes of that name; 0 when none has it.
    float GetAxis(const core::string& name) const;
    // The same over the raw values of key axes and the values of the others.
    float GetAxisRaw(const core::string& name) const;
    bool GetButton(const core::string& name) const;
    bool GetButtonDown(const core::string& name) const;
    bool GetButtonUp(const core::string& name) const;
    bool GetAnyKey() const;
    bool GetAnyKeyThisFrame() const;
    // Held or pressed this frame; pressed this frame; released this frame. Inline: behaviour code
    // asks for keys every frame.
    bool GetKey(int code) const { return IsKeyDown(code); }
    bool GetKeyDown(int code) const { return TestKey(m_KeysDownThisFrame, code); }
    bool GetKeyUp(int code) const { return TestKey(m_KeysUpThisFrame, code); }
    // The key code 323 + button, whatever key it names; false where that is no key code.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const core::string& GetInputString() const { return m_InputString; }
    void SetInputString(const core::string& text) { m_InputString = text; }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const core::string& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    // The stored flag, or while it is clear whether the GUI has a modal window.
    bool GetEatKeyPressOnTextFieldFocus() const;
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    int GetIMECompositionMode() const { return m_ImeCompositionMode; }
    void SetIMECompositionMode(int mode) { m_ImeCompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_ImeIsSelected; }
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    // Builds the key-name tables; the cleanup frees them.
    static void InitializeClass();
    static void CleanupClass();

private:
    bool IsKeyDown(int code) const { return TestKey(m_KeysHeld, code) || TestKey(m_KeysDownThisFrame, code); }
    static bool TestKey(const DynamicBitset& keys, int code)
    {
        return code >= 0 && code < kKeyCodeCount && keys.TestBitChecked((uint32_t)code);
    }

    Axes m_Axes;
    DynamicBitset m_KeysHeld;
    DynamicBitset m_KeysDownThisFrame;
    DynamicBitset m_KeysUpThisFrame;
    Vector3f m_MouseDelta;
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount];
    core::string m_InputString;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int m_ImeCompositionMode;
    bool m_ImeIsSelected;
    bool m_QuitRequested;
    bool m_SimulateMouseWithTouches;
};

// Slot 1.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();
