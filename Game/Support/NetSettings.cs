// The downloaded server settings: the game server's address, the version numbers every request
// carries and the message shown when this client may not go on.
public class NetSettingsRecord
{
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
}

public class NetSettings
{
    // Trimmed from the end of an address, once per call.
    const string UrlSeparator = "/";

    // The record of this application in the downloaded table; null before a download.
    public NetSettingsRecord downloaded;

    public int GetField(int key)
    {
        return downloaded != null ? downloaded.GetField(key) : 0;
    }

    public string GetServerUrl()
    {
        if (downloaded == null)
            return null;
        if (downloaded.server_url != null && downloaded.server_url.EndsWith(UrlSeparator, System.StringComparison.Ordinal))
            downloaded.server_url = downloaded.server_url.Substring(0, downloaded.server_url.Length - 1);
        return downloaded.server_url;
    }

    public string GetNoticeText()
    {
        return downloaded != null ? downloaded.notice_text : null;
    }
}
