namespace RivizAdudiv
{
    public struct AnimatorStateInfo
    {
    }
}
