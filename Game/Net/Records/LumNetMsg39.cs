// Class code 9: another player's profile. Its fields after profile_value_3 are not read yet.
public class LumNetMsg39 : MsgPackRecord
{
    public int class_code;
    public uint profile_value_1;
    public string profile_text;
    public short profile_value_3;
}
