// Code 40: time-stamped daily records.
public class LumNetMsg60 : MsgPackRecord
{
    public uint class_code;
    public LumNetMsg61[] entries;
}

public class LumNetMsg61 : MsgPackRecord
{
    const int DayShift = 32400;
    const int Day = 86400;

    // The mini game the entry belongs to.
    public uint daily_id;
    public uint daily_value_1;
    // Server seconds of the last update.
    public int stamp;
    public uint daily_value_3;
    public uint daily_value_4;
    public uint daily_value_5;
    public uint daily_value_6;
    public uint daily_value_7;
    public uint daily_value_8;
    public uint daily_value_9;

    // Whether the server's day now differs from the stamp's. The sums wrap in 32 bits as the
    // server's do.
    public bool IsDayChanged()
    {
        int now = unchecked((int)TimeUtil.GetServerNow());
        return unchecked(stamp + DayShift) / Day != unchecked(now + DayShift) / Day;
    }
}

// Code 41: mini-game entries.
public class LumNetMsg58 : LumNetListMsg<LumNetMsg59>
{
}

public class LumNetMsg59 : MsgPackRecord
{
    public uint game_value_0;
    public uint game_value_1;
    public int game_value_2;
}

// Code 42: the result of a mini-game play.
public class LumNetMsg62 : MsgPackRecord
{
    public uint class_code;
    public uint result_value_1;
    public uint result_value_2;
    public LumNetMsg59[] entries;
}

// Code 43: mini-game ranking figures.
public class LumNetMsg57 : MsgPackRecord
{
    public uint class_code;
    public uint rank_value_1;
    public uint rank_value_2;
    public uint rank_value_3;
    public uint rank_value_4;
    public uint rank_value_5;
    public uint rank_value_6;
    public uint rank_value_7;
    public uint rank_value_8;
    public short rank_value_9;
}
