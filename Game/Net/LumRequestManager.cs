using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;
using RivizAdudiv;

// The one queue of game-server requests: one request on the wire at a time, sign-ins first,
// failed background requests shelved and merged back when a foreground request comes or the
// interval has passed with a network.
public class LumRequestManager : MonoBehaviour
{
    const string ConnectionTag = "LumRequestManager";
    const string ForegroundTagSuffix = "Main";
    const string IdentificationName = "X-LumAgent";
    const string IdentificationPrefix = "Lum/";
    const string IdentificationSeparator = " ";
    const string IdentificationSuffix = " (lum)";

    public static LumRequestManager Instance;

    public List<ReqInfo> main_queue = new List<ReqInfo>();
    public List<ReqInfo> pending_queue = new List<ReqInfo>();
    public long last_stamp;
    public long timeout = 300;
    public int sequence_counter;
    public bool busy;
    public bool time_sync_busy;
    bool save_enabled;
    bool pass_through;

    static readonly Comparison<ReqInfo> ByFlagThenSequence = (a, b) => a.flag != b.flag ? a.flag - b.flag : a.sequence - b.sequence;

    public bool SaveEnabled { get { return save_enabled; } set { save_enabled = value; } }
    public bool PassThrough { get { return pass_through; } set { pass_through = value; } }
    public long LastStamp { get { return last_stamp; } set { last_stamp = value; } }
    public bool HasQueued { get { return main_queue.Count > 0; } }
    public int QueueCount { get { return main_queue.Count; } }

    public static string GetConnectionTag(bool routeFlag)
    {
        return routeFlag ? ConnectionTag + ForegroundTagSuffix : ConnectionTag;
    }

    void Awake()
    {
        last_stamp = TimeUtil.ToSeconds();
        save_enabled = false;
        sequence_counter = 0;
        busy = false;
        Instance = this;
    }

