namespace RivizAdudiv
{
    // One clip of a controller and the clip played in its place (null: none).
    public sealed class ClipOverridePair
    {
        public AnimationClip originalClip;
        public AnimationClip overrideClip;
    }
}
