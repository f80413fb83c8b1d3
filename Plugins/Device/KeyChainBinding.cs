using System.Runtime.InteropServices;

// Texts kept in the device's keychain under a key, for this application only; they outlive the
// application's data. Failures read as null or false.
public static class KeyChainBinding
{
    static bool s_Initialized;

    // Touches the class once; the arguments are not used.
    public static void InitOnce(params object[] unused)
    {
        if (s_Initialized)
            return;
        s_Initialized = true;
    }

    public static bool IsInitialized
    {
        get { return s_Initialized; }
    }

    public static string GetItem(string key)
    {
        return KeyChainBinding_GetItem(key);
    }

    public static bool SetItem(string key, string value)
    {
        return KeyChainBinding_SetItem(key, value);
    }

    public static bool DeleteItem(string key)
    {
        return KeyChainBinding_DeleteItem(key);
    }

    [DllImport("__Internal")]
    static extern string KeyChainBinding_GetItem(string key);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool KeyChainBinding_SetItem(string key, string value);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool KeyChainBinding_DeleteItem(string key);
}
