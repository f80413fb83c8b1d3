// GUI windows: movable, stacked panels whose contents a script function draws when the GUI
// dispatch runs it. A declaration only records or updates a window; the dispatch routes each
// event to the one window that should get it, draws the windows on repaint and forgets those not
// declared in the last layout pass. Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"

class GUIState;

struct GUIWindow
{
    int32_t id = 0;
    ControlIDList controlList;
    // In GUI coordinates, before the window's matrix.
    Rectf rect;
    // -1 when made; 0 is the front after a sort.
    int32_t depth = -1;
    GUIContent title;
    bool used = false;
    // Dragged or moved: the next declaration keeps the rect.
    bool moved = false;
    bool forceRect = false;
    // Pinned GC handles of the window function, the skin and the style; 0 for none.
    uint32_t functionHandle = 0;
    uint32_t skinHandle = 0;
    uint32_t styleHandle = 0;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    Matrix4x4f matrix;
    int32_t enabled = 1;

    GUIWindow();
    ~GUIWindow();
    // Runs the window function for the current event.
    void OnGUI(GUIState& state);
    void ReleaseHandles();

private:
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;
};

class GUIWindowList
{
public:
    GUIWindowList() {}
    ~GUIWindowList();

    // The non-modal windows, front first.
    std::vector<GUIWindow*> windows;
    int32_t focusedWindowID = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;
    // Not in the vector.
    GUIWindow* modalWindow = nullptr;

    // The vector in order, then the modal window.
    GUIWindow* Find(int id) const;
    void Sort();
    // Sets the clip matrix to each tested window's, which re-expresses the event's mouse.
    GUIWindow* WindowAtMouse(GUIState& state);
    void ReleaseHandles();

private:
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;
};
