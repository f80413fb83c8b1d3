// The control IDs one behaviour (or one window) hands out, kept from pass to pass so that a
// control asking for the same hint at the same place gets the same ID, and the focusable IDs
// met in the current pass, which keyboard cycling reads. Main thread only.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct GUIPersistentState;

struct ControlIDEntry
{
    int32_t hint;
    int32_t id;
    bool focusable;
    Rectf rect;
};

class ControlIDList
{
public:
    enum CycleState
    {
        kBeforeKeyboardControl = 1,
        kAtKeyboardControl = 2,
        kAfterKeyboardControl = 3
    };

    ControlIDList();

    // The start of a pass: the focus bookkeeping is reset, the entries stay.
    void BeginPass();

    // The ID of the next entry with this hint from the read position on, else a new entry.
    int NextID(int hint, bool focusable, GUIPersistentState& persistent);
    // NextID with the key-down cycling bookkeeping; -1 while the event is used.
    int NextIDForFocus(int hint, bool focusable, int eventType, bool enabled, int keyboardControl, GUIPersistentState& persistent);
    // The same, and the rect is stored with a focusable control outside layout.
    int NextIDWithRect(int hint, bool focusable, int eventType, bool enabled, int keyboardControl, const Rectf& rect, GUIPersistentState& persistent);

    int32_t cycleState;
    int32_t firstFocusable;
    int32_t lastFocusable;
    int32_t previousFocusable;
    int32_t nextFocusable;
    bool hasKeyboardControl;
    dynamic_array<ControlIDEntry> entries;
    uint32_t readPosition;
};
