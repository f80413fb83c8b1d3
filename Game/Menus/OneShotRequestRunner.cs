using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

// Asks the server for a period (command 11) and shows it as a message; input is off while it
// asks. The caller's callback runs when the message closes, then the object destroys itself.
// A failed command or a reply without the period also ends it (logged, callback, destroyed), so
// that a caller waiting for the callback goes on.
public class OneShotRequestRunner : MonoBehaviour
{
    public const string ObjectName = "OneShotRequestRunner";
    public const string TitleKey = "period_notice_title";
    public const string FirstSeparator = "\n";
    public const string SecondSeparator = " - ";
    // Language 1 (English) writes month first; every other language year first.
    public const string EnglishFormat = "MM/dd/yyyy HH:mm";
    public const string OtherFormat = "yyyy/MM/dd HH:mm";
    const string LogFormat = "yyyy-MM-dd HH:mm:ss";
    static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);

    public Action OnClosed;
    public string Title;
    public string StartText;
    public string EndText;
    public bool Failed;

    public static OneShotRequestRunner Create(Action callback)
    {
        OneShotRequestRunner runner = new GameObject(ObjectName).AddComponent<OneShotRequestRunner>();
        runner.OnClosed = callback;
        return runner;
    }

    void Start()
    {
        UICamera.inputEnabled = false;
        StartCoroutine(MainRoutine());
    }

    IEnumerator MainRoutine()
    {
        OneShotLanguageRequest request = (OneShotLanguageRequest)LumNetRequestTable.Create((int)LumNetCommand.OneShotLanguage);
        request.language = 0;
        IEnumerator send = SendRoutine(request);
        while (send.MoveNext())
            yield return send.Current;
        if (Failed)
        {
            GiveUp("command 11 failed");
            yield break;
        }
        LumNetMsg56 record = LumNetDataStore.Instance.GetObject(ServerClassCode.OneShotResult) as LumNetMsg56;
        if (record == null)
        {
            GiveUp("no period record in the reply");
            yield break;
        }
        try
        {
            FillTexts(record.long_3, record.long_4, AppLanguage.FromSystemLanguage(), TextTable.Instance.Get(TitleKey));
        }
        catch (ArgumentException error)
        {
            GiveUp("the period does not convert: " + error.Message);
            yield break;
        }
        ShowMessage();
        UICamera.inputEnabled = true;
    }

    IEnumerator SendRoutine(LumNetRequest request)
    {
        request.Send(null, 1000);
        while (request.busy)
            yield return null;
        if (request.failed)
            Failed = true;
    }

    // The seconds are read as unsigned, as the server writes them.
    public static DateTime FromSeconds(long seconds)
    {
        return Epoch.AddSeconds((double)unchecked((ulong)seconds));
    }

    public static string FormatFor(int language)
    {
        return language == 1 ? EnglishFormat : OtherFormat;
    }

    public void FillTexts(long startSeconds, long endSeconds, int language, string title)
    {
        string start, end;
        FormatPeriod(startSeconds, endSeconds, language, out start, out end);
        Title = title;
        StartText = start;
        EndText = end;
    }

    // Both ends as local date and time in the language's format; seconds past the last date
    // throw an ArgumentException.
    public static void FormatPeriod(long startSeconds, long endSeconds, int language, out string startText, out string endText)
    {
        DateTime start = FromSeconds(startSeconds);
        DateTime end = FromSeconds(endSeconds);
        LogUtil.Log("OneShotRequestRunner: period " + start.ToString(LogFormat, CultureInfo.InvariantCulture) + " to " +
                    end.ToString(LogFormat, CultureInfo.InvariantCulture));
        DateTime localStart = TimeZoneInfo.ConvertTimeFromUtc(start, TimeZoneInfo.Local);
        DateTime localEnd = TimeZoneInfo.ConvertTimeFromUtc(end, TimeZoneInfo.Local);
        LogUtil.Log("OneShotRequestRunner: local " + localStart.ToString(LogFormat, CultureInfo.InvariantCulture) + " to " +
                    localEnd.ToString(LogFormat, CultureInfo.InvariantCulture));
        string format = FormatFor(language);
        startText = localStart.ToString(format, CultureInfo.InvariantCulture);
        endText = localEnd.ToString(format, CultureInfo.InvariantCulture);
    }

    public string MessageText()
    {
        return Title + FirstSeparator + StartText + SecondSeparator + EndText;
    }

    void ShowMessage()
    {
        ResourceDialogs.ShowMessage(MessageText(), OnMessageClosed, false);
    }

    void OnMessageClosed()
    {
        LogUtil.Log("OneShotRequestRunner: the period notice closed");
        Finish();
    }

    void GiveUp(string why)
    {
        LogUtil.LogError("OneShotRequestRunner: " + why);
        UICamera.inputEnabled = true;
        Finish();
    }

    void Finish()
    {
        if (OnClosed != null)
            OnClosed();
        Destroy(gameObject);
    }
}
