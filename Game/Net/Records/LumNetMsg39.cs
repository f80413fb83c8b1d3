// Class code 9: another player's profile. Its fields after profile_value_3 are not read yet.
public class LumNetMsg39 : IMsgPack
{
    public int class_code;
    public uint profile_value_1;
    public string profile_text;
    public short profile_value_3;

    public void Unpack(object[] values)
    {
        class_code = MsgPackRead.Int32(values, 0);
        profile_value_1 = MsgPackRead.UInt32(values, 1);
        profile_text = MsgPackRead.Text(values, 2);
        profile_value_3 = MsgPackRead.Int16(values, 3);
    }
}
