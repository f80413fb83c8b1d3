using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // The data-sync and scene-entry scenes' behaviours in the hosted tests: each on an object with
    // its bar, the argument it starts with, its counters and the scenes it asks for.
    public static class SceneFlowProbe
    {
        const string ObjectName = "SceneFlowTestObject";
        static DataSyncSequence s_Sync;
        static SceneEntryRequest s_Entry;
        static NetCommandHolder s_Holder;

        public static void Reset()
        {
            Drop();
            DialogProbe.Reset();
            AppRoot.Instance.Navigator.Changes.Clear();
            AppRoot.Instance.Navigator.Argument = null;
            UICamera.inputEnabled = true;
            CharaProfileTable.Clear();
            FriendTownLoader.ClearTapped();
            MapManager.CurrentArea = 0;
            SaveDataStore.Data.IntB = 0;
        }

        public static void Drop()
        {
            if (s_Sync != null)
            {
                s_Sync.StopAllCoroutines();
                Object.DestroyImmediate(s_Sync.gameObject);
            }
            if (s_Entry != null)
            {
                s_Entry.StopAllCoroutines();
                s_Holder.StopAllCoroutines();
                Object.DestroyImmediate(s_Entry.gameObject);
            }
            s_Sync = null;
            s_Entry = null;
            s_Holder = null;
        }

        // The argument the scene is entered with: "-" leaves a key out.
        public static void SetSyncArgument(string player, string returnScene)
        {
            Dictionary<string, object> argument = new Dictionary<string, object>();
            if (player != "-")
            {
                uint id;
                argument[DataSyncSequence.PlayerKey] = uint.TryParse(player, NumberStyles.None, CultureInfo.InvariantCulture, out id) ? (object)id : player;
            }
            if (returnScene != "-")
                argument[DataSyncSequence.ReturnSceneKey] = returnScene;
            argument["unrelated"] = 7;
            AppRoot.Instance.Navigator.Argument = argument;
        }

        // What the previous town left: a shown area, a tapped object and a character's profile.
        public static void LeaveTownState(int lastArea)
        {
            SaveDataStore.Data.IntB = lastArea;
            MapManager.CurrentArea = lastArea + 1;
            FriendTownLoader.tappedIds.Add(12);
            CharaProfileTable.GetOrAdd(5, 1.0f, 2.0f);
        }

        public static string TownState()
        {
            return "area=" + MapManager.CurrentArea + " tapped=" + FriendTownLoader.tappedIds.Count + " profiles=" + CharaProfileTable.Profiles().Count;
        }

        static GameObject Holder(out GameObject bar)
        {
            GameObject holder = new GameObject(ObjectName);
            bar = new GameObject("Bar");
            bar.transform.parent = holder.transform;
            bar.transform.localScale = new Vector3(0.5f, 1.0f, 1.0f);
            holder.SetActive(false);
            // Kept through the scene it loads, so the case can read it after.
            Object.DontDestroyOnLoad(holder);
            return holder;
        }

        public static void BeginSync()
        {
            GameObject bar;
            GameObject holder = Holder(out bar);
            s_Sync = holder.AddComponent<DataSyncSequence>();
            s_Sync.ProgressBar = bar;
            holder.SetActive(true);
        }

        static string Bar(GameObject bar)
        {
            Vector3 s = bar.transform.localScale;
            return s.x.ToString("R", CultureInfo.InvariantCulture) + "," + s.y.ToString(CultureInfo.InvariantCulture) + "," + s.z.ToString(CultureInfo.InvariantCulture);
        }

        public static string SyncState()
        {
            DataSyncSequence s = s_Sync;
            return "id=" + s.PlayerId + " return=" + (s.ReturnScene ?? "<null>") + " done=" + s.StepsDone + "/" + s.StepCount +
                   " aborted=" + s.Aborted + " bar=" + Bar(s.ProgressBar);
        }

        // Commands as numbers, separated by commas, "-" for none.
        public static void BeginEntry(string commands)
        {
            GameObject bar;
            GameObject holder = Holder(out bar);
            s_Holder = holder.AddComponent<NetCommandHolder>();
            List<LumNetCommand> list = new List<LumNetCommand>();
            if (commands != "-")
                foreach (string number in commands.Split(','))
                    list.Add((LumNetCommand)int.Parse(number, CultureInfo.InvariantCulture));
            s_Holder.commands = list.ToArray();
            s_Holder.Total = list.Count;
            s_Entry = holder.AddComponent<SceneEntryRequest>();
            s_Entry.ProgressBar = bar;
            holder.SetActive(true);
        }

        public static string EntryState()
        {
            SceneEntryRequest s = s_Entry;
            return "queue=" + s.QueueDrained + "/" + s.QueueTotal + " list=" + s_Holder.Done + "/" + s_Holder.Total +
                   " extra=" + s.ExtraSteps + " failed=" + (s_Holder.FailedRequest != null) + " assets=" + s.AssetsDone +
                   " bar=" + Bar(s.ProgressBar);
        }

        // The entries of the argument the last scene change passed on.
        public static string PassedArgument()
        {
            IDictionary argument = AppRoot.Instance.Navigator.Argument as IDictionary;
            if (argument == null)
                return "<null>";
            List<string> entries = new List<string>();
            foreach (DictionaryEntry entry in argument)
                entries.Add(entry.Key + "=" + (entry.Value ?? "<null>"));
            return string.Join(";", entries.ToArray());
        }

        public static string Scenes()
        {
            return string.Join(",", AppRoot.Instance.Navigator.Changes.ToArray());
        }

        public static void AddPlacedObject(int area)
        {
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, Area = area });
        }

        public static string PlacedObjects()
        {
            return MapObjectPutList.Items.Count.ToString(CultureInfo.InvariantCulture);
        }

        public static void SetPreference(string key, int value)
        {
            PlayerPrefs.SetInt(key, value);
        }
    }
}
