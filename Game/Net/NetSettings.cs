using System;
using System.Globalization;
using System.IO;

// The server settings: the downloaded table and this application's record in it, beside the
// record cached by an earlier run. Other code reaches the one object through AppRoot.
public class NetSettings
{
    // Settings of the settings server. Defaults are the game server's build.
    // A deployment names its own (DUROZ_SETTINGS_ADDRESS), read once.
    public const string SettingsAddressSetting = "DUROZ_SETTINGS_ADDRESS";
    public const string DefaultSettingsAddress = "http://lum-settings.example/lum/settings/table.dat";
    public static string SettingsAddress = GameConfig.Setting(SettingsAddressSetting, DefaultSettingsAddress);
    public static string SettingsQuery = "?t=";
    public static string RequestTag = "netconf";
    public static string CacheFileName = "lum_cfg";

    const string PathSeparator = "/";
    // Trimmed from the end of an address, once per call.
    const string UrlSeparator = "/";
    // A settings table is a few hundred bytes; more is no settings table.
    const int MaxInflatedSize = 1 << 20;

    public NetSettingsTable table;
    // This application's row of table; null before a successful download.
    public NetSettingsRecord downloaded;
    public NetSettingsRecord cached;
    public bool failed;
    public bool network_error;
    public bool busy;
    // GetDataUrl answers with the game server's address.
    public bool UseServerUrlForData;

    readonly string tag;
    readonly string cachePath;

    public NetSettings()
    {
        tag = RequestTag;
        try
        {
            cachePath = FilePaths.GetCachePath() + PathSeparator + TextUtil.HashName(CacheFileName);
        }
        catch (Exception error)
        {
            LogUtil.Log("NetSettings: no cache folder: " + error.Message);
        }
        LoadFile();
    }

    public string CachePath
    {
        get { return cachePath; }
    }

    // True when a cache file was there, even one that could not be read.
    public bool LoadFile()
    {
        cached = null;
        if (cachePath == null || !File.Exists(cachePath))
            return false;
        try
        {
            byte[] plain = ZlibCodec.Inflate(File.ReadAllBytes(cachePath), MaxInflatedSize);
            NetSettingsRecord record = new NetSettingsRecord();
            record.Unpack(MsgPackHelper.UnpackArray(plain));
            cached = record;
        }
        catch (Exception error)
        {
            LogUtil.Log("NetSettings: the cached settings do not read: " + error.Message);
        }
        return true;
    }

    public bool SaveFile()
    {
        if (downloaded == null || cachePath == null)
            return false;
        try
        {
            File.WriteAllBytes(cachePath, ZlibCodec.Compress(new MsgPackPacker().Pack(downloaded.ToArray())));
        }
        catch (Exception error)
        {
            LogUtil.Log("NetSettings: the settings cache is not written: " + error.Message);
            return false;
        }
        return true;
    }

    public string GetSettingsUrl()
    {
        return SettingsAddress;
    }

    public bool IsAppVersionDifferent()
    {
        if (downloaded == null)
            return true;
        return GetVersionText(AppVersion.Major, AppVersion.Minor) != GetVersionText(downloaded.app_version, downloaded.app_revision);
    }

    public static string GetVersionText(int major, int minor)
    {
        return major.ToString(CultureInfo.InvariantCulture) + minor.ToString(CultureInfo.InvariantCulture);
    }

    public bool IsChanged(int key)
    {
        LogUtil.Log("NetSettings.IsChanged " + ((NetSettingsKey)key) + ": downloaded " + Describe(downloaded, key) +
                    ", cached " + Describe(cached, key));
        if (downloaded == null)
            return false;
        if (cached == null)
            return true;
        return downloaded.GetField(key) != cached.GetField(key);
    }

    public bool IsChanged(NetSettingsKey key)
    {
        return IsChanged((int)key);
    }

    static string Describe(NetSettingsRecord record, int key)
    {
        return record == null ? "none" : record.GetField(key).ToString(CultureInfo.InvariantCulture);
    }

    public int GetField(int key)
    {
        return downloaded != null ? downloaded.GetField(key) : 0;
    }

    public int GetField(NetSettingsKey key)
    {
        return GetField((int)key);
    }

    // -1 without a table or without a row for this application.
    public static int GetFieldOf(NetSettingsTable settings, int key)
    {
        NetSettingsRecord row = settings != null ? settings.FindForApp() : null;
        return row != null ? row.GetField(key) : -1;
    }

    public string GetServerUrl()
    {
        if (downloaded == null)
            return null;
        downloaded.server_url = TrimSeparator(downloaded.server_url);
        return downloaded.server_url;
    }

    public string GetDataUrl()
    {
        if (downloaded == null)
            return null;
        if (UseServerUrlForData)
            return GetServerUrl();
        downloaded.data_url = TrimSeparator(downloaded.data_url);
        return downloaded.data_url;
    }

    static string TrimSeparator(string url)
    {
        if (url != null && url.EndsWith(UrlSeparator, StringComparison.Ordinal))
            return url.Substring(0, url.Length - UrlSeparator.Length);
        return url;
    }

    // The record's notice; without one for this application, the table's first row's, and
    // only without a table the cached record's.
    public string GetNoticeText()
    {
        NetSettingsRecord record = downloaded;
        if (record == null && table != null)
            record = table.rows.Length > 0 ? table.rows[0] : null;
        else if (record == null)
            record = cached;
        return record != null ? record.notice_text : null;
    }

    // Starts the download and returns; callback (may be null) receives failed when it is over.
    // Every download asks for an address of its own: the query carries the clock.
    public void Download(Action<bool> callback)
    {
        failed = false;
        network_error = false;
        busy = true;
        string url = SettingsAddress + SettingsQuery + TimeUtil.ToSeconds().ToString(CultureInfo.InvariantCulture);
        VXNetConnectionManager connections = VXNetConnectionManager.Instance;
        if (connections == null)
        {
            LogUtil.Log("NetSettings: no connection manager for the settings download");
            HandleDownload(true, null);
            if (callback != null)
                callback(failed);
            return;
        }
        connections.RequestGet(tag, DownloadPriorities.Get(DownloadCategory.MasterData), url, DownloadCategory.MasterData.ToString(),
                               connection =>
                               {
                                   bool error = connection == null || connection.HasError();
                                   HandleDownload(error, error ? null : connection.GetBytes());
                                   if (callback != null)
                                       callback(failed);
                               }, null);
    }

    // The completion of a download: the transport's error test and the body it received.
    public void HandleDownload(bool transportError, byte[] body)
    {
        busy = false;
        failed = network_error = transportError;
        downloaded = null;
        if (!failed)
        {
            try
            {
                table = DecodeTable(body);
                downloaded = table.FindForApp();
                if (downloaded == null)
                    failed = true;
            }
            catch (Exception error)
            {
                LogUtil.Log("NetSettings: the downloaded settings do not read: " + error.Message);
                failed = true;
                downloaded = null;
            }
        }
    }

    // Deciphered with the shared data key, inflated and unpacked.
    public static NetSettingsTable DecodeTable(byte[] body)
    {
        byte[] packed = ZlibCodec.Inflate(SecureFile.DecryptBytes(GameConfig.MasterKeyText, body), MaxInflatedSize);
        NetSettingsTable decoded = new NetSettingsTable();
        decoded.Unpack(MsgPackHelper.UnpackArray(packed));
        return decoded;
    }
}
