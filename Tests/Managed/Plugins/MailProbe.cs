using System;
using System.Collections;
using RivizAdudiv;

namespace DurozTests
{
    // Runs the mail client's composer routine on a LUMMailClient and says when it has ended.
    public static class MailProbe
    {
        static bool s_Ended;

        public static void Start(LUMMailClient client, string message, string subject, string imagePath)
        {
            client.Message = message;
            client.Subject = subject;
            client.ImagePath = imagePath;
            s_Ended = false;
            client.StartCoroutine(Run(client));
        }

        // The composer routine stepped from here, so its end is seen in the step it happens.
        static IEnumerator Run(LUMMailClient client)
        {
            IEnumerator routine = client.ShowMailDialog();
            while (routine.MoveNext())
                yield return routine.Current;
            s_Ended = true;
        }

        public static string State(LUMMailClient client)
        {
            return "ended=" + s_Ended + " notCompleted=" + client.NotCompleted;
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
