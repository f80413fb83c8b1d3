using System.Collections;
using RivizAdudiv;

// The snapshot screen: a picture of the town, flashed white with a shutter sound and saved to
// the photo album, then shared through the two share dialogs or an outside application. Shares
// are counted in the save data.
public class ShareMenuScreen : MonoBehaviour
{
    // Written by the capture into the persistent data folder; the others read it by full path.
    public const string PictureFile = "snapshot.png";
    public const string DialogATextKey = "snapshot_share_a";
    public const string DialogBTextKey = "snapshot_share_b";
    public const string SharedKey = "snapshot_shared";
    public const string ShareFailedKey = "snapshot_share_failed";
    public const string SavedKey = "snapshot_saved";
    public const string AppQuestionKey = "snapshot_app_share";
    const int DialogAKind = 4;
    const int DialogBKind = 3;

    public GameObject panelA;
    public GameObject panelB;
    public GameObject panelC;
    public AudioClip shutterSound;
    public GameObject shareDialogPrefab;
    public string messageKey = "";
    public bool backToSharing;

    public static string PicturePath
    {
        get { return Application.persistentDataPath + "/" + PictureFile; }
    }

    public static bool AppInstalled()
    {
        return SysDevice.CanOpenURL(ExternalApp.ImageSchemePrefix);
    }

    void Start()
    {
        backToSharing = false;
        ShowPanelA();
    }

    void Only(GameObject shown)
    {
        foreach (GameObject panel in new[] { panelA, panelB, panelC })
            if (panel != null)
                panel.SetActive(panel == shown);
    }

    static T PanelOf<T>(GameObject panel) where T : Component
    {
        return panel != null ? panel.GetComponent<T>() : null;
    }

    public void ShowPanelA()
    {
        Only(panelA);
        ShareOptionA a = PanelOf<ShareOptionA>(panelA);
        if (a != null)
            a.Setup(this);
    }

    public void ShowPanelB()
    {
        Only(panelB);
        ShareOptionB b = PanelOf<ShareOptionB>(panelB);
        if (b != null)
            b.Setup(this);
    }

    public void ShowPanelC()
    {
        Only(panelC);
        ShareOptionC c = PanelOf<ShareOptionC>(panelC);
        if (c != null)
            c.Setup(this, TextFormat.Text(messageKey), backToSharing);
    }

    public void TakeSnapshot()
    {
        if (panelA != null)
            panelA.SetActive(false);
        StartCoroutine(SnapshotRoutine());
    }

    IEnumerator SnapshotRoutine()
    {
        yield return new WaitForSeconds(0.01f);
        Application.CaptureScreenshot(PictureFile, 0);
        yield return new WaitForSeconds(0.01f);
        ScreenFader fader = ScreenFader.Instance;
        fader.SetColor(Color.white);
        bool done = false;
        fader.FadeOut(0f, () => done = true);
        while (!done)
            yield return null;
        if (shutterSound != null)
            UISound.Play(shutterSound, 1f, 1f);
        done = false;
        fader.FadeIn(1f, () => done = true);
        while (!done)
            yield return null;
        PhotoAlbumPlugin.SaveFromPath(PicturePath);
        fader.SetColor(Color.black);
        ShowPanelB();
    }

    public void ShareWithDialogA() { ShareWithDialog(DialogAKind, DialogATextKey); }
    public void ShareWithDialogB() { ShareWithDialog(DialogBKind, DialogBTextKey); }

    void ShareWithDialog(int kind, string textKey)
    {
        if (shareDialogPrefab == null)
            return;
        GameObject copy = (GameObject)Instantiate(shareDialogPrefab);
        ShareDialog dialog = copy.GetComponent<ShareDialog>();
        if (dialog == null)
            return;
        uint player = UserData.Code1Data != null ? UserData.Code1Data.status_value_1 : 0;
        dialog.Setup(kind, OnShareResult, () =>
        {
            UICamera.inputEnabled = true;
            ShowSavedMessage();
        }, TextFormat.Of(textKey, player), PicturePath);
    }

    void OnShareResult(bool failed)
    {
        if (this == null)
            return;
        if (!failed)
        {
            SaveDataStore.Data.IntA++;
            messageKey = SharedKey;
            backToSharing = false;
        }
        else
        {
            messageKey = ShareFailedKey;
            backToSharing = true;
        }
        ShowPanelC();
    }

    public void ShareWithApp()
    {
        if (!AppInstalled())
            return;
        ResourceDialogs.ShowMessageByKey(AppQuestionKey, () =>
        {
            SaveDataStore.Data.IntA++;
            ExternalApp.OpenWithTextIfInstalled(PicturePath);
            UICamera.inputEnabled = true;
            Close();
        }, false);
    }

    public void ShowSavedMessage()
    {
        messageKey = SavedKey;
        ShowPanelC();
    }

    public void Close()
    {
        MenuManager.UpdateMenuStateIfPresent();
        if (this != null)
            Destroy(gameObject);
    }
}
