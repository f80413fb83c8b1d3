namespace RivizAdudiv
{
    public class AsyncOperation : YieldInstruction
    {
    }
}
