using System.Collections;
using RivizAdudiv;

// What the three panels of the snapshot screen share: showing with their opening clip and then
// their idle clip, closing with their closing clip, and every operation switching the panel's
// colliders off first, so a second tap cannot act twice.
public abstract class ShareOptionPanel : MonoBehaviour
{
    public const string OpenClip = "PanelOpen";
    public const string IdleClip = "PanelIdle";
    public const string CloseClip = "PanelClose";

    public ShareMenuScreen owner;
    public Animation panelAnimation;

    public void SetColliders(bool on)
    {
        foreach (Collider c in GetComponentsInChildren<Collider>(true))
            c.enabled = on;
    }

    protected void ShowPanel(ShareMenuScreen owner)
    {
        this.owner = owner;
        SetColliders(true);
        // A closing of the previous showing may have left its player behind.
        ActiveAnimation leftover = GetComponent<ActiveAnimation>();
        if (leftover != null)
            Destroy(leftover);
        StopAllCoroutines();
        if (panelAnimation == null)
            return;
        panelAnimation.enabled = true;
        if (panelAnimation[OpenClip] != null)
            panelAnimation.Play(OpenClip);
        StartCoroutine(IdleWhenOpen());
    }

    IEnumerator IdleWhenOpen()
    {
        while (panelAnimation != null && panelAnimation.isPlaying)
            yield return null;
        if (panelAnimation != null && panelAnimation[IdleClip] != null)
            panelAnimation.Play(IdleClip);
    }

    // The closing clip, then OnClosed.
    protected void ClosePanel()
    {
        StopAllCoroutines();
        StartCoroutine(CloseRoutine());
    }

    IEnumerator CloseRoutine()
    {
        if (panelAnimation != null && panelAnimation[CloseClip] != null)
        {
            panelAnimation.Play(CloseClip);
            while (panelAnimation != null && panelAnimation.IsPlaying(CloseClip))
                yield return null;
        }
        OnClosed();
    }

    public abstract void OnClosed();
}

// Take the picture, or close the screen.
public class ShareOptionA : ShareOptionPanel
{
    public GameObject content;

    public void Setup(ShareMenuScreen owner)
    {
        ShowPanel(owner);
        if (content != null)
            content.SetActive(true);
    }

    public void OnPicture()
    {
        SetColliders(false);
        if (content != null)
            content.SetActive(false);
        owner.TakeSnapshot();
    }

    public void OnClose()
    {
        SetColliders(false);
        SoundPlayer.PlaySe(1);
        ClosePanel();
    }

    public override void OnClosed()
    {
        owner.Close();
    }
}

// Share the saved picture through either share dialog or the outside application, or go back.
public class ShareOptionB : ShareOptionPanel
{
    public const string AppDisabledSprite = "share_app_disabled";

    public UIAtlasWidget appButton;
    public bool back;

    public void Setup(ShareMenuScreen owner)
    {
        back = false;
        if (appButton != null && !ShareMenuScreen.AppInstalled())
            appButton.SetSpriteName(AppDisabledSprite);
        ShowPanel(owner);
    }

    public void OnBack()
    {
        SetColliders(false);
        back = true;
        ClosePanel();
    }

    public void OnDialogA()
    {
        SetColliders(false);
        owner.ShareWithDialogA();
    }

    public void OnDialogB()
    {
        SetColliders(false);
        owner.ShareWithDialogB();
    }

    // Without the application its button does nothing.
    public void OnApp()
    {
        if (!ShareMenuScreen.AppInstalled())
            return;
        SetColliders(false);
        owner.ShareWithApp();
    }

    public override void OnClosed()
    {
        if (back)
            owner.ShowPanelA();
        else
            owner.ShowSavedMessage();
    }
}

// A short result message; OK goes back to sharing or closes the screen.
public class ShareOptionC : ShareOptionPanel
{
    public TimedLabel label;
    public bool backToSharing;

    public void Setup(ShareMenuScreen owner, string text, bool backToSharing)
    {
        if (label != null)
            label.StartTyping(text);
        this.backToSharing = backToSharing;
        ShowPanel(owner);
    }

    public void OnOk()
    {
        SetColliders(false);
        SoundPlayer.PlaySe(0);
        ClosePanel();
    }

    public override void OnClosed()
    {
        if (backToSharing)
            owner.ShowPanelB();
        else
            owner.Close();
    }
}
