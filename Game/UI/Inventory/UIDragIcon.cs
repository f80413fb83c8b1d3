using RivizAdudiv;

// The held item's icon under the pointer; its own sprite while nothing is held.
public class UIDragIcon : MonoBehaviour
{
    const int IconDepth = 100;

    public Camera pointerCamera;
    public Transform ownTransform;
    public UIAtlasWidget iconWidget;
    public UISpriteAtlas homeSheet;
    public string homeSprite;

    public static new UIDragIcon active;

    void Awake()
    {
        active = this;
    }

    void OnDestroy()
    {
        active = null;
    }

    void Start()
    {
        ownTransform = transform;
        iconWidget = GetComponent<UIAtlasWidget>();
        if (iconWidget != null)
        {
            homeSheet = iconWidget.GetAtlas();
            homeSprite = iconWidget.GetSpriteName();
            iconWidget.SetDepth(IconDepth);
        }
        if (pointerCamera == null)
            pointerCamera = UIUtil.CameraForLayer(gameObject.layer);
    }

    void Update()
    {
        if (iconWidget == null || iconWidget.GetAtlas() == null)
            return;
        if (ownTransform == null)
            ownTransform = transform;
        Vector3 p = Input.mousePosition;
        if (pointerCamera != null)
        {
            p = new Vector3(Mathf.Clamp01(p.x / Screen.width), Mathf.Clamp01(p.y / Screen.height), 0f);
            ownTransform.position = pointerCamera.ViewportToWorldPoint(p);
            if (pointerCamera.orthographic)
                ownTransform.localPosition = UIMath.AddHalfTexelOffset(ownTransform.localPosition, ownTransform.localScale);
            return;
        }
        p.x -= Screen.width * 0.5f;
        p.y -= Screen.height * 0.5f;
        ownTransform.localPosition = UIMath.AddHalfTexelOffset(p, ownTransform.localScale);
    }

    public static void Show(UISpriteAtlas sheet, string sprite)
    {
        if (active == null || active.iconWidget == null)
            return;
        active.iconWidget.SetAtlas(sheet);
        active.iconWidget.SetSpriteName(sprite);
        active.iconWidget.SnapToPixels();
        active.Update();
    }

    public static void Hide()
    {
        if (active != null)
            Show(active.homeSheet, active.homeSprite);
    }
}
