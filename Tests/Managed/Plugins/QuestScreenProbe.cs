using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The quest screen over a scene the probe makes: the list panel, four tabs, the close
    // button, a row prefab and a story row prefab with the detail popup, a fixed server clock,
    // quests of progress type 14 (the save data's IntA against value 12) and a request queue that
    // never sends.
    public static class QuestScreenProbe
    {
        public const long Now = 1000000;
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static LumRequestManager s_Queue;
        static AnsweringLoader s_Loader;
        static BundleSetLoader s_SavedLoader;
        static readonly List<MasterTable322> s_Rows = new List<MasterTable322>();

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        static void SetTable(string name, IMsgPack table)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == name)
                    entry.table = table;
        }

        public static void Reset()
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = Now;
            TimeUtil.SetServerOffset(0);
            QuestScreen.filter = 0;
            UICamera.inputEnabled = true;
            TutorialController.instance = null;
            SaveDataStore.Data = new SaveData();
            SaveDataStore.Data.IntA = 4;
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100 };
            UserData.LevelTable = new MasterTable327 { rows = new[] { new MasterTable328 { level = 0 }, new MasterTable328 { level = 1, required_exp = 0 },
                new MasterTable328 { level = 2, required_exp = 100 }, new MasterTable328 { level = 3, required_exp = 1000 } } };
            UserData.Code19Data = new LumNetMsg82 { EntryList = new List<quest_info>() };
            s_Rows.Clear();
            SetTable("MasterTable321", new MasterTable321 { rows = new MasterTable322[0] });
            SetTable("MasterTable331", null);
            SceneNavigator.Instance.Changes.Clear();
            // An address, so that requests wait in the inactive queue.
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };

            s_Root = new GameObject("QuestScene");
            s_Root.SetActive(false);
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            s_Loader = new AnsweringLoader();
            s_SavedLoader = AppRoot.Instance.IconLoader;
            AppRoot.Instance.IconLoader = s_Loader;
            MakePrefabs();
        }

        // A quest of type 14 with target a: rewards B, A, experience, item id (count 1 when set).
        public static void AddQuest(int id, int number, int kind, int target, int countB, int countA, int exp, int item)
        {
            MasterTable322 row = new MasterTable322 { id = id, column_3 = number, quest_type = kind, column_4 = 1, column_5 = countB, column_6 = countA,
                column_7 = exp, column_9 = item, column_10 = item > 0 ? 1 : 0, column_11 = 14, column_12 = target, start = 0, end = 0 };
            s_Rows.Add(row);
            SetTable("MasterTable321", new MasterTable321 { rows = s_Rows.ToArray() });
            quest_info entry = new quest_info();
            entry.quest_id = (uint)id;
            entry.quest_state = 1;
            UserData.Code19Data.EntryList.Add(entry);
            // Story quests are listed once seen.
            if (kind == 0)
                SaveDataStore.Data.Flags.Set(id);
        }

        static void MakePrefabs()
        {
            s_Prefabs = Child("prefabs", null);
            foreach (string name in new[] { "row", "storyRow" })
            {
                GameObject row = Child(name, s_Prefabs);
                QuestRow q = row.AddComponent<QuestRow>();
                q.progressLabel = Child("progress", row).AddComponent<SysFontLabel>();
                q.progressBar = Child("bar", row).AddComponent<UIPositionControl>();
                q.progressBar.foreground = Child("fill", q.progressBar.gameObject).transform;
                q.descriptionLabel = Child("description", row).AddComponent<SysFontLabel>();
                q.detailButton = Child("detail", row);
                q.detailButton.AddComponent<ButtonMessageSender>().functionName = "OpenDetail";
                q.claimGroup = Child("claim", row);
                q.rewardIcon = Child("reward", row).AddComponent<UIAtlasWidget>();
                if (name == "storyRow")
                    Child("story", row);
                GameObject popup = Child("popup", s_Prefabs);
                Child(QuestRow.PopupCloseName, popup).AddComponent<ButtonMessageSender>().functionName = "CloseDetail";
                Child(QuestRow.PopupIconName, popup).AddComponent<UIAtlasWidget>();
                Child(QuestRow.PopupHintName, popup).AddComponent<SysFontLabel>();
                Child(QuestRow.PopupRewardName, popup).AddComponent<SysFontLabel>();
                q.popupPrefab = popup;
            }
            GameObject atlas = Child("atlas", s_Prefabs);
            atlas.AddComponent<UISpriteAtlas>();
        }

        // The screen opens; the icon atlas arrives at once when loaded is set, else never.
        public static void Open(bool atlasLoads)
        {
            s_Loader.answer = atlasLoads ? s_Prefabs.transform.Find("atlas").gameObject : null;
            GameObject panel = Child(QuestScreen.ListPanelName, s_Root);
            panel.transform.localPosition = new Vector3(0f, 10f, 0f);
            panel.AddComponent<UIBatchPanel>().clipArea = new Vector4(0f, 0f, 400f, 600f);
            panel.AddComponent<UIScrollPanel>();
            GameObject list = Child("list", panel);
            list.AddComponent<UIGridLayout>();
            QuestScreen screen = s_Root.AddComponent<QuestScreen>();
            screen.list = list.AddComponent<ScrollListLayout>();
            screen.rowPrefab = s_Prefabs.transform.Find("row").gameObject;
            screen.storyRowPrefab = s_Prefabs.transform.Find("storyRow").gameObject;
            screen.closeCollider = Child("close", s_Root).AddComponent<BoxCollider>();
            screen.countLabel = Child("count", s_Root).AddComponent<SysFontLabel>();
            for (int i = 0; i < 4; i++)
            {
                GameObject tab = Child("tab" + i, s_Root);
                screen.tabs[i] = tab.AddComponent<UIAtlasWidget>();
                tab.AddComponent<UISpriteSwapButton>();
                screen.selectedSprites[i] = "on" + i;
                screen.normalSprites[i] = "off" + i;
            }
            s_Root.SetActive(true);
        }

        static QuestScreen Screen() { return s_Root.GetComponent<QuestScreen>(); }

        public static void Drop()
        {
            DialogProbe.Reset();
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
            SetTable("MasterTable321", null);
            UserData.Code19Data = null;
            UserData.LevelTable = null;
        }

        public static void Tab(int filter)
        {
            QuestScreen screen = Screen();
            switch (filter)
            {
                case 0: screen.OnTabFilter0(); break;
                case 1: screen.OnTabFilter1(); break;
                case 2: screen.OnTabFilter2(); break;
                default: screen.OnTabFilter3(); break;
            }
        }

        static Transform Row(int index)
        {
            Transform list = Screen().list.transform;
            return index < list.childCount ? list.GetChild(index) : null;
        }

        static string N(float v)
        {
            return v.ToString("0.##", System.Globalization.CultureInfo.InvariantCulture);
        }

        // Each listed row: name, quest, story or plain, then its state.
        public static string Rows()
        {
            QuestScreen screen = Screen();
            Transform list = screen.list.transform;
            List<string> rows = new List<string>();
            for (int i = 0; i < list.childCount; i++)
            {
                Transform t = list.GetChild(i);
                if (!t.gameObject.activeSelf)
                    continue;
                QuestRow q = t.GetComponent<QuestRow>();
                string text = t.name + ":" + q.quest.quest_id + (t.Find("story") != null ? " story" : "");
                if (q.claimGroup.activeSelf)
                    text += " done icon " + (q.rewardIcon.enabled ? q.rewardIcon.GetSpriteName() : "off") + (q.detailButton.activeSelf ? " detail shown" : "");
                else
                    text += " bar " + N(q.progressBar.Value) + " " + q.progressLabel.GetText();
                rows.Add(text);
            }
            string tabs = string.Join(",", screen.tabs.Select(t => t.GetDepth() + t.GetSpriteName() + "/" + t.GetComponent<UISpriteSwapButton>().normalSprite).ToArray());
            return string.Join("; ", rows.ToArray()) + " | count " + screen.countLabel.GetText() + " tabs " + tabs + " input " + UICamera.inputEnabled;
        }

        public static void Claim(int index) { Row(index).GetComponent<QuestRow>().OnClaimButton(); }

        // The open message dialog's text, closed; "none" without one.
        public static string CloseMessage()
        {
            MessageDialog open = ResourceDialogs.LatestOpen() as MessageDialog;
            if (open == null)
                return "none";
            string text = open.Label.GetText();
            DialogProbe.Close();
            return text;
        }

        public static void Detail(int index) { Row(index).GetComponent<QuestRow>().OpenDetail(); }

        public static string Popup(int index)
        {
            Transform popup = Row(index).Find(QuestRow.PopupName);
            if (popup == null)
                return "no popup";
            UIAtlasWidget icon = popup.Find(QuestRow.PopupIconName).GetComponent<UIAtlasWidget>();
            return "icon " + (icon.enabled ? icon.GetSpriteName() : "off") + " reward " + popup.Find(QuestRow.PopupRewardName).GetComponent<SysFontLabel>().GetText() +
                   " hint " + popup.Find(QuestRow.PopupHintName).GetComponent<SysFontLabel>().GetText();
        }

        public static void CloseDetail(int index) { Row(index).GetComponent<QuestRow>().CloseDetail(); }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            ClaimQuestRewardRequest claim = r as ClaimQuestRewardRequest;
            if (claim != null)
                return (int)r.command + " " + claim.quest_id + " " + claim.time;
            TimeReportRequest time = r as TimeReportRequest;
            if (time != null)
                return (int)r.command + " " + time.time;
            return ((int)r.command).ToString();
        }

        public static string Status()
        {
            return "a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b + " exp " + UserData.Code2Data.exp + " level " + UserData.Code2Data.level +
                   " close " + Screen().closeCollider.enabled + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static string ServerNow() { return TimeUtil.GetServerNow().ToString(); }

        public static void CloseScreen() { Screen().OnCloseButton(); }
    }
}
