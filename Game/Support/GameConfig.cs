using System;

// The game's configuration values. The key texts are settings whose defaults are what the game
// server's build expects; a build for another server sets its own before first use. No log line
// shows them. The Twitter credentials and names are the deployment's: each
// reads its run-time setting (an environment variable) when one is given, else the built-in
// value, which this build leaves empty. The key texts are settings whose defaults are what the
// game server's build expects; a build for another server sets its own before first use. No log
// line shows them.
public static class GameConfig
{
    // The application id handed to the Facebook binding; set by the game's configuration.
    public static string FacebookAppText = "";
    // DES key and IV of the saved request queue: 8 characters whose UTF-8 bytes are no weak or
    // semi-weak DES key.
    public static string QueueKeyText = "Lq7#pZ2m";
    // The shared data key of downloaded settings and master data (64 characters); it must not
    // derive a weak TripleDES key.
    public static string MasterKeyText = "wrMVGvZU2BVX9BphipXn4jK5ouxi6APnJ4998aUz3Eq7Dm55sZ9XzofdFeNS76ts";

    public const string StoredTextASetting = "DUROZ_TWITTER_CONSUMER_KEY";
    public const string StoredTextBSetting = "DUROZ_TWITTER_CONSUMER_SECRET";
    public const string TwitterTextCSetting = "DUROZ_TWITTER_CALLBACK_URL";
    public const string TwitterTextDSetting = "DUROZ_TWITTER_KEYCHAIN_ITEM";

    const string BuiltInStoredTextA = "";
    const string BuiltInStoredTextB = "";
    const string BuiltInTwitterTextC = "";
    const string BuiltInTwitterTextD = "";

    // The Twitter consumer key and secret.
    public static string GetStoredTextA()
    {
        return Setting(StoredTextASetting, BuiltInStoredTextA);
    }

    public static string GetStoredTextB()
    {
        return Setting(StoredTextBSetting, BuiltInStoredTextB);
    }

    // The Twitter sign-in's callback URL and the keychain item its token is kept in.
    public static string TwitterTextC { get { return Setting(TwitterTextCSetting, BuiltInTwitterTextC); } }
    public static string TwitterTextD { get { return Setting(TwitterTextDSetting, BuiltInTwitterTextD); } }

    static string Setting(string name, string builtIn)
    {
        string value = Environment.GetEnvironmentVariable(name);
        return string.IsNullOrEmpty(value) ? builtIn : value;
    }

    // The asset sets' folders: hashed names of fixed texts, each hashed once per run.
    const string CacheFolderText = "LumAssets";
    const string StreamingFileText = "LumModels";
    const string PathAText = "LumIcons";
    const string PathBText = "LumSetB";
    const string PathCText = "LumSetC";
    const string PathLogPrefix = "GameConfig path: ";

    static string cacheFolderName;
    static string streamingFileName;
    static string pathAName;
    static string pathBName;
    static string pathCName;

    public static string GetCacheFolder()
    {
        return FilePaths.GetCachePath() + "/" + HashedName(ref cacheFolderName, CacheFolderText, false);
    }

    // The shipped character models.
    public static string GetStreamingPath()
    {
        return RivizAdudiv.Application.streamingAssetsPath + "/" + HashedName(ref streamingFileName, StreamingFileText, true);
    }

    public static string GetPathA()
    {
        return GetCacheFolder() + "/" + HashedName(ref pathAName, PathAText, true);
    }

    public static string GetPathB()
    {
        return GetCacheFolder() + "/" + HashedName(ref pathBName, PathBText, true);
    }

    public static string GetPathC()
    {
        return GetCacheFolder() + "/" + HashedName(ref pathCName, PathCText, true);
    }

    static string HashedName(ref string slot, string text, bool logFirst)
    {
        if (string.IsNullOrEmpty(slot))
        {
            slot = TextUtil.HashName(text);
            if (logFirst)
                LogUtil.Log(PathLogPrefix + slot);
        }
        return slot;
    }
}
