using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // A request queue on an inactive object, so nothing it holds is sent: a case reads what was
    // queued and finishes the oldest request as the server would have answered it.
    public class HeldRequestQueue
    {
        readonly LumRequestManager m_Queue;

        public HeldRequestQueue(GameObject parent)
        {
            GameObject holder = new GameObject("queue");
            holder.transform.parent = parent.transform;
            holder.SetActive(false);
            m_Queue = holder.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = m_Queue;
            // An address, so that requests are queued rather than refused.
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
        }

        public LumRequestManager Manager
        {
            get { return m_Queue; }
        }

        public IEnumerable<LumNetRequest> Requests()
        {
            return m_Queue.main_queue.Concat(m_Queue.pending_queue).Select(e => e.request);
        }

        // The reply, when given, is kept on the request as the network layer keeps it.
        public void Answer(bool succeeded, LumNetResponse reply = null)
        {
            ReqInfo first = m_Queue.main_queue.Concat(m_Queue.pending_queue).First();
            m_Queue.main_queue.Remove(first);
            m_Queue.pending_queue.Remove(first);
            if (reply != null)
                first.request.response = reply;
            if (!succeeded)
            {
                first.request.FinishAsDropped();
                return;
            }
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { reply, null });
        }
    }
}
