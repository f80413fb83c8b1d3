using RivizAdudiv;

public enum UIScrollBarDirection
{
    Horizontal = 0,
    Vertical = 1,
}

// A bar sprite laid out inside a track sprite from a value (where the bar sits, 0..1) and a bar
// size (its share of the track, 0..1); pressing the track or dragging the bar sets the value.
// Every change of value or size reaches onChange.
public class UIScrollBar : MonoBehaviour
{
    public delegate void OnScrollBarChange(UIScrollBar bar);

    const float AlphaVisible = 0.001f;

    public UIAtlasWidget background;
    public UIAtlasWidget foreground;
    public Transform cachedTransform;
    public Camera cachedView;
    public OnScrollBarChange onChange;
    public UIScrollBarDirection direction = UIScrollBarDirection.Horizontal;
    public bool inverted;
    public float value;
    public float barSize = 1f;
    public bool dirty;
    public Vector2 pressOffset = Vector2.zero;

    public UIAtlasWidget GetBackground()
    {
        return background;
    }

    public void SetBackground(UIAtlasWidget widget)
    {
        if (background == widget)
            return;
        background = widget;
        dirty = true;
    }

    public UIAtlasWidget GetForeground()
    {
        return foreground;
    }

    public void SetForeground(UIAtlasWidget widget)
    {
        if (foreground == widget)
            return;
        foreground = widget;
        dirty = true;
    }

    public UIScrollBarDirection GetDirection()
    {
        return direction;
    }

    // A track whose scale still has the other orientation is turned with it and laid out now.
    public void SetDirection(UIScrollBarDirection value)
    {
        if (direction == value)
            return;
        direction = value;
        dirty = true;
        if (background == null)
            return;
        Transform t = background.GetCachedTransform();
        Vector3 scale = t.localScale;
        bool mismatched = value == UIScrollBarDirection.Vertical ? scale.y < scale.x : scale.x < scale.y;
        if (!mismatched)
            return;
        t.localScale = new Vector3(scale.y, scale.x, scale.z);
        ForceUpdate();
        RefitCollider(background);
        RefitCollider(foreground);
    }

    static void RefitCollider(UIWidget widget)
    {
        if (widget != null && widget.GetComponent<Collider>() != null)
            UIUtil.FitBoxCollider(widget.gameObject);
    }

    public bool GetInverted()
    {
        return inverted;
    }

    public void SetInverted(bool value)
    {
        if (inverted == value)
            return;
        inverted = value;
        dirty = true;
    }

    public float GetValue()
    {
        return value;
    }

    public void SetValue(float v)
    {
        v = Mathf.Clamp01(v);
        if (value == v)
            return;
        value = v;
        dirty = true;
        if (onChange != null)
            onChange(this);
    }

    public float GetBarSize()
    {
        return barSize;
    }

    public void SetBarSize(float size)
    {
        size = Mathf.Clamp01(size);
        if (barSize == size)
            return;
        barSize = size;
        dirty = true;
        if (onChange != null)
            onChange(this);
    }

    public float GetAlpha()
    {
        if (foreground != null)
            return foreground.GetAlpha();
        if (background != null)
            return background.GetAlpha();
        return 0f;
    }

    // A widget too faint to see is switched off, so it neither draws nor takes presses.
    public void SetAlpha(float alpha)
    {
        if (foreground != null)
        {
            foreground.SetAlpha(alpha);
            UIUtil.SetSelfActive(foreground.gameObject, foreground.GetAlpha() > AlphaVisible);
        }
        if (background != null)
        {
            background.SetAlpha(alpha);
            UIUtil.SetSelfActive(background.gameObject, background.GetAlpha() > AlphaVisible);
        }
    }

    Transform GetCachedTransform()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    Camera GetCachedView()
    {
        if (cachedView == null)
            cachedView = UIUtil.CameraForLayer(gameObject.layer);
        return cachedView;
    }

    void Start()
    {
        if (background != null && background.GetComponent<Collider>() != null)
        {
            UIEventHooks hooks = UIEventHooks.Get(background.gameObject);
            hooks.onPressChanged += OnBackgroundPressed;
            hooks.onDragged += OnBackgroundDragged;
        }
        if (foreground != null && foreground.GetComponent<Collider>() != null)
        {
            UIEventHooks hooks = UIEventHooks.Get(foreground.gameObject);
            hooks.onPressChanged += OnForegroundPressed;
            hooks.onDragged += OnForegroundDragged;
        }
        ForceUpdate();
    }

    void Update()
    {
        if (dirty)
            ForceUpdate();
    }

