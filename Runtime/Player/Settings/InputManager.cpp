// InputManager, in this order: InputAxis (gravity, per-frame update, serialization); key and
// joystick state; the per-frame axis update; the axis, button, key and mouse queries; default
// axes, class set-up and serialization.
#include "Runtime/Player/Settings/InputManager.h"
#include <cmath>
#include <cstring>
#include <map>
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(InputManager)
DUROZ_IMPLEMENT_SERIALIZE(InputManager)

namespace
{
    // Both directions of the key naming: the array is indexed by key code, with an empty string
    // for a code without a name, and the map leads from a name back to its code.
    struct KeyNameTable
    {
        core::string names[kKeyCodeCount];
        std::map<core::string, int, std::less<core::string>, stl_allocator<std::pair<const core::string, int>, kMemInput>> codes;
    };

    // Null until the first BuildKeyNameTables and again after FreeKeyNameTables. There is no lock
    // around it, in keeping with the main-thread rule of the header.
    KeyNameTable* gKeyNames = nullptr;

    // The position in the list decides the code: entry 0 becomes 300 and entry 22 becomes 322, so
    // "left ctrl" at position 6 is 306. Inserting a name in the middle would shift the codes of
    // all later ones.
    const char* const kControlNames[] = {
        "numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl", "right alt",
        "left alt", "right cmd", "left cmd", "left super", "right super", "alt gr", "compose", "help",
        "print screen", "sys req", "break", "menu", "power", "euro", "undo"
    };
    // Codes 266 to 272, directly after the keypad digits "[0]" to "[9]" at 256 to 265.
    const char* const kKeypadNames[] = { "[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals" };
    // Codes 273 to 281, so "right" is 275 and "left" is 276.
    const char* const kNavigationNames[] = { "up", "down", "right", "left", "insert", "home", "end", "page up", "page down" };

    // Does nothing when the tables exist, which lets both lookup functions call it first and work
    // even before InitializeClass has run.
    void BuildKeyNameTables()
    {
        if (gKeyNames != nullptr)
            return;
        gKeyNames = DUROZ_NEW(KeyNameTable, kMemInput)();
        core::string* names = gKeyNames->names;
        names[8] = "backspace";
        names[9] = "tab";
        names[12] = "clear";
        names[13] = "return";
        names[19] = "pause";
        names[27] = "escape";
        names[32] = "space";
        // Printable keys are named by their own character.
        for (int code = 33; code <= 64; code++)
        {
            // Code 37 stays without a name, so "%" is not a key name.
            if (code != 37)
                names[code] = core::string(1, (char)code);
        }
        // Starts at 91 because 65 to 90, the capital letters, have no names: "a" gives 97 while
        // "A" is unknown.
        for (int code = 91; code <= 122; code++)
            names[code] = core::string(1, (char)code);
        names[127] = "delete";
        for (int n = 0; n <= 95; n++)
            names[160 + n] = Format("world %d", n);
        for (int n = 0; n <= 9; n++)
            names[256 + n] = Format("[%d]", n);
        for (int i = 0; i < 7; i++)
            names[266 + i] = kKeypadNames[i];
        for (int i = 0; i < 9; i++)
            names[273 + i] = kNavigationNames[i];
        for (int n = 1; n <= 15; n++)
            names[281 + n] = Format("f%d", n);
        for (int i = 0; i < 23; i++)
            names[300 + i] = kControlNames[i];
        for (int n = 0; n <= 6; n++)
            names[323 + n] = Format("mouse %d", n);
        for (int button = 0; button < 20; button++)
            names[330 + button] = Format("joystick button %d", button);
        // Each joystick has a block of 20 codes after the block for any joystick at 330. Joystick
        // 11, button 19 lands on 330 + 220 + 19 = 569, the last valid code.
        for (int joystick = 1; joystick <= 11; joystick++)
        {
            for (int button = 0; button < 20; button++)
                names[330 + 20 * joystick + button] = Format("joystick %d button %d", joystick, button);
        }
        // Runs after all names are set, so that the map agrees with the array. Empty names are
        // left out, and insert keeps the existing entry on a duplicate, so the lowest code would
        // win.
        for (int code = 0; code < kKeyCodeCount; code++)
        {
            if (!names[code].empty())
                gKeyNames->codes.insert(std::make_pair(names[code], code));
        }
    }

