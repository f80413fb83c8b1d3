using System;
using System.Collections;
using System.Text;
using CorvanVX.Duroz.Net;
using RivizAdudiv;

// One request's transfer over WWW, watched by a completion routine and a stall time-out routine
// (started by name, so each can stop the other). Finished is told once the request ended; its
// subscribers read HasError, GetBytes and IsTimedOut while the transfer still exists.
public class VXNetConnection : MonoBehaviour
{
    const string CompletionRoutine = "WaitForCompletion";
    const string StallRoutine = "WatchForStall";
    // Session cookies stay out of the device log.
    const string HiddenValue = "<hidden>";

    public static int StallTimeout = 25;
    // The error text of the latest transfer that failed; never cleared here.
    public static string LastError;

    public VXNetConnectInfo Request;
    public event Action<VXNetConnection> Finished;
    public WWW Www;
    public bool IsDestroyed;
    public bool AbortOnStart;
    public bool IsTimedOut;

    // Kept by the queue: a connection closes, completes, is cancelled and gives its slot back
    // at most once.
    internal bool Closing;
    internal bool Completed;
    internal bool Cancelled;
    internal bool SlotReturned;

    // One line for the requests waiting at the manager's gate: their count, tags and addresses
    // without the query (it may carry a session).
    public static void LogQueue(VXNetConnectionManager manager)
    {
        if (manager == null)
        {
            Debug.Log("VXNetConnection queue: no connection manager");
            return;
        }
        StringBuilder line = new StringBuilder("VXNetConnection queue: " + manager.GatedConnections.Count + " waiting");
        foreach (VXNetConnection connection in manager.GatedConnections)
        {
            VXNetConnectInfo request = connection != null ? connection.Request : null;
            if (request == null)
                continue;
            string url = request.Url ?? "";
            int query = url.IndexOf('?');
            line.Append(" ").Append(request.Tag).Append(" ").Append(query >= 0 ? url.Substring(0, query) : url);
        }
        Debug.Log(line.ToString());
    }

    public void Get(VXNetConnectInfo request)
    {
        Begin(request, delegate { return new WWW(request.Url); });
    }

    public void Post(VXNetConnectInfo request)
    {
        Post(request, null);
    }

    public void Post(VXNetConnectInfo request, Hashtable headers)
    {
        Begin(request, delegate
        {
            return headers != null && headers.Count > 0 ? new WWW(request.Url, request.Body, headers) : new WWW(request.Url, request.Body);
        });
    }

    public void PostForm(VXNetConnectInfo request, WWWForm form)
    {
        Begin(request, delegate { return new WWW(request.Url, form); });
    }

    public void Cancel()
    {
        StopAllCoroutines();
        if (Www == null)
            return;
        Www.Dispose();
        Www = null;
        Finished = null;
    }

    public virtual void Close()
    {
        Closing = true;
        if (IsDestroyed)
            return;
        Cancel();
        Destroy(gameObject);
    }

    public bool HasError()
    {
        return Www == null || !string.IsNullOrEmpty(Www.error);
    }

    public byte[] GetBytes()
    {
        return Www != null ? Www.bytes : null;
    }

    void Begin(VXNetConnectInfo request, Func<WWW> makeTransfer)
    {
        LogUtil.Log("VXNetConnection request: " + request.Url);
        StopAllCoroutines();
        Request = request;
        gameObject.name = request.Url;
        IsTimedOut = false;
        if (AbortOnStart)
        {
            TellFinished();
            Close();
            return;
        }
        if (Www != null)
            Www.Dispose();
        Www = makeTransfer();
        StartCoroutine(CompletionRoutine);
        StartCoroutine(StallRoutine);
    }

    void TellFinished()
    {
        Action<VXNetConnection> finished = Finished;
        if (finished != null)
            finished(this);
    }

    IEnumerator WaitForCompletion()
    {
        WWW www = Www;
        yield return www;
        StopCoroutine(StallRoutine);
        LogResponseHeaders(www);
        string error = www.error;
        bool failed = !string.IsNullOrEmpty(error);
        LogUtil.Log("VXNetConnection finished: " + Request.Url);
        LogUtil.Log("VXNetConnection error: " + (failed ? "True" : "False") + (failed ? "" : " received bytes: " + www.bytesDownloaded));
        LogUtil.Log("VXNetConnection error text: " + (error ?? ""));
        if (failed)
            LastError = error;
        TellFinished();
    }

    static void LogResponseHeaders(WWW www)
    {
        StringBuilder text = new StringBuilder("VXNetConnection response headers:\n");
        foreach (var header in www.responseHeaders)
        {
            bool hidden = string.Equals(header.Key, "Set-Cookie", StringComparison.OrdinalIgnoreCase);
            text.Append(header.Key).Append(": ").Append(hidden ? HiddenValue : header.Value).Append('\n');
        }
        LogUtil.Log(text.ToString());
    }

    IEnumerator WatchForStall()
    {
        float lastProgress = 0.0f;
        float stalled = 0.0f;
        float progress = 0.0f;
        for (;;)
        {
            if (Www == null)
                yield break;
            progress = Www.progress;
            if (progress == lastProgress)
            {
                stalled += Time.deltaTime;
                if (stalled > (float)StallTimeout)
                    break;
            }
            else
            {
                stalled = 0.0f;
            }
            lastProgress = progress;
            yield return null;
        }
        if (progress >= 1.0f)
            yield break;
        StopCoroutine(CompletionRoutine);
        Www.Dispose();
        Www = null;
        IsTimedOut = true;
        LogUtil.Log("VXNetConnection timed out: " + Request.Url);
        TellFinished();
        Close();
    }

    void Start()
    {
        DontDestroyOnLoad(gameObject);
    }

    void OnDestroy()
    {
        if (IsDestroyed)
            return;
        IsDestroyed = true;
        Cancel();
    }
}
