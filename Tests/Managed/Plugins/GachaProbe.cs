using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The gacha screen over a scene of the probe's making: master tables of the case's machines
    // and prizes, a text table from the case's asset, a fixed server clock and a request queue
    // that never sends; the case finishes a queued request as the server would.
    public static class GachaProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static LumRequestManager s_Queue;
        static readonly List<MasterTableEntry> s_Changed = new List<MasterTableEntry>();
        static readonly List<tm_gacha_list_list> s_Machines = new List<tm_gacha_list_list>();
        static readonly List<tm_gacha_item_list_list> s_Prizes = new List<tm_gacha_item_list_list>();
        public const int Item = 0x160001;

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        static SysFontLabel Label(string name, GameObject parent) { return Child(name, parent).AddComponent<SysFontLabel>(); }

        static void SetTable(string name, IMsgPack table)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == name)
                {
                    entry.table = table;
                    s_Changed.Add(entry);
                }
        }

        public static void Reset(TextAsset texts)
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = 2000000;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = true;
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
            UserData.Code28Data = new LumNetMsg42();
            UserData.Code29Data = new LumNetMsg44();
            UserData.LevelTable = null;
            MapObjectInfo.Items = new List<MapObjectInfo.Item> { new MapObjectInfo.Item { Id = Item, ExpValue = 10, MaxOwned = 3 } };
            MapObjectPutList.Items = new List<MapObjectPutList.Item>();
            PlacementCounter.Reset();
            GachaController.preselectedGachaId = 0;
            LumNetDataStore.Instance.Clear();
            SceneNavigator.Instance.Changes.Clear();
            SceneNavigator.Instance.History.Clear();
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            s_Machines.Clear();
            s_Prizes.Clear();
            s_Root = new GameObject("GachaScene");
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            GameObject sounds = Child("sounds", s_Root);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            player.LoopClips = new AudioClip[2];
            SoundPlayer.Instance = player;
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
            MakePrefabs();
        }

        static void MakePrefabs()
        {
            s_Prefabs = Child("prefabs", null);
            GameObject box = Child("box", s_Prefabs);
            GachaListBox listBox = box.AddComponent<GachaListBox>();
            listBox.priceLabel = Label("price", box);
            listBox.banner = Child("banner", box).AddComponent<UIAtlasWidget>();
            listBox.currencyBadge = Child("badge", box).AddComponent<UIAtlasWidget>();
            listBox.newMarker = Child("new", box);
            listBox.openDecorations = new[] { Child("open", box) };
            foreach (string name in new[] { "panel", "rare" })
            {
                GameObject panel = Child(name, s_Prefabs);
                GachaInfoPanel info = panel.AddComponent<GachaInfoPanel>();
                info.mainLabel = Label("main", panel);
                info.expLabel = Label("exp", panel);
                info.countLabel = Label("count", panel);
                info.icon = Child("icon", panel).AddComponent<UIAtlasWidget>();
                info.stars = Enumerable.Range(0, 5).Select(i => Child("star" + i, panel).AddComponent<UIAtlasWidget>()).ToArray();
            }
            GameObject lineup = Child("lineup", s_Prefabs);
            GachaLineupPopup popup = lineup.AddComponent<GachaLineupPopup>();
            popup.titleLabel = Label("title", lineup);
            popup.ownedLabel = Label("owned", lineup);
            popup.scrollView = Child("view", lineup);
            popup.scrollView.AddComponent<UIBatchPanel>();
            popup.scrollView.AddComponent<UIScrollPanel>();
            popup.grid = Child("grid", popup.scrollView).AddComponent<UIGridLayout>();
            popup.leftArrow = Child("left", lineup);
            popup.rightArrow = Child("right", lineup);
            GameObject cell = Child("cell", s_Prefabs);
            GachaLineupCell lineupCell = cell.AddComponent<GachaLineupCell>();
            lineupCell.nameLabel = Label("name", cell);
            lineupCell.countLabel = Label("count", cell);
            lineupCell.cover = Child("cover", cell);
            lineupCell.limitBadge = Child("limit", cell);
            lineupCell.icon = Child("icon", cell).AddComponent<UIAtlasWidget>();
            popup.cellPrefab = cell;
            GameObject detail = Child("detail", s_Prefabs);
            GachaPrizeDetail prizeDetail = detail.AddComponent<GachaPrizeDetail>();
            prizeDetail.captionLabel = Label("caption", detail);
            prizeDetail.amountText = Label("amount", detail);
            prizeDetail.itemPart = Child("item", detail);
            prizeDetail.currencyPart = Child("currency", detail);
            popup.detailPrefab = detail;
            s_Prefabs.SetActive(false);
        }

        public static void Drop()
        {
            foreach (GachaController screen in Object.FindObjectsOfType(typeof(GachaController)).Cast<GachaController>().ToArray())
                Object.DestroyImmediate(screen.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = null;
            foreach (MasterTableEntry entry in s_Changed)
                entry.table = null;
            s_Changed.Clear();
            GachaController.preselectedGachaId = 0;
            TimeUtil.UnixSecondsForTesting = null;
        }

        public static int Now() { return unchecked((int)TimeUtil.GetServerNow()); }
        public static void SetClock(int unixSeconds) { TimeUtil.UnixSecondsForTesting = unixSeconds; }

        // A machine: id, first-draw price and second-currency price, first-currency price, seconds open from now.
        public static void Machine(int id, int firstDraw, int priceB, int priceA, int openFor)
        {
            s_Machines.Add(new tm_gacha_list_list { id = id, open_flag = 1, column_2 = firstDraw, column_3 = priceB, column_4 = priceA,
                                                    display_order = s_Machines.Count, start = 1, end = openFor == 0 ? 0 : Now() + openFor });
            SetTable("MasterTable283", new MasterTable283 { rows = s_Machines.ToArray() });
        }

        // A prize: machine, number, rarity, B, A, experience, C, item, count.
        public static void Prize(int gacha, int number, int rarity, int b, int a, int exp, int c, int item, int count)
        {
            s_Prizes.Add(new tm_gacha_item_list_list { gacha_id = gacha, item_type = number, column_3 = rarity, column_5 = b, column_6 = a, column_7 = exp,
                                                       column_8 = c, column_9 = item, column_10 = count });
            SetTable("MasterTable281", new MasterTable281 { rows = s_Prizes.ToArray() });
        }

        public static void Balance(int a, int b)
        {
            UserData.Code1Data.count_a = (uint)a;
            UserData.Code1Data.count_b = (uint)b;
        }

        public static void LevelAt(int nextLevelExp)
        {
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
            UserData.LevelTable = new MasterTable327 { rows = new[] { new MasterTable328 { level = 1, required_exp = 0 }, new MasterTable328 { level = 2, required_exp = nextLevelExp } } };
        }

        // A scene to go back to, so that the navigator's Back has somewhere to go.
        public static void CameFrom(string scene) { SceneNavigator.Instance.History.Add(new SceneNavigator.Entry(scene, "Gacha")); }

        public static string BackArgument()
        {
            Dictionary<string, object> argument = SceneNavigator.Instance.Argument as Dictionary<string, object>;
            if (argument == null)
                return "none";
            return string.Join(",", argument.Select(p => p.Key + "=" + p.Value + (p.Value is int ? " int" : " other")).ToArray());
        }

        // The balance label follows the counters once per screen, also after a screen was closed.
        public static string BalanceAfterGain(int b)
        {
            UserStatus.AddCountB(b);
            return Screen().balanceLabel.GetText();
        }

        public static void Drawn(int gacha, int number) { UserData.Code29Data.RecordDraw((uint)gacha, (short)number); }
        public static void Preselect(int id) { GachaController.preselectedGachaId = id; }

        public static void Open()
        {
            GameObject go = Child("gacha", s_Root);
            go.SetActive(false);
            GachaController screen = go.AddComponent<GachaController>();
            screen.boxPrefab = s_Prefabs.transform.Find("box").gameObject;
            screen.rewardPanelPrefab = s_Prefabs.transform.Find("panel").gameObject;
            screen.rareRewardPanelPrefab = s_Prefabs.transform.Find("rare").gameObject;
            screen.lineupPopupPrefab = s_Prefabs.transform.Find("lineup").gameObject;
            screen.scrollView = Child("view", go);
            UIBatchPanel clip = screen.scrollView.AddComponent<UIBatchPanel>();
            clip.clipArea = new Vector4(0f, 0f, 400f, 200f);
            screen.scrollView.AddComponent<UIScrollPanel>();
            screen.grid = Child("grid", screen.scrollView);
            screen.grid.AddComponent<UIGridLayout>().columnWidth = 200f;
            screen.priceLabel = Label("price", go);
            screen.balanceLabel = Label("balance", go);
            screen.nameLabel = Label("name", go);
            screen.descriptionLabel = Label("description", go);
            screen.leftArrow = Label("left", go);
            screen.rightArrow = Label("right", go);
            screen.detailObjects = new[] { Child("details", go) };
            screen.promptObjects = new[] { Child("prompt", go) };
            screen.mainPanel = Child("main", go);
            screen.controls = Label("controls", go);
            go.SetActive(true);
        }

        // The machine's draw animation: the ordinary and the rare clip, one second each.
        public static void WithDrawAnimation()
        {
            GameObject machine = Child("machine", Screen().gameObject);
            Animation animation = machine.AddComponent<Animation>();
            foreach (string name in new[] { GachaController.NormalClip, GachaController.RareClip })
            {
                AnimationClip clip = new AnimationClip();
                clip.wrapMode = WrapMode.Once;
                clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", AnimationCurve.Linear(0f, 0f, 1f, 1f));
                animation.AddClip(clip, name);
            }
            Screen().drawAnimation = animation;
        }

        // The clip's end, as the animation system reaches it.
        public static void EndClip() { Screen().drawAnimation.Stop(); }

        public static string PlayingClip()
        {
            Animation animation = Screen().drawAnimation;
            foreach (string name in new[] { GachaController.NormalClip, GachaController.RareClip })
                if (animation.IsPlaying(name))
                    return name + " speed " + animation[name].speed;
            return "none";
        }

        public static void Close()
        {
            GachaController screen = Screen();
            if (screen != null)
                Object.DestroyImmediate(screen.gameObject);
        }

        static GachaController Screen() { return Active<GachaController>(); }

        // The live instance, not the probe's inactive prefab.
        static T Active<T>() where T : Component
        {
            return Object.FindObjectsOfType(typeof(T)).Cast<T>().FirstOrDefault(c => c.gameObject.activeInHierarchy);
        }

        static GachaListBox[] Boxes()
        {
            Transform grid = Screen().grid.transform;
            return Enumerable.Range(0, grid.childCount).Select(i => grid.GetChild(i).GetComponent<GachaListBox>()).ToArray();
        }

        public static string Strip()
        {
            GachaController screen = Screen();
            return string.Join(",", Boxes().Select(b => b.name + ":" + b.Row.id + (b.isOpen ? "" : " closed") + " " + b.priceLabel.GetText()).ToArray()) +
                   " | scale " + screen.scrollPanel.axisScale.x + " arrows " + screen.leftArrow.enabled + "/" + screen.rightArrow.enabled +
                   " | seen " + string.Join(",", SaveDataStore.Data.IdSet.ToArray().Select(i => i.ToString()).ToArray());
        }

        public static string Selection()
        {
            GachaController screen = Screen();
            return (screen.selectedBox != null ? screen.selectedBox.Row.id.ToString() : "none") + " | " + screen.nameLabel.GetText() + " | " +
                   screen.descriptionLabel.GetText() + " | " + screen.priceLabel.GetText() + " | balance " + screen.balanceLabel.GetText() +
                   " | details " + screen.detailObjects[0].activeSelf + " prompt " + screen.promptObjects[0].activeSelf;
        }

        public static void TapBox(int index) { Boxes()[index].Tapped(); }
        public static void Draw() { Screen().OnDraw(); }
        public static void Lineup() { Screen().OnLineup(); }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            DrawCountedGachaRequest counted = r as DrawCountedGachaRequest;
            DrawGachaRequest draw = r as DrawGachaRequest;
            if (counted != null)
                return (int)r.command + " " + counted.gacha_id + " " + counted.first_draw;
            if (draw != null)
                return (int)r.command + " " + draw.gacha_id;
            return ((int)r.command).ToString();
        }

        // The oldest queued request ends as the server answered it; a success may bring a draw result.
        public static void Answer(bool succeeded, int gacha, int prize, int b, int a, int exp, int c, int item, int count)
        {
            ReqInfo first = s_Queue.main_queue.Concat(s_Queue.pending_queue).First();
            s_Queue.main_queue.Remove(first);
            s_Queue.pending_queue.Remove(first);
            if (!succeeded)
            {
                first.request.FinishAsDropped();
                return;
            }
            if (gacha != 0)
                LumNetDataStore.Instance.latest[ServerClassCode.GachaResult] = new LumNetMsg46 { class_code = 30, draw_value_1 = (uint)gacha,
                    draw_value_2 = (short)prize, draw_value_3 = b, draw_value_4 = a, draw_value_5 = exp, draw_value_6 = c, draw_value_7 = item, draw_value_8 = count };
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { null, null });
        }

        public static string Dialog() { return DialogProbe.Latest(); }
        public static void AnswerDialog(bool yes) { DialogProbe.Answer(yes); }
        public static void CloseDialog() { DialogProbe.Close(); }

        // The open reward panels: kind, text, count and experience labels, stars.
        public static string Panels()
        {
            GachaInfoPanel[] panels = Object.FindObjectsOfType(typeof(GachaInfoPanel)).Cast<GachaInfoPanel>().Where(p => p.gameObject.activeInHierarchy).ToArray();
            return string.Join("; ", panels.Select(p => p.transform.parent.name + " " + (p.name.StartsWith("rare") ? "rare " : "") + p.kind + " " + p.mainLabel.GetText() +
                (p.kind == 5 ? " " + p.countLabel.GetText() + " " + p.expLabel.GetText() : "") + " " +
                string.Join("", p.stars.Select(s => s.GetSpriteName() == GachaInfoPanel.EmptyStar ? "-" : "*").ToArray())).ToArray());
        }

        public static void ClosePanel()
        {
            GachaInfoPanel panel = Object.FindObjectsOfType(typeof(GachaInfoPanel)).Cast<GachaInfoPanel>().First(p => p.gameObject.activeInHierarchy);
            panel.OnClose();
        }

        public static string Status()
        {
            return "a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b + " c " + UserData.Code1Data.count_c + " exp " + UserData.Code2Data.exp +
                   " level " + UserData.Code2Data.level + " items " + string.Join(",", PlacementCounter.Entries.Select(e => e.Key.ToString("X") + "x" + e.Count).ToArray()) +
                   " input " + UICamera.inputEnabled + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " preselected " + GachaController.preselectedGachaId;
        }

        public static string Lineups()
        {
            GachaLineupPopup popup = Active<GachaLineupPopup>();
            if (popup == null)
                return "none";
            Transform grid = popup.grid.transform;
            List<string> cells = new List<string>();
            for (int i = 0; i < grid.childCount; i++)
            {
                GachaLineupCell cell = grid.GetChild(i).GetComponent<GachaLineupCell>();
                cells.Add(cell.kind + (cell.drawn ? " drawn" : "") + (cell.limitBadge.activeSelf ? " limit" : "") + " " + cell.nameLabel.GetText());
            }
            return string.Join(", ", cells.ToArray()) + " | " + popup.ownedLabel.GetText() + " scale " + popup.scrollPanel.axisScale.x +
                   " main " + Screen().mainPanel.activeSelf;
        }

        public static void TapCell(int index, bool withoutDetail)
        {
            GachaLineupPopup popup = Active<GachaLineupPopup>();
            if (withoutDetail)
                popup.detailPrefab = null;
            popup.grid.transform.GetChild(index).GetComponent<GachaLineupCell>().Tapped();
        }

        public static string Detail()
        {
            GachaPrizeDetail detail = Active<GachaPrizeDetail>();
            if (detail == null)
                return "none";
            return detail.captionLabel.GetText() + " | " + detail.amountText.GetText() + " | item " + detail.itemPart.activeSelf + " currency " +
                   detail.currencyPart.activeSelf + " at " + detail.transform.localPosition.z;
        }

        public static void CloseLineup()
        {
            Active<GachaLineupPopup>().OnClose();
        }
    }
}
