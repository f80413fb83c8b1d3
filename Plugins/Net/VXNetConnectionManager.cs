using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using CorvanVX.Duroz.Net;
using RivizAdudiv;

// The shared queue in front of the connections: requests leave it by priority, at most
// MaxConnections run at once on child objects, one starts per frame. Cancelled requests are
// never completed, and each connection gives its slot back once.
public class VXNetConnectionManager : MonoBehaviour
{
    const string ConnectionObjectName = "VXNetConnection";

    public static VXNetConnectionManager Instance;

    // Sent with every POST while it holds an entry.
    public Hashtable Headers = new Hashtable();
    public List<VXNetConnection> GatedConnections = new List<VXNetConnection>();
    public event Action<VXNetConnectInfo> RequestStarting;
    // Finished connections are handed to its subscribers one at a time, with the continuation
    // that completes them.
    public event Action<VXNetConnection, Action> CompletionGate;
    public int MaxConnections = 3;
    public bool CompressBodies;
    public bool FailRequests;
    public int FreeSlots;

    List<VXNetConnectInfo> m_Pending = new List<VXNetConnectInfo>();
    bool m_GateOpen;
    VXNetConnection m_HandedOver;
    int m_Handover;

    public int ActiveCount
    {
        get { return MaxConnections - FreeSlots; }
    }

    public bool IsBusy
    {
        get { return m_Pending.Count > 0 || GetComponentsInChildren<VXNetConnection>(true).Length > 0; }
    }

    public void RequestPost(string tag, int priority, string url, byte[] body, string group,
                            Action<VXNetConnection> onComplete, Action<VXNetConnection> onStart)
    {
        VXNetConnectInfo request = new VXNetConnectInfo(url, body, onComplete, onStart);
        request.Tag = tag;
        request.Priority = priority;
        request.Group = group;
        QueueRequest(request);
    }

    public void RequestGet(string tag, int priority, string url, string group,
                           Action<VXNetConnection> onComplete, Action<VXNetConnection> onStart)
    {
        VXNetConnectInfo request = new VXNetConnectInfo(url, onComplete, onStart);
        request.Tag = tag;
        request.Priority = priority;
        request.Group = group;
        QueueRequest(request);
    }

    public void Enqueue(VXNetConnectInfo request)
    {
        QueueRequest(request);
    }

    void QueueRequest(VXNetConnectInfo request)
    {
        m_Pending.Add(request);
        // OrderBy is stable: equal priorities keep their order of arrival.
        List<VXNetConnectInfo> sorted = m_Pending.OrderBy(r => r.Priority).ToList();
        m_Pending.Clear();
        m_Pending.AddRange(sorted);
    }

    public void CancelByTag(string tag)
    {
        CancelMatching(r => string.Equals(r.Tag, tag, StringComparison.Ordinal));
    }

    public void CancelByGroup(string group)
    {
        CancelMatching(r => string.Equals(r.Group, group, StringComparison.Ordinal));
    }

    public void CancelAll()
    {
        foreach (VXNetConnectInfo request in m_Pending)
            LogUtil.Log("VXNetConnectionManager cancelled pending: " + request.Url);
        m_Pending.Clear();
        foreach (VXNetConnection connection in LiveConnections())
        {
            LogUtil.Log("VXNetConnectionManager cancelled: " + UrlOf(connection));
            connection.Cancelled = true;
            connection.SlotReturned = true;
            connection.Close();
        }
        FreeSlots = MaxConnections;
        m_GateOpen = false;
        m_HandedOver = null;
        GatedConnections.Clear();
    }

    void CancelMatching(Func<VXNetConnectInfo, bool> matches)
    {
        for (int i = m_Pending.Count - 1; i >= 0; i--)
        {
            if (!matches(m_Pending[i]))
                continue;
            LogUtil.Log("VXNetConnectionManager cancelled pending: " + m_Pending[i].Url);
            m_Pending.RemoveAt(i);
        }
        foreach (VXNetConnection connection in LiveConnections())
        {
            if (connection.Request == null || !matches(connection.Request))
                continue;
            LogUtil.Log("VXNetConnectionManager cancelled: " + UrlOf(connection));
            connection.Cancelled = true;
            GatedConnections.Remove(connection);
            if (connection == m_HandedOver)
            {
                m_HandedOver = null;
                m_GateOpen = false;
            }
            connection.Close();
            ReturnSlot(connection);
        }
    }

