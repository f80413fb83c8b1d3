/*
 * Keeps a stack of clip rects and rewrites the current event's mouse into the local space of the
 * innermost one. Begin saves the absolute mouse before the event is changed; a successful Push,
 * Pop or SetMatrix then goes through Apply, which derives the local mouse, the inside flag and the
 * visible rect from the saved values and the top entry. On a repaint Apply also loads the device
 * projection and the texture clip rect. End removes one entry and writes the saved mouse back.
 */
#include "Runtime/IMGUI/GUIClipStack.h"
#include <cmath>
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // The base rect starts at minus this value, and a scroll offset of the same value cancels it:
    // -10000 + 10000 puts local (0, 0) on the screen origin.
    const float kBaseExtent = 10000.0f;

    // (x, y, 0, 1) through the matrix, divided by w; (0, 0) when w is about 0.
    Vector2f ProjectPoint(const Matrix4x4f& m, const Vector2f& p)
    {
        // Elements are stored column by column, so 12 and 13 hold the translation; 8 to 11 drop
        // out because z is 0.
        const float x = m[0] * p.x + m[4] * p.y + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[15];
        if (std::fabs(w) > 1e-7f)
            return Vector2f(x / w, y / w);
        return Vector2f(0.0f, 0.0f);
    }

    // The right and bottom edges are outside, so a point on the edge between two adjoining clips
    // belongs to one of them only: with x 0 and width 10, 9.9 is in and 10 is not. An empty rect
    // contains no point.
    bool IsInsideHalfOpen(const Rectf& rect, const Vector2f& p)
    {
        return rect.x <= p.x && p.x < rect.x + rect.width && rect.y <= p.y && p.y < rect.y + rect.height;
    }

    // Builds one projection from the clip's local coordinates to the target. With an identity
    // matrix, local x lands on pixel x + scroll + the rounded difference of physical position and
    // render offset: for physical 10, scroll -5 and no render offset, local 5 lands on pixel 10.
    void LoadClipProjection(const GUIClipEntry& entry, const Matrix4x4f& matrix)
    {
        // Adding a half and flooring rounds to the nearest whole pixel: 10.4 gives 10, 10.5 gives
        // 11.
        const float ix = std::floor(entry.physicalRect.x - entry.renderOffset.x + 0.5f);
        const float iy = std::floor(entry.physicalRect.y - entry.renderOffset.y + 0.5f);
        const float pw = std::floor(std::max(0.0f, entry.physicalRect.width) + 0.5f);
        const float ph = std::floor(std::max(0.0f, entry.physicalRect.height) + 0.5f);
        float targetWidth, targetHeight;
        // An active render texture goes before the screen, because the scale below has to match
        // the surface being drawn to.
        if (RenderTexture* target = GetActiveRenderTexture())
        {
            targetWidth = (float)target->GetWidth();
            targetHeight = (float)target->GetHeight();
        }
        else if (ScreenManager* screen = GetScreenManagerPtr())
        {
            targetWidth = (float)screen->GetWidth();
            targetHeight = (float)screen->GetHeight();
        }
        else
            // No screen to draw on yet.
            return;
        // The ortho below spans the clip's size but fills the whole target, so the content is
        // shrunk first. For a clip 100 wide on a target of 320 the factor is 0.3125: 100 local
        // units cover 31.25 of the ortho's 100, which is 100 pixels again.
        const Vector2f s(pw / targetWidth, ph / targetHeight);
        const Vector2f t = ProjectPoint(matrix, Vector2f(ix, iy));
        Matrix4x4f placement;
        placement.SetTRS(Vector3f(t.x * s.x, t.y * s.y, 0.0f), Quaternionf::identity, Vector3f(s.x, s.y, 1.0f));
        SetGLViewport(Rectf(0.0f, 0.0f, targetWidth, targetHeight));

        // The visible rect's top left corner, taken through the same matrix and scale as the
        // content. Starting the ortho there cancels the scroll and leaves the placement's
        // translation.
        const Vector2f o = ProjectPoint(matrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
        const float left = o.x * s.x, top = o.y * s.y;
        Matrix4x4f ortho;
        // The larger y is passed as the bottom, which makes y grow downwards as in GUI
        // coordinates.
        ortho.SetOrtho(left, left + std::floor(entry.physicalRect.width + 0.5f), top + std::floor(entry.physicalRect.height + 0.5f), top, -1.0f, 100.0f);
        Matrix4x4f projection = ortho * (placement * matrix);
        GfxDevice& device = GetGfxDevice();
        // Half a pixel in the matrix's units, y flipped.
        if (device.UsesHalfTexelOffset())
        {
            projection[12] -= projection[0] * 0.5f;
            projection[13] -= projection[5] * -0.5f;
        }
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(Matrix4x4f::identity);
    }
}

GUIClipStack::GUIClipStack()
    : m_Entries(kMemInput)
    , m_AbsoluteMousePosition(0.0f, 0.0f)
    , m_PreviousAbsoluteMousePosition(0.0f, 0.0f)
    , m_MouseInsideClip(0)
{
}

void GUIClipStack::Begin(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // Has to be read before Apply, which overwrites the event's position and, except for a wheel,
    // its delta.
    m_PreviousAbsoluteMousePosition = event.mousePosition - event.delta;
    // A matrix set before Begin is dropped here; it has to be set inside the pass.
    m_Matrix = Matrix4x4f::identity;
    m_InverseMatrix = Matrix4x4f::identity;
    // Emptied, its memory kept: every pass of every frame begins here.
    m_Entries.resize_uninitialized(0);
    GUIClipEntry base;
    base.physicalRect = Rectf(-kBaseExtent, -kBaseExtent, 4.0f * kBaseExtent, 4.0f * kBaseExtent);
    base.screenRect = base.physicalRect;
    base.scrollOffset = Vector2f(kBaseExtent, kBaseExtent);
    // Zero although the base does scroll, so its 10000 stays out of the sums of the clips pushed
    // on it.
    base.accumulatedScrollOffset = Vector2f(0.0f, 0.0f);
    base.renderOffset = Vector2f(0.0f, 0.0f);
    m_Entries.push_back(base);
    Apply(event);
}

