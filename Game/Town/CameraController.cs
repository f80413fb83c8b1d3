using System.Collections.Generic;
using RivizAdudiv;

// The town camera: one finger drags the view, two pinch to zoom, a released drag coasts to a
// stop, and each area's last view is kept for the rest of the process.
public class CameraController : MonoBehaviour
{
    public const string NoUICameraMessage = "CameraController: no UI camera for the town layer";
    public const string NoCameraMessage = "CameraController: the town's UI camera has no camera";
    const float Damping = 0.8f;
    const float StopSpeed = 0.0001f;
    const float TouchDepth = 10f;
    const float PinchStep = 0.5f;

    public struct SavedCamInfo
    {
        public float Size;
        public Vector3 Position;
    }

    public float minSize = 100f;
    public float maxSize = 1000f;

    UICamera uiCamera;
    UICamera.MouseOrTouch[] touchRecords;
    int[] fingerIds;
    float size;
    Vector2 velocity;
    int fingerCount;
    int gestureState;
    float travel;
    bool rotated;

    public static bool InputEnabled = true;
    public static Vector4 ViewBounds = new Vector4(-700f, 700f, 700f, 700f);
    public static Dictionary<int, SavedCamInfo> SavedViews = new Dictionary<int, SavedCamInfo>();
    static CameraController s_Instance;

    public static CameraController Instance { get { return s_Instance; } set { s_Instance = value; } }
    public bool Rotated { get { return rotated; } set { rotated = value; } }
    public float Size { get { return size; } set { size = value; } }
    public Vector2 Velocity { get { return velocity; } }

    void Awake()
    {
        s_Instance = this;
    }

    void Start()
    {
        uiCamera = UICamera.FindForLayer(MapManager.TownLayer);
        touchRecords = new[] { new UICamera.MouseOrTouch(), new UICamera.MouseOrTouch() };
        fingerIds = new int[2];
        Camera view = TownCamera();
        if (view != null)
            size = view.orthographicSize;
        SavedCamInfo saved;
        if (SavedViews.TryGetValue(MapManager.CurrentArea, out saved))
        {
            size = saved.Size;
            if (view != null)
                view.transform.localPosition = saved.Position;
        }
        ApplyView(Vector3.zero);
        velocity = Vector2.zero;
    }

    Camera TownCamera()
    {
        return uiCamera != null ? uiCamera.GetCachedCamera() : null;
    }

    public static float GetZoomScale()
    {
        float half = ScreenSetup.EffectiveDesignSize().y / 2f;
        return s_Instance != null && half > 0f ? s_Instance.size / half : 1f;
    }

    public static Vector3 ClampPosition(Vector3 p)
    {
        float s = GetZoomScale();
        Vector2 design = ScreenSetup.EffectiveDesignSize();
        Vector4 b = ViewBounds;
        float loX = b.x + design.x / 2f * s, hiX = b.z - design.x / 2f * s;
        float loY = b.y + design.y / 2f * s, hiY = b.w - design.y / 2f * s;
        // A view wider or taller than the bounds may wander between them.
        if (hiX < loX)
        {
            float t = loX; loX = hiX; hiX = t;
        }
        if (hiY < loY)
        {
            float t = loY; loY = hiY; hiY = t;
        }
        return new Vector3(Mathf.Clamp(p.x, loX, hiX), Mathf.Clamp(p.y, loY, hiY), p.z);
    }

    public static void ClearSavedViews()
    {
        SavedViews.Clear();
    }

    public void MoveBy(Vector2 d)
    {
        ApplyView(new Vector3(d.x, d.y, 0f));
    }

    public void ApplyView(Vector3 delta)
    {
        if (uiCamera == null)
        {
            LogUtil.Log(NoUICameraMessage);
            return;
        }
        Camera view = uiCamera.GetCachedCamera();
        if (view == null)
        {
            LogUtil.Log(NoCameraMessage);
            return;
        }
        size = Mathf.Clamp(size, minSize, maxSize);
        view.orthographicSize = size;
        Transform t = view.transform;
        t.localPosition = ClampPosition(t.localPosition + delta);
        SavedCamInfo saved;
        SavedViews.TryGetValue(MapManager.CurrentArea, out saved);
        saved.Size = size;
        saved.Position = t.localPosition;
        SavedViews[MapManager.CurrentArea] = saved;
    }

