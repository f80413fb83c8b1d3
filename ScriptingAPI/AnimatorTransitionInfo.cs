namespace RivizAdudiv
{
    public struct AnimatorTransitionInfo
    {
    }
}
