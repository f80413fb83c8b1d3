using RivizAdudiv;

public enum UIPositionDirection
{
    Horizontal = 0,
    Vertical = 1,
}

// A slider: a value in 0..1, snapped to steps when there are more than one, shown by the
// foreground's scale (or a filled sprite's fraction) and the thumb at its end, changed by
// pressing or dragging on the slider or its thumb or by the arrow keys. Every change is
// reported by message, then by callback.
public class UIPositionControl : UIRealTimeBehaviour
{
    public const string ChangedMessage = "OnValueChanged";
    const string NoSizeWarning = "A slider needs a foreground or a box collider to take its size from";
    const string RadialThumbWarning = "A slider's thumb cannot follow a radially filled foreground: it stays";
    const float Least = 0.001f;
    const float KeyStep = 0.125f;

    public delegate void OnValueChange(float value);

    public Transform foreground;
    public Transform thumb;
    public GameObject receiver;
    public string messageName = ChangedMessage;
    public OnValueChange onChange;
    BoxCollider boxCollider;
    Transform cachedTransform;
    Transform foregroundTransform;
    UIWidget foregroundWidget;
    UIFilledAtlasWidget foregroundFill;
    public UIPositionDirection direction = UIPositionDirection.Horizontal;
    public Vector2 fullSize = Vector2.zero;
    public int steps;
    public float rawValue = 1f;
    float value = 1f;
    bool initialized;

    // The slider whose change message is being sent.
    public static UIPositionControl current;

    public float Value
    {
        get { return value; }
    }

    public void SetValue(float v)
    {
        Set(v, false);
    }

    public void ForceUpdate()
    {
        Set(rawValue, true);
    }

    void Awake()
    {
        cachedTransform = transform;
        boxCollider = GetComponent<Collider>() as BoxCollider;
    }

    void Init()
    {
        initialized = true;
        if (foreground == null)
        {
            if (boxCollider == null)
                Debug.LogWarning(NoSizeWarning, this);
            else if (fullSize == Vector2.zero)
                fullSize = new Vector2(boxCollider.size.x, boxCollider.size.y);
            return;
        }
        foregroundWidget = foreground.GetComponent<UIWidget>();
        foregroundFill = foregroundWidget as UIFilledAtlasWidget;
        foregroundTransform = foreground;
        if (fullSize == Vector2.zero)
            fullSize = new Vector2(foreground.localScale.x, foreground.localScale.y);
    }

    void Start()
    {
        Init();
        if (Application.isPlaying && thumb != null && thumb.GetComponent<Collider>() != null)
        {
            UIEventHooks hooks = UIEventHooks.Get(thumb.gameObject);
            hooks.onPressChanged += OnThumbPress;
            hooks.onDragged += OnThumbDrag;
        }
        Set(rawValue, true);
    }

    void Set(float input, bool force)
    {
        if (!initialized)
            Init();
        float v = Mathf.Clamp01(input);
        if (v < Least)
            v = 0f;
        rawValue = v;
        if (steps > 1)
            v = Mathf.Round(v * (steps - 1)) / (steps - 1);
        if (!force && v == value)
            return;
        value = v;
        Vector2 s = fullSize;
        if (direction == UIPositionDirection.Horizontal)
            s.x *= value;
        else
            s.y *= value;
        if (foregroundFill == null)
        {
            if (foregroundTransform != null)
                foregroundTransform.localScale = new Vector3(s.x, s.y, 0f);
            if (foregroundWidget != null)
            {
                if (value <= Least)
                {
                    foregroundWidget.enabled = false;
                }
                else
                {
                    foregroundWidget.enabled = true;
                    foregroundWidget.FlagChanged();
                }
            }
        }
        else
        {
            foregroundFill.SetFillFraction(value);
        }
        if (thumb != null)
        {
            Vector3 p = thumb.localPosition;
            if (foregroundFill == null)
            {
                if (direction == UIPositionDirection.Horizontal)
                    p.x = s.x;
                else
                    p.y = s.y;
            }
            else if (foregroundFill.GetFillMode() == UIFillMode.AcrossX)
            {
                p.x = foregroundFill.GetReverseFill() ? fullSize.x - s.x : s.x;
            }
            else if (foregroundFill.GetFillMode() == UIFillMode.AcrossY)
            {
                p.y = foregroundFill.GetReverseFill() ? fullSize.y - s.y : s.y;
            }
            else
            {
                Debug.LogWarning(RadialThumbWarning, this);
            }
            thumb.localPosition = p;
        }
        if (receiver != null && !string.IsNullOrEmpty(messageName) && Application.isPlaying)
        {
            current = this;
            receiver.SendMessage(messageName, value, SendMessageOptions.DontRequireReceiver);
            current = null;
        }
        if (onChange != null)
            onChange(value);
    }

