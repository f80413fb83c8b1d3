using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

namespace DurozFriendTownStart
{
    // Boots against the run's server with the kinds of the friend's objects, the tap bonuses and
    // the friend shop, then visits player 5001 through the data-sync scene with the own town as
    // the way back. The visited town gets its grid (its controller comes later; until then the run
    // adds it), which builds from the fetched lists and marks the friend's tappable objects. Back
    // in the own town the run opens the friend activity popup under the menu.
    public class FriendTownStart : MonoBehaviour
    {
        const string Prefix = "FriendTown: ";
        const uint Friend = 5001;

        public GameObject activityPrefab;

        sealed class FriendTables : MasterTableLoader
        {
            readonly MasterTableEntry[] tables =
            {
                new MasterTableEntry(typeof(MasterTable317)),
                new MasterTableEntry(typeof(MasterTable279)),
                new MasterTableEntry(typeof(MasterTable277)),
            };

            public override MasterTableEntry[] GetTables()
            {
                return tables;
            }
        }

        bool townAdded;
        bool shopShown;
        bool activityOpened;
        int markers = -1;
        string counts = "";

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            yield return StartCoroutine(boot.TablesAndTownSet(new FriendTables()));
            Say("tables " + (int)boot.TablesResult + ", town set " + (int)boot.TownSetResult);
            if (!boot.DownloadsDone)
                yield break;
            UserData.RefreshFromStore();
            // The own town's area, which the visit shows of the friend's town too.
            SaveDataStore.Data.IntB = 1;
            Hashtable argument = new Hashtable();
            argument[DataSyncSequence.PlayerKey] = Friend;
            argument[DataSyncSequence.ReturnSceneKey] = GameNames.Scenes.Town;
            SceneNavigator.Instance.ChangeScene(DataSyncSequence.SceneName, argument);
        }

        void Update()
        {
            string scene = Application.loadedLevelName;
            if (scene == GameNames.Scenes.FriendTown)
            {
                if (!townAdded)
                    AddTown();
                WatchTown();
            }
            else if (scene == GameNames.Scenes.Town && townAdded && !activityOpened)
                OpenActivity();
        }

        void AddTown()
        {
            GameObject root = GameObject.Find(GameNames.Objects.FriendTownRoot);
            if (root == null)
                return;
            townAdded = true;
            GameObject map = new GameObject(GameNames.Objects.TownMap);
            map.layer = MapManager.TownLayer;
            map.transform.parent = root.transform;
            // At the camera's plane: the grid puts its objects between the camera's clip planes.
            map.transform.localPosition = new Vector3(0f, 0f, -1000f);
            map.AddComponent<MapManager>();
            StartCoroutine(BuildTown());
        }

        IEnumerator BuildTown()
        {
            // The grid reads its camera and kinds at its Start.
            yield return null;
            bool built = false;
            MapManager.Instance.LoadMapAsset(() => built = true);
            while (!built)
                yield return null;
            List<string> shown = new List<string>();
            foreach (MapObject o in MapManager.Objects)
                shown.Add(Number(o.KindId) + " in state " + Number(o.State));
            shown.Sort(StringComparer.Ordinal);
            LumNetMsg39 record = FriendTownLoader.Current != null ? FriendTownLoader.Current.TownRecord : null;
            Say("visiting " + (record != null ? record.profile_text + " (" + Number(record.profile_value_1) + ")" : "nobody") +
                ", area " + Number(MapManager.CurrentArea) + ": " + string.Join(", ", shown.ToArray()));
        }

        // The markers once placed, and the currencies as the bonus and the purchase change them.
        void WatchTown()
        {
            int now = 0;
            List<string> marked = new List<string>();
            foreach (MapObject o in MapManager.Objects)
            {
                if (o != null && o.transform.Find(FriendTownLoader.MarkerName) != null)
                {
                    now++;
                    marked.Add(Number(o.KindId));
                }
            }
            if (now != markers && (now > 0 || markers > 0))
                Say("markers on " + (now == 0 ? "none" : string.Join(", ", marked.ToArray())));
            markers = now;
            WatchShop();
            LumNetMsg73 user = UserData.Code1Data;
            if (user == null)
                return;
            string text = "A " + Number(user.count_a) + ", B " + Number(user.count_b) + ", C " + Number(user.count_c);
            if (text != counts)
            {
                counts = text;
                Say(text);
            }
        }

        // The shop's rows once laid out side by side: which table row each is and what it costs.
        void WatchShop()
        {
            FriendCommandScreen shop = FindObjectOfType(typeof(FriendCommandScreen)) as FriendCommandScreen;
            if (shop == null || shopShown || shop.listLayout == null)
                return;
            FriendCommandDialog[] rows = shop.listLayout.GetComponentsInChildren<FriendCommandDialog>();
            if (rows.Length < 2 || rows[0].row == null || rows[0].priceLabel.GetText() == "" ||
                rows[0].transform.localPosition.x == rows[1].transform.localPosition.x)
                return;
            shopShown = true;
            List<string> shown = new List<string>();
            foreach (FriendCommandDialog row in rows)
                shown.Add(row.name + " " + Number(row.row.column_0) + " at " + Number(Mathf.RoundToInt(row.transform.position.x)) + " costs " +
                          row.priceLabel.GetText() + (row.row.column_2 > 0 ? " B" : " A") + ", " + row.effectLabel.GetText());
            Say("shop: " + string.Join("; ", shown.ToArray()));
        }

        void OpenActivity()
        {
            GameObject menu = GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownMenu);
            if (menu == null || activityPrefab == null)
                return;
            activityOpened = true;
            GameObject popup = Instantiate(activityPrefab) as GameObject;
            popup.transform.parent = menu.transform;
            popup.transform.localPosition = activityPrefab.transform.localPosition;
            Say("back home, activity " + (ListBuilder.HasNewActivity() ? "new" : "seen") + ", newest " +
                Number(ListBuilder.NewestActivityTime() - (int)TimeUtil.GetServerNow()) + " s from now");
        }
    }
}

