// What the Twitter binding is initialised with.
public static class TwitterSettings
{
    public static string GetDecryptedValue()
    {
        return GameConfig.GetStoredTextA();
    }

    public static string GetDecryptedSecret()
    {
        return GameConfig.GetStoredTextB();
    }

    public static string CallbackUrl { get { return GameConfig.TwitterTextC; } }
    public static string KeychainName { get { return GameConfig.TwitterTextD; } }
}
