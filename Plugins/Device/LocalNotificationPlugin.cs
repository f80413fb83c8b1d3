using System.Runtime.InteropServices;

public static class LocalNotificationPlugin
{
    // The application icon's badge back to 0.
    public static void ClearBadge()
    {
        LocalNotificationPlugin_ClearBadge();
    }

    [DllImport("__Internal")]
    static extern void LocalNotificationPlugin_ClearBadge();
}
