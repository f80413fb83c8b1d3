using System.Globalization;
using RivizAdudiv;

// Usage events for the statistics service: one GET each, fired and forgotten. The service's
// address is a deployment setting; without one nothing is sent.
public class InfoReporter : MonoBehaviour
{
    public const string EndpointSetting = "DUROZ_REPORT_ADDRESS";
    public const string FixedTextA = "LumTownClient";
    public const string FixedTextB = "ios";
    public const string ScreenSizeSeparator = "x";
    public const string LevelPrefix = "lv";
    public const string ClosingText = "&end=1";
    const string MaskedIdentifier = "****";

    // Each value's key; the short report keys its screen size and its event text apart.
    const string KeyLanguage = "?lang=";
    const string KeyScreen = "&scr=";
    const string KeyShortScreen = "&ss=";
    const string KeyConfigured = "&cfg=";
    const string KeyFixedA = "&app=";
    const string KeyFixedB = "&kind=";
    const string KeyDevice = "&dev=";
    const string KeyVersion = "&ver=";
    const string KeyEvent1 = "&ev1=";
    const string KeyShortEvent = "&ev=";
    const string KeyEvent2 = "&ev2=";
    const string KeyEvent3 = "&ev3=";
    const string KeyRecord1 = "&uid=";
    const string KeyLanguageAgain = "&lang2=";
    const string KeyRecord2 = "&lv=";
    const string KeySystem = "&os=";
    const string KeyModel = "&model=";
    const string KeyExtra = "&extra=";

    static InfoReporter s_Instance;

    public string fixedTextA = "";
    public string fixedTextB = "";
    public string configuredText = "";
    public string versionText = "";
    public string deviceModel = "";
    public string screenSize = "";
    public string deviceIdentifier = "";
    public string language = "";
    public string record1Number = "";
    public string record2Text = "";
    public string extraText = "";

    string m_Endpoint = "";

    public static InfoReporter Instance { get { return s_Instance; } }

    void Awake()
    {
        if (s_Instance != null)
        {
            Object.DestroyImmediate(gameObject);
            return;
        }
        Object.DontDestroyOnLoad(gameObject);
        s_Instance = this;
    }

    void OnDestroy()
    {
        if (ReferenceEquals(s_Instance, this))
            s_Instance = null;
    }

    void Start()
    {
        fixedTextA = FixedTextA;
        fixedTextB = FixedTextB;
        screenSize = Screen.width.ToString(CultureInfo.InvariantCulture) + ScreenSizeSeparator
            + Screen.height.ToString(CultureInfo.InvariantCulture);
        deviceIdentifier = SystemInfo.deviceUniqueIdentifier ?? "";
        versionText = WWW.EscapeURL(AppVersion.Major.ToString(CultureInfo.InvariantCulture)
            + AppVersion.Minor.ToString(CultureInfo.InvariantCulture));
        deviceModel = WWW.EscapeURL(iPhone.generation.ToString());
        m_Endpoint = GameConfig.Setting(EndpointSetting, "");
        if (m_Endpoint.Length == 0)
            Debug.Log("Usage reports are off: " + EndpointSetting + " is not set");
    }

    public void SendShortReport(string event1)
    {
        RefreshLanguage();
        string url = m_Endpoint + KeyLanguage + language + KeyShortScreen + screenSize + Head() + KeyShortEvent + Escape(event1) + ClosingText;
        Send(url);
    }

    public void SendReport(string event1, string event2)
    {
        SendLong(event1, event2, null, null);
    }

    public void SendReportC(string event1, string event2, string event3)
    {
        SendLong(event1, event2, event3, null);
    }

    public void SendReportB(string event1, string event2, string event3, string extra)
    {
        SendLong(event1, event2, event3, extra);
    }

    void SendLong(string event1, string event2, string event3, string extra)
    {
        if (m_Endpoint.Length == 0)
            return;
        RefreshLanguage();
        if (UserData.Code1Data == null || UserData.Code2Data == null)
        {
            Debug.Log("Usage report skipped: the player's records have not arrived");
            return;
        }
        record1Number = WWW.EscapeURL(UserData.Code1Data.status_value_1.ToString(CultureInfo.InvariantCulture));
        record2Text = WWW.EscapeURL(LevelPrefix + UserData.Code2Data.level.ToString(CultureInfo.InvariantCulture));
        string url = m_Endpoint + KeyLanguage + language + KeyScreen + screenSize + Head() + KeyEvent1 + Escape(event1)
            + KeyEvent2 + Escape(event2);
        if (event3 != null)
            url += KeyEvent3 + Escape(event3);
        url += KeyRecord1 + record1Number + KeyLanguageAgain + language + KeyRecord2 + record2Text
            + KeySystem + Escape(SystemInfo.operatingSystem) + KeyModel + deviceModel;
        if (extra != null)
        {
            extraText = Escape(extra);
            url += KeyExtra + extraText;
        }
        Send(url + ClosingText);
    }

    // Values 3 to 7, the same in every report.
    string Head()
    {
        return KeyConfigured + Escape(configuredText) + KeyFixedA + fixedTextA + KeyFixedB + fixedTextB
            + KeyDevice + Escape(deviceIdentifier) + KeyVersion + versionText;
    }

    void RefreshLanguage()
    {
        language = Escape(TextTable.Instance.GetLanguage());
    }

    void Send(string url)
    {
        if (m_Endpoint.Length == 0)
            return;
        new WWW(url);
        // The request carries the device identifier; the log does not.
        string shown = deviceIdentifier.Length > 0 ? url.Replace(KeyDevice + Escape(deviceIdentifier), KeyDevice + MaskedIdentifier) : url;
        Debug.Log(shown);
    }

    static string Escape(string text)
    {
        return WWW.EscapeURL(text ?? "");
    }
}
