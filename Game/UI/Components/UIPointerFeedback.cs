using RivizAdudiv;

// Tweens the colour of a target (its widget, else its renderer's material, else its light)
// while the pointer rests on the object or presses it; back to the rest colour otherwise.
public class UIPointerTint : MonoBehaviour
{
    const string NothingToTint = ": the tint has no widget, renderer or light to colour";

    public GameObject affected;
    public Color overTint = new Color(0.6f, 1f, 0.2f, 1f);
    public Color downTint = new Color(0.5f, 0.5f, 0.5f, 1f);
    public float tweenSeconds = 0.2f;
    protected Color baseTint = new Color(0f, 0f, 0f, 0f);
    protected bool prepared;
    protected bool afterStart;
    protected bool wasOver;

    public Color GetBaseTint()
    {
        return baseTint;
    }

    public void SetBaseTint(Color value)
    {
        baseTint = value;
    }

    // The rest colour is captured once.
    protected void Prepare()
    {
        prepared = true;
        if (affected == null)
            affected = gameObject;
        UIWidget widget = affected.GetComponent<UIWidget>();
        if (widget != null)
        {
            baseTint = widget.GetColor();
            return;
        }
        Renderer r = affected.renderer;
        if (r != null)
        {
            baseTint = r.material.color;
            return;
        }
        Light l = affected.light;
        if (l != null)
        {
            baseTint = l.color;
            return;
        }
        Debug.LogWarning(UIUtil.GetObjectPath(gameObject) + NothingToTint, this);
        enabled = false;
    }

    void Start()
    {
        afterStart = true;
    }

    void OnEnable()
    {
        HandleEnable();
    }

    void OnDisable()
    {
        if (affected == null)
            return;
        ColorTween tween = affected.GetComponent<ColorTween>();
        if (tween == null)
            return;
        tween.color = baseTint;
        tween.enabled = false;
    }

    void HoverChanged(bool over)
    {
        HandleHover(over);
    }

    void PressChanged(bool pressed)
    {
        HandlePress(pressed);
    }

    public virtual void HandleHover(bool over)
    {
        if (!enabled)
            return;
        if (!prepared)
            Prepare();
        if (!enabled)
            return;
        ColorTween.Begin(affected, tweenSeconds, over ? overTint : baseTint);
        wasOver = over;
    }

    public virtual void HandlePress(bool pressed)
    {
        if (!prepared)
            Prepare();
        if (!enabled)
            return;
        Color goal = pressed ? downTint : UICamera.IsHoverClaimed(gameObject) ? overTint : baseTint;
        ColorTween.Begin(affected, tweenSeconds, goal);
    }

    // An object disabled while hovered gets its hover look back, or its rest look when the
    // pointer left meanwhile.
    public virtual void HandleEnable()
    {
        if (afterStart && wasOver)
            HandleHover(UICamera.IsHoverClaimed(gameObject));
    }
}

// A tint that also shows whether the button is live: its collider enabled. A button that is not
// live shows the off colour and no hover or press feedback.
public class UIPointerTintButton : UIPointerTint
{
    const float LiveTweenSeconds = 0.15f;

    public Color offTint = new Color(0.5f, 0.5f, 0.5f, 1f);

    public bool IsLive()
    {
        Collider c = collider;
        return c != null && c.enabled;
    }

    public void SetLive(bool live)
    {
        Collider c = collider;
        if (c == null || c.enabled == live)
            return;
        c.enabled = live;
        ShowLiveState(live, false);
    }

    public void ShowLiveState(bool shouldBeEnabled, bool immediate)
    {
        if (!prepared)
            Prepare();
        if (affected == null)
            return;
        Color goal = shouldBeEnabled ? baseTint : offTint;
        ColorTween tween = ColorTween.Begin(affected, LiveTweenSeconds, goal);
        if (!immediate)
            return;
        tween.color = goal;
        tween.enabled = false;
    }

    public override void HandleEnable()
    {
        if (IsLive())
            base.HandleEnable();
        else
            ShowLiveState(false, true);
    }

    public override void HandleHover(bool over)
    {
        if (IsLive())
            base.HandleHover(over);
    }

