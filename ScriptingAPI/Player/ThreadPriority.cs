namespace RivizAdudiv
{
    // The background loading thread's priority, passed through to the engine.
    public enum ThreadPriority
    {
        Low = 0,
        BelowNormal = 1,
        Normal = 2,
        High = 4
    }
}
