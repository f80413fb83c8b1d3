namespace RivizAdudiv
{
    // What a coroutine may yield to wait for the engine.
    public class YieldInstruction
    {
    }
}
