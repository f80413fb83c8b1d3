using System;
using System.Text;

// The game's configuration values. Key texts and credentials are settings: each reads its
// run-time setting (an environment variable) when one is given, else its built-in default,
// which for the keys is what the game server's build expects. No log line shows a key, a stored
// value or its plain text.
public static class GameConfig
{
    // Appended to an asset's name before the icon and model loaders look it up.
    public static string AssetSuffix = ".asset";
    // The keychain item of the account's credentials and the two further texts of its access.
    public static string KeychainItem = "LumAccount";
    public static string KeychainTextB = "LumService";
    public static string KeychainTextC = "LumAccessGroup";
    // The application id handed to the Facebook binding; set by the game's configuration.
    public static string FacebookAppText = "";
    // The offer-wall switch.
    public static bool OfferWallEnabled = true;
    // The offer-wall account's application ids and secret keys: the first pair for Android, the
    // second for the iPhone. Deployment settings, empty by default.
    public static string OfferWallAppIdA = Setting("DUROZ_OFFER_WALL_APP_ID_A", "");
    public static string OfferWallKeyA = Setting("DUROZ_OFFER_WALL_KEY_A", "");
    public static string OfferWallAppIdB = Setting("DUROZ_OFFER_WALL_APP_ID_B", "");
    public static string OfferWallKeyB = Setting("DUROZ_OFFER_WALL_KEY_B", "");

    // DES key and IV of the saved request queue: 8 characters whose UTF-8 bytes are no weak or
    // semi-weak DES key.
    public static string QueueKeyText = Setting("DUROZ_QUEUE_KEY", "Lq7#pZ2m");
    // DES key and IV of the four stored values, under the same rule.
    public static string StoredValueKeyText = Setting("DUROZ_STORED_VALUE_KEY", "Hv5#kQ2x");
    // The shared data key of downloaded settings and master data (64 characters); it must not
    // derive a weak TripleDES key.
    public static string MasterKeyText = Setting("DUROZ_MASTER_KEY",
        "wrMVGvZU2BVX9BphipXn4jK5ouxi6APnJ4998aUz3Eq7Dm55sZ9XzofdFeNS76ts");
    // The key of the local save files (64 characters), under the same rule.
    public static string SaveKeyText = Setting("DUROZ_SAVE_KEY",
        "iiNvXZekKs5fwZcnQAtYIT3Bjs8ve5ca68Ccz8iUCXMmDL2o54yyPvCCE4wFL7jv");

    public const string StoredTextASetting = "DUROZ_TWITTER_CONSUMER_KEY";
    public const string StoredTextBSetting = "DUROZ_TWITTER_CONSUMER_SECRET";
    public const string StoredTextCSetting = "DUROZ_STORED_TEXT_C";
    public const string StoredTextDSetting = "DUROZ_STORED_TEXT_D";
    public const string TwitterTextCSetting = "DUROZ_TWITTER_CALLBACK_URL";
    public const string TwitterTextDSetting = "DUROZ_TWITTER_KEYCHAIN_ITEM";

    const string BuiltInTwitterTextC = "";
    const string BuiltInTwitterTextD = "";

    // The four credentials, enciphered under StoredValueKeyText. This build ships none: each is
    // the ciphertext of the empty text, and a deployment gives its own through the settings.
    internal static readonly byte[][] StoredValues =
    {
        new byte[] { 0x70, 0xd8, 0xc4, 0x47, 0x16, 0x9e, 0x55, 0x37 },
        new byte[] { 0x70, 0xd8, 0xc4, 0x47, 0x16, 0x9e, 0x55, 0x37 },
        new byte[] { 0x70, 0xd8, 0xc4, 0x47, 0x16, 0x9e, 0x55, 0x37 },
        new byte[] { 0x70, 0xd8, 0xc4, 0x47, 0x16, 0x9e, 0x55, 0x37 },
    };
    static readonly string[] StoredValueSettings =
        { StoredTextASetting, StoredTextBSetting, StoredTextCSetting, StoredTextDSetting };
    static readonly string[] storedTexts = new string[4];
    static readonly UTF8Encoding Utf8 = new UTF8Encoding(false);

    // The Twitter consumer key and secret.
    public static string GetStoredTextA()
    {
        return StoredText(0);
    }

    public static string GetStoredTextB()
    {
        return StoredText(1);
    }

    public static string GetStoredTextC()
    {
        return StoredText(2);
    }

    public static string GetStoredTextD()
    {
        return StoredText(3);
    }

    // Deciphered once: an empty value is looked at again on the next call.
    static string StoredText(int index)
    {
        if (string.IsNullOrEmpty(storedTexts[index]))
        {
            string setting = Environment.GetEnvironmentVariable(StoredValueSettings[index]);
            storedTexts[index] = !string.IsNullOrEmpty(setting)
                ? setting
                : Utf8.GetString(CryptoUtil.DesDecrypt(Utf8.GetBytes(StoredValueKeyText), StoredValues[index]));
        }
        return storedTexts[index];
    }

    // The Twitter sign-in's callback URL and the keychain item its token is kept in.
    public static string TwitterTextC { get { return Setting(TwitterTextCSetting, BuiltInTwitterTextC); } }
    public static string TwitterTextD { get { return Setting(TwitterTextDSetting, BuiltInTwitterTextD); } }

    // A deployment setting from the environment; the built-in value when it is unset or empty.
    public static string Setting(string name, string builtIn)
    {
        string value = Environment.GetEnvironmentVariable(name);
        return string.IsNullOrEmpty(value) ? builtIn : value;
    }

    public static string GetFixedText()
    {
        return "LumTown";
    }

    // The data files' folders and names: hashed names of fixed texts, each hashed once per run.
    const string CacheFolderText = "LumAssets";
    const string StreamingFileText = "LumModels";
    const string PathAText = "LumIcons";
    const string PathBText = "LumSetB";
    const string PathCText = "LumSetC";
    const string PathDText = "LumSetD";
    const string PathLogPrefix = "GameConfig path: ";

    static string cacheFolderName;
    static string streamingFileName;
    static string pathAName;
    static string pathBName;
    static string pathCName;
    static string pathDName;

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

    public static string GetPathD()
    {
        return GetCacheFolder() + "/" + HashedName(ref pathDName, PathDText, true);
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
