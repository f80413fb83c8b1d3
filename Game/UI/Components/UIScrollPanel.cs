using RivizAdudiv;

// What happens after a drag is released, and whether content may be dragged past the edge.
public enum UIDragInertia
{
    None = 0,
    // Momentum after release; the content is held inside at once while dragging.
    Glide = 1,
    // Momentum after release; past the edge while dragging, springing back when released.
    GlideAndSpring = 2,
}

public enum UIScrollBarVisibility
{
    // The panel never changes the bars' alpha.
    Always = 0,
    WhenNeeded = 1,
    WhileDragging = 2,
}

public delegate void UIDragFinishedCallback();

// Makes the content of a clipping panel on the same object scrollable: the transform moves by an
// offset and the clip area by the opposite one, so the window stays still while the content
// slides beneath it; momentum after release, wheel motion, keeping the content inside, and two
// optional bars kept in step both ways. Items reach it through a UIScrollDragRelay.
public class UIScrollPanel : UIRealTimeBehaviour
{
    const int NoPointer = -10;
    const float SpringBackStrength = 13f;
    const float FadeInPerSecond = 6f;
    const float FadeOutPerSecond = 3f;
    const float GlideEnd = 0.0001f;

    public UIScrollBar horizontalBar;
    public UIScrollBar verticalBar;
    [System.NonSerialized]
    public UIDragFinishedCallback onDragEnded;
    public Transform content;
    public UIBatchPanel panel;
    public bool keepInside = true;
    public bool lockWhenFitting;
    public UIDragInertia inertia = UIDragInertia.GlideAndSpring;
    public Vector3 axisScale = Vector3.one;
    public float wheelFactor;
    public float momentumFactor = 35f;
    public Vector2 resetDragAmount = Vector2.zero;
    public bool resetPending;
    public UIScrollBarVisibility barVisibility = UIScrollBarVisibility.WhenNeeded;

    Plane dragPlane;
    Vector3 lastDragPoint;
    bool pressed;
    Vector3 momentum = Vector3.zero;
    float wheelAmount;
    Bounds contentBounds;
    bool boundsValid;
    bool canMove;
    bool updatingBars;
    int dragPointerId = NoPointer;

    void Awake()
    {
        content = transform;
        panel = GetComponent<UIBatchPanel>();
    }

    void Start()
    {
        RefreshScrollBars(true);
        if (horizontalBar != null)
        {
            horizontalBar.onChange += OnScrollBarMoved;
            horizontalBar.SetAlpha(barVisibility == UIScrollBarVisibility.Always || NeedsHorizontalScroll() ? 1f : 0f);
        }
        if (verticalBar != null)
        {
            verticalBar.onChange += OnScrollBarMoved;
            verticalBar.SetAlpha(barVisibility == UIScrollBarVisibility.Always || NeedsVerticalScroll() ? 1f : 0f);
        }
    }

    public UIBatchPanel GetPanel()
    {
        return panel;
    }

    // Measured in the content's own space, so moving the content keeps it valid.
    public Bounds GetBounds()
    {
        if (!boundsValid)
        {
            boundsValid = true;
            contentBounds = UIMath.LocalWidgetBounds(content, content);
        }
        return contentBounds;
    }

    public bool NeedsHorizontalScroll()
    {
        float size = GetBounds().size.x;
        if (panel.clipMode == UIDrawBatch.UIClipMode.SoftEdge)
            size += panel.clipFeather.x * 2f;
        return panel.clipArea.z < size;
    }

    public bool NeedsVerticalScroll()
    {
        float size = GetBounds().size.y;
        if (panel.clipMode == UIDrawBatch.UIClipMode.SoftEdge)
            size += panel.clipFeather.y * 2f;
        return panel.clipArea.w < size;
    }

    // An unclipped panel measures against the whole screen, not half of it on each side.
    public bool CanDrag()
    {
        if (!lockWhenFitting)
            return true;
        if (panel == null)
            panel = GetComponent<UIBatchPanel>();
        Vector4 clip = panel.clipArea;
        Bounds b = GetBounds();
        float hx = clip.z == 0f ? Screen.width : clip.z * 0.5f;
        float hy = clip.w == 0f ? Screen.height : clip.w * 0.5f;
        if (!Mathf.Approximately(axisScale.x, 0f) && (b.min.x < clip.x - hx || b.max.x > clip.x + hx))
            return true;
        if (!Mathf.Approximately(axisScale.y, 0f) && (b.min.y < clip.y - hy || b.max.y > clip.y + hy))
            return true;
        return false;
    }

    public Vector3 GetMomentum()
    {
        return momentum;
    }

    public void SetMomentum(Vector3 value)
    {
        momentum = value;
        canMove = true;
    }

    public bool KeepInside(bool instant)
    {
        Bounds b = GetBounds();
        Vector3 offset = panel.ComputeConstrainOffset(new Vector2(b.min.x, b.min.y), new Vector2(b.max.x, b.max.y));
        if (!(offset.magnitude > 0.001f))
            return false;
        if (!instant && inertia == UIDragInertia.GlideAndSpring)
        {
            UIScrollSpring.Begin(panel.gameObject, content.localPosition + offset, SpringBackStrength);
        }
        else
        {
            MoveRelative(offset);
            momentum = Vector3.zero;
            wheelAmount = 0f;
        }
        return true;
    }