    // Those not yet completed or cancelled: running, gated or handed over to the gate.
    List<VXNetConnection> LiveConnections()
    {
        List<VXNetConnection> live = new List<VXNetConnection>();
        foreach (VXNetConnection connection in GetComponentsInChildren<VXNetConnection>(true))
        {
            if (!connection.Completed && !connection.Cancelled && (!connection.Closing || GatedConnections.Contains(connection)))
                live.Add(connection);
        }
        foreach (VXNetConnection connection in GatedConnections)
        {
            if (!live.Contains(connection) && !connection.Cancelled)
                live.Add(connection);
        }
        if (m_HandedOver != null && !live.Contains(m_HandedOver) && !m_HandedOver.Completed && !m_HandedOver.Cancelled)
            live.Add(m_HandedOver);
        return live;
    }

    static string UrlOf(VXNetConnection connection)
    {
        return connection.Request != null ? connection.Request.Url : "";
    }

    void ReturnSlot(VXNetConnection connection)
    {
        if (connection.SlotReturned)
            return;
        connection.SlotReturned = true;
        FreeSlots++;
    }

    void Awake()
    {
        Instance = this;
        DontDestroyOnLoad(gameObject);
        FreeSlots = MaxConnections;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    void Update()
    {
        DeliverGated();
        Dispatch();
    }

    void Dispatch()
    {
        if (m_Pending.Count == 0 || FreeSlots <= 0)
            return;
        VXNetConnectInfo request = m_Pending[0];
        m_Pending.RemoveAt(0);
        // Taken before the start: a request that fails at once gives it back during the start.
        FreeSlots--;
        StartRequest(request);
    }

    void StartRequest(VXNetConnectInfo request)
    {
        GameObject holder = new GameObject(ConnectionObjectName);
        holder.transform.parent = transform;
        VXNetConnection connection = holder.AddComponent<VXNetConnection>();
        connection.AbortOnStart = FailRequests;
        connection.Finished += OnConnectionFinished;
        request.PrepareBody(CompressBodies);
        Action<VXNetConnectInfo> starting = RequestStarting;
        if (starting != null)
            starting(request);
        if (!request.HasBody())
            connection.Get(request);
        else
            connection.Post(request, Headers);
        if (request.OnStart != null)
            request.OnStart(connection);
    }

    void OnConnectionFinished(VXNetConnection connection)
    {
        if (connection.Completed || connection.Cancelled)
            return;
        if (CompletionGate == null)
            Complete(connection);
        else if (!GatedConnections.Contains(connection))
            GatedConnections.Add(connection);
    }

    void Complete(VXNetConnection connection)
    {
        connection.Completed = true;
        VXNetConnectInfo request = connection.Request;
        if (request != null && request.OnComplete != null)
            request.OnComplete(connection);
        ReturnSlot(connection);
        connection.Close();
    }

    void DeliverGated()
    {
        if (m_GateOpen || GatedConnections.Count == 0)
            return;
        VXNetConnection connection = GatedConnections[0];
        GatedConnections.RemoveAt(0);
        Action<VXNetConnection, Action> gate = CompletionGate;
        if (gate == null)
        {
            Complete(connection);
            return;
        }
        m_GateOpen = true;
        m_HandedOver = connection;
        int handover = ++m_Handover;
        gate(connection, delegate
        {
            // A continuation runs once, and not for a connection cancelled meanwhile.
            if (handover != m_Handover || m_HandedOver != connection)
                return;
            m_HandedOver = null;
            m_GateOpen = false;
            if (!connection.Completed && !connection.Cancelled)
                Complete(connection);
        });
    }
}
