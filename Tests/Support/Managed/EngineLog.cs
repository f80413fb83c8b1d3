using System.Runtime.CompilerServices;

namespace DurozTests
{
    // What the engine logged, for managed tests run by the managed test host
    // (Tests/Support/ManagedTestHost).
    public static class EngineLog
    {
        // The messages of the entries logged since the last call, oldest first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] TakeEntries();

        // The same entries, each message after its level and a space ("Warning text"); the level
        // is "Error" (errors and assertions), "Warning" or "Log".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] TakeLevelledEntries();
    }
}