    public void StopSpring()
    {
        UIScrollSpring spring = GetComponent<UIScrollSpring>();
        if (spring != null)
            spring.enabled = false;
    }

    // The horizontal margins come from the plain bounds and the vertical ones from the bounds
    // widened by the feather; the size takes the feather on both axes.
    public void RefreshScrollBars(bool recalculateBounds)
    {
        if (panel == null)
            return;
        if (horizontalBar == null && verticalBar == null)
        {
            if (recalculateBounds)
                boundsValid = false;
            return;
        }
        if (recalculateBounds)
        {
            boundsValid = false;
            canMove = CanDrag();
        }
        Bounds b = GetBounds();
        Vector2 bmin = new Vector2(b.min.x, b.min.y);
        Vector2 bmax = new Vector2(b.max.x, b.max.y);
        if (panel.clipMode == UIDrawBatch.UIClipMode.SoftEdge)
        {
            bmin -= panel.clipFeather;
            bmax += panel.clipFeather;
        }
        Vector4 clip = panel.clipArea;
        if (horizontalBar != null && bmax.x > bmin.x)
        {
            float ext = clip.z * 0.5f;
            float size = bmax.x - bmin.x;
            float before = Mathf.Clamp01((clip.x - ext - b.min.x) / size);
            float after = Mathf.Clamp01((b.max.x - ext - clip.x) / size);
            float hidden = before + after;
            updatingBars = true;
            horizontalBar.SetBarSize(1f - hidden);
            horizontalBar.SetValue(hidden > 0.001f ? before / hidden : 0f);
            updatingBars = false;
        }
        if (verticalBar != null && bmax.y > bmin.y)
        {
            float ext = clip.w * 0.5f;
            float size = bmax.y - bmin.y;
            float before = Mathf.Clamp01((clip.y - ext - bmin.y) / size);
            float after = Mathf.Clamp01((bmax.y - ext - clip.y) / size);
            float hidden = before + after;
            updatingBars = true;
            verticalBar.SetBarSize(1f - hidden);
            // 0 is the top.
            verticalBar.SetValue(hidden > 0.001f ? 1f - before / hidden : 0f);
            updatingBars = false;
        }
    }

    // x and y are fractions of the scrollable range: 0 the left and top edge, 1 the right and
    // bottom one.
    public void SetDragAmount(float x, float y, bool updateScrollBars)
    {
        StopSpring();
        Bounds b = GetBounds();
        if (b.min.x == b.max.x || b.min.y == b.max.y)
            return;
        Vector4 clip = panel.clipArea;
        float hx = clip.z * 0.5f;
        float hy = clip.w * 0.5f;
        float left = b.min.x + hx;
        float right = b.max.x - hx;
        float bottom = b.min.y + hy;
        float top = b.max.y - hy;
        if (panel.clipMode == UIDrawBatch.UIClipMode.SoftEdge)
        {
            Vector2 f = panel.clipFeather;
            left -= f.x;
            right += f.x;
            bottom -= f.y;
            top += f.y;
        }
        float ox = Mathf.Lerp(left, right, x);
        float oy = Mathf.Lerp(top, bottom, y);
        if (!updateScrollBars)
        {
            Vector3 p = content.localPosition;
            if (axisScale.x != 0f)
                p.x += clip.x - ox;
            if (axisScale.y != 0f)
                p.y += clip.y - oy;
            content.localPosition = p;
        }
        clip.x = ox;
        clip.y = oy;
        panel.SetClipArea(clip);
        if (updateScrollBars)
            RefreshScrollBars(false);
    }

    public void ResetPosition()
    {
        boundsValid = false;
        SetDragAmount(resetDragAmount.x, resetDragAmount.y, false);
        SetDragAmount(resetDragAmount.x, resetDragAmount.y, true);
    }

    // Both bars share this handler; it ignores what the panel writes itself.
    public void OnScrollBarMoved(UIScrollBar bar)
    {
        if (updatingBars)
            return;
        float x = horizontalBar != null ? horizontalBar.GetValue() : 0f;
        float y = verticalBar != null ? verticalBar.GetValue() : 0f;
        SetDragAmount(x, y, false);
    }

    public void MoveRelative(Vector3 localOffset)
    {
        content.localPosition += localOffset;
        Vector4 clip = panel.clipArea;
        clip.x -= localOffset.x;
        clip.y -= localOffset.y;
        panel.SetClipArea(clip);
        RefreshScrollBars(false);
    }

    public void MoveByWorldOffset(Vector3 worldOffset)
    {
        MoveRelative(content.InverseTransformPoint(worldOffset) - content.InverseTransformPoint(Vector3.zero));
    }

    bool IsLive()
    {
        return enabled && gameObject.activeInHierarchy;
    }

