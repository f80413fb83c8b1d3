namespace RivizAdudiv
{
    public sealed class AnimationClip : Motion
    {
    }
}
