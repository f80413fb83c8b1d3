using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // What the screen probes do alike: objects made under a parent, master tables put into the
    // master data, the oldest queued request answered, the newest dialog read and closed.
    public static class ProbeSupport
    {
        public static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        public static void SetTable(string name, IMsgPack table)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == name)
                    entry.table = table;
        }

        // The oldest queued request ends as the server answered it: failed, or with the reply.
        public static void Answer(LumRequestManager queue, bool succeeded, LumNetResponse reply)
        {
            ReqInfo first = queue.main_queue.Concat(queue.pending_queue).First();
            queue.main_queue.Remove(first);
            queue.pending_queue.Remove(first);
            if (!succeeded)
            {
                first.request.FinishAsDropped();
                return;
            }
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { reply, null });
        }

        // The newest dialog's kind and text, answered (yes for a confirm unless not); "none"
        // without one.
        public static string CloseDialog(bool yes)
        {
            ModalDialog open = ResourceDialogs.LatestOpen();
            if (open == null)
                return "none";
            string text = DialogProbe.Latest();
            if (open is ConfirmDialog)
                DialogProbe.Answer(yes);
            else
                DialogProbe.Close();
            return text;
        }
    }
}
