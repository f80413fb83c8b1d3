using System;
using RivizAdudiv;

// Sends a mail through the system mail composer on an object of its own: the message, subject
// and image to attach, and whether the composer ended without the mail sent. UI input is off
// while it runs; the object goes once the flow has ended. The routines are in
// LUMMailClientRoutines.cs.
public partial class LUMMailClient : MonoBehaviour
{
    public enum MailMode
    {
        Compose = 0,
    }

    const string ObjectName = "LUMMailClient";

    public Action<LUMMailClient> OnFinished;
    public string Message;
    public string Subject;
    public string ImagePath;
    bool notCompleted;
    public int State;
    public MailMode Kind;

    public bool NotCompleted
    {
        get { return notCompleted; }
    }

    public static LUMMailClient Create(MailMode kind, string message, string subject, string imagePath, Action<LUMMailClient> onFinished)
    {
        LUMMailClient client = new GameObject(ObjectName).AddComponent<LUMMailClient>();
        client.Kind = kind;
        client.Message = message;
        client.Subject = subject;
        client.ImagePath = imagePath;
        client.OnFinished = onFinished;
        return client;
    }

    void Start()
    {
        UICamera.inputEnabled = false;
        LogUtil.Log("LUMMailClient: start " + Kind);
        StartCoroutine(ComposeMail(Kind));
    }

    void Update()
    {
        if (State != 3)
            return;
        LogUtil.Log("LUMMailClient: finished");
        UICamera.inputEnabled = true;
        Destroy(gameObject);
    }
}
