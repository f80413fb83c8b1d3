using System;

// The one path of the game's diagnostic lines into the engine's log, and its assertions.
public static class LogUtil
{
    const string AssertionPrefix = "Assertion failed: ";

    public static void Log(object message)
    {
        RivizAdudiv.Debug.Log(message);
    }

    public static void LogWarning(object message)
    {
        RivizAdudiv.Debug.LogWarning(message);
    }

    public static void LogError(object message)
    {
        RivizAdudiv.Debug.LogError(message);
    }

    public static void Assert(bool condition, object message)
    {
        if (!condition)
            throw new Exception(AssertionPrefix + message);
    }

    public static void AssertTrue(bool condition)
    {
        if (!condition)
            throw new Exception(AssertionPrefix);
    }
}
