using RivizAdudiv;

// The point of the area an object is pinned to.
public enum UIAnchorSide
{
    SouthWest = 0,
    West = 1,
    NorthWest = 2,
    North = 3,
    NorthEast = 4,
    East = 5,
    SouthEast = 6,
    South = 7,
    Middle = 8,
}

// Pins its object every frame to a side, corner or the centre of a panel's area (the screen, or
// the clip rectangle), a widget's rectangle or a camera's pixel rectangle, moved by an offset in
// fractions of the area.
public class UIScreenAnchor : MonoBehaviour
{
    const int WindowsPlayer = 2;
    const int WindowsWebPlayer = 5;
    const int WindowsEditor = 7;

    public Camera uiCamera;
    public UIWidget widgetContainer;
    public UIBatchPanel panelContainer;
    public bool onWindows;
    public UIAnchorSide side = UIAnchorSide.Middle;
    public bool halfPixelShift = true;
    public float depthOffset;
    public Vector2 areaOffset = Vector2.zero;
    public bool keepDepth = true;

    void Start()
    {
        int platform = (int)Application.platform;
        onWindows = platform == WindowsPlayer || platform == WindowsWebPlayer || platform == WindowsEditor;
        if (uiCamera == null)
            uiCamera = UIUtil.CameraForLayer(gameObject.layer);
    }

    void Update()
    {
        Rect r;
        bool throughCamera = false;
        if (panelContainer != null)
        {
            if (panelContainer.clipMode == UIDrawBatch.UIClipMode.None)
            {
                float w = Screen.width;
                float h = Screen.height;
                r = new Rect(-w * 0.5f, -h * 0.5f, w, h);
            }
            else
            {
                Vector4 c = panelContainer.clipArea;
                r = new Rect(c.x - c.z * 0.5f, c.y - c.w * 0.5f, c.z, c.w);
            }
        }
        else if (widgetContainer != null)
        {
            Transform t = widgetContainer.GetCachedTransform();
            Vector3 p = t.localPosition;
            Vector3 s = t.localScale;
            Vector2 u = widgetContainer.GetUnitSize();
            Vector2 f = widgetContainer.GetPivotFraction();
            r = new Rect(p.x + f.x * u.x * s.x, p.y + (f.y - u.y) * u.y * s.y, u.x * s.x, u.y * s.y);
        }
        else if (uiCamera != null)
        {
            r = uiCamera.pixelRect;
            throughCamera = true;
        }
        else
        {
            return;
        }

        Transform own = transform;
        Vector3 v = new Vector3((r.xMin + r.xMax) * 0.5f, (r.yMin + r.yMax) * 0.5f, keepDepth ? own.position.z : depthOffset);
        if (side != UIAnchorSide.Middle)
        {
            if (side == UIAnchorSide.SouthWest || side == UIAnchorSide.West || side == UIAnchorSide.NorthWest)
                v.x = r.xMin;
            else if (side == UIAnchorSide.NorthEast || side == UIAnchorSide.East || side == UIAnchorSide.SouthEast)
                v.x = r.xMax;
            if (side == UIAnchorSide.NorthWest || side == UIAnchorSide.North || side == UIAnchorSide.NorthEast)
                v.y = r.yMax;
            else if (side == UIAnchorSide.SouthWest || side == UIAnchorSide.South || side == UIAnchorSide.SouthEast)
                v.y = r.yMin;
        }
        v.x += areaOffset.x * r.width;
        v.y += areaOffset.y * r.height;

        if (throughCamera)
        {
            if (uiCamera.orthographic)
            {
                v.x = Mathf.RoundToInt(v.x);
                v.y = Mathf.RoundToInt(v.y);
                if (halfPixelShift && onWindows)
                {
                    v.x -= 0.5f;
                    v.y += 0.5f;
                }
            }
            v = uiCamera.ScreenToWorldPoint(v);
            if (own.position != v)
                own.position = v;
            if (keepDepth)
            {
                Vector3 local = own.localPosition;
                if (local.z != depthOffset)
                    own.localPosition = new Vector3(local.x, local.y, depthOffset);
            }
            return;
        }
        v.x = Mathf.RoundToInt(v.x);
        v.y = Mathf.RoundToInt(v.y);
        if (own.localPosition != v)
            own.localPosition = v;
    }
}
