// The process-wide debug switch; nothing in the game turns it on.
public static class AppFlags
{
    static bool debug;

    public static void EnableDebug()
    {
        debug = true;
    }

    public static bool IsDebug()
    {
        return debug;
    }
}