    void FreeKeyNameTables()
    {
        DUROZ_DELETE(gKeyNames, kMemInput);
        // Back to null, so that a later lookup builds the tables again instead of using freed
        // memory.
        gKeyNames = nullptr;
    }

    // Stored as key names; an unknown name reads as no key.
    template<class TransferFunction>
    void TransferKey(TransferFunction& transfer, int32_t& code, const char* name)
    {
        // The text is filled from the code only when writing, and the code is set from the text
        // only when reading; any other kind of transfer passes an empty string and leaves the code
        // alone.
        core::string text;
        if (transfer.IsWriting())
            text = KeyCodeToString(code);
        transfer.Transfer(text, name, 0x800);
        if (transfer.IsReading())
            code = StringToKeyCode(text);
    }
}

// The comparison is exact and respects case. Code 0 means no key and has no name itself, so an
// unset button is stored as an empty string and reads back as 0.
int StringToKeyCode(const core::string& name)
{
    BuildKeyNameTables();
    if (name.empty())
        return 0;
    auto found = gKeyNames->codes.find(name);
    return found != gKeyNames->codes.end() ? found->second : 0;
}

core::string KeyCodeToString(int keyCode)
{
    BuildKeyNameTables();
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return core::string();
    return gKeyNames->names[keyCode];
}

// The default axis is a key axis without keys. With gravity 0 its value does not fall back after a
// release.
InputAxis::InputAxis()
    : positiveButton(0)
    , negativeButton(0)
    , altPositiveButton(0)
    , altNegativeButton(0)
    , joyNum(0)
    , type(0)
    , value(0.0f)
    , rawValue(0.0f)
    , axis(0)
    , gravity(0.0f)
    , dead(0.001f)
    , sensitivity(0.1f)
    , snap(false)
    , invert(false)
{
}

// Takes key names instead of codes; a misspelt name silently becomes 0. joyNum keeps the 0 of the
// default constructor, so a joystick axis made here reads the fold of all joysticks.
InputAxis::InputAxis(const char* name, int type_, const char* positive, const char* negative, const char* altPositive,
                     const char* altNegative, int axis_, float gravity_, float dead_, float sensitivity_, bool snap_, bool invert_)
    : InputAxis()
{
    m_Name = name;
    type = type_;
    positiveButton = StringToKeyCode(positive);
    negativeButton = StringToKeyCode(negative);
    altPositiveButton = StringToKeyCode(altPositive);
    altNegativeButton = StringToKeyCode(altNegative);
    axis = axis_;
    gravity = gravity_;
    dead = dead_;
    sensitivity = sensitivity_;
    snap = snap_;
    invert = invert_;
}

