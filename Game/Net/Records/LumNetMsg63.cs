// Class code 3: placed town objects with a start time and a duration.
public class LumNetMsg63 : LumNetListMsg<LumNetMsg64>
{
}

// One placed object of code 3; under construction while object_flag is 1.
public class LumNetMsg64 : MsgPackRecord
{
    public uint object_id;
    // (area << 24) | (x << 12) | y.
    public int cell;
    public byte object_flag;
    public short direction;
    // Server seconds.
    public int start_time;
    public int duration;
}
