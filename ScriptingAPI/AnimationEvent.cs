namespace RivizAdudiv
{
    public sealed class AnimationEvent
    {
    }
}
