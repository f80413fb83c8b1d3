using System;
using RivizAdudiv;

// The popup that posts an editable text, with or without a picture, to Twitter (kinds 1 and 3)
// or Facebook (2 and 4), showing the post as it will read with the fixed hashtags. The opener's
// onResult gets true when the post failed.
public class ShareDialog : MonoBehaviour
{
    public const int TwitterText = 1, FacebookText = 2, TwitterPicture = 3, FacebookPicture = 4;
    public const string Separator = " ";
    public const string CommonTagsKey = "share_tags_common";
    public const string TwitterTagsKey = "share_tags_twitter";
    public const string PlaceholderKey = "share_placeholder";
    public const float PlaceholderAlpha = 0.78f;

    public SysFontLabel previewLabel;
    public UITextEntry textInput;
    public Action<bool> onResult;
    public Action onCancel;
    public string message = "";
    public string imagePath = "";
    public int kind;
    public bool sent;

    public void Setup(int shareKind, Action<bool> result, Action cancel, string text, string picture)
    {
        kind = shareKind;
        onResult = result;
        onCancel = cancel;
        message = text ?? "";
        imagePath = picture ?? "";
        sent = false;
    }

    void Start()
    {
        if (kind == FacebookPicture)
        {
            // The entry starts empty, and so does the message: an untouched dialog posts nothing.
            message = "";
            if (textInput != null)
                textInput.SetText("");
            ShowPlaceholder();
            return;
        }
        if (textInput != null)
            textInput.SetText(message);
        ShowPost();
    }

    public string ComposePost()
    {
        string text = message;
        if (kind == FacebookPicture)
            return text;
        text += Separator + TextFormat.Text(CommonTagsKey);
        if (kind == TwitterText || kind == TwitterPicture)
            text += Separator + TextFormat.Text(TwitterTagsKey);
        return text;
    }

    void Show(string text, float alpha)
    {
        if (previewLabel == null)
            return;
        previewLabel.SetText(text);
        Color c = previewLabel.GetColor();
        previewLabel.SetColor(new Color(c.r, c.g, c.b, alpha));
    }

    void ShowPlaceholder() { Show(TextFormat.Text(PlaceholderKey), PlaceholderAlpha); }
    void ShowPost() { Show(ComposePost(), 1f); }

    // The entry's edit message.
    void TextEdited(UITextEntry entry)
    {
        OnInputChanged();
    }

    public void OnInputChanged()
    {
        message = textInput != null ? textInput.GetText() : "";
        if (kind == FacebookPicture && message.Length == 0)
            ShowPlaceholder();
        else
            ShowPost();
    }

    public void OnPostButton()
    {
        UICamera.inputEnabled = false;
        if (kind < TwitterText || kind > FacebookPicture)
        {
            UICamera.inputEnabled = true;
            return;
        }
        if (message.Length == 0)
        {
            UICamera.inputEnabled = true;
            return;
        }
        if (sent)
            return;
        sent = true;
        if (textInput != null)
            textInput.enabled = false;
        bool picture = kind == TwitterPicture || kind == FacebookPicture;
        if (picture)
        {
            LoadingOverlay.Show();
            gameObject.SetActive(false);
        }
        string post = previewLabel != null ? previewLabel.GetText() : "";
        switch (kind)
        {
            case TwitterText: LUMTwitter.CreateForPost(LUMTwitter.Mode.Tweet, post, "", c => Completed(c.IsFailed)); break;
            case FacebookText: LUMFacebook.CreateForShare(LUMFacebook.Mode.PostFeed, post, "", c => Completed(c.IsFailed)); break;
            case TwitterPicture: LUMTwitter.CreateForPost(LUMTwitter.Mode.TweetImageFile, post, imagePath, c => Completed(c.IsFailed)); break;
            default: LUMFacebook.CreateForShare(LUMFacebook.Mode.PostPhoto, post, imagePath, c => Completed(c.IsFailed)); break;
        }
    }

    void Completed(bool failed)
    {
        UICamera.inputEnabled = false;
        if (kind == TwitterPicture || kind == FacebookPicture)
            LoadingOverlay.Hide();
        Finish(failed);
    }

    public void Finish(bool failed)
    {
        UICamera.inputEnabled = true;
        if (onResult != null)
            onResult(failed);
        if (this != null)
            Destroy(gameObject);
    }

    public void OnCancelButton()
    {
        if (sent)
            return;
        if (onCancel != null)
            onCancel();
        Destroy(gameObject);
    }
}