    public override void HandlePress(bool pressed)
    {
        if (IsLive())
            base.HandlePress(pressed);
    }
}

// The shared pattern of the motion feedback: a rest value captured once, a goal made from an
// offset while hovered or pressed, reached by a tween with the ease-in-out curve.
public abstract class UIPointerMotion : MonoBehaviour
{
    public Transform affected;
    public Vector3 overDelta;
    public Vector3 downDelta;
    public float tweenSeconds = 0.2f;
    protected bool prepared;
    protected bool afterStart;
    protected bool wasOver;

    protected abstract void CaptureRest();
    // Starts the tween towards the rest value with the offset (none: the rest value itself).
    protected abstract UITweener BeginTowards(bool withOffset, Vector3 offset);
    protected abstract void SnapToRest();

    void Prepare()
    {
        prepared = true;
        if (affected == null)
            affected = transform;
        CaptureRest();
    }

    void Start()
    {
        afterStart = true;
    }

    void OnEnable()
    {
        if (afterStart && wasOver)
            HoverChanged(UICamera.IsHoverClaimed(gameObject));
    }

    void OnDisable()
    {
        if (affected != null)
            SnapToRest();
    }

    void Play(bool withOffset, Vector3 offset)
    {
        BeginTowards(withOffset, offset).curve = UITweenCurve.EaseInOut;
    }

    void PressChanged(bool pressed)
    {
        if (!enabled)
            return;
        if (!prepared)
            Prepare();
        if (pressed)
            Play(true, downDelta);
        else if (UICamera.IsHoverClaimed(gameObject))
            Play(true, overDelta);
        else
            Play(false, Vector3.zero);
    }

    void HoverChanged(bool over)
    {
        if (!enabled)
            return;
        if (!prepared)
            Prepare();
        Play(over, overDelta);
        wasOver = over;
    }
}

// Moves the target by an offset from its rest position.
public class UIPointerNudge : UIPointerMotion
{
    protected Vector3 baseValue;

    public UIPointerNudge()
    {
        downDelta = new Vector3(2f, -2f, 0f);
    }

    protected override void CaptureRest()
    {
        baseValue = affected.localPosition;
    }

    protected override UITweener BeginTowards(bool withOffset, Vector3 offset)
    {
        return PositionTween.Begin(affected.gameObject, tweenSeconds, withOffset ? baseValue + offset : baseValue);
    }

    protected override void SnapToRest()
    {
        PositionTween tween = affected.GetComponent<PositionTween>();
        if (tween == null)
            return;
        tween.position = baseValue;
        tween.enabled = false;
    }
}

// Turns the target by Euler angles from its rest rotation.
public class UIPointerTurn : UIPointerMotion
{
    protected Quaternion baseValue = Quaternion.identity;

    protected override void CaptureRest()
    {
        baseValue = affected.localRotation;
    }

    protected override UITweener BeginTowards(bool withOffset, Vector3 offset)
    {
        return RotationTween.Begin(affected.gameObject, tweenSeconds, withOffset ? baseValue * Quaternion.Euler(offset) : baseValue);
    }

    protected override void SnapToRest()
    {
        RotationTween tween = affected.GetComponent<RotationTween>();
        if (tween == null)
            return;
        tween.rotation = baseValue;
        tween.enabled = false;
    }
}

// Scales the target by per-axis factors of its rest scale.
public class UIPointerGrow : UIPointerMotion
{
    protected Vector3 baseValue;

    public UIPointerGrow()
    {
        overDelta = new Vector3(1.1f, 1.1f, 1.1f);
        downDelta = new Vector3(1.05f, 1.05f, 1.05f);
    }

    protected override void CaptureRest()
    {
        baseValue = affected.localScale;
    }

    protected override UITweener BeginTowards(bool withOffset, Vector3 offset)
    {
        return ScaleTween.Begin(affected.gameObject, tweenSeconds, withOffset ? Vector3.Scale(baseValue, offset) : baseValue);
    }

    protected override void SnapToRest()
    {
        ScaleTween tween = affected.GetComponent<ScaleTween>();
        if (tween == null)
            return;
        tween.scale = baseValue;
        tween.enabled = false;
    }
}
