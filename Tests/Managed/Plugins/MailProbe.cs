using System;
using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // Creates LUMMailClients for the plugins' hosted tests and reports their flow.
    public static class MailProbe
    {
        static LUMMailClient s_Client;
        static string s_Callback;

        public static void Create(int kind, string message, string subject, string imagePath, bool withCallback)
        {
            s_Callback = "none";
            Action<LUMMailClient> onFinished = null;
            if (withCallback)
                onFinished = delegate(LUMMailClient client)
                {
                    s_Callback = "same=" + (client == s_Client) + " state=" + client.State + " notSent=" + client.IsMailNotSent();
                };
            s_Client = LUMMailClient.Create((LUMMailClient.MailMode)kind, message, subject, imagePath, onFinished);
        }

        public static string State()
        {
            return "state=" + s_Client.State + " notSent=" + s_Client.IsMailNotSent() + " notCompleted=" + s_Client.NotCompleted +
                   " input=" + UICamera.inputEnabled + " callback=" + s_Callback;
        }

        public static void ResetInput()
        {
            UICamera.inputEnabled = true;
        }

        // The routines as objects: what they do before they are started, and their lifecycle.
        public static string Routines()
        {
            GameObject holder = new GameObject("MailRoutines");
            LUMMailClient client = holder.AddComponent<LUMMailClient>();
            client.enabled = false;
            IEnumerator compose = client.ComposeMail(LUMMailClient.MailMode.Compose);
            IEnumerator dialog = client.ShowMailDialog();
            string text = "compose=" + compose.GetType().Name + " dialog=" + dialog.GetType().Name + " state=" + client.State;
            try
            {
                compose.Reset();
                text += " reset=returned";
            }
            catch (NotSupportedException)
            {
                text += " reset=NotSupported";
            }
            ((IDisposable)compose).Dispose();
            text += " afterDispose=" + compose.MoveNext() + " state=" + client.State;
            RivizAdudiv.Object.DestroyImmediate(holder);
            return text;
        }

        public static string Direct(string recipient)
        {
            IntPtr first = MailClient.GetHandle();
            MailClient.PopUpMailDialog(recipient, null, null, null);
            return "same=" + (first == MailClient.GetHandle() && first != IntPtr.Zero) +
                   " finished=" + MailClient.IsMailDialogFinished() + " completed=" + MailClient.IsMailDialogCompleted();
        }
    }
}
