using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozFriendListStart
{
    // Boots against the run's server, keeps two friends as the social services would have saved
    // them (one the server lists too) and opens the friend list, which fetches the list and the
    // activity since the save data asks for it; then writes the visit the search leads to.
    public class FriendListStart : MonoBehaviour
    {
        const string Prefix = "FriendListStart: ";
        bool visitWritten;
        int centred = -1;
        string rows = "";
        float contentX;
        int stillFrames = -1;
        string actionAt = "";

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            UserData.RefreshFromStore();
            SaveDataStore.Data.Accounts.AddKindA(101, "Ann", 5, "t101", "ann_linked");
            SaveDataStore.Data.Accounts.AddKindA(301, "Ivy", 9, "t301", "ivy_linked");
            Say("refresh " + SaveDataStore.Data.BoolA + ", saved friends " + SaveDataStore.Data.Accounts.Count);
            SceneNavigator.Instance.ChangeScene(GameNames.Scenes.FriendList, null);
        }

        // The list's rows once their labels are filled, and each row that comes to the centre.
        void WatchList()
        {
            FriendList list = FindObjectOfType(typeof(FriendList)) as FriendList;
            if (list == null || list.scrollView == null)
                return;
            List<string> shown = new List<string>();
            foreach (FriendList.FrindListScrollView.Item item in list.scrollView.items)
            {
                FriendListCell cell = item.row != null ? item.row.GetComponent<FriendListCell>() : null;
                if (cell == null || string.IsNullOrEmpty(cell.nameLabel.GetText()))
                    return;
                shown.Add(cell.nameLabel.GetText() + " " + cell.valueLabel.GetText() + (cell.actionButtons[0].activeSelf ? " " + cell.stateLabel.GetText() : "") +
                          (cell.newBadge.activeSelf ? " new" : ""));
            }
            string now = string.Join(", ", shown.ToArray()) + " | count " + list.countLabel.GetText();
            if (now != rows)
            {
                rows = now;
                Say("rows " + rows);
            }
            if (list.centeredRow != null && FriendList.centeredIndex != centred)
            {
                centred = FriendList.centeredIndex;
                Say("centred " + centred);
            }
            // Once the carousel and the centred row's action have both stood still for five
            // frames after a drag: where that action is.
            float x = list.listLayout.transform.parent.localPosition.x;
            string at = list.centeredRow != null ? ViewPoint(list.centeredRow.GetComponent<FriendListCell>().actionButtons[0].transform.position) : "";
            if (x != contentX)
            {
                contentX = x;
                stillFrames = 0;
                actionAt = at;
            }
            else if (stillFrames >= 0 && at != actionAt)
            {
                actionAt = at;
                stillFrames = 0;
            }
            else if (stillFrames >= 0 && ++stillFrames == 5)
            {
                stillFrames = -1;
                Say("at rest, centred " + FriendList.centeredIndex + ", its action at " + at);
            }
        }

        // A world point as the run file's taps name it: view points from the top left.
        static string ViewPoint(Vector3 world)
        {
            Camera view = GameObject.Find(GameNames.Objects.FriendListCamera).GetComponent<Camera>();
            Vector3 p = view.WorldToScreenPoint(world);
            float scale = Screen.height / 320f;
            return Mathf.RoundToInt(p.x / scale) + " " + Mathf.RoundToInt((Screen.height - p.y) / scale);
        }

        void Update()
        {
            WatchList();
            SceneNavigator navigator = SceneNavigator.Instance;
            if (visitWritten || !navigator.Changes.Contains(DataSyncSequence.SceneName))
                return;
            visitWritten = true;
            Hashtable argument = navigator.Argument as Hashtable;
            List<string> entries = new List<string>();
            if (argument != null)
                foreach (DictionaryEntry e in argument)
                    entries.Add(e.Key + "=" + e.Value + " (" + e.Value.GetType().Name + ")");
            entries.Sort(StringComparer.Ordinal);
            Say("visit " + DataSyncSequence.SceneName + " " + string.Join(", ", entries.ToArray()) + ", return mode " + FriendList.returnMode);
        }
    }
}
