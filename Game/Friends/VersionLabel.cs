using System;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The client's version, the downloaded settings' numbers and addresses and the engine's version,
// kept across scenes.
public class VersionLabel : MonoBehaviour
{
    public const string NoSettingsText = "No settings";

    public SysFontLabel label;

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
        label = CornerLabel.AddTo(this);
    }

    void Start()
    {
        Refresh();
    }

    public void Refresh()
    {
        string text = "Version " + NetSettings.GetVersionText(AppVersion.Major, AppVersion.Minor) + CornerLabel.LineEnd;
        label.SetText(text);
        AppRoot root = AppRoot.Instance;
        NetSettingsRecord record = root.Settings != null ? root.Settings.downloaded : null;
        if (record == null)
        {
            text += NoSettingsText;
            label.SetText(text);
        }
        else
        {
            foreach (NetSettingsKey key in Enum.GetValues(typeof(NetSettingsKey)))
            {
                text += key + " = " + record.GetField(key) + CornerLabel.LineEnd;
                label.SetText(text);
            }
            text += "Server " + record.server_url + CornerLabel.LineEnd;
            label.SetText(text);
            text += "Data " + record.data_url + CornerLabel.LineEnd;
            label.SetText(text);
        }
        text += "Engine " + Application.durozVersion + CornerLabel.LineEnd;
        label.SetText(text);
        label.SnapToPixels();
    }
}
