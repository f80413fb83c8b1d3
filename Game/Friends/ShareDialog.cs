using System;
using RivizAdudiv;

// The share dialog's entry its openers use: what to share, on which service, and whom to tell.
// Posting itself is not built yet; the post's end is reported through ReportResult.
public class ShareDialog : MonoBehaviour
{
    public int kind;
    // Told whether the post failed: false means shared.
    public Action<bool> onResult;
    public Action onCancel;
    public string message;
    public string imagePath;
    public bool sent;

    public void Setup(int kind, Action<bool> onResult, Action onCancel, string message, string imagePath)
    {
        this.kind = kind;
        this.onResult = onResult;
        this.onCancel = onCancel;
        this.message = message;
        this.imagePath = imagePath;
        sent = false;
    }

    public void OnCancelButton()
    {
        if (sent)
            return;
        if (onCancel != null)
            onCancel();
        Destroy(gameObject);
    }

    // The post finished: the opener hears how, and the dialog goes.
    public void ReportResult(bool failed)
    {
        sent = true;
        if (onResult != null)
            onResult(failed);
        Destroy(gameObject);
    }
}