    public void ForceUpdate()
    {
        if (background == null || foreground == null)
            return;
        dirty = false;
        barSize = Mathf.Clamp01(barSize);
        value = Mathf.Clamp01(value);
        Vector4 b = background.GetBorder();
        Vector4 f = foreground.GetBorder();
        Vector3 track = background.GetCachedTransform().localScale;
        float innerW = Mathf.Max(0f, track.x - b.x - b.z);
        float innerH = Mathf.Max(0f, track.y - b.y - b.w);
        float v = inverted ? 1f - value : value;
        Transform bar = foreground.GetCachedTransform();
        if (direction == UIScrollBarDirection.Horizontal)
        {
            float barW = innerW * barSize;
            background.SetPivot(UIPivot.MiddleLeft);
            foreground.SetPivot(UIPivot.MiddleLeft);
            background.GetCachedTransform().localPosition = Vector3.zero;
            bar.localPosition = new Vector3(b.x - f.x + (innerW - barW) * v, 0f, 0f);
            bar.localScale = new Vector3(barW + f.x + f.z, innerH + f.y + f.w, 1f);
        }
        else
        {
            float barH = innerH * barSize;
            background.SetPivot(UIPivot.UpperCenter);
            foreground.SetPivot(UIPivot.UpperCenter);
            background.GetCachedTransform().localPosition = Vector3.zero;
            bar.localPosition = new Vector3(0f, -b.y + f.y - (innerH - barH) * v, 0f);
            bar.localScale = new Vector3(innerW + f.x + f.z, barH + f.y + f.w, 1f);
        }
        // At the ends the bar stays flush with the track.
        if (v > 0.001f && v < 0.999f)
        {
            bar.localPosition = RoundXY(bar.localPosition);
            bar.localScale = RoundXY(bar.localScale);
        }
    }

    static Vector3 RoundXY(Vector3 v)
    {
        return new Vector3(Mathf.Round(v.x), Mathf.Round(v.y), v.z);
    }

    void OnBackgroundPressed(GameObject go, bool pressed)
    {
        cachedView = UICamera.eventView;
        MoveToPointer(UICamera.lastPointerPosition);
    }

    void OnBackgroundDragged(GameObject go, Vector2 delta)
    {
        cachedView = UICamera.eventView;
        MoveToPointer(UICamera.lastPointerPosition);
    }

    void OnForegroundPressed(GameObject go, bool pressed)
    {
        cachedView = UICamera.eventView;
        if (!pressed || GetCachedView() == null || foreground == null)
            return;
        Vector3 centre = UIMath.WorldWidgetBounds(foreground.GetCachedTransform()).center;
        Vector3 screen = cachedView.WorldToScreenPoint(centre);
        pressOffset = new Vector2(screen.x, screen.y);
    }

    void OnForegroundDragged(GameObject go, Vector2 delta)
    {
        cachedView = UICamera.eventView;
        UICamera.MouseOrTouch pointer = UICamera.eventPointer;
        if (pointer != null)
            MoveToPointer(pressOffset + pointer.moveSincePress);
    }

    void MoveToPointer(Vector2 screenPoint)
    {
        Camera view = GetCachedView();
        if (view == null)
            return;
        Transform t = GetCachedTransform();
        Ray ray = view.ScreenPointToRay(new Vector3(screenPoint.x, screenPoint.y, 0f));
        Plane plane = new Plane(t.rotation * Vector3.back, t.position);
        float distance;
        if (!plane.Raycast(ray, out distance))
            return;
        Vector3 local = t.InverseTransformPoint(ray.GetPoint(distance));
        SetFromLocalPoint(new Vector2(local.x, local.y));
    }

    public void SetFromLocalPoint(Vector2 p)
    {
        if (background == null || foreground == null)
            return;
        Transform t = GetCachedTransform();
        Bounds track = UIMath.LocalWidgetBounds(t, background.GetCachedTransform());
        Bounds bar = UIMath.LocalWidgetBounds(t, foreground.GetCachedTransform());
        float v;
        if (direction == UIScrollBarDirection.Horizontal)
        {
            float range = track.size.x - bar.size.x;
            float start = track.center.x - range * 0.5f;
            v = range <= 0f ? 0f : (p.x - start) / range;
        }
        else
        {
            float range = track.size.y - bar.size.y;
            float start = track.center.y - range * 0.5f;
            v = range <= 0f ? 0f : 1f - (p.y - start) / range;
        }
        if (inverted)
            v = 1f - v;
        SetValue(v);
    }
}
