// The stack of GUI clip rectangles of one OnGUI pass. So far it covers the whole screen: the
// event's mouse is left as it is and always counts as inside the clip.
#pragma once

struct InputEvent;

class GUIClipStack
{
public:
    void Begin(InputEvent& event) { (void)event; }
    void End() {}
    // After an exception from OnGUI.
    void Clear() {}

    bool IsMouseInsideClip() const { return m_MouseInsideClip; }
    void SetMouseInsideClip(bool inside) { m_MouseInsideClip = inside; }

private:
    bool m_MouseInsideClip = true;
};
