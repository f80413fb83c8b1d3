using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using CorvanVX.Duroz.Net;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the connection queue for the plugins' hosted tests and records, with the frame
    // number, what its callbacks saw.
    public static class NetProbe
    {
        static List<string> s_Events = new List<string>();
        static Action s_HeldContinuation;
        static VXNetConnection s_HeldConnection;
        static List<VXNetConnection> s_Own = new List<VXNetConnection>();

        static VXNetConnectionManager Manager
        {
            get { return VXNetConnectionManager.Instance; }
        }

        static void Record(string text)
        {
            s_Events.Add(Time.frameCount + " " + text);
        }

        public static string TakeEvents()
        {
            string all = string.Join("\n", s_Events.ToArray());
            s_Events.Clear();
            return all;
        }

        static string Describe(VXNetConnection connection)
        {
            byte[] bytes = connection.GetBytes();
            return "error=" + connection.HasError() + " timedOut=" + connection.IsTimedOut +
                   " bytes=" + (bytes != null ? bytes.Length.ToString() : "null");
        }

        static Action<VXNetConnection> Completes(string name, string cancelTag)
        {
            return delegate (VXNetConnection connection)
            {
                Record("complete " + name + " " + Describe(connection) +
                       (connection.HasError() ? " last=" + VXNetConnection.LastError : ""));
                if (cancelTag != null)
                    Manager.CancelByTag(cancelTag);
            };
        }

        static Action<VXNetConnection> Starts(string name)
        {
            return delegate (VXNetConnection connection) { Record("start " + name); };
        }

        public static void Get(string name, string tag, int priority, string url, string group)
        {
            Manager.RequestGet(tag, priority, url, group, Completes(name, null), Starts(name));
        }

        public static void GetCancellingOwnTag(string name, string tag, string url)
        {
            Manager.RequestGet(tag, 0, url, "", Completes(name, tag), Starts(name));
        }

        public static void Post(string name, string tag, string url, string body)
        {
            Manager.RequestPost(tag, 0, url, Encoding.UTF8.GetBytes(body), "", Completes(name, null), Starts(name));
        }

        public static void SetHeader(string name, string value)
        {
            Manager.Headers[name] = value;
        }

        public static void Configure(bool compressBodies, bool failRequests)
        {
            Manager.CompressBodies = compressBodies;
            Manager.FailRequests = failRequests;
        }

        public static void CancelByTag(string tag)
        {
            Manager.CancelByTag(tag);
        }

        public static void CancelByGroup(string group)
        {
            Manager.CancelByGroup(group);
        }

        public static void CancelAll()
        {
            Manager.CancelAll();
        }

        // Everything the case started goes at the end of the frame.
        public static void CloseAll()
        {
            if (Manager != null)
                Manager.CancelAll();
            foreach (VXNetConnection connection in s_Own)
                connection.Close();
            s_Own.Clear();
        }

        public static string State()
        {
            return "active=" + Manager.ActiveCount + " busy=" + Manager.IsBusy + " gated=" + Manager.GatedConnections.Count;
        }

        // The gate keeps what it is handed until ReleaseGate.
        public static void HoldAtGate()
        {
            Manager.CompletionGate += delegate (VXNetConnection connection, Action continuation)
            {
                Record("gate " + connection.Request.Url.Substring(connection.Request.Url.LastIndexOf('/')));
                s_HeldConnection = connection;
                s_HeldContinuation = continuation;
            };
        }

        public static string ReleaseGate()
        {
            Action continuation = s_HeldContinuation;
            s_HeldContinuation = null;
            if (continuation == null)
                return "nothing held";
            continuation();
            return "released";
        }

        public static string HeldGroup()
        {
            return s_HeldConnection != null ? s_HeldConnection.Request.Group : "none";
        }

        // A connection of its own, outside the queue.
        public static VXNetConnection PostForm(string url)
        {
            GameObject holder = new GameObject("FormConnection");
            VXNetConnection connection = holder.AddComponent<VXNetConnection>();
            s_Own.Add(connection);
            connection.Finished += delegate (VXNetConnection c) { Record("form finished " + Describe(c)); };
            WWWForm form = new WWWForm();
            form.AddField("a", "1");
            connection.PostForm(new VXNetConnectInfo(url, null, null), form);
            return connection;
        }

        // A connection whose completion routine no longer runs, so only the stall watcher sees
        // the transfer; the watcher gives up as soon as the progress stood still at all.
        public static VXNetConnection WatchOnly(string url)
        {
            GameObject holder = new GameObject("WatchedConnection");
            VXNetConnection connection = holder.AddComponent<VXNetConnection>();
            s_Own.Add(connection);
            connection.Finished += delegate (VXNetConnection c) { Record("watched finished " + Describe(c)); };
            connection.Get(new VXNetConnectInfo(url, null, null));
            connection.StopCoroutine("WaitForCompletion");
            VXNetConnection.StallTimeout = 0;
            return connection;
        }

        public static string Watched(VXNetConnection connection)
        {
            return "done=" + (connection.Www != null && connection.Www.isDone) + " progress=" + (connection.Www != null ? connection.Www.progress : -1f) +
                   " " + Describe(connection);
        }

        public static void RestoreStallTimeout()
        {
            VXNetConnection.StallTimeout = 25;
        }
    }

    // Routines for the routine host: each waits the given number of frames and records its end.
    public static class HostProbe
    {
        public static string Events = "";

        static IEnumerator Wait(string name, int frames)
        {
            for (int i = 0; i < frames; i++)
                yield return null;
            Events += name + " ended at " + Time.frameCount + ";";
        }

        public static void RunTwo()
        {
            CoroutineHost.Run(Wait("a", 1));
            CoroutineHost.Run(Wait("b", 2));
        }

        public static string Hosts()
        {
            GameObject host = CoroutineHost.GetHostObject();
            return host.name + ":" + host.GetComponents<CoroutineHost>().Length + ":" + host.GetInstanceID();
        }
    }

    // A behaviour of a scene that queues its requests when it starts.
    public class RequestQueuer : MonoBehaviour
    {
        // Set by the test before the first frame (no initialisers: the class constructor would
        // run after that).
        public static string[] Urls;
        public static int[] Priorities;

        void Start()
        {
            for (int i = 0; Urls != null && i < Urls.Length; i++)
                NetProbe.Get("r" + i, "queuer", Priorities[i], Urls[i], "");
        }
    }
}