void GUIClipStack::End(InputEvent& event)
{
    if (m_Entries.size() != 1 && event.type != kEventIgnore && event.type != kEventUsed)
    {
        if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // One entry goes, however many are left; the others stay until Begin or Clear empties the
    // array.
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.delta = m_AbsoluteMousePosition - m_PreviousAbsoluteMousePosition;
    event.mousePosition = m_AbsoluteMousePosition;
}

void GUIClipStack::Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Entries.back();
    const Rectf& physical = parent.physicalRect;
    Vector2f scroll = scrollOffset;
    float x = screenRect.x + physical.x + parent.scrollOffset.x;
    float y = screenRect.y + physical.y + parent.scrollOffset.y;
    // Cut at the parent's edge; the scroll takes up the cut, so local coordinates stay.
    if (x < physical.x)
    {
        // With the parent at x 100 and a rect pushed at -20, x is 80. The scroll becomes -20 and x
        // 100, so the local origin is still 100 - 20 = 80.
        scroll.x += x - physical.x;
        x = physical.x;
    }
    if (y < physical.y)
    {
        scroll.y += y - physical.y;
        y = physical.y;
    }
    const float right = std::min(screenRect.x + screenRect.width + physical.x + parent.scrollOffset.x, physical.x + physical.width);
    const float bottom = std::min(screenRect.y + screenRect.height + physical.y + parent.scrollOffset.y, physical.y + physical.height);

    GUIClipEntry entry;
    // A rect wholly outside can have its right edge before x: x 160 in a parent ending at 150.
    // Raising right to x first gives width 0 instead of -10.
    entry.physicalRect = Rectf(x, y, std::max(right, x) - x, std::max(bottom, y) - y);
    entry.screenRect = screenRect;
    entry.scrollOffset = scroll;
    entry.accumulatedScrollOffset = scroll + parent.accumulatedScrollOffset;
    // After a reset the offset holds the clip's own local origin, so with an identity matrix local
    // (0, 0) is drawn at minus renderOffset in the target, wherever the clip lies on screen.
    if (resetOffset)
        entry.renderOffset = Vector2f(x + scroll.x + renderOffset.x, y + scroll.y + renderOffset.y);
    else
        entry.renderOffset = parent.renderOffset + renderOffset;
    m_Entries.push_back(entry);
    Apply(event);
}

void GUIClipStack::Pop(InputEvent& event)
{
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event);
}

void GUIClipStack::Reapply(InputEvent& event)
{
    if (!m_Entries.empty())
        Apply(event);
}

void GUIClipStack::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // Inverted into a local, so that a failure leaves both members as they were, still a matching
    // pair.
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    Reapply(event);
}

// Needs a non-empty stack. It starts from the saved absolute mouse, not the event's current local
// one, so calling it repeatedly gives the same result.
void GUIClipStack::Apply(InputEvent& event)
{
    const GUIClipEntry& top = m_Entries.back();
    event.mousePosition = ClipPoint(m_AbsoluteMousePosition);
    // Compared before scroll and position are taken off, because physicalRect is in unclipped
    // coordinates.
    m_MouseInsideClip = IsInsideHalfOpen(top.physicalRect, ProjectPoint(m_InverseMatrix, m_AbsoluteMousePosition)) ? 1 : 0;
    // A wheel event's delta is the wheel's, not the mouse's.
    if (event.type != kEventScrollWheel)
        event.delta = event.mousePosition - ClipPoint(m_PreviousAbsoluteMousePosition);
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);
    if (event.type == kEventRepaint)
    {
        LoadClipProjection(top, m_Matrix);
        SetGUITextureClipRect(m_VisibleRect);
    }
}

Vector2f GUIClipStack::ClipPoint(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Entries.back();
    return ProjectPoint(m_InverseMatrix, point) - top.scrollOffset - top.physicalRect.GetPosition();
}

Vector2f GUIClipStack::UnclipPoint(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Entries.back();
    return ProjectPoint(m_Matrix, point) + top.scrollOffset + top.physicalRect.GetPosition();
}

Rectf GUIClipStack::ClipRect(const Rectf& rect) const
{
    if (m_Entries.empty())
        return Rectf();
    const GUIClipEntry& top = m_Entries.back();
    // Takes off the scroll of the whole chain, while UnclipRect adds the top's alone, so under a
    // scrolled parent one does not undo the other. The GUI matrix plays no part in either.
    return Rectf(rect.x - top.accumulatedScrollOffset.x - top.physicalRect.x, rect.y - top.accumulatedScrollOffset.y - top.physicalRect.y, rect.width, rect.height);
}

Rectf GUIClipStack::UnclipRect(const Rectf& rect) const
{
    if (m_Entries.empty())
        return Rectf();
    const GUIClipEntry& top = m_Entries.back();
    return Rectf(rect.x + top.scrollOffset.x + top.physicalRect.x, rect.y + top.scrollOffset.y + top.physicalRect.y, rect.width, rect.height);
}

Rectf GUIClipStack::GetTopRect() const
{
    return m_Entries.empty() ? Rectf() : m_Entries.back().screenRect;
}

Rectf GUIClipStack::GetTopmostRect() const
{
    return m_Entries.empty() ? Rectf() : m_Entries.back().physicalRect;
}
