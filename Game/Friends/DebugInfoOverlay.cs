using RivizAdudiv;

// The signed-in player, the town's eleven counters and the device model, refreshed every 30
// frames and kept across scenes.
public class DebugInfoOverlay : MonoBehaviour
{
    public const int RefreshFrames = 30;

    public SysFontLabel label;
    public int frameCounter;

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
        label = CornerLabel.AddTo(this);
    }

    void Start()
    {
        Refresh();
    }

    void Update()
    {
        frameCounter += 1;
        if (frameCounter % RefreshFrames == 0)
            Refresh();
    }

    public void Refresh()
    {
        string text = "Player " + LumNetRequest.CurrentUserId + CornerLabel.LineEnd;
        int[] totals = MapManager.Totals;
        if (MapManager.Instance != null && totals != null)
        {
            text += "Town counters" + CornerLabel.LineEnd;
            for (int i = 0; i <= 10 && i < totals.Length; i++)
                text += "  " + i + ": " + totals[i] + CornerLabel.LineEnd;
        }
        text += "Device " + iPhoneSettings.generation + CornerLabel.LineEnd;
        label.SetText(text);
        label.SnapToPixels();
    }
}