    void Start()
    {
        string value = IdentificationPrefix + AppVersion.Major.ToString(CultureInfo.InvariantCulture) + IdentificationSeparator +
                       SystemInfo.operatingSystem + IdentificationSuffix;
        VXNetConnectionManager connections = VXNetConnectionManager.Instance;
        if (connections != null)
            connections.Headers[IdentificationName] = value;
        else
            Debug.LogError("LumRequestManager: no connection manager for the identification header");
        LogUtil.Log("LumRequestManager identification: " + value);
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    void Update()
    {
        Dispatch();
        CheckTimeout();
        LumNetConfig.UpdateBusyIndicator(main_queue.Count > 0);
    }

    void OnApplicationPause(bool paused)
    {
        LogUtil.Log("LumRequestManager paused: " + paused);
        if (paused)
        {
            last_stamp = TimeUtil.ToSeconds();
            SaveQueue();
        }
        else
        {
            DeleteSavedQueue(false);
        }
    }

    void OnApplicationQuit()
    {
        VXNetConnectionManager connections = VXNetConnectionManager.Instance;
        if (connections != null)
        {
            connections.CancelByTag(GetConnectionTag(true));
            connections.CancelByTag(GetConnectionTag(false));
        }
        SaveQueue();
    }

    public void Enqueue(LumNetRequest request, int flag)
    {
        List<ReqInfo> target;
        if (request.GetRouteFlag())
        {
            MergePending();
            target = main_queue;
        }
        else
        {
            // A background request never overtakes the shelved ones.
            target = pending_queue.Count > 0 ? pending_queue : main_queue;
        }
        target.Add(new ReqInfo(request, sequence_counter, flag));
        sequence_counter++;
        MirrorQueue();
    }

    void Dispatch()
    {
        if (busy || main_queue.Count == 0 || string.IsNullOrEmpty(AppRoot.Instance.Settings.GetServerUrl()))
            return;
        // List.Sort is not stable; the sequence numbers make the order total.
        main_queue.Sort(ByFlagThenSequence);
        busy = true;
        ReqInfo entry = main_queue[0];
        LogUtil.Log("LumRequestManager sends " + entry.request.command + " #" + entry.sequence);
        entry.request.Transmit(AppRoot.Instance.Settings.GetServerUrl(), connection => OnTransferDone(entry, connection));
    }

    void OnTransferDone(ReqInfo entry, VXNetConnection connection)
    {
        bool succeeded = connection != null && !connection.HasError() && connection.GetBytes() != null && connection.GetBytes().Length > 0;
        bool background = !entry.request.GetRouteFlag();
        // An invalid background request would fail again at every attempt: it goes.
        if (!succeeded && background && entry.request.WasInvalid)
            Debug.LogError("LumRequestManager drops the invalid request " + entry.request.command + " #" + entry.sequence);
        int index = main_queue.FindIndex(e => e.sequence == entry.sequence);
        if (index >= 0)
            main_queue.RemoveAt(index);
        if (!succeeded && background && !entry.request.WasInvalid)
            ShelveFailed(entry);
        // A reply that does not decode is a failed transfer too.
        Action unreadable = null;
        if (succeeded && background)
            unreadable = () => ShelveFailed(entry);
        entry.request.OnResponse(connection, () => busy = false, unreadable);
        MirrorQueue();
    }

    // A failed background request waits in the pending list, with the background ones behind
    // it unless a foreground request comes after them.
    void ShelveFailed(ReqInfo entry)
    {
        Shelve(entry);
        if (!main_queue.Exists(e => e.request.GetRouteFlag()))
        {
            ShelveBackground();
            main_queue.Clear();
        }
    }

    public void Shelve(ReqInfo entry)
    {
        if (pending_queue.Exists(e => e.sequence == entry.sequence))
            return;
        pending_queue.Add(entry);
        LogUtil.Log("LumRequestManager shelved " + entry.request.command + " #" + entry.sequence);
    }

    public void ShelveBackground()
    {
        foreach (ReqInfo entry in main_queue.ToArray())
        {
            if (!entry.request.GetRouteFlag())
                Shelve(entry);
        }
    }

    public void SortPending()
    {
        // Stable: equal sequence numbers cannot occur, but keep the order all the same.
        List<ReqInfo> sorted = new List<ReqInfo>(pending_queue);
        sorted.Sort((a, b) => a.sequence != b.sequence ? a.sequence.CompareTo(b.sequence) : pending_queue.IndexOf(a).CompareTo(pending_queue.IndexOf(b)));
        pending_queue = sorted;
    }

    public void MergePending()
    {
        main_queue.AddRange(pending_queue);
        pending_queue.Clear();
    }

    // Foreground requests that waited finish as failed, so that nobody polls their busy flag
    // for good.
    public void RestartQueue()
    {
        ShelveBackground();
        SortPending();
        List<ReqInfo> dropped = main_queue.FindAll(e => e.request.GetRouteFlag());
        main_queue.Clear();
        last_stamp = TimeUtil.ToSeconds();
        foreach (ReqInfo entry in dropped)
        {
            if (entry.request.busy)
                entry.request.FinishAsDropped();
        }
    }

    void CheckTimeout()
    {
        if (busy)
            return;
        long now = TimeUtil.ToSeconds();
        // A clock set back counts as a reached interval.
        if (unchecked((ulong)(now - last_stamp)) < (ulong)timeout)
            return;
        last_stamp = now;
        if (pending_queue.Count > 0 && NetUtil.IsReachable())
        {
            LogUtil.Log("LumRequestManager merges " + pending_queue.Count + " shelved requests");
            MergePending();
        }
    }

    public void ClearPending()
    {
        pending_queue.Clear();
    }

    // The saved queue file: written only while saving is on, beside the settings cache.
    public static string QueueFileName = "req_queue";
    const string QueuePathSeparator = "/";
    const string TemporarySuffix = ".tmp";
    const int RestoredFlag = 1000;
    static readonly UTF8Encoding QueueKeyEncoding = new UTF8Encoding(false);

    public static string GetSavedQueuePath()
    {
        return FilePaths.GetCachePath() + QueuePathSeparator + TextUtil.HashName(QueueFileName);
    }

    // The pending entries and the main list's background ones, each once, in sequence order.
    // The file is replaced by a rename, so a process ended while saving leaves the old file or
    // the new one.
    public void SaveQueue()
    {
        if (!save_enabled)
            return;
        List<ReqInfo> saved = new List<ReqInfo>(pending_queue);
        foreach (ReqInfo entry in main_queue)
        {
            if (!entry.request.GetRouteFlag() && !saved.Exists(e => e.sequence == entry.sequence))
                saved.Add(entry);
        }
        saved = saved.OrderBy(e => e.sequence).ToList();
        LogUtil.Log("LumRequestManager saves " + saved.Count + " requests");
        object[] items = new object[saved.Count * 2];
        for (int i = 0; i < saved.Count; i++)
        {
            LogUtil.Log("LumRequestManager saves " + saved[i].request.command + " #" + saved[i].sequence);
            items[2 * i] = (int)saved[i].request.command;
            items[2 * i + 1] = saved[i].request.ToArray();
        }
        string path = null;
        string temporary = null;
        try
        {
            byte[] data = CryptoUtil.DesEncrypt(QueueKeyEncoding.GetBytes(GameConfig.QueueKeyText), new MsgPackPacker().Pack(items));
            path = GetSavedQueuePath();
            temporary = path + TemporarySuffix;
            using (FileStream file = new FileStream(temporary, FileMode.Create, FileAccess.Write, FileShare.None))
            {
                file.Write(data, 0, data.Length);
                file.Flush(true);
            }
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
        }
        catch (Exception error)
        {
            Debug.LogError("LumRequestManager: the queue is not saved: " + error.Message);
            if (temporary != null)
                DeleteQuietly(temporary);
        }
    }

    // While saving is on, the file follows the waiting background requests from the moment one
    // is queued until its reply is in, so that a process killed outright (no pause, no quit)
    // loses none of them; with none waiting there is no file.
    void MirrorQueue()
    {
        if (!save_enabled)
            return;
        if (pending_queue.Count > 0 || main_queue.Exists(e => !e.request.GetRouteFlag()))
            SaveQueue();
        else
            DeleteSavedQueue(false);
    }

    // The whole file is read before anything changes: a file that does not read is logged and
    // deleted, and the pending list stays as it was.
    // The requests of a saved queue file's bytes, in their saved order; raises when the file
    // does not decipher or read.
    public static List<LumNetRequest> ReadSavedQueue(byte[] file)
    {
        byte[] plain = CryptoUtil.DesDecrypt(QueueKeyEncoding.GetBytes(GameConfig.QueueKeyText), file);
        object[] items = MsgPackHelper.UnpackArray(plain);
        List<LumNetRequest> restored = new List<LumNetRequest>();
        for (int i = 0; i < items.Length / 2; i++)
        {
            int command = Convert.ToInt32(items[2 * i], CultureInfo.InvariantCulture);
            object[] form = items[2 * i + 1] as object[];
            if (form == null)
                throw new InvalidDataException("Saved entry " + i + " has no array form");
            LumNetRequest request = LumNetRequestTable.Create(command);
            int index = 0;
            request.FromArray(form, ref index);
            restored.Add(request);
        }
        return restored;
    }

    public bool LoadSavedQueue()
    {
        string path;
        try
        {
            path = GetSavedQueuePath();
        }
        catch (Exception error)
        {
            Debug.LogError("LumRequestManager: no saved queue folder: " + error.Message);
            return false;
        }
        if (!File.Exists(path))
            return false;
        LogUtil.Log("LumRequestManager loads the saved queue");
        List<LumNetRequest> restored;
        try
        {
            restored = ReadSavedQueue(File.ReadAllBytes(path));
        }
        catch (Exception error)
        {
            Debug.LogError("LumRequestManager: the saved queue does not read and is deleted: " + error.Message);
            DeleteQuietly(path);
            return false;
        }
        pending_queue.Clear();
        foreach (LumNetRequest request in restored)
        {
            LogUtil.Log("LumRequestManager restores " + request.command + " " + request.ToLogString());
            Shelve(new ReqInfo(request, sequence_counter, RestoredFlag));
            sequence_counter++;
        }
        DeleteQuietly(path);
        return true;
    }

    public void DeleteSavedQueue(bool force)
    {
        if (!force && !save_enabled)
            return;
        try
        {
            string path = GetSavedQueuePath();
            if (File.Exists(path))
                File.Delete(path);
        }
        catch (Exception error)
        {
            Debug.LogError("LumRequestManager: the saved queue is not deleted: " + error.Message);
        }
    }

    static void DeleteQuietly(string path)
    {
        try
        {
            File.Delete(path);
        }
        catch (Exception error)
        {
            Debug.LogError("LumRequestManager: " + path + " is not deleted: " + error.Message);
        }
    }

    public void DropOtherUsers(uint userId)
    {
        LogUtil.Log("LumRequestManager keeps the requests of user " + userId);
        List<ReqInfo> others = new List<ReqInfo>();
        foreach (ReqInfo entry in pending_queue)
        {
            LogUtil.Log("LumRequestManager pending " + entry.request.command + " of user " + entry.request.user_id);
            if (entry.request.user_id != userId)
                others.Add(entry);
        }
        foreach (ReqInfo entry in others)
            pending_queue.Remove(entry);
    }

    // Sets the server-time offset from the server's clock.
    public void SendCommand12(Action onDone)
    {
        if (!LoginRequest.IsSignedIn || time_sync_busy)
        {
            if (onDone != null)
                onDone();
            return;
        }
        time_sync_busy = true;
        LoadingOverlay.Show();
        LumNetRequest request = LumNetRequestTable.Create((int)LumNetCommand.SyncServerTime);
        request.Send((failed, response) =>
        {
            LoadingOverlay.Hide();
            time_sync_busy = false;
            LumNetMsg86 record = null;
            if (!failed && response != null && response.GetObjects() != null)
            {
                IMsgPack found;
                if (response.GetObjects().TryGetValue(ServerClassCode.ServerTime, out found))
                    record = found as LumNetMsg86;
            }
            if (record != null)
            {
                TimeUtil.ServerOffset = (long)record.server_time - TimeUtil.ToSeconds();
                LogUtil.Log("LumRequestManager server time offset: " + TimeUtil.ServerOffset);
            }
            if (onDone != null)
                onDone();
        }, 1000);
    }
}
