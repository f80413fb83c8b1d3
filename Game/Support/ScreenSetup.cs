using RivizAdudiv;

// The design screen on a scene's 2D camera: 640 units high, as wide as the device's aspect
// allows between 3:2 and 16:9, the origin at the top-left corner; outside that range the view
// is letterboxed (or pillarboxed) and a black camera behind it paints the bars.
public class ScreenSetup : MonoBehaviour
{
    public const string BackgroundCameraName = "ScreenSetupBackground";
    const float DesignHeight = 640f;
    const float MinAspect = 1.5f;
    const float MaxAspect = 16f / 9f;

    public float designWidth = 960f;
    public float designHeight = 640f;
    public bool makeOrthographic = true;
    public bool addBackgroundCamera = true;
    public bool placeCamera = true;

    static Vector2 s_DesignSize;

    // Zero until the first Apply; the screens lay themselves out on it.
    public static Vector2 DesignSize
    {
        get { return s_DesignSize; }
        set { s_DesignSize = value; }
    }

    // A screen not yet sized reads as the narrowest design.
    static float ScreenAspect()
    {
        return Screen.height > 0 ? (float)Screen.width / Screen.height : MinAspect;
    }

    static Vector2 DesignSizeFor(float screenAspect)
    {
        return new Vector2(Mathf.Clamp(screenAspect, MinAspect, MaxAspect) * DesignHeight, DesignHeight);
    }

    // The design size in effect: the one applied, or the current screen's before any was.
    public static Vector2 EffectiveDesignSize()
    {
        return s_DesignSize.y > 0f ? s_DesignSize : DesignSizeFor(ScreenAspect());
    }

    void Start()
    {
        Apply();
        if (addBackgroundCamera)
            AddBackgroundCamera();
    }

    public void Apply()
    {
        float screenAspect = ScreenAspect();
        s_DesignSize = DesignSizeFor(screenAspect);
        designWidth = s_DesignSize.x;
        designHeight = s_DesignSize.y;

        Camera view = GetComponent<Camera>();
        if (view == null)
            return;
        if (makeOrthographic)
        {
            view.orthographic = true;
            if (placeCamera)
            {
                Vector3 at = transform.position;
                transform.position = new Vector3(designWidth / 2f, -designHeight / 2f, at.z);
            }
            view.orthographicSize = designHeight / 2f;
        }
        float ratio = screenAspect / (designWidth / designHeight);
        if (ratio >= 1f)
            view.rect = new Rect((1f - 1f / ratio) / 2f, 0f, 1f / ratio, 1f);
        else
            view.rect = new Rect(0f, (1f - ratio) / 2f, 1f, ratio);
    }

    public void AddBackgroundCamera()
    {
        if (!Application.isPlaying || GameObject.Find(BackgroundCameraName) != null)
            return;
        GameObject background = new GameObject(BackgroundCameraName);
        Camera bars = background.AddComponent<Camera>();
        bars.orthographic = true;
        bars.orthographicSize = designHeight / 2f;
        bars.depth = float.MinValue;
        bars.clearFlags = CameraClearFlags.SolidColor;
        bars.backgroundColor = Color.black;
        bars.cullingMask = 0;
        background.transform.parent = transform;
        background.transform.localPosition = Vector3.zero;
    }
}
