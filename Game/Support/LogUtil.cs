// The game's debug lines, in the engine's log.
public static class LogUtil
{
    public static void Log(string text)
    {
        RivizAdudiv.Debug.Log(text);
    }
}
