using RivizAdudiv;

// Presses on the town map: a short tap runs the nearest object's tap, a press held past 0.7 s
// picks the object up for moving. Drags belong to the camera. The presses come through the
// handler's own collider, which it keeps over whatever the town camera shows.
public class TownTapHandler : MonoBehaviour
{
    // The menu hub's object in the town scene.
    public const string MenuObjectName = GameNames.Objects.TownMenu;
    public const float LongPressSeconds = 0.7f;
    const int Pressed = 1, Released = 2, DraggedBit = 4, Held = 8, Handled = 16;

    public static TownTapHandler Instance;

    Camera townCamera;
    GameObject menuObject;
    int pressState;
    float pressTime;
    bool handling;
    BoxCollider panel;
    // How far in front of the town camera the panel lies, as the scene places it.
    float panelDepth;

    public bool Active { get { return handling; } set { handling = value; } }
    public int PressState { get { return pressState; } }

    void Awake()
    {
        handling = false;
        Instance = this;
    }

    void Start()
    {
        pressTime = 0f;
        UICamera ui = UICamera.FindForLayer(MapManager.TownLayer);
        townCamera = ui != null ? ui.GetCachedCamera() : null;
        menuObject = GameObject.Find(MenuObjectName);
        panel = GetComponent<BoxCollider>();
        if (townCamera != null)
            panelDepth = townCamera.transform.InverseTransformPoint(transform.position).z;
        CoverView();
    }

    // After the frame's camera moves (drags, glides, the tutorial's and the screens' steps).
    void LateUpdate()
    {
        CoverView();
    }

    // The panel stands square to the town camera at its depth and as large as the view there,
    // so a press anywhere on the screen reaches it however the camera has moved or zoomed.
    void CoverView()
    {
        if (panel == null || townCamera == null)
            return;
        Transform view = townCamera.transform;
        transform.position = view.TransformPoint(new Vector3(0f, 0f, panelDepth));
        transform.rotation = view.rotation;
        // The town camera is orthographic: its view is as high as twice its size at any depth.
        float height = 2f * townCamera.orthographicSize;
        Vector3 scale = transform.lossyScale;
        if (scale.x == 0f || scale.y == 0f)
            return;
        panel.center = Vector3.zero;
        panel.size = new Vector3(Mathf.Abs(height * townCamera.aspect / scale.x), Mathf.Abs(height / scale.y), panel.size.z);
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    void PressChanged(bool pressed)
    {
        pressState |= pressed ? Pressed : Released;
    }

    void Dragged(Vector2 delta)
    {
        pressState |= DraggedBit;
    }

    public MapManager.CellKey GetTouchedCell()
    {
        Vector2 touch = UICamera.lastPointerPosition;
        Vector3 world = townCamera.ScreenToWorldPoint(new Vector3(touch.x, touch.y, 10f));
        Transform root = MapManager.Instance != null ? MapManager.Instance.transform : null;
        Vector3 local = root != null ? root.worldToLocalMatrix.MultiplyPoint(world) : world;
        MapManager.CellKey cell;
        MapManager.WorldToCell(local, out cell);
        return cell;
    }

    void Update()
    {
        if (!handling)
        {
            pressState = 0;
            pressTime = 0f;
            return;
        }
        if (pressState == Pressed)
        {
            pressTime += Time.deltaTime;
            if (pressTime > LongPressSeconds)
                pressState |= Held;
        }
        else
            pressTime = 0f;
        Act();
        if ((pressState & Released) != 0)
            pressState = 0;
        else if ((pressState & Held) != 0)
            pressState |= Handled;
    }

    void Act()
    {
        if (pressState == (Pressed | Released))
        {
            MapObject o = NearestToTouch();
            if (o != null)
                o.OnTap();
        }
        else if (pressState == (Pressed | Held) && !TutorialController.IsRunning)
        {
            MapObject o = NearestToTouch();
            if (o == null)
                return;
            SoundPlayer.PlaySe(2);
            PlacementGridController.BeginMove(o.PutItem);
            MenuManager menus = menuObject != null ? menuObject.GetComponent<MenuManager>() : null;
            if (menus != null)
                menus.OpenModePanel(0);
        }
    }

    static MapObject NearestToTouch()
    {
        Vector2 touch = UICamera.lastPointerPosition;
        return MapManager.FindNearestObject(new Vector3(touch.x, touch.y, 0f));
    }
}
