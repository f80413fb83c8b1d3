using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

// The popup of the presents waiting on the server (command 67) and of the local log of received
// ones. It owns the process-wide present list, which the rows and the town's placement change.
public class PresentBox : MonoBehaviour
{
    public const string RowNamePrefix = "PresentRow";
    public const string TextNumberPrefix = "present_text_";
    public const string TextNumberFormat = "D3";
    public const string DaysAgoKey = "present_days_ago";
    public const string HoursAgoKey = "present_hours_ago";
    public const string MinutesAgoKey = "present_minutes_ago";
    public const string Type1Key = "present_type_1";
    public const string PresentOfKey = "present_of";
    public const string Type5Key = "present_type_5";
    public const string Type9Key = "present_type_9";
    public const string Type10Key = "present_type_10";
    public const string ContentsCountBKey = "present_contents_count_b";
    public const string ContentsCountAKey = "present_contents_count_a";
    public const string ContentsExpKey = "present_contents_exp";
    public const string ContentsCountCKey = "present_contents_count_c";
    public const string PresentsTitleKey = "present_box_title";
    public const string PresentsTabKey = "present_box_tab_log";
    public const string PresentsTabIcon = "icon_log";
    public const string LogTitleKey = "present_log_title";
    public const string LogTabKey = "present_log_tab_presents";
    public const string LogTabIcon = "icon_present";
    public const string LinkUrlKey = "present_link_url";
    public const string OfferPageScene = OfferWallEntry.OfferPageScene;
    public const string ReportCategory = "present";
    public const string ReportOfferWall = "offerwall";
    const int QueueOrder = 1000;
    const int FetchCommand = 67;
    const int LinkCommand = 115;

    public GameObject logRowPrefab;
    public GameObject presentRowPrefab;
    public SysFontLabel titleLabel;
    public SysFontLabel tabLabel;
    public UIAtlasWidget tabIcon;
    public ScrollListLayout list;
    public GameObject emptyNotice;
    public GameObject[] offerWallButtons;
    public bool showingLog;

    public static List<present_info> presentList;

    // The presents-waiting flag of the save data.
    static bool Waiting
    {
        get { return SaveDataStore.Data.Switches.First; }
        set { SaveDataStore.Data.Switches.First = value; }
    }

    public static void FetchPresentList()
    {
        LumNetRequestTable.Create(FetchCommand).Send((failed, reply) =>
        {
            if (!failed)
                StorePresentList();
        }, QueueOrder);
    }

    public static void StorePresentList()
    {
        LumNetMsg76 record = LumNetDataStore.Instance.GetObject(ServerClassCode.Presents) as LumNetMsg76;
        presentList = record != null && record.entries != null ? new List<present_info>(record.entries) : new List<present_info>();
    }

    public static int PresentCount()
    {
        return presentList == null ? 0 : presentList.Count;
    }

    public static void RemovePresent(present_info p)
    {
        if (presentList != null)
            presentList.Remove(p);
        Waiting = PresentCount() != 0;
        SaveDataStore.Save();
    }

    public static bool IsLoggedType(present_info p)
    {
        return p != null && (p.present_value_2 == 5 || p.present_value_2 == 9 || p.present_value_2 == 10);
    }

    public static void AddToLog(present_info p)
    {
        if (!IsLoggedType(p))
            return;
        SaveDataStore.Data.History.Add(p.present_value_4, p.present_value_11, p.present_text, p.present_value_6, p.present_value_7, p.present_value_8,
                                       p.item_type, p.item_count);
        SaveDataStore.Save();
    }

    // A present stamped after the client's server time (clock skew) reads as just now.
    public static string FormatElapsed(uint time)
    {
        long elapsed = (long)unchecked((uint)TimeUtil.GetServerNow()) - time;
        if (elapsed < 0)
            elapsed = 0;
        if (elapsed > 86400)
            return TextFormat.Of(DaysAgoKey, elapsed / 86400);
        if (elapsed > 3600)
            return TextFormat.Of(HoursAgoKey, elapsed / 3600);
        return TextFormat.Of(MinutesAgoKey, elapsed / 60);
    }

    static string Contents(present_info p)
    {
        if (p.present_value_6 > 0)
            return TextFormat.Of(ContentsCountBKey, p.present_value_6);
        if (p.present_value_7 > 0)
            return TextFormat.Of(ContentsCountAKey, p.present_value_7);
        if (p.present_value_8 > 0)
            return TextFormat.Of(ContentsExpKey, p.present_value_8);
        if (p.item_type > 0)
            return TextFormat.ItemName(p.item_type);
        if (p.present_value_12 > 0)
            return TextFormat.Of(ContentsCountCKey, p.present_value_12);
        return "";
    }

