// Shop, timer and tap-bonus reports: background requests of what the player already did on the
// device.

// time: the server time of the action, its low 32 bits.
public abstract class ObjectTimeParams : ObjectParams { public uint time { get; set; } }

public abstract class TimerParams : LumNetRequest { public uint timer_id { get; set; } public uint time { get; set; } }

[LumNetApi("buy_shop_item", Background = true)] public class BuyShopItemRequest : ObjectTimeParams { }
[LumNetApi("command21", Background = true)] public class Command21Request : ObjectTimeParams { }
[LumNetApi("command22", Background = true)] public class Command22Request : ObjectTimeParams { }
[LumNetApi("time_report", Background = true)] public class TimeReportRequest : LumNetRequest { public uint time { get; set; } }
[LumNetApi("start_timer", Background = true)] public class StartTimerRequest : TimerParams { }
[LumNetApi("start_timer_paid", Background = true)] public class StartTimerPaidRequest : TimerParams { }
[LumNetApi("finish_timer", Background = true)] public class FinishTimerRequest : TimerParams { }
[LumNetApi("command30", Background = true)] public class Command30Request : TimerParams { }

[LumNetApi("character_tap_bonus", Background = true)]
public class CharacterTapBonusRequest : LumNetRequest
{
    public uint target_id { get; set; }
    public uint time { get; set; }

    // The tap bonus counts towards the action counters before the reply comes.
    public override void OnBeforeSend()
    {
        LumNetMsg90 counters = UserData.Code20Data;
        if (counters == null)
            return;
        Lum.Net.MasterTable271 bonuses = LoadedTable<Lum.Net.MasterTable271>();
        Lum.Net.MasterTable272 row = bonuses == null ? null : FindRow<Lum.Net.MasterTable272>(bonuses.FindById, target_id);
        if (row == null || row.amount <= 0)
            return;
        counters.AddPair10((uint)row.amount);
    }
}
