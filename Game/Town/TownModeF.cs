using System;
using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

// The product screen of one shop building or of all idle ones: every product on sale now with
// the shops' summed yields, the slowest shop's time and the price for all of them.
public class TownModeF : TownModeBase
{
    public const int ProductCategory = 6;
    public const int ScreenMarker = 4;

    public static float ScrollY;
    static Action s_NoAction;

    public GameObject PanelPrefab;
    public UIGridLayout Grid;
    public TownModeFButton HalfTimeToggle;
    public UIBatchPanel ScrollPanel;

    MapObject[] shops;
    public MapObject[] Shops { get { return shops; } set { shops = value; } }

    UISpriteAtlas iconAtlas;
    public UISpriteAtlas IconAtlas { get { return iconAtlas; } set { iconAtlas = value; } }

    void Start()
    {
        UICamera.inputEnabled = false;
        LoadIconAtlas(GameNames.Modes.ProductAtlas);
        TutorialController.currentScreen = ScreenMarker;
        AttachFrame();
        List<tm_npc_shop_list_list> candidates = TownModeE.ForSale(ProductCategory);
        MapObject[] list = shops ?? new MapObject[0];
        MapObjectInfo.Item[] items = new MapObjectInfo.Item[list.Length];
        for (int i = 0; i < list.Length; i++)
            items[i] = list[i] != null ? list[i].Info : null;
        foreach (tm_npc_shop_list_list row in candidates)
        {
            if (!row.IsOnSale(unchecked((uint)TimeUtil.GetServerNow())) || PanelPrefab == null)
                continue;
            GameObject panel = Instantiate(PanelPrefab) as GameObject;
            if (panel == null)
                continue;
            panel.transform.parent = Grid != null ? Grid.transform : transform;
            panel.transform.localPosition = Vector3.zero;
            TownModeFPanel entry = panel.GetComponent<TownModeFPanel>();
            if (entry != null)
                entry.Setup(this, row.id, items);
        }
        if (Grid != null)
            Grid.arrangeNow = true;
        UICamera.inputEnabled = true;
        UIScrollPanel scroll = ScrollPanel != null ? ScrollPanel.GetComponent<UIScrollPanel>() : null;
        if (scroll != null && scroll.content != null && scroll.panel != null)
            scroll.MoveRelative(new Vector3(0f, ScrollY, 0f));
        if (HalfTimeToggle != null)
            HalfTimeToggle.Owner = this;
    }

    protected override void OnIconAtlas(UISpriteAtlas atlas) { IconAtlas = atlas; }

    void Update()
    {
        if (IconAtlas != null && shops != null && ScrollPanel != null)
            ScrollY = -ScrollPanel.clipArea.y;
    }

    public GameObject FindPanel(int productId)
    {
        Transform parent = Grid != null ? Grid.transform : transform;
        foreach (Transform child in parent)
        {
            TownModeFPanel panel = child.GetComponent<TownModeFPanel>();
            if (panel != null && panel.ProductId == productId)
                return child.gameObject;
        }
        return null;
    }

    public void SetHalfTime(bool half)
    {
        Transform parent = Grid != null ? Grid.transform : transform;
        foreach (Transform child in parent)
        {
            TownModeFPanel panel = child.GetComponent<TownModeFPanel>();
            if (panel != null)
                panel.SetHalfTime(half);
        }
    }

    public void Choose(int productId)
    {
        SoundPlayer.PlaySe(0);
        bool half = HalfTimeToggle != null && HalfTimeToggle.IsOn;
        MapObject[] list = shops ?? new MapObject[0];
        MasterTable324 row = TownModeFPanel.ProductRow(productId);
        if (list.Length == 1)
        {
            if (list[0] != null && row != null)
                list[0].StartProduct(row, half);
            if (CharaManager.Instance != null && list[0] != null)
                CharaManager.Instance.SendMainCharactersTo(list[0]);
            NoticeFromMenu();
            Close();
            return;
        }
        if (!half)
        {
            RunBatch(row, list, false);
            return;
        }
        if (s_NoAction == null)
            s_NoAction = delegate { };
        long tickets = UserData.Code1Data != null ? (long)UserData.Code1Data.count_c : 0;
        ResourceDialogs.ShowConfirm(TextFormat.Of(GameNames.Modes.UseTicketsKey, Math.Min(tickets, list.Length)),
            () => RunBatch(row, list, true), s_NoAction, false);
    }

    void RunBatch(MasterTable324 row, MapObject[] list, bool half)
    {
        if (MapManager.Instance != null && row != null)
            CoroutineHost.Run(MapManager.Instance.RestartAllProducts(row, half));
        if (CharaManager.Instance != null && list.Length > 0 && list[0] != null)
            CharaManager.Instance.SendMainCharactersTo(list[0]);
        NoticeFromMenu();
        Close();
    }

    static void NoticeFromMenu()
    {
        if (!TownModeFPanel.OpenedFromMenu)
            return;
        if (MenuManager.Instance != null)
        {
            MenuManager.Instance.DelayedMessageFlag = true;
            MenuManager.Instance.ShowDelayedMessageA();
        }
        TownModeFPanel.OpenedFromMenu = false;
    }
}

// The half-time toggle of the product screen: shown only with tickets and outside the tutorial.
public class TownModeFButton : MonoBehaviour
{
    public const int MaxTickets = 30;

    public UIToggleControl Toggle;
    public SysFontLabel MaxLabel;
    public SysFontLabel CountLabel;
    TownModeF owner;
    public TownModeF Owner { get { return owner; } set { owner = value; } }
    bool isOn;
    public bool IsOn { get { return isOn; } set { isOn = value; } }

    void Start()
    {
        IsOn = false;
        if (Toggle != null)
            Toggle.SetChecked(false);
        long tickets = UserData.Code1Data != null ? (long)UserData.Code1Data.count_c : 0;
        if (tickets != 0 && !TutorialController.IsRunning)
        {
            SpeedUp.SetText(CountLabel, tickets.ToString());
            SpeedUp.SetText(MaxLabel, TextFormat.Of(GameNames.Modes.MaxTicketsKey, MaxTickets));
        }
        else
        {
            GameObject hidden = Toggle != null ? Toggle.gameObject : gameObject;
            hidden.SetActive(false);
        }
    }

    public void OnToggle(bool value)
    {
        LogUtil.Log(GameNames.Modes.HalfTimeLog + " " + value);
        IsOn = value;
        if (Owner != null)
            Owner.SetHalfTime(value);
    }

    // The toggle's own message.
    void ToggleChanged(bool value) { OnToggle(value); }
}
