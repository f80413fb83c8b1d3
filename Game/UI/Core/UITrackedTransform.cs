using RivizAdudiv;

// A panel's record of one watched transform: the local values and visible state seen at the
// last change test, and the panel's flags for this frame.
public class UITrackedTransform
{
    const float VisibleAlpha = 0.001f;

    public Transform transform;
    public UIWidget widget;
    public GameObject gameObject;
    public int ownVisibleFlag = -1;
    public bool lastActive;
    public Vector3 lastPosition;
    public Quaternion lastRotation;
    public Vector3 lastScale;
    public int changeFlag = -1;

    public UITrackedTransform(Transform t)
    {
        transform = t;
        gameObject = t.gameObject;
        lastPosition = t.localPosition;
        lastRotation = t.localRotation;
        lastScale = t.localScale;
    }

    public int GetVisibleFlag()
    {
        return widget != null ? widget.GetVisibleFlag() : ownVisibleFlag;
    }

    public void SetVisibleFlag(int value)
    {
        if (widget != null)
            widget.SetVisibleFlag(value);
        else
            ownVisibleFlag = value;
    }

    // Moves of an object that stays hidden are not recorded.
    public bool HasChanged()
    {
        bool active = UIUtil.GetActive(gameObject);
        if (widget != null)
            active = active && widget.enabled && widget.color.a > VisibleAlpha;
        if (active == lastActive)
        {
            if (!active)
                return false;
            if (transform.localPosition == lastPosition && transform.localRotation == lastRotation && transform.localScale == lastScale)
                return false;
        }
        lastActive = active;
        lastPosition = transform.localPosition;
        lastRotation = transform.localRotation;
        lastScale = transform.localScale;
        return true;
    }
}
