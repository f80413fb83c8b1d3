using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// The storage: stocked items by five tabs, each a button that starts placing the item. The tab
// and each tab's scroll offset stay for the whole run.
public class TownModeA : TownModeBase
{
    public const int TabCount = 5;
    public const float ColumnWidth = 230f;
    public const float RowHeight = 170f;
    public const float ButtonDepth = -10f;
    // The tab of the items the rows mark for it, whatever their kind.
    public const int MarkedTab = 0;
    public const int Marked = 2;
    // The tabs are built in this order.
    static readonly int[] TabOrder = { 0, 2, 1, 3, 4 };

    public static int CurrentTab;
    public static float[] TabScroll = new float[TabCount];
    public static GameObject[] Buttons;
    public static Vector3 SavedPosition;
    public static Vector4 SavedClip;
    public static UIBatchPanel ScrollPanelStatic;

    public GameObject ButtonPrefab;
    public GameObject ScrollView;
    public Transform ListParent;
    public UISpriteSwapButton[] TabButtons = new UISpriteSwapButton[TabCount];
    public UIAtlasWidget[] TabSprites = new UIAtlasWidget[TabCount];

    UISpriteAtlas iconAtlas;
    public UISpriteAtlas IconAtlas { get { return iconAtlas; } set { iconAtlas = value; } }
    public void ClearIconAtlas() { iconAtlas = null; }

    // The rows' marker: the storage lists marked items on their own tab.
    public static int MarkerOf(MapObjectInfo.Item row) { return row.Column7; }

    // Kinds 0, 3 and 4 have tabs of their own; every other kind shares tab 1.
    public static int TabOf(MapObjectInfo.Item row)
    {
        switch (row.Category)
        {
            case 0: return 3;
            case 3: return 2;
            case 4: return 4;
            default: return 1;
        }
    }

    void Start()
    {
        UICamera.inputEnabled = false;
        SaveScroll();
        LoadIconAtlas(GameNames.Modes.BuildAtlas);
        BuildList();
        AttachFrame();
        UICamera.inputEnabled = true;
    }

    protected override void OnIconAtlas(UISpriteAtlas atlas) { IconAtlas = atlas; }

    public void OnTab0() { SelectTab(0); }
    public void OnTab1() { SelectTab(1); }
    public void OnTab2() { SelectTab(2); }
    public void OnTab3() { SelectTab(3); }
    public void OnTab4() { SelectTab(4); }

    void SelectTab(int n)
    {
        SoundPlayer.PlaySe(2);
        CurrentTab = n;
        BuildList();
    }

    public override void OnCloseButton()
    {
        SoundPlayer.PlaySe(0);
        Destroy(gameObject);
        if (MenuManager.Instance != null)
            MenuManager.Instance.OpenPanelS();
    }

    void Update()
    {
        if (IconAtlas == null)
            return;
        if (ScrollPanelStatic != null)
            TabScroll[CurrentTab] = -ScrollPanelStatic.clipArea.x;
    }

    void SaveScroll()
    {
        if (ScrollView == null)
            return;
        SavedPosition = ScrollView.transform.localPosition;
        UIBatchPanel panel = ScrollView.GetComponent<UIBatchPanel>();
        SavedClip = panel != null ? panel.clipArea : Vector4.zero;
    }

    public void BuildList()
    {
        foreach (int n in TabOrder)
            ShowTab(n);
        DestroyButtons();
        List<PlacementCounter.Entry> kept = new List<PlacementCounter.Entry>();
        foreach (PlacementCounter.Entry entry in PlacementCounter.Entries.ToArray())
        {
            MapObjectInfo.Item row = MapObjectInfo.FindItem(entry.Key);
            if (row == null)
                continue;
            if (CurrentTab == MarkedTab)
            {
                if (MarkerOf(row) == Marked)
                    kept.Add(entry);
                continue;
            }
            int tab = TabOf(row);
            if (tab == 1 && CurrentTab != 1)
                LogUtil.Log(GameNames.Modes.StorageOtherKindLog);
            if (tab == CurrentTab)
                kept.Add(entry);
        }
        Buttons = new GameObject[kept.Count];
        int column = 0;
        for (int i = 0; i < kept.Count; i++)
        {
            if (i > 0 && i % 2 == 0)
                column++;
            GameObject button = ButtonPrefab != null ? Instantiate(ButtonPrefab) as GameObject : new GameObject("button");
            button.transform.parent = ListParent != null ? ListParent : transform;
            button.transform.localPosition = new Vector3(column * ColumnWidth, i % 2 == 0 ? 0f : -RowHeight, ButtonDepth);
            TownModeButton item = button.GetComponent<TownModeButton>();
            if (item != null)
            {
                item.Setup(kept[i], this);
                item.DisablePress();
            }
            Buttons[i] = button;
        }
        RestoreScroll();
    }

    void ShowTab(int n)
    {
        string format = n == CurrentTab ? GameNames.Modes.TabSelectedFormat : GameNames.Modes.TabNormalFormat;
        string name = string.Format(CultureInfo.InvariantCulture, format, n);
        if (TabButtons != null && n < TabButtons.Length && TabButtons[n] != null)
            TabButtons[n].normalSprite = name;
        UIAtlasWidget sprite = TabSprites != null && n < TabSprites.Length ? TabSprites[n] : null;
        if (sprite != null)
        {
            sprite.SetSpriteName(name);
            sprite.SnapToPixels();
        }
    }

    public static void DestroyButtons()
    {
        if (Buttons != null)
        {
            foreach (GameObject b in Buttons)
                if (b != null)
                    Destroy(b);
        }
        Buttons = null;
    }

    void RestoreScroll()
    {
        if (ScrollView == null)
            return;
        ScrollView.transform.localPosition = SavedPosition;
        UIBatchPanel panel = ScrollView.GetComponent<UIBatchPanel>();
        if (panel != null)
            panel.SetClipArea(SavedClip);
        UIScrollSpring spring = ScrollView.GetComponent<UIScrollSpring>();
        if (spring != null)
            Destroy(spring);
        ScrollPanelStatic = panel;
        UIScrollPanel scroll = ScrollView.GetComponent<UIScrollPanel>();
        if (scroll != null && scroll.content != null && scroll.panel != null)
        {
            scroll.MoveRelative(new Vector3(TabScroll[CurrentTab], 0f, 0f));
            if (scroll.onDragEnded != null)
                scroll.onDragEnded();
        }
    }
}
