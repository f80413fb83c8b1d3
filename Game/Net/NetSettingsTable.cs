// The downloaded settings: one record per application version, in the server's order.
public class NetSettingsTable : IMsgPack
{
    public NetSettingsRecord[] rows = new NetSettingsRecord[0];

    public void Unpack(object[] values)
    {
        rows = MsgPackHelper.ToArrayOf<NetSettingsRecord>(values);
    }

    // The first row for this application's version, or null.
    public NetSettingsRecord FindForApp()
    {
        foreach (NetSettingsRecord row in rows)
            if (row.app_version == AppVersion.Major)
                return row;
        return null;
    }
}
