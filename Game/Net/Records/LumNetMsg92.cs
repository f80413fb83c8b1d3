// Class code 22: the player's friends on a social service who also play.
public class LumNetMsg92 : LumNetListMsg<LumNetMsg93>
{
}

public class LumNetMsg93 : MsgPackRecord
{
    // The other player's game user id.
    public uint entry_id;
    // That player's id on the service.
    public string entry_text;
}
