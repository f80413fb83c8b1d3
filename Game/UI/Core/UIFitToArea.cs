using RivizAdudiv;

// Scales its object every frame to a fraction of a panel's area, a widget's rectangle or a
// camera's pixel rectangle.
public class UIFitToArea : MonoBehaviour
{
    public enum FitMode
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        ByHeight = 4,
    }

    public Camera areaCamera;
    public UIWidget areaWidget;
    public UIBatchPanel areaPanel;
    Transform cachedTransform;
    UIScreenRoot root;
    public FitMode fitMode = FitMode.None;
    public Vector2 sizeFactor = Vector2.one;

    void Start()
    {
        if (areaCamera == null)
            areaCamera = UIUtil.CameraForLayer(gameObject.layer);
        // The root of the tree: on the object or above it.
        root = GetComponentInParent<UIScreenRoot>();
    }

    void Update()
    {
        if (fitMode == FitMode.None)
            return;
        if (cachedTransform == null)
            cachedTransform = transform;
        Rect r;
        if (areaPanel != null)
        {
            if (areaPanel.clipMode == UIDrawBatch.UIClipMode.None)
            {
                float w = Screen.width;
                float h = Screen.height;
                r = new Rect(-w * 0.5f, -h * 0.5f, w, h);
            }
            else
            {
                Vector4 c = areaPanel.clipArea;
                r = new Rect(c.x - c.z * 0.5f, c.y - c.w * 0.5f, c.z, c.w);
            }
        }
        else if (areaWidget != null)
        {
            Transform t = areaWidget.GetCachedTransform();
            Vector3 s = t.localScale;
            Vector3 p = t.localPosition;
            Vector2 u = areaWidget.GetUnitSize();
            Vector2 o = areaWidget.GetPivotFraction();
            o.y -= u.y;
            o.x *= u.x * s.x;
            o.y *= u.y * s.y;
            r = new Rect(p.x + o.x, p.y + o.y, s.x, s.y);
        }
        else if (areaCamera != null)
        {
            r = areaCamera.pixelRect;
        }
        else
        {
            return;
        }
        float width = r.width;
        float height = r.height;
        // Measured in the root's design pixels.
        if (root != null && !root.followScreen && height > 1f)
        {
            float k = (float)root.designHeight / height;
            width *= k;
            height *= k;
        }
        Vector3 current = cachedTransform.localScale;
        Vector3 scale = current;
        if (fitMode == FitMode.ByHeight)
        {
            scale.x = sizeFactor.x * height;
            scale.y = sizeFactor.y * height;
        }
        else
        {
            if (fitMode == FitMode.Horizontal || fitMode == FitMode.Both)
                scale.x = sizeFactor.x * width;
            if (fitMode == FitMode.Vertical || fitMode == FitMode.Both)
                scale.y = sizeFactor.y * height;
        }
        if ((scale - current).sqrMagnitude >= 1e-10f)
            cachedTransform.localScale = scale;
    }
}
