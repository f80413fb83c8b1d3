using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The present box over a scene of the probe's making: a text table from the case's asset, a
    // fixed server clock and a request queue that never sends; the case finishes a queued
    // request as the server would (succeeded or failed).
    public static class PresentBoxProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static LumRequestManager s_Queue;

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        public static void Reset(TextAsset texts)
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = 2000000;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = true;
            TutorialController.instance = null;
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
            PresentBox.presentList = null;
            PlacementGridController.PresentRecord = null;
            LumNetDataStore.Instance.Clear();
            SceneNavigator.Instance.Changes.Clear();
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            s_Root = new GameObject("PresentScene");
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            GameObject sounds = Child("sounds", s_Root);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            GameObject table = Child("texts", s_Root);
            table.AddComponent<TextTable>().Load(texts);
            s_Prefabs = Child("prefabs", null);
            GameObject row = Child("row", s_Prefabs);
            row.AddComponent<PresentGetItem>().label = Child("label", row).AddComponent<SysFontLabel>();
            GameObject log = Child("log", s_Prefabs);
            PresentEntryButton entry = log.AddComponent<PresentEntryButton>();
            entry.timeLabel = Child("time", log).AddComponent<SysFontLabel>();
            entry.textLabel = Child("text", log).AddComponent<SysFontLabel>();
            entry.icon = Child("icon", log).AddComponent<UIAtlasWidget>();
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = null;
            OfferWallPlugin.Connected = false;
            foreach (PresentBox box in Object.FindObjectsOfType(typeof(PresentBox)).Cast<PresentBox>().ToArray())
                Object.DestroyImmediate(box.gameObject);
            PresentBox.presentList = null;
        }

        // A present: id, type, text number, sender, message, B, A, experience, item, time, C.
        public static present_info Present(int id, int type, int textNumber, int sender, string message, int b, int a, int exp, int item, int time, int c)
        {
            return new present_info { present_id = id, present_value_2 = (short)type, present_value_3 = (uint)textNumber, present_value_4 = (uint)sender,
                present_text = message, present_value_6 = (uint)b, present_value_7 = (uint)a, present_value_8 = (uint)exp, item_type = (uint)item,
                present_value_11 = time, present_value_12 = (uint)c };
        }

        public static int Now() { return unchecked((int)TimeUtil.GetServerNow()); }
        public static string Elapsed(int time) { return PresentBox.FormatElapsed(unchecked((uint)time)); }
        public static string Text(present_info p) { return PresentBox.GetPresentText(p); }
        public static void Log(present_info p) { PresentBox.AddToLog(p); }

        public static string History()
        {
            return SaveDataStore.Data.History.Count + ":" + string.Join(",", SaveDataStore.Data.History.Items.Select(e => e.Text).ToArray());
        }

        // The server's list (class 8) and the waiting flag, before the box opens.
        public static void ServerList(present_info[] presents) { LumNetDataStore.Instance.latest[ServerClassCode.Presents] = new LumNetMsg76 { entries = presents }; }
        public static void Known(present_info[] presents) { PresentBox.presentList = new List<present_info>(presents); }
        public static void SetWaiting(bool waiting) { SaveDataStore.Data.Switches.First = waiting; }
        public static present_info[] Presents(present_info a, present_info b, present_info c)
        {
            return new[] { a, b, c }.Where(p => p != null).ToArray();
        }

        public static void Open()
        {
            GameObject go = Child("box", s_Root);
            go.SetActive(false);
            go.AddComponent<BoxCollider>();
            PresentBox box = go.AddComponent<PresentBox>();
            box.presentRowPrefab = s_Prefabs.transform.Find("row").gameObject;
            box.logRowPrefab = s_Prefabs.transform.Find("log").gameObject;
            box.emptyNotice = Child("empty", go);
            GameObject view = Child("view", go);
            view.AddComponent<UIBatchPanel>();
            view.AddComponent<UIScrollPanel>();
            GameObject list = Child("list", view);
            list.AddComponent<UIGridLayout>();
            box.list = list.AddComponent<ScrollListLayout>();
            go.SetActive(true);
        }

        static PresentBox Box() { return Object.FindObjectOfType(typeof(PresentBox)) as PresentBox; }

        // Rows of the open box, its empty notice, the overlay and the input switch.
        public static string State()
        {
            PresentBox box = Box();
            if (box == null)
                return "no box input " + UICamera.inputEnabled;
            Transform list = box.list.transform;
            List<string> rows = new List<string>();
            for (int i = 0; i < list.childCount; i++)
            {
                Transform t = list.GetChild(i);
                if (!t.gameObject.activeSelf)
                    continue;
                PresentGetItem item = t.GetComponent<PresentGetItem>();
                PresentEntryButton entry = t.GetComponent<PresentEntryButton>();
                if (item != null)
                    rows.Add(t.name + " " + item.label.GetText());
                else if (entry != null)
                    rows.Add(t.name + " " + entry.timeLabel.GetText() + " / " + entry.textLabel.GetText().Replace("\n", " | ") + " / " + entry.icon.GetSpriteName());
            }
            return string.Join("; ", rows.ToArray()) + " | empty " + box.emptyNotice.activeSelf + " input " + UICamera.inputEnabled;
        }

        public static void LinkButton() { Box().OnLinkButton(); }
        public static void OfferWallButton() { Box().OnOfferWallButton(); }
        // The offer wall as the start-up sequence left it, for the player of the number.
        public static void OfferWall(bool connected, int user)
        {
            GameConfig.OfferWallEnabled = true;
            OfferWallPlugin.Connected = connected;
            UserData.Code1Data.status_value_1 = (uint)user;
        }
        public static string LinkFlags() { return UserData.Code1Data.status_flag_10 + " " + UserData.Code1Data.status_flag_11; }
        public static void Tab() { Box().OnTabButton(); }
        public static void CloseBox() { Box().OnCloseButton(); }

        public static void TapRow(int index)
        {
            Transform row = Box().list.transform.GetChild(index);
            PresentGetItem item = row.GetComponent<PresentGetItem>();
            if (item != null)
                item.OnReceiveButton();
            else
                row.GetComponent<PresentEntryButton>().OnVisitButton();
        }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            ReceivePresentRequest receive = r as ReceivePresentRequest;
            return (int)r.command + (receive != null ? " " + receive.present_id : "");
        }

        // The oldest queued request ends as the server answered it.
        public static void Answer(bool succeeded)
        {
            ReqInfo first = s_Queue.main_queue.Concat(s_Queue.pending_queue).First();
            s_Queue.main_queue.Remove(first);
            s_Queue.pending_queue.Remove(first);
            if (!succeeded)
            {
                first.request.FinishAsDropped();
                return;
            }
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { null, null });
        }

        public static string CloseMessage()
        {
            MessageDialog open = ResourceDialogs.LatestOpen() as MessageDialog;
            if (open == null)
                return "none";
            string text = open.Label.GetText().Replace("\n", " | ") + (open.PlainFont ? " (plain)" : "");
            DialogProbe.Close();
            return text;
        }

        public static string Status()
        {
            return "a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b + " c " + UserData.Code1Data.count_c + " exp " + UserData.Code2Data.exp +
                   " left " + PresentBox.PresentCount() + " waiting " + SaveDataStore.Data.Switches.First + " placing " + (PlacementGridController.PresentRecord != null ? 1 : 0) +
                   " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static string VisitArgument()
        {
            System.Collections.Hashtable argument = SceneNavigator.Instance.Argument as System.Collections.Hashtable;
            if (argument == null)
                return "none";
            object player = argument[DataSyncSequence.PlayerKey];
            return argument.Count + " " + (player is uint ? "uint " : "other ") + player + " return " + argument[DataSyncSequence.ReturnSceneKey];
        }
    }
}
