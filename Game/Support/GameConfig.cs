using System;

// The game's configuration values. The key texts are settings whose defaults are what the game
// server's build expects; a build for another server sets its own before first use. No log line
// shows them. The Twitter credentials and names are the deployment's: each
// reads its run-time setting (an environment variable) when one is given, else the built-in
// value, which this build leaves empty.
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
}
