// The argument blocks the GUI style's drawing calls take by reference, pointer first as the
// managed structs are laid out on a 64-bit runtime.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"

struct GUIStyle;

// A style record passed as an IntPtr: a disposed style's is null, which raises
// NullReferenceException "GetRef" and answers null.
GUIStyle* ScriptingGUIStyleOrRaise(void* pointer);

struct ScriptingGUIStyleDrawArguments
{
    GUIStyle* style;
    Rectf position;
    int32_t isHover, isActive, on, hasKeyboardFocus;
};
static_assert(sizeof(ScriptingGUIStyleDrawArguments) == 40, "Internal_DrawArguments is 40 bytes");

struct ScriptingGUIStyleDrawWithTextSelectionArguments
{
    GUIStyle* style;
    Rectf position;
    int32_t firstSelectedIndex, lastSelectedIndex;
    ColorRGBAf cursorColor, selectionColor;
    int32_t isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition;
};
static_assert(sizeof(ScriptingGUIStyleDrawWithTextSelectionArguments) == 88, "Internal_DrawWithTextSelectionArguments is 88 bytes");
