namespace RivizAdudiv
{
    // The platform's device orientation, as it reports it.
    public enum DeviceOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6
    }

    // Kept for behaviour code; no effect on this platform.
    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2
    }
}