    void PressChanged(bool pressed)
    {
        if (pressed)
            DragTo();
    }

    void Dragged(Vector2 delta)
    {
        DragTo();
    }

    void OnThumbPress(GameObject go, bool pressed)
    {
        if (pressed)
            DragTo();
    }

    void OnThumbDrag(GameObject go, Vector2 delta)
    {
        DragTo();
    }

    void DragTo()
    {
        Camera view = UICamera.eventView;
        UICamera.MouseOrTouch pointer = UICamera.eventPointer;
        if (boxCollider == null || view == null || pointer == null)
            return;
        pointer.tapPolicy = UICamera.TapPolicy.Off;
        Ray ray = view.ScreenPointToRay(pointer.position);
        Plane plane = new Plane(cachedTransform.rotation * Vector3.back, cachedTransform.position);
        float distance;
        if (!plane.Raycast(ray, out distance))
            return;
        Vector3 q = cachedTransform.InverseTransformPoint(ray.GetPoint(distance));
        Vector3 centre = boxCollider.center;
        Vector3 size = boxCollider.size;
        if (direction == UIPositionDirection.Horizontal)
            Set((q.x - centre.x + size.x * 0.5f) / size.x, false);
        else
            Set((q.y - centre.y + size.y * 0.5f) / size.y, false);
    }

    void KeyNavigated(KeyCode key)
    {
        float step = steps > 1 ? 1f / (steps - 1) : KeyStep;
        if (direction == UIPositionDirection.Horizontal)
        {
            if (key == KeyCode.LeftArrow)
                Set(rawValue - step, false);
            else if (key == KeyCode.RightArrow)
                Set(rawValue + step, false);
        }
        else
        {
            if (key == KeyCode.DownArrow)
                Set(rawValue - step, false);
            else if (key == KeyCode.UpArrow)
                Set(rawValue + step, false);
        }
    }
}

// Colours a widget by its object's slider: a blend along the colours, the widget's alpha kept.
public class UIValueColor : MonoBehaviour
{
    public UIWidget widget;
    public Color[] colors = new Color[] { Color.red, Color.yellow, Color.green };
    UIPositionControl slider;

    void Start()
    {
        slider = GetComponent<UIPositionControl>();
        Refresh();
    }

    void OnValueChanged(float ignored)
    {
        Refresh();
    }

    public void Refresh()
    {
        if (widget == null || colors == null || colors.Length == 0 || slider == null)
            return;
        int n = colors.Length;
        float v = slider.Value * (n - 1);
        int i = Mathf.FloorToInt(v);
        Color c = i + 1 < n ? Color.Lerp(colors[i], colors[i + 1], v - i) : colors[n - 1];
        c.a = widget.GetColor().a;
        widget.SetColor(c);
    }
}

// Binds its object's slider to the interface sound volume.
public class UIVolumeControl : MonoBehaviour
{
    UIPositionControl slider;

    void Start()
    {
        slider = GetComponent<UIPositionControl>();
        slider.SetValue(UISound.GetVolume());
        slider.receiver = gameObject;
    }

    void OnValueChanged(float v)
    {
        UISound.SetVolume(v);
    }
}
