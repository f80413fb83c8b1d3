namespace RivizAdudiv
{
    public sealed class AnimationCurve
    {
    }
}