    public void HandlePress(bool isPressed)
    {
        if (!IsLive())
            return;
        if (!isPressed && dragPointerId == UICamera.eventPointerId)
            dragPointerId = NoPointer;
        boundsValid = false;
        canMove = CanDrag();
        if (!canMove)
            return;
        pressed = isPressed;
        if (isPressed)
        {
            momentum = Vector3.zero;
            wheelAmount = 0f;
            StopSpring();
            lastDragPoint = UICamera.lastRayHit.point;
            dragPlane = new Plane(content.rotation * Vector3.back, lastDragPoint);
            return;
        }
        if (keepInside && panel.clipMode != UIDrawBatch.UIClipMode.None && inertia == UIDragInertia.GlideAndSpring)
            KeepInside(false);
        if (onDragEnded != null)
            onDragEnded();
    }

    // The delta is not used: the movement is measured on the drag plane.
    public void HandleDrag(Vector2 delta)
    {
        if (!IsLive() || !canMove)
            return;
        if (dragPointerId == NoPointer)
            dragPointerId = UICamera.eventPointerId;
        Vector3 offset;
        if (!UIDragPlane.Step(dragPlane, content, axisScale, ref lastDragPoint, out offset))
            return;
        momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * momentumFactor), 0.67f);
        MoveByWorldOffset(offset);
        if (keepInside && panel.clipMode != UIDrawBatch.UIClipMode.None && inertia != UIDragInertia.GlideAndSpring)
            KeepInside(true);
    }

    // A change of direction discards what was gathered; zero counts as positive.
    public void HandleWheel(float delta)
    {
        if (!IsLive())
            return;
        StopSpring();
        canMove = CanDrag();
        if ((wheelAmount < 0f) != (delta < 0f))
            wheelAmount = 0f;
        wheelAmount += delta * wheelFactor;
    }

    // Without its panel the component has nothing to move.
    void LateUpdate()
    {
        if (panel == null)
            return;
        if (panel.HasMaterialChanges())
            RefreshScrollBars(true);
        if (resetPending)
        {
            resetPending = false;
            boundsValid = false;
            SetDragAmount(resetDragAmount.x, resetDragAmount.y, true);
        }
        if (!Application.isPlaying)
            return;
        AdvanceFrame(AdvanceRealTime());
    }

    // The bars' fade and the glide of one frame of dt seconds.
    void AdvanceFrame(float dt)
    {
        if (barVisibility != UIScrollBarVisibility.Always)
        {
            bool showV = false;
            bool showH = false;
            if (barVisibility != UIScrollBarVisibility.WhileDragging || dragPointerId != NoPointer)
            {
                showV = NeedsVerticalScroll();
                showH = NeedsHorizontalScroll();
            }
            FadeBar(verticalBar, showV, dt);
            FadeBar(horizontalBar, showH, dt);
        }
        if (canMove && !pressed)
        {
            // Without wheel motion both wheel steps change nothing: skipped on a plain glide.
            if (wheelAmount != 0f)
                momentum -= axisScale * (wheelAmount * 0.05f);
            if (momentum.magnitude > GlideEnd)
            {
                if (wheelAmount != 0f)
                    wheelAmount = UIMath.SpringStep(wheelAmount, 0f, 20f, dt);
                Vector3 offset = UIMath.DecayVelocity(ref momentum, 9f, dt);
                MoveByWorldOffset(offset);
                if (keepInside && panel.clipMode != UIDrawBatch.UIClipMode.None)
                    KeepInside(false);
                return;
            }
            wheelAmount = 0f;
            momentum = Vector3.zero;
        }
        else
        {
            wheelAmount = 0f;
        }
        UIMath.DecayVelocity(ref momentum, 9f, dt);
    }

    static void FadeBar(UIScrollBar bar, bool show, float dt)
    {
        if (bar == null)
            return;
        float current = bar.GetAlpha();
        float alpha = Mathf.Clamp01(current + (show ? dt * FadeInPerSecond : -dt * FadeOutPerSecond));
        if (alpha != current)
            bar.SetAlpha(alpha);
    }
}

// Hands an item's press, drag and wheel notifications to the scroll panel it belongs to.
public class UIScrollDragRelay : MonoBehaviour
{
    public UIScrollPanel scrollPanel;
    // Older scenes name the panel's object through another component.
    public Component legacyPanel;

    void Awake()
    {
        if (legacyPanel == null)
            return;
        if (scrollPanel == null)
        {
            scrollPanel = legacyPanel.GetComponent<UIScrollPanel>();
            if (scrollPanel == null)
                scrollPanel = legacyPanel.gameObject.AddComponent<UIScrollPanel>();
        }
        legacyPanel = null;
    }

    void Start()
    {
        if (scrollPanel == null)
            scrollPanel = UIUtil.FindInAncestors<UIScrollPanel>(gameObject);
    }

    bool Live()
    {
        return enabled && gameObject.activeInHierarchy && scrollPanel != null;
    }

    void PressChanged(bool pressed)
    {
        if (Live())
            scrollPanel.HandlePress(pressed);
    }

    void Dragged(Vector2 delta)
    {
        if (Live())
            scrollPanel.HandleDrag(delta);
    }

    void WheelScrolled(float delta)
    {
        if (Live())
            scrollPanel.HandleWheel(delta);
    }
}
