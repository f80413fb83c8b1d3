using RivizAdudiv;

// Drags a target on a plane through the touch point, glides it on after release and moves it by
// the wheel; can keep it inside its panel's clip area, springing back.
public class UIDragMover : UIRealTimeBehaviour
{
    const float GlideEnd = 0.0001f;

    public Transform target;
    public UIBatchPanel panel;
    public Vector3 axisScale = Vector3.one;
    public float wheelFactor;
    public bool keepInside;
    public UIDragInertia inertia = UIDragInertia.GlideAndSpring;
    public float momentumFactor = 35f;

    Plane dragPlane;
    Vector3 lastDragPoint;
    bool pressed;
    Vector3 momentum = Vector3.zero;
    float wheelAmount;
    Bounds targetBounds;

    public Vector3 GetMomentum()
    {
        return momentum;
    }

    // Without a panel above the target, keeping inside is given up for good.
    void LocatePanel()
    {
        panel = target != null ? UIBatchPanel.FindPanel(target, false) : null;
        if (panel == null)
            keepInside = false;
    }

    bool IsLive()
    {
        return enabled && gameObject.activeInHierarchy;
    }

    void StopSpring()
    {
        SpringPosition spring = target.GetComponent<SpringPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    void MeasureTarget()
    {
        targetBounds = UIMath.LocalWidgetBounds(panel.GetPanelTransform(), target);
    }

    void PressChanged(bool down)
    {
        if (!IsLive() || target == null)
            return;
        pressed = down;
        if (down)
        {
            if (keepInside && panel == null)
                LocatePanel();
            if (keepInside)
                MeasureTarget();
            momentum = Vector3.zero;
            wheelAmount = 0f;
            StopSpring();
            lastDragPoint = UICamera.lastRayHit.point;
            Transform facing = panel != null ? panel.GetPanelTransform() : UICamera.eventView != null ? UICamera.eventView.transform : null;
            Quaternion rotation = facing != null ? facing.rotation : Quaternion.identity;
            dragPlane = new Plane(rotation * Vector3.back, lastDragPoint);
            return;
        }
        if (keepInside && panel.clipMode != UIDrawBatch.UIClipMode.None && inertia == UIDragInertia.GlideAndSpring)
            panel.KeepInsideClip(target, ref targetBounds, false);
    }

    // The delta is not used: the movement is measured on the drag plane.
    void Dragged(Vector2 delta)
    {
        if (!IsLive() || target == null)
            return;
        Vector3 offset;
        if (!UIDragPlane.Step(dragPlane, target, axisScale, ref lastDragPoint, out offset))
            return;
        if (inertia != UIDragInertia.None)
            momentum = Vector3.Lerp(momentum, momentum + offset * (0.01f * momentumFactor), 0.67f);
        if (!keepInside)
        {
            target.position += offset;
            return;
        }
        Vector3 before = target.localPosition;
        target.position += offset;
        targetBounds.center += target.localPosition - before;
        if (inertia != UIDragInertia.GlideAndSpring && panel.clipMode != UIDrawBatch.UIClipMode.None
            && panel.KeepInsideClip(target, ref targetBounds, true))
        {
            momentum = Vector3.zero;
            wheelAmount = 0f;
        }
    }

    // A change of direction discards what was gathered; zero counts as positive.
    void WheelScrolled(float delta)
    {
        if (!IsLive())
            return;
        if ((wheelAmount < 0f) != (delta < 0f))
            wheelAmount = 0f;
        wheelAmount += delta * wheelFactor;
    }

    void Update()
    {
        float dt = AdvanceRealTime();
        if (target == null)
            return;
        if (pressed)
        {
            StopSpring();
            wheelAmount = 0f;
        }
        else
        {
            momentum += axisScale * (-wheelAmount * 0.05f);
            wheelAmount = UIMath.SpringStep(wheelAmount, 0f, 20f, dt);
            if (momentum.magnitude > GlideEnd)
            {
                if (panel == null)
                    LocatePanel();
                if (panel != null)
                {
                    target.position += UIMath.DecayVelocity(ref momentum, 9f, dt);
                    if (keepInside && panel.clipMode != UIDrawBatch.UIClipMode.None)
                    {
                        MeasureTarget();
                        if (!panel.KeepInsideClip(target, ref targetBounds, inertia == UIDragInertia.None))
                            StopSpring();
                    }
                    return;
                }
            }
            else
            {
                wheelAmount = 0f;
            }
        }
        UIMath.DecayVelocity(ref momentum, 9f, dt);
    }
}
