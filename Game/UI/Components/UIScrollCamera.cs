using RivizAdudiv;

// Scrolls a view by moving its camera, kept inside the widgets below a root, with momentum,
// wheel motion and spring-back; items reach it through a UIViewDragRelay.
public class UIScrollCamera : UIRealTimeBehaviour
{
    const string NoRoot = ": the scroll camera has no root to keep its view inside";
    const float GlideEnd = 0.01f;
    const float SpringBackStrength = 13f;

    public Transform rootForBounds;
    public Camera viewCamera;
    public Transform cachedTransform;
    public UIScreenRoot screenRoot;
    public Vector2 axisScale = Vector2.one;
    public float wheelFactor;
    public UIDragInertia inertia = UIDragInertia.GlideAndSpring;
    public float momentumFactor = 35f;

    bool pressed;
    Vector2 momentum = Vector2.zero;
    Bounds rootBounds;
    float wheelAmount;

    void Awake()
    {
        viewCamera = GetComponent<Camera>();
        cachedTransform = transform;
        if (rootForBounds == null)
        {
            Debug.LogError(UIUtil.GetObjectPath(gameObject) + NoRoot, this);
            enabled = false;
        }
    }

    void Start()
    {
        screenRoot = UIUtil.FindInAncestors<UIScreenRoot>(gameObject);
    }

    public Vector2 GetMomentum()
    {
        return momentum;
    }

    public void SetMomentum(Vector2 value)
    {
        momentum = value;
    }

    public Vector3 ComputeConstrainOffset()
    {
        if (rootForBounds == null || rootForBounds.childCount == 0 || viewCamera == null)
            return Vector3.zero;
        Rect r = viewCamera.rect;
        float w = Screen.width;
        float h = Screen.height;
        Vector3 bottomLeft = viewCamera.ScreenToWorldPoint(new Vector3(r.x * w, r.y * h, 0f));
        Vector3 topRight = viewCamera.ScreenToWorldPoint(new Vector3((r.x + r.width) * w, (r.y + r.height) * h, 0f));
        Vector2 offset = UIMath.OffsetIntoArea(new Vector2(rootBounds.min.x, rootBounds.min.y), new Vector2(rootBounds.max.x, rootBounds.max.y),
            new Vector2(bottomLeft.x, bottomLeft.y), new Vector2(topRight.x, topRight.y));
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool ConstrainToBounds(bool immediate)
    {
        if (cachedTransform == null || rootForBounds == null)
            return false;
        Vector3 offset = ComputeConstrainOffset();
        if (offset.magnitude == 0f)
            return false;
        if (immediate)
        {
            cachedTransform.position -= offset;
        }
        else
        {
            SpringPosition spring = SpringPosition.Begin(gameObject, cachedTransform.position - offset, SpringBackStrength);
            spring.inWorldSpace = true;
            spring.useRealTime = true;
        }
        return true;
    }

    void StopSpring()
    {
        SpringPosition spring = GetComponent<SpringPosition>();
        if (spring != null)
            spring.enabled = false;
    }

    public void HandlePress(bool isPressed)
    {
        if (rootForBounds == null)
            return;
        pressed = isPressed;
        if (isPressed)
        {
            rootBounds = UIMath.WorldWidgetBounds(rootForBounds);
            momentum = Vector2.zero;
            wheelAmount = 0f;
            StopSpring();
            return;
        }
        if (inertia == UIDragInertia.GlideAndSpring)
            ConstrainToBounds(false);
    }

    // The camera moves against the finger, in the tree's design pixels when the root keeps its
    // own height.
    public void HandleDrag(Vector2 delta)
    {
        if (UICamera.eventPointer != null)
            UICamera.eventPointer.tapPolicy = UICamera.TapPolicy.UnlessMoved;
        if (screenRoot != null && !screenRoot.followScreen)
            delta *= (float)screenRoot.designHeight / Screen.height;
        Vector2 offset = Vector2.Scale(delta, -axisScale);
        cachedTransform.localPosition += new Vector3(offset.x, offset.y, 0f);
        momentum = Vector2.Lerp(momentum, momentum + offset * (0.01f * momentumFactor), 0.67f);
        if (inertia != UIDragInertia.GlideAndSpring && ConstrainToBounds(true))
        {
            momentum = Vector2.zero;
            wheelAmount = 0f;
        }
    }

    // A change of direction discards what was gathered; zero counts as positive.
    public void HandleWheel(float delta)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        if ((wheelAmount < 0f) != (delta < 0f))
            wheelAmount = 0f;
        wheelAmount += delta * wheelFactor;
    }

    void Update()
    {
        float dt = AdvanceRealTime();
        if (pressed)
        {
            StopSpring();
            wheelAmount = 0f;
        }
        else
        {
            momentum += axisScale * (wheelAmount * 20f);
            wheelAmount = UIMath.SpringStep(wheelAmount, 0f, 20f, dt);
            if (momentum.magnitude > GlideEnd)
            {
                Vector2 step = UIMath.DecayVelocity(ref momentum, 9f, dt);
                cachedTransform.localPosition += new Vector3(step.x, step.y, 0f);
                rootBounds = UIMath.WorldWidgetBounds(rootForBounds);
                if (!ConstrainToBounds(inertia == UIDragInertia.None))
                    StopSpring();
                return;
            }
            wheelAmount = 0f;
        }
        UIMath.DecayVelocity(ref momentum, 9f, dt);
    }
}

// Hands an item's press, drag and wheel notifications to the scroll camera it belongs to.
public class UIViewDragRelay : UIRealTimeBehaviour
{
    public UIScrollCamera scrollCamera;
    // Older scenes name the camera's object through another component.
    public Component legacyTarget;

    void Start()
    {
        if (legacyTarget != null)
        {
            if (scrollCamera == null)
            {
                scrollCamera = legacyTarget.GetComponent<UIScrollCamera>();
                if (scrollCamera == null)
                    scrollCamera = legacyTarget.gameObject.AddComponent<UIScrollCamera>();
            }
            legacyTarget = null;
        }
        else if (scrollCamera == null)
        {
            scrollCamera = UIUtil.FindInAncestors<UIScrollCamera>(gameObject);
        }
    }

    bool Live()
    {
        return enabled && gameObject.activeInHierarchy && scrollCamera != null;
    }

    void PressChanged(bool pressed)
    {
        if (Live())
            scrollCamera.HandlePress(pressed);
    }

    void Dragged(Vector2 delta)
    {
        if (Live())
            scrollCamera.HandleDrag(delta);
    }

    void WheelScrolled(float delta)
    {
        if (Live())
            scrollCamera.HandleWheel(delta);
    }
}
