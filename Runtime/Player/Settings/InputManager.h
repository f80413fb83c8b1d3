// The configured virtual input axes (global manager slot 1) and the key-name table through
// which axes store their keys. The per-frame input state comes with the player loop's input
// step.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

enum { kKeyCodeCount = 570 };

// The code of that exact name; 0 for an unknown or empty name.
int StringToKeyCode(const core::string& name);
// "" for a code without a name.
core::string KeyCodeToString(int keyCode);

struct InputAxis
{
    InputAxis();
    InputAxis(const char* name, int type_, const char* positive, const char* negative, const char* altPositive,
              const char* altNegative, int axis_, float gravity_, float dead_, float sensitivity_, bool snap_, bool invert_);

    core::string m_Name;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton;
    int32_t negativeButton;
    int32_t altPositiveButton;
    int32_t altNegativeButton;
    int32_t joyNum;
    int32_t type;  // 0 keys or mouse buttons, 1 mouse movement, 2 joystick axis
    float value;   // run time only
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
    typedef std::vector<InputAxis, stl_allocator<InputAxis, kMemInput> > Axes;

    InputManager(MemoryLabel label, CreationMode mode);

    // Back to the default axes.
    void Reset() override;
    void AddDefaultAxes();

    const Axes& GetAxes() const { return m_Axes; }
    Axes& GetAxes() { return m_Axes; }
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }

    // Builds the key-name tables; the cleanup frees them.
    static void InitializeClass();
    static void CleanupClass();

private:
    Axes m_Axes;
    core::string m_CompositionString;
    bool m_QuitRequested;
};

// Slot 1.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();
