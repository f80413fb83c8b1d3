// The busy icon of a queue that waits long. The counter runs on from the value that crossed a
// threshold, so a short gap after a hide brings the icon back quickly.
public static class LumNetConfig
{
    public static int FrameCounter;
    public static int ShowThreshold = 150;
    public static int HideThreshold = 30;

    public static void UpdateBusyIndicator(bool queued)
    {
        if (!LoadingOverlay.IsBusyIconShown)
        {
            if (!queued)
            {
                FrameCounter = 0;
                return;
            }
            FrameCounter++;
            if (FrameCounter > ShowThreshold)
                LoadingOverlay.ShowBusyIcon();
            return;
        }
        if (queued)
        {
            FrameCounter = 0;
            return;
        }
        FrameCounter++;
        if (FrameCounter > HideThreshold)
            LoadingOverlay.HideBusyIcon();
    }
}
