namespace RivizAdudiv
{
    public struct AnimationInfo
    {
    }
}
