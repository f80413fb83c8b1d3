// The nested clip regions of one OnGUI pass, the GUI matrix and the absolute mouse of the
// current event. GUI code draws in the local coordinates of the innermost clip: every change of
// the top clip or of the matrix re-expresses the event's mouse in the new local space, moves the
// visible rect and, on a repaint, loads the device projection for it. Main thread only.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct InputEvent;

struct GUIClipEntry
{
    // In unclipped GUI coordinates, already cut to the parent's.
    Rectf physicalRect;
    // As pushed, in the parent's local coordinates.
    Rectf screenRect;
    // Local origin = physical origin + scroll offset.
    Vector2f scrollOffset;
    Vector2f accumulatedScrollOffset;
    // Taken off the physical position when the device projection is built.
    Vector2f renderOffset;
};

class GUIClipStack
{
public:
    GUIClipStack();

    // Bracket one OnGUI pass: the base entry covers -10000 to 30000 with the screen origin as
    // its local origin; End gives the event back its absolute mouse.
    void Begin(InputEvent& event);
    void End(InputEvent& event);
    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    void Reapply(InputEvent& event);
    // After an exception from OnGUI.
    // Empties the stack, keeping its memory for the next pass.
    void Clear() { m_Entries.resize_uninitialized(0); }

    // A matrix without inverse is refused and the previous one kept.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    // Zeros on an empty stack.
    Vector2f ClipPoint(const Vector2f& point) const;
    Vector2f UnclipPoint(const Vector2f& point) const;
    Rectf ClipRect(const Rectf& rect) const;
    Rectf UnclipRect(const Rectf& rect) const;
    Rectf GetTopRect() const;
    Rectf GetTopmostRect() const;
    Rectf GetVisibleRect() const { return m_VisibleRect; }

    bool IsMouseInsideClip() const { return m_MouseInsideClip != 0; }
    // For callers that run the type filters without a pass.
    void SetMouseInsideClip(bool inside) { m_MouseInsideClip = inside ? 1 : 0; }
    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    int GetCount() const { return (int)m_Entries.size(); }

private:
    void Apply(InputEvent& event);

    dynamic_array<GUIClipEntry> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_PreviousAbsoluteMousePosition;
    Rectf m_VisibleRect;
    int m_MouseInsideClip;
};