// Stopping at 0 matters because the step can be larger than what is left: with gravity 3 and dt
// 0.1 a value of 0.5 goes to 0.2, and the next step of 0.3 ends at 0 instead of -0.1.
void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    const float step = dt * gravity;
    if (value > 0.0f)
    {
        value -= step;
        if (value < 0.0f)
            value = 0.0f;
    }
    else if (value < 0.0f)
    {
        value += step;
        if (value > 0.0f)
            value = 0.0f;
    }
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The value stays inverted between frames.
    if (invert)
        value = -value;
    // From here to the end of the switch the value is in its uninverted direction, so that the
    // positive key pushes it up and the limits and snapping need no inverted variant.
    switch (type)
    {
        case 2:
        {
            const float position = input.GetJoystickPosition(joyNum, axis);
            rawValue = position;
            // Sensitivity comes before the dead zone, so dead is measured on the scaled position.
            // What lies outside the zone is stretched to start at 0: with sensitivity 1 and dead
            // 0.19, a position of 0.5 gives 0.31 / 0.81, about 0.383, and there is no jump at the
            // edge. Positions past 1 are cut off first.
            float v = sensitivity * position;
            if (v > 1.0f)
                v = 1.0f;
            else if (v < -1.0f)
                v = -1.0f;
            else if (-dead < v && v < dead)
                v = 0.0f;
            else if (v > 0.0f)
                v = (v - dead) / (1.0f - dead);
            else
                v = -((-v - dead) / (1.0f - dead));
            value = v;
            break;
        }
        case 1:
        {
            // Any axis number other than 0 and 1 reads z. The delta is already the movement of the
            // frame, so dt plays no part, and the result is not limited to -1 to 1: a delta of 5
            // with sensitivity 0.1 gives 0.5.
            const Vector3f& delta = input.GetMouseDelta();
            const float d = axis == 0 ? delta.x : axis == 1 ? delta.y
                                                            : delta.z;
            rawValue = d;
            value = d * sensitivity;
            break;
        }
        case 0:
        {
            // A tap shorter than a frame still counts: pressed this frame counts as down.
            const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
            const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
            rawValue = 0.0f;
            // Opposite keys cancel: the value stays where it is and gravity does not act. The
            // break leaves only the switch; a return would skip the inversion at the end and leave
            // the value with the wrong sign.
            if (positive && negative)
                break;
            if (positive)
            {
                // Snapping spends the frame of the reversal on reaching 0; the move to the other
                // side begins with the next frame.
                if (snap && value < 0.0f)
                    value = 0.0f;
                else
                {
                    // Without snap a reversal is helped by gravity while the value is still on the
                    // wrong side after the first step. With dt 0.1, sensitivity 3 and gravity 3, a
                    // value of -0.5 goes to -0.2 and then to 0.1.
                    value += dt * sensitivity;
                    if (value < 0.0f)
                        value += dt * gravity;
                }
                value = std::min(value, 1.0f);
                rawValue = 1.0f;
            }
            else if (negative)
            {
                // Mirrors the positive branch, with the lower limit of -1.
                if (snap && value > 0.0f)
                    value = 0.0f;
                else
                {
                    value -= dt * sensitivity;
                    if (value > 0.0f)
                        value -= dt * gravity;
                }
                value = std::max(value, -1.0f);
                rawValue = -1.0f;
            }
            else
                ApplyGravity(dt);
            break;
        }
        default:
            break;
    }
    // Puts the value back into the direction callers see, undoing the flip at the start, and turns
    // the raw value the same way.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    // The order of the transfers below is the stored layout, with each negative button before its
    // positive one, unlike the constructor's arguments. The current value and raw value are left
    // out, as they belong to run time.
    transfer.SetVersion(3);
    TRANSFER(m_Name);
    TRANSFER(descriptiveName);
    TRANSFER(descriptiveNegativeName);
    TransferKey(transfer, negativeButton, "negativeButton");
    TransferKey(transfer, positiveButton, "positiveButton");
    TransferKey(transfer, altNegativeButton, "altNegativeButton");
    TransferKey(transfer, altPositiveButton, "altPositiveButton");
    TRANSFER(gravity);
    TRANSFER(dead);
    TRANSFER_WITH_META(sensitivity, 0x800);
    TRANSFER(snap);
    TRANSFER(invert);
    // The two flags take a byte each; the padding brings the following integers back to an aligned
    // offset.
    transfer.Align();
    TRANSFER_WITH_META(type, 0x800);
    TRANSFER(axis);
    TRANSFER(joyNum);
}

