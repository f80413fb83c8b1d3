namespace RivizAdudiv
{
    // The orientations the screen manager keeps: 1 and 2 portrait, 3 and 4 landscape, 5 rotating
    // with the device.
    public enum ScreenOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        Landscape = 3,
        LandscapeRight = 4,
        AutoRotation = 5
    }
}