    public static string GetPresentText(present_info p)
    {
        switch (p.present_value_2)
        {
            case 1:
                return TextFormat.Of(Type1Key);
            case 3:
            case 4:
                return TextFormat.Of(PresentOfKey, TextFormat.ItemName(p.item_type));
            case 5:
                return TextFormat.Of(Type5Key, p.present_text);
            case 9:
                return TextFormat.Of(Type9Key, p.present_text);
            case 10:
                return TextFormat.Of(Type10Key, p.present_text);
            case 11: case 12: case 13: case 14: case 15: case 16: case 17:
            case 19: case 20: case 21:
                return TextFormat.Of(PresentOfKey, Contents(p));
            default:
                return TextFormat.Text(TextNumberPrefix + p.present_value_3.ToString(TextNumberFormat, CultureInfo.InvariantCulture));
        }
    }

    void Awake()
    {
        BoxCollider area = GetComponent<BoxCollider>();
        if (area != null)
            area.size = new Vector3(ScreenSetup.DesignSize.x, ScreenSetup.DesignSize.y, 0f);
        UserData.LevelUp += OnLevelUp;
        UICamera.inputEnabled = false;
    }

    void Start()
    {
        showingLog = false;
        if (Waiting)
        {
            RefreshView();
            LoadingOverlay.Show();
            RefreshPresentList(LoadingOverlay.Hide);
            return;
        }
        presentList = new List<present_info>();
        RefreshView();
        UICamera.inputEnabled = true;
    }

    void OnDestroy()
    {
        UserData.LevelUp -= OnLevelUp;
    }

    void OnLevelUp()
    {
        UICamera.inputEnabled = false;
    }

    public void RefreshPresentList(Action onDone)
    {
        LumNetRequestTable.Create(FetchCommand).Send((failed, reply) =>
        {
            UICamera.inputEnabled = true;
            if (onDone != null)
                onDone();
            if (failed || this == null)
                return;
            StorePresentList();
            RefreshView();
        }, QueueOrder);
    }

    public void RefreshView()
    {
        if (titleLabel != null)
            titleLabel.SetText(TextFormat.Text(showingLog ? LogTitleKey : PresentsTitleKey));
        if (tabLabel != null)
            tabLabel.SetText(TextFormat.Text(showingLog ? LogTabKey : PresentsTabKey));
        if (tabIcon != null)
            tabIcon.SetSpriteName(showingLog ? LogTabIcon : PresentsTabIcon);
        if (showingLog)
            ShowLog();
        else
            ShowPresents();
        if (tabIcon != null)
            tabIcon.SnapToPixels();
        bool offers = OfferWallEntry.Listed();
        if (offerWallButtons != null)
            foreach (GameObject button in offerWallButtons)
                if (button != null)
                    button.SetActive(offers);
    }

    void AfterFill()
    {
        if (list == null)
            return;
        list.ResetScroll();
        if (emptyNotice != null)
            emptyNotice.SetActive(list.Count() == 0);
    }

    // Newest first; the sort is stable, so presents of one time keep the server's order.
    public void ShowPresents()
    {
        if (list == null)
            return;
        list.ClearItems();
        if (presentList != null)
        {
            int i = 0;
            foreach (present_info present in presentList.OrderByDescending(p => p.present_value_11).ToList())
            {
                GameObject row = (GameObject)Instantiate(presentRowPrefab);
                row.name = RowNamePrefix + i++;
                PresentGetItem item = row.GetComponent<PresentGetItem>();
                if (item != null)
                    item.Setup(present, OnRowSelected);
                list.AddItem(row);
            }
        }
        AfterFill();
    }

    public void ShowLog()
    {
        if (list == null)
            return;
        list.ClearItems();
        int i = 0;
        foreach (SaveDataHistory.Entry entry in SaveDataStore.Data.History.Items.OrderByDescending(e => e.Number).ToList())
        {
            GameObject row = (GameObject)Instantiate(logRowPrefab);
            row.name = RowNamePrefix + i++;
            PresentEntryButton button = row.GetComponent<PresentEntryButton>();
            if (button != null)
                button.SetEntry(entry);
            list.AddItem(row);
        }
        AfterFill();
    }

    public void OnTabButton()
    {
        showingLog = !showingLog;
        RefreshView();
    }

    public void OnCloseButton()
    {
        Waiting = PresentCount() != 0;
        SaveDataStore.Save();
        MenuManager.UpdateMenuStateIfPresent();
        Destroy(gameObject);
    }

    public void OnLinkButton()
    {
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        LumNetRequestTable.Create(LinkCommand).Send((failed, reply) =>
        {
            if (failed)
                return;
            Application.OpenURL(TextFormat.Text(LinkUrlKey));
            if (UserData.Code1Data != null)
            {
                UserData.Code1Data.status_flag_10 = 1;
                UserData.Code1Data.status_flag_11 = 1;
            }
            if (this != null)
                RefreshPresentList(null);
        }, QueueOrder);
    }

    public void OnOfferWallButton()
    {
        OfferWallEntry.Open(ReportCategory, ReportOfferWall);
    }

    public void OnRowSelected(PresentGetItem.SelectedType selected)
    {
        if (selected == PresentGetItem.SelectedType.ItemPlacement)
            Destroy(gameObject);
        else if (selected == PresentGetItem.SelectedType.Received)
        {
            if (showingLog)
                ShowLog();
            else
                ShowPresents();
        }
    }
}
