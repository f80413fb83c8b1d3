// Class code 3: placed town objects with a start time and a duration.
public class LumNetMsg63 : IMsgPack
{
    public int class_code;
    public LumNetMsg64[] entries;

    public void Unpack(object[] values)
    {
        class_code = MsgPackRead.Int32(values, 0);
        entries = MsgPackRead.List<LumNetMsg64>(values, 1);
    }
}

// One placed object of code 3; under construction while object_flag is 1.
public class LumNetMsg64 : IMsgPack
{
    public uint object_id;
    // (area << 24) | (x << 12) | y.
    public int cell;
    public byte object_flag;
    public short direction;
    // Server seconds.
    public int start_time;
    public int duration;

    public void Unpack(object[] values)
    {
        object_id = MsgPackRead.UInt32(values, 0);
        cell = MsgPackRead.Int32(values, 1);
        object_flag = MsgPackRead.UInt8(values, 2);
        direction = MsgPackRead.Int16(values, 3);
        start_time = MsgPackRead.Int32(values, 4);
        duration = MsgPackRead.Int32(values, 5);
    }
}
