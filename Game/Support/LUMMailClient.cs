using System.Collections;
using RivizAdudiv;

// Sends a mail through the system mail composer: the message, subject and image to attach, and
// whether the composer ended without the mail sent.
public partial class LUMMailClient : MonoBehaviour
{
    public string Message;
    public string Subject;
    public string ImagePath;
    bool notCompleted;

    public bool NotCompleted
    {
        get { return notCompleted; }
    }

    // The composer routine: opens it and waits, a frame at a time, until it is closed.
    public IEnumerator ShowMailDialog()
    {
        notCompleted = false;
        LogUtil.Log("LUMMailClient: opening the mail composer");
        // The recipient is left for the player to fill in.
        MailClient.PopUpMailDialog("", Message, Subject, ImagePath);
        while (!MailClient.IsMailDialogFinished())
            yield return null;
        if (!MailClient.IsMailDialogCompleted())
            notCompleted = true;
        LogUtil.Log("LUMMailClient: the mail composer closed");
    }
}
