// Friend list, friend actions, player search, friend-tap bonus and friend shop.

// target_user_id: the other player the command is about.
public abstract class TargetUserParams : LumNetRequest { public uint target_user_id { get; set; } }

// item_id: a master row, a friend shop item or a friend-tap bonus.
public abstract class FriendItemParams : TargetUserParams { public uint item_id { get; set; } }

[LumNetApi("fetch_friend_list")] public class FetchFriendListRequest : LumNetRequest { }
[LumNetApi("fetch_friend_actions")] public class FetchFriendActionsRequest : LumNetRequest { }
[LumNetApi("command73")] public class Command73Request : LumNetRequest { }
[LumNetApi("friend_action74")] public class FriendAction74Request : TargetUserParams { }
[LumNetApi("friend_action75")] public class FriendAction75Request : TargetUserParams { }
[LumNetApi("friend_action76")] public class FriendAction76Request : TargetUserParams { }
[LumNetApi("friend_action77")] public class FriendAction77Request : TargetUserParams { }
[LumNetApi("friend_action78")] public class FriendAction78Request : TargetUserParams { }

[LumNetApi("command79")]
public class Command79Request : LumNetRequest
{
    [LumNetRequired] public string text_value { get; set; }
    public int number_a { get; set; }
    public int number_b { get; set; }
}

[LumNetApi("find_player_by_text")] public class FindPlayerByTextRequest : LumNetRequest { public string search_text { get; set; } }
[LumNetApi("command81")] public class Command81Request : LumNetRequest { }
[LumNetApi("fetch_player_list")] public class FetchPlayerListRequest : LumNetRequest { [LumNetRange(1, int.MaxValue)] public int list_page { get; set; } }

[LumNetApi("friend_tap")]
public class FriendTapRequest : FriendItemParams
{
    // The tap counts, and its bonus row's amount, before the reply comes.
    public override void OnBeforeSend()
    {
        LumNetMsg90 counters = UserData.Code20Data;
        if (counters == null)
            return;
        counters.AddPair11(1);
        Lum.Net.MasterTable279 bonuses = LoadedTable<Lum.Net.MasterTable279>();
        Lum.Net.tm_friend_tap_bonus_info_list row = bonuses == null ? null : FindRow<Lum.Net.tm_friend_tap_bonus_info_list>(bonuses.FindById, item_id);
        if (row != null && row.amount > 0)
            counters.AddPair12((uint)row.amount);
    }
}

[LumNetApi("buy_friend_shop_item")] public class BuyFriendShopItemRequest : FriendItemParams { }
[LumNetApi("buy_friend_shop_item_paid")] public class BuyFriendShopItemPaidRequest : FriendItemParams { }
