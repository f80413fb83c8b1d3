using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using RivizAdudiv;

// The friend activity popup: a row per recent action (newest per player first) and per tap,
// the empty marker when there is none; seeing is recorded when the popup is closed.
public class ListBuilder : MonoBehaviour
{
    public GameObject tapRowPrefab;
    public GameObject actionRowPrefab;
    public GameObject emptyMarker;
    public ScrollListLayout list;

    static System.Func<friend_action_info, int> s_ActionTime;
    static System.Func<friend_tap_player_info, int> s_TapTime;

    // Whether the menus mark the popup's entry: activity newer than what was seen.
    public static bool HasNewActivity()
    {
        return SaveDataStore.Data.IntC < NewestActivityTime();
    }

    // A player without an action or tap record counts that record as time 0.
    public static int NewestActivityTime()
    {
        return FriendList.NewestActivity(UserData.Code25Data, UserData.Code39Data);
    }

    public void MarkActivitySeen()
    {
        SaveDataStore.Data.IntC = NewestActivityTime();
        SaveDataStore.Save();
    }

    public void OnCloseButton()
    {
        MarkActivitySeen();
        MenuManager.UpdateMenuStateIfPresent();
        Destroy(gameObject);
    }

    void Start()
    {
        if (tapRowPrefab == null || actionRowPrefab == null || list == null)
            return;
        if (s_ActionTime == null)
            s_ActionTime = e => e.action_value;
        if (s_TapTime == null)
            s_TapTime = e => e.tap_value_3;
        LumNetMsg35 actions = UserData.Code39Data;
        if (actions != null)
        {
            // OrderByDescending is stable: equal stamps keep their order.
            foreach (friend_action_info entry in actions.MergeNewest().OrderByDescending(s_ActionTime))
            {
                FriendActivityRow row = AddRow(actionRowPrefab);
                if (row != null)
                    row.ActionEntry = entry;
            }
        }
        LumNetMsg40 taps = UserData.Code25Data;
        if (taps != null && taps.entries != null)
        {
            foreach (friend_tap_player_info entry in taps.entries.OrderByDescending(s_TapTime))
            {
                FriendActivityRow row = AddRow(tapRowPrefab);
                if (row != null)
                    row.TapEntry = entry;
            }
        }
        if (emptyMarker != null)
            emptyMarker.SetActive(list.Count() == 0);
    }

    FriendActivityRow AddRow(GameObject prefab)
    {
        GameObject row = Instantiate(prefab) as GameObject;
        if (row == null)
            return null;
        row.name = list.Count().ToString(CultureInfo.InvariantCulture);
        list.AddItem(row);
        return row.GetComponent<FriendActivityRow>();
    }
}