    public void Rotate(float degrees)
    {
        Camera view = TownCamera();
        if (view == null)
            return;
        Vector3 e = view.transform.localEulerAngles;
        view.transform.localEulerAngles = new Vector3(e.x, e.y + degrees, e.z);
        rotated = true;
    }

    // The record whose slot tracks this finger, slot 0 first; null when neither does.
    public UICamera.MouseOrTouch FindTouchRecord(int fingerId)
    {
        for (int i = 0; i < 2; i++)
            if (fingerIds[i] == fingerId)
                return touchRecords[i];
        return null;
    }

    void OnDestroy()
    {
        if (s_Instance == this)
            s_Instance = null;
    }

    void Update()
    {
        if (uiCamera == null)
        {
            LogUtil.Log(NoUICameraMessage);
            return;
        }
        rotated = false;
        if (InputEnabled)
            ProcessTouches();
        else
        {
            velocity = Vector2.zero;
            gestureState = 0;
        }
        velocity *= Damping;
        if (gestureState == 0 && velocity != Vector2.zero)
        {
            MoveBy(velocity);
            if (Mathf.Abs(velocity.x) < StopSpeed)
                velocity.x = 0f;
            if (Mathf.Abs(velocity.y) < StopSpeed)
                velocity.y = 0f;
        }
    }

    void ProcessTouches()
    {
        int count = Input.touchCount;
        if (gestureState == 0)
        {
            if (count > 0)
                BeginGesture(count);
        }
        else if (fingerCount == 1)
            TrackDrag(count);
        else
            TrackPinch(count);
    }

    void BeginGesture(int count)
    {
        fingerCount = count == 1 ? 1 : 2;
        for (int i = 0; i < fingerCount; i++)
        {
            Touch touch = Input.GetTouch(i);
            touchRecords[i].position = touch.position;
            fingerIds[i] = touch.fingerId;
        }
        gestureState = 1;
        travel = 0f;
    }

    void TrackDrag(int count)
    {
        if (count != 1)
        {
            gestureState = 0;
            return;
        }
        Touch touch = Input.GetTouch(0);
        // A touch that begins is a new finger, even when it gets the id of the one lifted the frame before.
        if (touch.fingerId != fingerIds[0] || touch.phase == TouchPhase.Began)
        {
            gestureState = 0;
            return;
        }
        Camera view = TownCamera();
        if (view == null)
            return;
        Vector2 last = touchRecords[0].position;
        Vector3 from = view.ScreenToWorldPoint(new Vector3(last.x, last.y, TouchDepth));
        Vector3 to = view.ScreenToWorldPoint(new Vector3(touch.position.x, touch.position.y, TouchDepth));
        Vector2 d = new Vector2(from.x - to.x, from.y - to.y);
        if (travel >= uiCamera.touchTapPixels * GetZoomScale())
        {
            if (d != Vector2.zero)
            {
                MoveBy(d);
                velocity = d;
                touchRecords[0].position = touch.position;
            }
        }
        else
            // Measured from where the finger went down: the last position stays until the drag begins.
            travel = d.magnitude;
    }

    void TrackPinch(int count)
    {
        if (count < 2)
        {
            gestureState = 0;
            return;
        }
        Touch a = Input.GetTouch(0), b = Input.GetTouch(1);
        UICamera.MouseOrTouch ra = FindTouchRecord(a.fingerId), rb = FindTouchRecord(b.fingerId);
        if (ra == null || rb == null || a.phase == TouchPhase.Began || b.phase == TouchPhase.Began)
        {
            gestureState = 0;
            return;
        }
        float diff = (a.position - b.position).magnitude - (ra.position - rb.position).magnitude;
        if (travel >= 1f)
        {
            if (Mathf.Abs(diff) > PinchStep)
            {
                size -= 2f * diff;
                ApplyView(Vector3.zero);
                ra.position = a.position;
                rb.position = b.position;
            }
        }
        else
            travel = Mathf.Abs(diff);
    }
}
