using RivizAdudiv;

// The screen's one tooltip: a label and a background sized to its text, shown near the pointer,
// fading in (and sliding and shrinking into place) and out again. The instance set up last is
// the one ShowText reaches.
public class UIHintBox : MonoBehaviour
{
    public Camera placementCamera;
    public UITextControl hintLabel;
    public UIAtlasWidget frameSprite;
    public float fadeSpeed = 10f;
    public bool zoomTransition = true;

    Transform cachedTransform;
    UIWidget[] widgets;
    float target;
    float current;
    Vector3 position = Vector3.zero;
    Vector3 size = Vector3.zero;

    static UIHintBox instance;

    public static void ShowText(string text)
    {
        if (instance != null)
            instance.SetText(text);
    }

    void Awake()
    {
        instance = this;
    }

    void OnDestroy()
    {
        instance = null;
    }

    void Start()
    {
        cachedTransform = transform;
        widgets = GetComponentsInChildren<UIWidget>();
        position = cachedTransform.localPosition;
        size = cachedTransform.localScale;
        if (placementCamera == null)
            placementCamera = UIUtil.CameraForLayer(gameObject.layer);
        SetAlpha(0f);
    }

    public void SetAlpha(float alpha)
    {
        if (widgets == null)
            return;
        for (int i = 0; i < widgets.Length; i++)
        {
            UIWidget w = widgets[i];
            if (w == null)
                continue;
            Color c = w.GetColor();
            c.a = alpha;
            w.SetColor(c);
        }
    }

    public void SetText(string text)
    {
        if (hintLabel == null || string.IsNullOrEmpty(text))
        {
            target = 0f;
            return;
        }
        if (cachedTransform == null)
            cachedTransform = transform;
        target = 1f;
        hintLabel.SetText(text);
        Vector3 mouse = Input.mousePosition;
        position = new Vector3(mouse.x, mouse.y, 0f);
        if (frameSprite != null)
        {
            Transform label = hintLabel.transform;
            Vector3 o = label.localPosition;
            Vector3 k = label.localScale;
            Vector2 unit = hintLabel.GetUnitSize();
            size = new Vector3(unit.x * k.x, unit.y * k.y, 0f);
            Vector4 b = frameSprite.GetBorder();
            size.x += b.x + b.z + (o.x - b.x) * 2f;
            size.y += b.y + b.w + (-o.y - b.y) * 2f;
            size.z = 1f;
            frameSprite.transform.localScale = size;
        }
        float w = Screen.width;
        float h = Screen.height;
        if (placementCamera != null)
        {
            position.x = Mathf.Clamp01(position.x / w);
            position.y = Mathf.Clamp01(position.y / h);
            Transform parent = cachedTransform.parent;
            float a = placementCamera.orthographicSize / (parent != null ? parent.lossyScale.y : 1f);
            float r = h * 0.5f / a;
            Vector2 m = new Vector2(r * size.x / w, r * size.y / h);
            position.x = Mathf.Min(position.x, 1f - m.x);
            position.y = Mathf.Max(position.y, m.y);
            cachedTransform.position = placementCamera.ViewportToWorldPoint(position);
            position = cachedTransform.localPosition;
            position.x = Mathf.Round(position.x);
            position.y = Mathf.Round(position.y);
            cachedTransform.localPosition = position;
            return;
        }
        if (position.x + size.x > w)
            position.x = w - size.x;
        if (position.y - size.y < 0f)
            position.y = size.y;
        position.x -= w * 0.5f;
        position.y -= h * 0.5f;
    }

    // A hidden box sits a quarter of its size up and left at one and a half times its size.
    void Update()
    {
        if (current == target)
            return;
        current = Mathf.Lerp(current, target, Mathf.Clamp01(Time.deltaTime * fadeSpeed));
        if (Mathf.Abs(current - target) < 0.001f)
            current = target;
        SetAlpha(current * current);
        if (!zoomTransition)
            return;
        Vector3 offset = size * 0.25f;
        offset.y = -offset.y;
        cachedTransform.localPosition = Vector3.Lerp(position - offset, position, current);
        float s = 1.5f - current * 0.5f;
        cachedTransform.localScale = new Vector3(s, s, s);
    }
}
