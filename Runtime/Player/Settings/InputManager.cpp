#include "Runtime/Player/Settings/InputManager.h"
#include <map>
#include "Runtime/Core/Utility/StringFormat.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(InputManager)
DUROZ_IMPLEMENT_SERIALIZE(InputManager)

namespace
{
    struct KeyNameTable
    {
        core::string names[kKeyCodeCount];
        std::map<core::string, int, std::less<core::string>, stl_allocator<std::pair<const core::string, int>, kMemInput> > codes;
    };

    KeyNameTable* gKeyNames = nullptr;

    const char* const kControlNames[] = {
        "numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl", "left ctrl", "right alt",
        "left alt", "right cmd", "left cmd", "left super", "right super", "alt gr", "compose", "help",
        "print screen", "sys req", "break", "menu", "power", "euro", "undo"
    };
    const char* const kKeypadNames[] = { "[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals" };
    const char* const kNavigationNames[] = { "up", "down", "right", "left", "insert", "home", "end", "page up", "page down" };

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
            if (code != 37)
                names[code] = core::string(1, (char)code);
        }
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
        for (int joystick = 1; joystick <= 11; joystick++)
        {
            for (int button = 0; button < 20; button++)
                names[330 + 20 * joystick + button] = Format("joystick %d button %d", joystick, button);
        }
        for (int code = 0; code < kKeyCodeCount; code++)
        {
            if (!names[code].empty())
                gKeyNames->codes.insert(std::make_pair(names[code], code));
        }
    }

    void FreeKeyNameTables()
    {
        DUROZ_DELETE(gKeyNames, kMemInput);
        gKeyNames = nullptr;
    }

    // Stored as key names; an unknown name reads as no key.
    template<class TransferFunction>
    void TransferKey(TransferFunction& transfer, int32_t& code, const char* name)
    {
        core::string text;
        if (transfer.IsWriting())
            text = KeyCodeToString(code);
        transfer.Transfer(text, name, 0x800);
        if (transfer.IsReading())
            code = StringToKeyCode(text);
    }
}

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

InputAxis::InputAxis()
    : positiveButton(0), negativeButton(0), altPositiveButton(0), altNegativeButton(0), joyNum(0), type(0),
      value(0.0f), rawValue(0.0f), axis(0), gravity(0.0f), dead(0.001f), sensitivity(0.1f), snap(false), invert(false)
{
}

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

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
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
    transfer.Align();
    TRANSFER_WITH_META(type, 0x800);
    TRANSFER(axis);
    TRANSFER(joyNum);
}

InputManager::InputManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_QuitRequested(false)
{
    AddDefaultAxes();
}

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

void InputManager::AddDefaultAxes()
{
    m_Axes.push_back(InputAxis("Horizontal", 0, "right", "left", "d", "a", 0, 3.0f, 0.001f, 3.0f, true, false));
    m_Axes.push_back(InputAxis("Vertical", 0, "up", "down", "w", "s", 0, 3.0f, 0.001f, 3.0f, true, false));
    m_Axes.push_back(InputAxis("Fire1", 0, "left ctrl", "", "mouse 0", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Fire2", 0, "left alt", "", "mouse 1", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Fire3", 0, "left cmd", "", "mouse 2", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Jump", 0, "space", "", "", "", 0, 1000.0f, 0.001f, 1000.0f, false, false));
    m_Axes.push_back(InputAxis("Mouse X", 1, "", "", "", "", 0, 0.0f, 0.0f, 0.1f, false, false));
    m_Axes.push_back(InputAxis("Mouse Y", 1, "", "", "", "", 1, 0.0f, 0.0f, 0.1f, false, false));
    m_Axes.push_back(InputAxis("Mouse ScrollWheel", 1, "", "", "", "", 2, 0.0f, 0.0f, 0.1f, false, false));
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
    TRANSFER_WITH_META(m_Axes, 0x800);
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerFromContext(ManagerContext::kInputManager));
}

InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
