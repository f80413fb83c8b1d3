/*
 * Gives controls stable IDs by replaying a list of entries, matched by hint in call order, and
 * notes the focusable IDs around the keyboard control. BeginPass has to run before each pass,
 * since it rewinds readPosition so that the same calls meet the same entries. NextIDWithRect calls
 * NextIDForFocus, which calls NextID.
 */
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"

ControlIDList::ControlIDList()
    : entries(kMemDynamicArray)
    , readPosition(0)
{
    BeginPass();
}

void ControlIDList::BeginPass()
{
    cycleState = kBeforeKeyboardControl;
    firstFocusable = -1;
    lastFocusable = -1;
    previousFocusable = -1;
    nextFocusable = -1;
    hasKeyboardControl = false;
    readPosition = 0;
}

int ControlIDList::NextID(int hint, bool focusable, GUIPersistentState& persistent)
{
    // Entries of other hints are passed over and stay for later passes.
    for (uint32_t i = readPosition; i < entries.size(); i++)
    {
        if (entries[i].hint != hint)
            continue;
        // Reading goes on behind the match, so equal hints get different IDs: with hints 5, 7, 5
        // stored, two requests for 5 return entries 0 and 2.
        readPosition = i + 1;
        if (entries[i].id != 0)
            return entries[i].id;
        break;
    }
    ControlIDEntry entry;
    entry.hint = hint;
    entry.id = persistent.nextControlID++;
    entry.focusable = focusable;
    entry.rect = Rectf(-1.0f, -1.0f, -1.0f, -1.0f);
    entries.push_back(entry);
    readPosition = entries.size();
    return entry.id;
}

int ControlIDList::NextIDForFocus(int hint, bool focusable, int eventType, bool enabled, int keyboardControl, GUIPersistentState& persistent)
{
    if (eventType == kEventUsed)
        return -1;
    const int id = NextID(hint, focusable, persistent);
    if (eventType != kEventKeyDown || !enabled || !focusable)
        return id;
    // With IDs 10, 11, 12 and the keyboard control at 11, first and previous end as 10, next and
    // last as 12.
    if (cycleState == kAtKeyboardControl)
    {
        nextFocusable = id;
        cycleState = kAfterKeyboardControl;
    }
    else if (cycleState == kBeforeKeyboardControl)
    {
        if (firstFocusable == -1)
            firstFocusable = id;
        if (id == keyboardControl)
        {
            cycleState = kAtKeyboardControl;
            hasKeyboardControl = true;
        }
        else
            previousFocusable = id;
    }
    lastFocusable = id;
    return id;
}

int ControlIDList::NextIDWithRect(int hint, bool focusable, int eventType, bool enabled, int keyboardControl, const Rectf& rect, GUIPersistentState& persistent)
{
    const int id = NextIDForFocus(hint, focusable, eventType, enabled, keyboardControl, persistent);
    // NextID leaves readPosition one past the entry it returned.
    if (eventType != kEventLayout && eventType != kEventUsed && focusable && readPosition > 0)
        entries[readPosition - 1].rect = rect;
    return id;
}
