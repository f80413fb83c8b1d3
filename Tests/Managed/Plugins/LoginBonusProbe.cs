using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The login bonus scene over objects of the probe's making: a text table from the case's
    // asset, a fixed server clock, the campaign's rows in the master data, a request queue that
    // never sends (the case answers the oldest request) and an icon loader that answers at once
    // with an atlas, or never.
    public static class LoginBonusProbe
    {
        public const long Now = 2000000;
        public const int Campaign = 7;
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static LumRequestManager s_Queue;
        static AnsweringLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static readonly List<tm_login_bonus_item_info_list> s_Days = new List<tm_login_bonus_item_info_list>();

        static GameObject Child(string name, GameObject parent) { return ProbeSupport.Child(name, parent); }

        static SysFontLabel Label(string name, GameObject parent)
        {
            return Child(name, parent).AddComponent<SysFontLabel>();
        }

        static void SetTable(string name, IMsgPack table) { ProbeSupport.SetTable(name, table); }

        public static void Reset(TextAsset texts)
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = Now;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = true;
            ProbeObjects.Tutorial(false);
            MenuManager.NoticeArmed = false;
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100 };
            UserData.LevelTable = new MasterTable327 { rows = new[] { new MasterTable328 { level = 0 }, new MasterTable328 { level = 1, required_exp = 0 },
                new MasterTable328 { level = 2, required_exp = 100 }, new MasterTable328 { level = 3, required_exp = 1000 } } };
            UserData.LoginBonusData = null;
            s_Days.Clear();
            SetTable("MasterTable287", null);
            SetTable("MasterTable289", null);
            SceneNavigator.Instance.Changes.Clear();
            SceneNavigator.Instance.History.Clear();
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            ExternalApp.TextSchemePrefix = "chatapp://send?text=";
            ExternalApp.TextWebPrefix = "https://chat.example/share?text=";

            s_Root = new GameObject("LoginBonusScene");
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            GameObject table = Child("texts", s_Root);
            table.AddComponent<TextTable>().Load(texts);
            s_Loader = new AnsweringLoader();
            s_SavedLoader = AppRoot.Instance.IconLoader;
            AppRoot.Instance.IconLoader = s_Loader;
            MakePrefabs();
        }

        public static void Drop()
        {
            DialogProbe.Reset();
            foreach (PopupController popup in Object.FindObjectsOfType(typeof(PopupController)).Cast<PopupController>().ToArray())
                Object.DestroyImmediate(popup.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = null;
            if (s_Loader != null)
                AppRoot.Instance.IconLoader = s_SavedLoader;
            s_Loader = null;
            foreach (UISpriteAtlas copy in Object.FindObjectsOfType(typeof(UISpriteAtlas)).Cast<UISpriteAtlas>().ToArray())
                Object.DestroyImmediate(copy.gameObject);
            SetTable("MasterTable287", null);
            SetTable("MasterTable289", null);
            UserData.LoginBonusData = null;
            UserData.LevelTable = null;
            MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        }

        static void MakePrefabs()
        {
            // Inactive, so that the originals never run.
            s_Prefabs = Child("prefabs", null);
            s_Prefabs.SetActive(false);

            GameObject cell = Child("Cell##", s_Prefabs);
            cell.AddComponent<UIBatchPanel>();
            PopupAnimation day = cell.AddComponent<PopupAnimation>();
            day.dayLabel = Label("day", cell);
            day.frame = Child("frame", cell).AddComponent<UIAtlasWidget>();
            day.icon = Child("icon", cell).AddComponent<UIAtlasWidget>();
            day.stamp = Child("stamp", cell);
            day.futureColor = new Color(0.5f, 0.5f, 0.5f, 1f);
            day.specialColor = new Color(1f, 0.8f, 0f, 1f);

            GameObject dialog = Child("RewardDialog", s_Prefabs);
            ExternalContentScreen reward = dialog.AddComponent<ExternalContentScreen>();
            reward.titleLabel = Label("title", dialog);
            reward.rewardLabel = Label("reward", dialog);
            reward.rewardIcon = Child("icon", dialog).AddComponent<UIAtlasWidget>();
            for (int i = 0; i < 3; i++)
            {
                GameObject button = Child("channel" + (i + 1), dialog);
                reward.channelButtons[i] = button.AddComponent<ButtonMessageSender>();
                reward.channelButtons[i].functionName = ExternalContentScreen.ChannelMessages[i];
                reward.doneSprites[i] = Child("done", button).AddComponent<UIAtlasWidget>();
                reward.doneSprites[i].SetSpriteName("share_" + (i + 1));
            }
            GameObject share = Child("ShareDialog", s_Prefabs);
            share.AddComponent<ShareDialog>();
            reward.shareDialogPrefab = share;
            GameObject thanks = Child("Thanks", s_Prefabs);
            Child("CloseButton", Child("Panel", thanks)).AddComponent<ButtonMessageSender>();
            reward.thanksPanelPrefab = thanks;

            GameObject detail = Child("Detail", s_Prefabs);
            detail.transform.localPosition = new Vector3(12f, 34f, 5f);
            ShopEntryPanel2 panel = detail.AddComponent<ShopEntryPanel2>();
            panel.itemStatistics = Child("statistics", detail);
            panel.amountIcon = Child("amountIcon", detail);
            panel.titleLabel = Label("title", detail);
            panel.icon = Child("icon", detail).AddComponent<UIAtlasWidget>();
            panel.icon.enabled = false;
            panel.buildTimeLabel = Label("build", panel.itemStatistics);
            panel.experienceLabel = Label("exp", panel.itemStatistics);
            panel.firstValueLabel = Label("value1", panel.itemStatistics);
            panel.cycleTimeLabel = Label("cycle", panel.itemStatistics);
            panel.secondValueLabel = Label("value2", panel.itemStatistics);
            panel.ownedOfMaxLabel = Label("owned", panel.itemStatistics);
            panel.amountLabel = Label("amount", detail);
            panel.descriptionLabel = Label("description", detail);
            panel.descriptionLabel.SetText("old");

            GameObject banner = Child("Banner", s_Prefabs);
            LocalizedLabelPair pair = banner.AddComponent<LocalizedLabelPair>();
            pair.banner = Child("picture", banner).AddComponent<UIAtlasWidget>();
            pair.label = Label("text", banner);

            GameObject atlas = Child("atlas", s_Prefabs);
            atlas.SetActive(true);
            atlas.AddComponent<UISpriteAtlas>();
        }

        // The campaign: price, start and end relative to now, D and the image number.
        public static void Campaign287(int price, int startFromNow, int endFromNow, int d)
        {
            MasterTable288 row = new MasterTable288 { id = Campaign, column_1 = price, start = ServerSeconds() + startFromNow, end = ServerSeconds() + endFromNow,
                column_4 = d, column_5 = 3 };
            SetTable("MasterTable287", new MasterTable287 { rows = new[] { row } });
        }

        // A campaign whose start and end are given as they are.
        public static void CampaignAt(int start, int end, int d)
        {
            SetTable("MasterTable287", new MasterTable287 { rows = new[] { new MasterTable288 { id = Campaign, column_1 = 10, start = start, end = end, column_4 = d, column_5 = 3 } } });
        }

        // A day: rank, B, A, experience, C, item id and count.
        public static void Day(int day, int rank, int b, int a, int exp, int c, int item, int count)
        {
            s_Days.Add(new tm_login_bonus_item_info_list { bonus_id = Campaign, column_1 = day, column_2 = rank, column_3 = b, column_4 = a, column_5 = exp,
                column_6 = c, column_7 = item, column_8 = count });
            // A row of another campaign is never listed.
            List<tm_login_bonus_item_info_list> rows = new List<tm_login_bonus_item_info_list>(s_Days);
            rows.Add(new tm_login_bonus_item_info_list { bonus_id = Campaign + 1, column_1 = 40 });
            SetTable("MasterTable289", new MasterTable289 { rows = rows.ToArray() });
        }

        public static void State(int stamps, int newStamp, int shared1, int shared2, int shared3)
        {
            UserData.LoginBonusData = new LoginBonusState { campaign_id = Campaign, stamp_count = stamps, new_stamp = newStamp,
                shared_day_1 = shared1, shared_day_2 = shared2, shared_day_3 = shared3 };
        }

        public static int Language() { return AppLanguage.FromSystemLanguage(); }

        public static bool Pending() { return PopupController.HasPendingBonus(); }

        // The scene opens with the kind; the icon atlas arrives at once when loads is set.
        public static void Open(int kind, bool atlasLoads)
        {
            s_Loader.answer = atlasLoads ? s_Prefabs.transform.Find("atlas").gameObject : null;
            SceneNavigator.Instance.History.Add(new SceneNavigator.Entry("Town", GameNames.Scenes.LoginBonus));
            GameObject root = Child("Popup", null);
            root.SetActive(false);
            PopupController popup = root.AddComponent<PopupController>();
            popup.kind = (PopupController.PopupKind)kind;
            popup.cellPrefab = s_Prefabs.transform.Find("Cell##").gameObject;
            popup.rewardDialogPrefab = s_Prefabs.transform.Find("RewardDialog").gameObject;
            popup.detailPrefab = s_Prefabs.transform.Find("Detail").gameObject;
            popup.bannerPrefab = s_Prefabs.transform.Find("Banner").gameObject;
            popup.upArrow = Child("up", root);
            popup.downArrow = Child("down", root);
            popup.buyButton = Child("buy", root);
            popup.buyButton.AddComponent<BoxCollider>();
            popup.buyButtonSprite = popup.buyButton.AddComponent<UIAtlasWidget>();
            popup.completedMarker = Child("completed", root);
            popup.periodLabel = Label("period", root);
            popup.priceLabel = Label("price", popup.buyButton);
            popup.completedText = Label("completedText", popup.buyButton);
            popup.inPeriodText = Label("inPeriod", root);
            popup.outOfPeriodText = Label("outOfPeriod", root);
            GameObject view = Child("view", root);
            UIBatchPanel clip = view.AddComponent<UIBatchPanel>();
            clip.clipArea = new Vector4(0f, 0f, 400f, 300f);
            popup.clipPanel = clip;
            popup.scrollPanel = view.AddComponent<UIScrollPanel>();
            GameObject grid = Child("grid", view);
            popup.grid = grid.AddComponent<UIGridLayout>();
            popup.grid.lineLength = 1;
            popup.grid.rowHeight = 100f;
            root.SetActive(true);
        }

        static PopupController Popup() { return Object.FindObjectOfType(typeof(PopupController)) as PopupController; }

        static string On(GameObject go) { return go.activeSelf ? "on" : "off"; }
        static string On(Component c) { return On(c.gameObject); }

        // Each cell: name, day, stamp, frame, icon.
        public static string Cells()
        {
            PopupController popup = Popup();
            List<string> cells = new List<string>();
            foreach (Transform t in popup.grid.transform)
            {
                PopupAnimation cell = t.GetComponent<PopupAnimation>();
                cells.Add(t.name + ":" + cell.dayLabel.GetText() + " stamp " + On(cell.stamp) + " " + cell.frame.GetSpriteName() +
                          (cell.dayLabel.GetColor() == cell.futureColor ? " future" : cell.dayLabel.GetColor() == cell.specialColor ? " special" : "") +
                          " icon " + (cell.icon.enabled ? cell.icon.GetSpriteName() : "off") + (cell.GetComponent<UIBatchPanel>() != null ? " panel" : "") +
                          (cell.nextDay ? " next" : ""));
            }
            return string.Join("; ", cells.ToArray());
        }

        static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        public static string Scroll()
        {
            PopupController popup = Popup();
            return F(popup.scrollPanel.transform.localPosition.y) + " clip " + F(popup.clipPanel.GetClipArea().y);
        }

        // The buy area and the period texts.
        public static string BuyState()
        {
            PopupController popup = Popup();
            string button = !popup.buyButton.activeSelf ? "" : " " + popup.buyButtonSprite.GetSpriteName() + " collider " + popup.buyButton.GetComponent<Collider>().enabled +
                " price " + On(popup.priceLabel) + " " + popup.priceLabel.GetText() + " done " + On(popup.completedText);
            return "marker " + On(popup.completedMarker) + " button " + On(popup.buyButton) + button +
                   " period " + On(popup.periodLabel) + " '" + popup.periodLabel.GetText() + "'" +
                   " in " + On(popup.inPeriodText) + " out " + On(popup.outOfPeriodText);
        }

        public static string Arrows()
        {
            PopupController popup = Popup();
            return "up " + On(popup.upArrow) + " down " + On(popup.downArrow);
        }

        // Moves the campaign's end, so that the period ends or runs again.
        public static void MoveEnd(int endFromNow)
        {
            Popup().bonusRow.end = ServerSeconds() + endFromNow;
        }

        public static void Buy() { Popup().OnBuyButton(); }
        public static void SetPrice(int price) { Popup().bonusRow.column_1 = price; }
        public static void SeenBanner() { SaveDataStore.Data.IntE = Campaign; }
        public static void InputOff() { UICamera.inputEnabled = false; }

        public static void DropPopup()
        {
            PopupController popup = Popup();
            Object.DestroyImmediate(popup.gameObject);
        }

        // The cell's object switched off, or on again.
        public static void SwitchCell(int day)
        {
            GameObject cell = Popup().cells.First(c => c.day == day).gameObject;
            cell.SetActive(!cell.activeSelf);
        }
        public static void Close() { Popup().OnCloseButton(); }

        public static void TapCell(int day)
        {
            Popup().cells.First(c => c.day == day).OnCellTap();
        }

        public static string Status()
        {
            LoginBonusState s = UserData.LoginBonusData;
            return "a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b + " c " + UserData.Code1Data.count_c + " exp " + UserData.Code2Data.exp +
                   " level " + UserData.Code2Data.level + " stamps " + (s != null ? s.stamp_count : -1) + " new " + (s != null ? s.new_stamp : -1) +
                   " shared " + (s != null ? s.shared_day_1 + "," + s.shared_day_2 + "," + s.shared_day_3 : "-") + " input " + UICamera.inputEnabled +
                   " seen " + SaveDataStore.Data.IntE + " armed " + MenuManager.NoticeArmed + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e)).ToArray());
        }

        static string Describe(ReqInfo e)
        {
            LumNetRequest r = e.request;
            ContentShareParams share = r as ContentShareParams;
            if (share != null)
                return (int)r.command + " " + share.target_id + " " + share.target_number;
            TimeReportRequest time = r as TimeReportRequest;
            if (time != null)
                return (int)r.command + " " + time.time;
            return ((int)r.command).ToString();
        }

        static int ServerSeconds() { return (int)TimeUtil.GetServerNow(); }

        public static string ServerNow() { return TimeUtil.GetServerNow().ToString(CultureInfo.InvariantCulture); }

        // The oldest queued request ends as the server answered it.
        public static void Answer(bool succeeded)
        {
            ProbeSupport.Answer(s_Queue, succeeded, null);
        }

        // The open message or confirm dialog: its text, answered (yes for a confirm unless no).
        public static string Dialog(bool yes) { return ProbeSupport.CloseDialog(yes); }

        static ExternalContentScreen RewardDialog()
        {
            return Object.FindObjectOfType(typeof(ExternalContentScreen)) as ExternalContentScreen;
        }

        // The reward dialog in front: title, text, icon and the three channels.
        public static string Reward()
        {
            ExternalContentScreen d = RewardDialog();
            if (d == null)
                return "no dialog";
            List<string> channels = new List<string>();
            for (int i = 0; i < 3; i++)
                channels.Add((d.channelButtons[i].enabled && d.channelButtons[i].target == d.gameObject ? "active " : "off ") + d.doneSprites[i].GetSpriteName());
            return d.titleLabel.GetText() + " | " + d.rewardLabel.GetText().Replace("\n", " / ") + " | icon " + (d.rewardIcon.enabled ? d.rewardIcon.GetSpriteName() : "off") +
                   " | " + string.Join(", ", channels.ToArray());
        }

        // A channel button pressed as a tap presses it.
        public static void Channel(int channel)
        {
            RewardDialog().channelButtons[channel - 1].Send();
        }

        // The share dialog the reward dialog opened: its kind and texts.
        public static string Share()
        {
            ShareDialog share = Object.FindObjectOfType(typeof(ShareDialog)) as ShareDialog;
            return share == null ? "no share" : share.kind + " '" + share.message + "' '" + share.imagePath + "'";
        }

        public static void ShareResult(bool failed)
        {
            ShareProbe.EndPost(failed);
        }

        public static void ShareCancel()
        {
            ((ShareDialog)Object.FindObjectOfType(typeof(ShareDialog))).OnCancelButton();
        }

        public static bool ThanksShown()
        {
            ExternalContentScreen d = RewardDialog();
            return d != null && d.thanksPanel != null;
        }

        public static void CloseThanks()
        {
            RewardDialog().thanksPanel.transform.Find(ExternalContentScreen.ThanksButtonPath).GetComponent<ButtonMessageSender>().Send();
        }

        public static void CloseReward() { RewardDialog().OnCloseButton(); }

        static ShopEntryPanel2 Detail() { return Object.FindObjectOfType(typeof(ShopEntryPanel2)) as ShopEntryPanel2; }

        public static string DetailText()
        {
            ShopEntryPanel2 p = Detail();
            if (p == null)
                return "no detail";
            Vector3 at = p.transform.localPosition;
            string text = "at " + F(at.x) + "," + F(at.y) + "," + F(at.z) + " title " + p.titleLabel.GetText() + " icon " + (p.icon.enabled ? p.icon.GetSpriteName() : "off") +
                          " amountIcon " + On(p.amountIcon) + " statistics " + On(p.itemStatistics) + " owned " + p.ownedOfMaxLabel.enabled +
                          " amount '" + p.amountLabel.GetText() + "' description '" + p.descriptionLabel.GetText() + "'";
            if (p.itemStatistics.activeSelf)
                text += " values " + p.buildTimeLabel.GetText() + "," + p.experienceLabel.GetText() + "," + p.firstValueLabel.GetText() + "," +
                        p.cycleTimeLabel.GetText() + "," + p.secondValueLabel.GetText() + "," + ((SysFontLabel)p.ownedOfMaxLabel).GetText();
            return text;
        }

        public static void CloseDetail() { Detail().Close(); }

        // A detail panel for a row of the case's own, outside any cell.
        public static void DetailOf(int b, int item, int count)
        {
            PopupController popup = Popup();
            popup.ShowDetail(new tm_login_bonus_item_info_list { bonus_id = Campaign, column_1 = 1, column_3 = b, column_7 = item, column_8 = count });
        }

        public static void DetailWithoutRow()
        {
            GameObject copy = (GameObject)Object.Instantiate(s_Prefabs.transform.Find("Detail").gameObject);
            copy.GetComponent<ShopEntryPanel2>().Setup(Popup(), null);
        }

        public static void AtlasArrives()
        {
            Popup().loadedAtlas = s_Prefabs.transform.Find("atlas").GetComponent<UISpriteAtlas>();
        }

        public static void AddTownItem(int id, int buildSeconds, int exp)
        {
            MapObjectInfo.Item item = new MapObjectInfo.Item { Id = id, Category = 1, BuildSeconds = buildSeconds, ExpValue = exp, ValueOne = 4, CycleSeconds = 90, ValueTwo = 0,
                MaxOwned = 3 };
            MapObjectInfo.Items = new List<MapObjectInfo.Item> { item };
        }

        static LocalizedLabelPair Banner() { return Object.FindObjectOfType(typeof(LocalizedLabelPair)) as LocalizedLabelPair; }

        public static string BannerText()
        {
            LocalizedLabelPair b = Banner();
            return b == null ? "no banner" : b.label.GetText() + " picture " + (b.banner.enabled ? b.banner.GetSpriteName() : "off");
        }

        public static void CloseBanner() { Banner().OnCloseButton(); }

    }
}
