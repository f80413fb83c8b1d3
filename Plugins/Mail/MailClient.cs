using System;
using System.Runtime.InteropServices;

// The mail composer plugin: one native object for the process, made on first use. Poll
// IsMailDialogFinished once per frame after PopUpMailDialog; IsMailDialogCompleted then says
// whether the mail was sent.
public static class MailClient
{
    static IntPtr handle;

    public static IntPtr GetHandle()
    {
        if (handle == IntPtr.Zero)
            handle = MailClientView_initWithParentView();
        return handle;
    }

    public static void PopUpMailDialog(string recipient, string message, string subject, string imagePath)
    {
        MailClientView_popUpMailDialog(GetHandle(), recipient, message, subject, imagePath);
    }

    public static bool IsMailDialogFinished()
    {
        return MailClientView_isMailDialogFinished(GetHandle());
    }

    public static bool IsMailDialogCompleted()
    {
        return MailClientView_isMailDialogCompleted(GetHandle());
    }

    [DllImport("__Internal")]
    static extern IntPtr MailClientView_initWithParentView();

    [DllImport("__Internal")]
    static extern void MailClientView_release(IntPtr instance);

    [DllImport("__Internal")]
    static extern void MailClientView_popUpMailDialog(IntPtr instance, string recipient, string message, string subject, string imagePath);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool MailClientView_isMailDialogFinished(IntPtr instance);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool MailClientView_isMailDialogCompleted(IntPtr instance);
}