InputManager::InputManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_MouseDelta(0.0f, 0.0f, 0.0f)
    , m_TextFieldInput(false)
    , m_EatKeyPressOnTextFieldFocus(true)
    , m_ImeCompositionMode(0)
    , m_ImeIsSelected(false)
    , m_QuitRequested(false)
    , m_SimulateMouseWithTouches(true)
{
    // Appends to a still empty list, so a new manager starts with fifteen axes before anything is
    // loaded.
    AddDefaultAxes();
    // SetKeyState ignores all keys until the held set has exactly this size.
    m_KeysHeld.Resize(kKeyCodeCount);
    m_KeysDownThisFrame.Resize(kKeyCodeCount);
    m_KeysUpThisFrame.Resize(kKeyCodeCount);
    memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

// Turns a stream of reports into a held state and two sets of edges. The edges pile up until
// EndFrame, so a press and release within one frame leave the key up but with both edges set.
void InputManager::SetKeyState(int code, int state)
{
    // The bit operations below rely on these tests for a valid index and a set of the full size.
    if (code < 0 || code >= kKeyCodeCount || m_KeysHeld.GetBitCount() != kKeyCodeCount)
        return;
    const uint32_t bit = (uint32_t)code;
    // Read before the held bit changes, because an edge is a change of state: a repeated press
    // adds no down edge, and the release of a key that is not held adds no up edge.
    const bool held = m_KeysHeld.TestBit(bit);
    if (state == 1)
    {
        if (!held)
            m_KeysDownThisFrame.SetBit(bit, true);
    }
    else if (held)
        m_KeysUpThisFrame.SetBit(bit, true);
    m_KeysHeld.SetBit(bit, state == 1);
}

// Row 0 can be written too, but the next UpdateAxes replaces it with the fold.
void InputManager::SetJoystickPosition(int joystick, int axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[joystick][axis] = value;
}

float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    // The joystick and axis numbers of an InputAxis come from stored data, so a range check is
    // needed here and not just on write.
    if (joystick < 0 || joystick >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[joystick][axis];
}

// Call it once per frame, before EndFrame. The fold must precede the axis updates, since an axis
// with joyNum 0 reads row 0.
void InputManager::UpdateAxes()
{
    // Row 0 is cleared first, or a large value from the last frame would stay in the comparison.
    // With joystick 1 at 0.3 and joystick 2 at -0.8 the fold is -0.8, sign included.
    float* folded = m_JoystickAxes[0];
    for (int a = 0; a < kJoystickAxisCount; a++)
        folded[a] = 0.0f;
    // Ties keep the earlier joystick.
    for (int row = 1; row < kJoystickRowCount; row++)
    {
        for (int a = 0; a < kJoystickAxisCount; a++)
        {
            if (std::fabs(m_JoystickAxes[row][a]) > std::fabs(folded[a]))
                folded[a] = m_JoystickAxes[row][a];
        }
    }
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager dt is 0: key axes do not ramp, while mouse and joystick axes still
    // follow their input, as they do not use dt.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

namespace
{
    bool AnyBit(const DynamicBitset& bits)
    {
        for (uint32_t i = 0; i < bits.GetWordCount(); i++)
        {
            if (bits.GetWords()[i] != 0)
                return true;
        }
        return false;
    }
}

// Belongs after UpdateAxes and the frame's queries; run earlier, it would lose a key tapped within
// the frame. Held keys, joystick positions, the mouse position and the composition string carry
// over into the next frame.
void InputManager::EndFrame()
{
    m_KeysDownThisFrame.ClearAll();
    m_KeysUpThisFrame.ClearAll();
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
    m_InputString.clear();
}

// Keeps the set-up of the axes, the mouse position and the typed text. Keys are dropped without an
// up edge: a later release finds the key not held and adds none, while a new press report counts
// as a fresh down edge.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_KeysHeld.ClearAll();
    m_KeysDownThisFrame.ClearAll();
    m_KeysUpThisFrame.ClearAll();
    memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta = Vector3f(0.0f, 0.0f, 0.0f);
}

float InputManager::GetAxis(const core::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // Several axes may share a name, such as a key axis and a joystick axis. The strict
        // comparison keeps the first on a tie, and the sign survives: 0.4 and -0.6 give -0.6.
        if (axis.m_Name == name && std::fabs(axis.value) > std::fabs(result))
            result = axis.value;
    }
    return result;
}

float InputManager::GetAxisRaw(const core::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name != name)
            continue;
        // The raw value of a key axis is -1, 0 or 1 without the ramp. For mouse and joystick axes
        // the processed value is used, so sensitivity and dead zone still apply.
        const float value = axis.type == 0 ? axis.rawValue : axis.value;
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

// Looks at axes of every type and at the negative keys too, so "Horizontal" is true for left as
// well as right. The two edge queries below consider key axes only.
bool InputManager::GetButton(const core::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && (IsKeyDown(axis.positiveButton) || IsKeyDown(axis.negativeButton) || IsKeyDown(axis.altPositiveButton) || IsKeyDown(axis.altNegativeButton)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const core::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.type == 0 &&
            (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) || GetKeyDown(axis.altPositiveButton) ||
             GetKeyDown(axis.altNegativeButton)))
            return true;
    }
    return false;
}

// One released key is enough, even while another key of the same axis is still held.
bool InputManager::GetButtonUp(const core::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.type == 0 &&
            (GetKeyUp(axis.positiveButton) || GetKeyUp(axis.negativeButton) || GetKeyUp(axis.altPositiveButton) ||
             GetKeyUp(axis.altNegativeButton)))
            return true;
    }
    return false;
}

