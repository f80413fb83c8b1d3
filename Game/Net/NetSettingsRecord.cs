// The server settings of one application version: where the game and data servers are, the
// version numbers every request carries and the message shown when this client may not go on.
public class NetSettingsRecord : IMsgPack
{
    public const int ValueCount = 15;

    public int app_version;
    public int key6_version;
    public string server_url;
    public string data_url;
    public string notice_text;
    public string extra_text;
    public int key0_version;
    public int key1_version;
    public int key2_version;
    public int key3_version;
    public int key4_version;
    public int key5_version;
    public int key7_version;
    public int app_revision;
    public int key9_version;

    // Fewer than 15 values, a number out of range or a text that is no raw raises.
    public void Unpack(object[] values)
    {
        app_version = MsgPackRead.Int32(values, 0);
        key6_version = MsgPackRead.Int32(values, 1);
        server_url = MsgPackRead.Text(values, 2);
        data_url = MsgPackRead.Text(values, 3);
        notice_text = MsgPackRead.Text(values, 4);
        extra_text = MsgPackRead.Text(values, 5);
        key0_version = MsgPackRead.Int32(values, 6);
        key1_version = MsgPackRead.Int32(values, 7);
        key2_version = MsgPackRead.Int32(values, 8);
        key3_version = MsgPackRead.Int32(values, 9);
        key4_version = MsgPackRead.Int32(values, 10);
        key5_version = MsgPackRead.Int32(values, 11);
        key7_version = MsgPackRead.Int32(values, 12);
        app_revision = MsgPackRead.Int32(values, 13);
        key9_version = MsgPackRead.Int32(values, 14);
    }

    public object[] ToArray()
    {
        return new object[] {
            app_version, key6_version, server_url, data_url, notice_text, extra_text,
            key0_version, key1_version, key2_version, key3_version, key4_version, key5_version,
            key7_version, app_revision, key9_version,
        };
    }

    public int GetField(int key)
    {
        switch (key)
        {
            case 0: return key0_version;
            case 1: return key1_version;
            case 2: return key2_version;
            case 3: return key3_version;
            case 4: return key4_version;
            case 5: return key5_version;
            case 6: return key6_version;
            case 7: return key7_version;
            case 8: return app_revision;
            case 9: return key9_version;
        }
        return 0;
    }

    public int GetField(NetSettingsKey key)
    {
        return GetField((int)key);
    }
}
