namespace RivizAdudiv
{
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }
}