bool InputManager::GetAnyKey() const
{
    // The second set catches a key that was pressed and released within this frame and is no
    // longer held.
    return AnyBit(m_KeysHeld) || AnyBit(m_KeysDownThisFrame);
}

bool InputManager::GetAnyKeyThisFrame() const
{
    return AnyBit(m_KeysDownThisFrame);
}


namespace
{
    // The key code of a mouse button; -1 (no key) where it falls outside the key codes.
    int MouseButtonKeyCode(int button)
    {
        // The range is tested before the addition, so that an extreme button number cannot
        // overflow. Valid buttons are -323 to 246, which map to codes 0 to 569.
        return button >= -kMouseButtonKeyCode && button < kKeyCodeCount - kMouseButtonKeyCode ? kMouseButtonKeyCode + button : -1;
    }
}

bool InputManager::GetMouseButton(int button) const
{
    return GetKey(MouseButtonKeyCode(button));
}

bool InputManager::GetMouseButtonDown(int button) const
{
    return GetKeyDown(MouseButtonKeyCode(button));
}

bool InputManager::GetMouseButtonUp(int button) const
{
    return GetKeyUp(MouseButtonKeyCode(button));
}

bool InputManager::GetEatKeyPressOnTextFieldFocus() const
{
    if (m_EatKeyPressOnTextFieldFocus)
        return true;
    // The hook is optional; while none is installed, the answer is that no modal window is open.
    bool (*hasModalWindow)() = GetGUIManagerHooks().hasModalWindow;
    return hasModalWindow != nullptr && hasModalWindow();
}

void InputManager::Reset()
{
    Super::Reset();
    // AddDefaultAxes only appends, so without this clear the defaults would be there twice. Key,
    // joystick and mouse state is not touched.
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

// Names repeat on purpose of the queries by name: keyboard, mouse button and joystick versions of
// a control are separate axes that GetAxis and GetButton combine.
void InputManager::AddDefaultAxes()
{
    // At sensitivity 3 a held key takes a third of a second from 0 to 1, and gravity 3 takes as
    // long back.
    m_Axes.push_back(InputAxis("Horizontal", 0, "right", "left", "d", "a", 0, 3.0f, 0.001f, 3.0f, true, false));
    m_Axes.push_back(InputAxis("Vertical", 0, "up", "down", "w", "s", 0, 3.0f, 0.001f, 3.0f, true, false));
    // Sensitivity and gravity of 1000 fill or empty the axis within a millisecond, so it acts
    // nearly as a switch.
    m_Axes.push_back(InputAxis("Fire1", 0, "left ctrl", "", "mouse 0", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Fire2", 0, "left alt", "", "mouse 1", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Fire3", 0, "left cmd", "", "mouse 2", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Jump", 0, "space", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Mouse X", 1, "", "", "", "", 0, 0.0f, 0.0f, 0.1f, false, false));
    m_Axes.push_back(InputAxis("Mouse Y", 1, "", "", "", "", 1, 0.0f, 0.0f, 0.1f, false, false));
    m_Axes.push_back(InputAxis("Mouse ScrollWheel", 1, "", "", "", "", 2, 0.0f, 0.0f, 0.1f, false, false));
    // joyNum is 0 here, so any joystick can drive these two axes.
    m_Axes.push_back(InputAxis("Horizontal", 2, "", "", "", "", 0, 0.0f, 0.19f, 1.0f, false, false));
    m_Axes.push_back(InputAxis("Vertical", 2, "", "", "", "", 1, 0.0f, 0.19f, 1.0f, false, true));
    m_Axes.push_back(InputAxis("Fire1", 0, "joystick button 0", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Fire2", 0, "joystick button 1", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Fire3", 0, "joystick button 2", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Jump", 0, "joystick button 3", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
}

void InputManager::InitializeClass()
{
    BuildKeyNameTables();
}

void InputManager::CleanupClass()
{
    FreeKeyNameTables();
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The axes are the only state of this class that is stored; keys, mouse, joysticks and text
    // exist at run time only.
    TRANSFER_WITH_META(m_Axes, 0x800);
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerFromContext(ManagerContext::kInputManager));
}

// Needs a manager in the slot, as the pointer is dereferenced without a test; GetInputManagerPtr
// lets the caller check for null.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
