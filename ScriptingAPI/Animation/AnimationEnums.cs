namespace RivizAdudiv
{
    public enum WrapMode
    {
        Once = 1,
        Loop = 2,
        PingPong = 4,
        Default = 0,
        ClampForever = 8,
        Clamp = 1
    }

    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4
    }

    // The play modes of older code: Stop plays alone on its layer, Queue after the others.
    public enum LegacyPlayMode
    {
        Stop = 0,
        Queue = 1,
        Mix = 2
    }

    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2
    }

    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1
    }

    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1
    }
}
