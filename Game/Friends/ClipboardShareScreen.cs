using System;
using System.Collections;
using System.Text.RegularExpressions;
using RivizAdudiv;

// Passes one value (an invitation code) to others: by pasteboard, Twitter, Facebook, Game
// Center or a mail with a fixed picture. Each text has two variants; the flag picks one.
public class ClipboardShareScreen : MonoBehaviour
{
    public const string CopyKey = "invite_copy_text";
    public const string CopiedKey = "invite_copied";
    public const string TwitterQuestionKey = "invite_twitter_question";
    public const string FacebookQuestionKey = "invite_facebook_question";
    public const string PostedKey = "invite_posted";
    public const string TwitterKey = "invite_twitter_text";
    public const string FacebookKey = "invite_facebook_text";
    public const string GameCenterKey = "invite_gamecenter_text";
    public const string MailBodyKey = "invite_mail_body";
    public const string MailSubjectKey = "invite_mail_subject";
    public const string CaptionKey = "invite_facebook_caption";
    public const string NameKey = "invite_facebook_name";
    public const string DescriptionKey = "invite_facebook_description";
    public const string SecondVariantSuffix = "_b";
    public const string DefaultSubject = "";
    public const string LinkPath = "/invite";
    // The picture lies beside the data folder.
    public const string DataFolderPattern = "/Data$";
    public const string PathSeparator = "/";
    public const string AttachmentName = "invite_mail.png";
    public const string ExitScene = GameNames.Scenes.Town;
    const float FadeSeconds = 0.5f;

    public SysFontLabel valueLabel;
    public string shareText = "";
    public string attachmentPath = "";
    public string mailSubject = "";
    public string shareValue = "";
    public bool useSecondVariant;

    public void Setup(string value, bool secondVariant)
    {
        shareValue = value ?? "";
        useSecondVariant = secondVariant;
    }

    public static string AttachmentPath(string dataPath)
    {
        string folder = Regex.Replace(dataPath ?? "", DataFolderPattern, "");
        return folder + PathSeparator + AttachmentName;
    }

    string Variant(string key) { return useSecondVariant ? key + SecondVariantSuffix : key; }

    // The key's text of the chosen variant with the value in it.
    string VariantText(string key) { return TextFormat.Of(Variant(key), shareValue); }

    void Start()
    {
        LogUtil.Log("ClipboardShareScreen: data path " + Application.dataPath);
        attachmentPath = AttachmentPath(Application.dataPath);
        LogUtil.Log("ClipboardShareScreen: attachment " + attachmentPath);
        mailSubject = DefaultSubject;
        if (valueLabel != null)
            valueLabel.SetText(shareValue);
        ScreenFader.Instance.FadeIn(FadeSeconds, () => UICamera.inputEnabled = true);
    }

    public void OnCloseButton()
    {
        LogUtil.Log("ClipboardShareScreen: closed");
        ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(ExitScene, null));
    }

    public void OnCopyButton()
    {
        PasteBoardPlugin.SetText(TextFormat.Text(Variant(CopyKey)) + shareValue);
        ResourceDialogs.ShowMessageByKey(CopiedKey, null, false);
    }

    public void OnTwitterButton()
    {
        ResourceDialogs.ShowConfirmByKey(TwitterQuestionKey, () =>
        {
            LoadingOverlay.Show();
            StartCoroutine(ShareToTwitter());
        }, null, false);
    }

    public void OnFacebookButton()
    {
        ResourceDialogs.ShowConfirmByKey(FacebookQuestionKey, () =>
        {
            LoadingOverlay.Show();
            StartCoroutine(ShareToFacebook());
        }, null, false);
    }

    public void OnGameCenterButton()
    {
        shareText = VariantText(GameCenterKey);
        LUMGameCenter.CreateWithCallback(LUMGameCenter.Mode.RequestFriend, shareText, null);
    }

    public void OnMailButton()
    {
        LoadingOverlay.Show();
        StartCoroutine(ShareByMail());
    }

    static IEnumerator Settle()
    {
        yield return null;
        GC.Collect();
    }

    // A failed post is only logged; input returns here, as nothing else would give it back.
    void Posted(bool failed, string service)
    {
        LoadingOverlay.Hide();
        if (failed)
        {
            LogUtil.Log("ClipboardShareScreen: the " + service + " post failed");
            UICamera.inputEnabled = true;
            return;
        }
        ResourceDialogs.ShowMessageByKey(PostedKey, () => UICamera.inputEnabled = true, false);
    }

    public IEnumerator ShareToTwitter()
    {
        yield return StartCoroutine(Settle());
        LUMTwitter.CreateForPost(LUMTwitter.Mode.Tweet, VariantText(TwitterKey), "", c => Posted(c.IsFailed, "Twitter"));
    }

    public IEnumerator ShareToFacebook()
    {
        string server = AppRoot.Instance.Settings.GetServerUrl();
        if (string.IsNullOrEmpty(server))
        {
            LoadingOverlay.Hide();
            yield break;
        }
        yield return StartCoroutine(Settle());
        LUMFacebook.CreateForPost(LUMFacebook.Mode.PostLink, VariantText(FacebookKey), server + LinkPath, TextFormat.Of(NameKey),
            TextFormat.Text(CaptionKey), TextFormat.Of(DescriptionKey), c => Posted(c.IsFailed, "Facebook"));
    }

    public IEnumerator ShareByMail()
    {
        yield return StartCoroutine(Settle());
        LoadingOverlay.Hide();
        shareText = VariantText(MailBodyKey);
        mailSubject = TextFormat.Of(MailSubjectKey);
        LUMMailClient.Create(LUMMailClient.MailMode.Compose, shareText, mailSubject, attachmentPath, null);
    }
}
