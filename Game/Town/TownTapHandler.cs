using RivizAdudiv;

// Presses on the town map: a short tap runs the nearest object's tap, a press held past 0.7 s
// picks the object up for moving. Drags belong to the camera.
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
