namespace RivizAdudiv
{
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
