using System.Runtime.InteropServices;

// What behaviour code asks the device: whether a URL has an application to open it, and the
// free bytes of the storage that holds the application's Library folder.
public static class SysDevice
{
    public static bool CanOpenURL(string url)
    {
        return _SysDevice_CanOpenURL(url);
    }

    public static long GetFreeSize()
    {
        return _SysDevice_GetFreeSize();
    }

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool _SysDevice_CanOpenURL(string url);

    [DllImport("__Internal")]
    static extern long _SysDevice_GetFreeSize();
}
