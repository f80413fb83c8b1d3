// Class code 22: the player's friends on a social service who also play.
public class LumNetMsg92 : IMsgPack
{
    public int class_code;
    public LumNetMsg93[] entries;

    public void Unpack(object[] values)
    {
        class_code = MsgPackRead.Int32(values, 0);
        entries = MsgPackRead.List<LumNetMsg93>(values, 1);
    }
}

public class LumNetMsg93 : IMsgPack
{
    // The other player's game user id.
    public uint entry_id;
    // That player's id on the service.
    public string entry_text;

    public void Unpack(object[] values)
    {
        entry_id = MsgPackRead.UInt32(values, 0);
        entry_text = MsgPackRead.Text(values, 1);
    }
}
