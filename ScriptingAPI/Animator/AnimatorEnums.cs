namespace RivizAdudiv
{
    // When an animator without visible renderers still evaluates.
    public enum AnimatorCullingMode
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1
    }
}

namespace RivizAdudiv
{
    // Which clock an animator follows: the frame, the physics step, or unscaled time.
    public enum AnimatorUpdateMode
    {
        Normal = 0,
        AnimatePhysics = 1,
        UnscaledTime = 2
    }
}
