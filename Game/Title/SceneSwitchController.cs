using System;
using System.Collections;
using RivizAdudiv;

// One buyable area of the area table: its prices in the second and the first currency, the
// level it needs and how long it builds.
[Serializable]
public class AreaRow
{
    public int area;
    public int priceB;
    public int priceA;
    public int requiredLevel;
    public int buildSeconds;
}

// The popup in which the player picks an area: one panel per area, and the switch of the town
// to an open one.
public class SceneSwitchController : MonoBehaviour
{
    public const string MenuObjectName = GameNames.Objects.TownMenu;
    public const string HideMenuMessage = "OnHideMenu";
    public const string ShowMenuMessage = "OnShowMenu";
    public const float PanelDepth = -5.0f;

    public GameObject panelPrefab;
    public Transform[] areaSlots = new Transform[0];
    public Action onClose;
    public GameObject menuObject;
    public LumNetMsg91 status;
    public bool notifyMenu;
    public int mode;
    // The buyable areas in table order; area 0 has no row.
    public AreaRow[] areaRows = new AreaRow[0];

    public int Mode { get { return mode; } set { mode = value; } }
    public LumNetMsg91 Status { get { return status; } set { status = value; } }

    public void Setup(int setupMode, Action closed)
    {
        mode = setupMode;
        onClose = closed;
    }

    // Bit (area − 1) mod 32 of the mask opens an area; area 0 is always open.
    public static bool IsOpen(uint mask, int area)
    {
        return area == 0 || (mask >> ((area - 1) & 31) & 1u) != 0;
    }

    public bool IsUnlocked(int area)
    {
        return IsOpen(status != null ? status.flag_bits : 0u, area);
    }

    void Start()
    {
        status = MapManager.IsVisitedTown() ? LumNetDataStore.Instance.GetObject(ServerClassCode.PlayerLevel) as LumNetMsg91 : UserData.Code2Data;
        BoxCollider box = GetComponent<BoxCollider>();
        Vector2 screen = ScreenSetup.EffectiveDesignSize();
        if (box != null)
            box.size = new Vector3(screen.x, screen.y, 0.0f);
        StartCoroutine(OpeningRoutine());
        if (menuObject == null)
            menuObject = GameObject.Find(MenuObjectName);
        if (menuObject == null)
            notifyMenu = false;
        if (notifyMenu)
            menuObject.SendMessage(HideMenuMessage, SendMessageOptions.DontRequireReceiver);
    }

    IEnumerator OpeningRoutine()
    {
        Animation opening = GetComponent<Animation>();
        SetSpeed(opening, -1.0f);
        yield return null;
        CreatePanel(null);
        foreach (AreaRow row in areaRows)
            CreatePanel(row);
        yield return null;
        SetSpeed(opening, 1.0f);
    }

    static void SetSpeed(Animation opening, float speed)
    {
        if (opening == null)
            return;
        foreach (AnimationState state in opening)
            state.speed = speed;
        opening.Play();
    }

    public void CreatePanel(AreaRow row)
    {
        int area = row != null ? row.area : 0;
        if (MapManager.IsVisitedTown() && !IsUnlocked(area))
            return;
        if (area < 0 || area >= areaSlots.Length || areaSlots[area] == null || panelPrefab == null)
            return;
        GameObject panel = (GameObject)Instantiate(panelPrefab);
        panel.transform.parent = areaSlots[area];
        panel.transform.localPosition = new Vector3(0.0f, 0.0f, PanelDepth);
        panel.transform.localScale = Vector3.one;
        SceneSwitchPanel component = panel.GetComponent<SceneSwitchPanel>();
        if (component != null)
            component.Setup(row, this);
    }

    void OnCloseButton()
    {
        SoundPlayer.PlaySe(1);
        if (onClose != null)
            onClose();
        if (notifyMenu && menuObject != null)
            menuObject.SendMessage(ShowMenuMessage, SendMessageOptions.DontRequireReceiver);
        Close();
    }

    public void Close()
    {
        Destroy(gameObject);
        CameraController.InputEnabled = true;
    }

    // An area with nothing placed in it is entered as a returning player enters the town, so its
    // tables are loaded first.
    public static bool NeedsStartScene(int area)
    {
        return !MapManager.IsVisitedTown() && !MapObjectPutList.AnyInArea(area);
    }

    public static void SwitchArea(int area)
    {
        SwitchArea(area, false);
    }

    public static void SwitchArea(int area, bool direct)
    {
        if (area == MapManager.CurrentArea)
        {
            SoundPlayer.PlaySe(1);
            return;
        }
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        int previous = MapManager.CurrentArea;
        MapManager.CurrentArea = area;
        string scene = NeedsStartScene(area) ? SceneEntryRequest.SceneName : MapManager.SceneName();
        AnimatedSceneChanger.ChangeArea(scene, previous, area, direct);
    }
}
