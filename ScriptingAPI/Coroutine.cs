namespace RivizAdudiv
{
    public sealed class Coroutine : YieldInstruction
    {
    }
}
