using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using RivizAdudiv;
using Lum.Net;

// The friend shop popup of a visited town: the listed rows of the friend shop table, priced in
// the second currency (column 3) or else the first (column 4), bought with 93 or 92.
public class FriendCommandScreen : MonoBehaviour
{
    public const string RowNamePrefix = "FriendShopRow";
    public const string DoneKey = "friend_shop_done";
    // More rows than this scroll sideways.
    const int RowsWithoutScrolling = 6;
    const int QueueFlag = 1000;

    public Collider blockingCollider;
    public GameObject rowPrefabFirst;
    public GameObject rowPrefabSecond;
    public ScrollListLayout listLayout;
    public LumNetMsg39 townRecord;
    // The friend menu panel that opened the popup; it hears RefreshGiftButton after a purchase.
    public Component menuPanel;

    static Func<tm_friend_shop_list_list, bool> s_Listed;
    static Func<tm_friend_shop_list_list, int> s_SortKey;

    void Start()
    {
        // Another class under the code counts as no record.
        townRecord = LumNetDataStore.Instance.GetObject(ServerClassCode.OtherPlayer) as LumNetMsg39;
        UIScrollPanel panel = listLayout != null ? UIUtil.FindInAncestors<UIScrollPanel>(listLayout.gameObject) : null;
        if (panel != null)
            panel.axisScale = Vector3.zero;
        List<tm_friend_shop_list_list> rows = ListedRows();
        for (int i = 0; i < rows.Count; i++)
        {
            tm_friend_shop_list_list row = rows[i];
            GameObject item = Instantiate(row.column_2 >= 1 ? rowPrefabSecond : rowPrefabFirst) as GameObject;
            if (item == null)
                continue;
            item.name = RowNamePrefix + i.ToString(CultureInfo.InvariantCulture);
            FriendCommandDialog dialog = item.GetComponent<FriendCommandDialog>();
            if (dialog != null)
                dialog.Init(this, row, townRecord);
            if (listLayout != null)
                listLayout.AddItem(item);
        }
        if (rows.Count > RowsWithoutScrolling && panel != null)
            panel.axisScale = new Vector3(1f, 0f, 0f);
    }

    // Listed (column 2 nonzero), by column 6 ascending; equal keys keep table order.
    public static List<tm_friend_shop_list_list> ListedRows()
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable277 table = master != null ? master.Get<MasterTable277>() : null;
        if (table == null || table.rows == null)
            return new List<tm_friend_shop_list_list>();
        if (s_Listed == null)
            s_Listed = r => r.column_1 != 0;
        if (s_SortKey == null)
            s_SortKey = r => r.column_5;
        return table.rows.Where(s_Listed).OrderBy(s_SortKey).ToList();
    }

    public void Close()
    {
        CameraController.InputEnabled = true;
        if (blockingCollider != null)
            blockingCollider.enabled = false;
        gameObject.SetActive(false);
        Destroy(gameObject);
    }

    public void Buy(tm_friend_shop_list_list row)
    {
        if (townRecord == null)
        {
            // Nothing to buy from; the confirmation left input off.
            UICamera.inputEnabled = true;
            return;
        }
        if (UserData.Code20Data != null)
            UserData.Code20Data.AddTotals(1);
        bool second = row.column_2 > 0;
        FriendItemParams request = (FriendItemParams)LumNetRequestTable.Create(second ? 93 : 92);
        request.target_user_id = townRecord.profile_value_1;
        request.item_id = unchecked((uint)row.column_0);
        request.Send((failed, response) => OnBought(failed), QueueFlag);
        if (second)
            UserStatus.ChargeB(row.column_2);
        else
            UserStatus.ChargeA(row.column_3);
    }

    public void OnBought(bool failed)
    {
        if (!failed && townRecord != null)
        {
            ResourceDialogs.ShowMessage(TextFormat.Of(DoneKey, townRecord.profile_text), null, true);
            townRecord.profile_flag_6 = 1;
        }
        if (menuPanel != null)
            menuPanel.SendMessage("RefreshGiftButton", SendMessageOptions.DontRequireReceiver);
        Close();
        UICamera.inputEnabled = true;
    }
}
