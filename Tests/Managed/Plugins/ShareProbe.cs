using System.Globalization;
using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // The share dialog over objects the probe makes (preview label, text entry); the social
    // components it creates are read back and answered by the case, before their own steps run.
    public static class ShareProbe
    {
        static GameObject s_Root;
        static ShareDialog s_Dialog;
        static string s_Heard = "";

        static string N(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        public static void Reset()
        {
            Drop();
            UICamera.inputEnabled = true;
            s_Heard = "";
            TextTable.Instance.Set(ShareDialog.CommonTagsKey, "#town");
            TextTable.Instance.Set(ShareDialog.TwitterTagsKey, "#tw");
            TextTable.Instance.Set(ShareDialog.PlaceholderKey, "say something");
            s_Root = new GameObject("ShareProbe");
        }

        public static void Drop()
        {
            foreach (string name in new[] { LUMTwitter.ObjectName, LUMFacebook.ObjectName })
            {
                GameObject made;
                while ((made = GameObject.Find(name)) != null)
                    Object.DestroyImmediate(made);
            }
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            s_Dialog = null;
            LoadingOverlay.Hide();
        }

        // A dialog of the kind, set up as an opener does; its Start runs with the next frame.
        public static void Open(int kind, string message)
        {
            GameObject go = new GameObject("ShareDialog");
            go.transform.parent = s_Root.transform;
            go.SetActive(false);
            s_Dialog = go.AddComponent<ShareDialog>();
            s_Dialog.previewLabel = new GameObject("Preview").AddComponent<SysFontLabel>();
            s_Dialog.previewLabel.transform.parent = go.transform;
            s_Dialog.previewLabel.SetColor(new Color(0.2f, 0.4f, 0.6f, 1f));
            s_Dialog.textInput = go.AddComponent<UITextEntry>();
            GameObject entryLabel = new GameObject("EntryLabel");
            entryLabel.transform.parent = go.transform;
            s_Dialog.textInput.label = entryLabel.AddComponent<UITextControl>();
            s_Dialog.Setup(kind, failed => s_Heard += "result " + failed + ";", () => s_Heard += "cancel;", message, "/data/picture.png");
            go.SetActive(true);
        }

        public static void Type(string text)
        {
            s_Dialog.textInput.SetText(text);
            s_Dialog.OnInputChanged();
        }

        public static void Post() { s_Dialog.OnPostButton(); }
        public static void Cancel() { s_Dialog.OnCancelButton(); }

        // The preview's text and alpha (and that its colour stayed), the input, what the opener heard.
        public static string State()
        {
            string dialog = "gone";
            if (s_Dialog != null)
            {
                Color c = s_Dialog.previewLabel.GetColor();
                dialog = "'" + s_Dialog.previewLabel.GetText() + "' alpha " + N(c.a) + (N(c.r) == "0.2" && N(c.b) == "0.6" ? "" : " recoloured") +
                         " entry '" + s_Dialog.textInput.GetText() + "'" + (s_Dialog.gameObject.activeSelf ? "" : " hidden") +
                         (s_Dialog.textInput.enabled ? "" : " locked");
            }
            return dialog + " input " + UICamera.inputEnabled + " overlay " + LoadingOverlay.IsShown + " heard " + s_Heard;
        }

        // The posts asked of the social components: mode, text, picture.
        public static string Posts()
        {
            string posts = "";
            foreach (LUMTwitter t in Object.FindObjectsOfType(typeof(LUMTwitter)).Cast<LUMTwitter>())
                posts += "twitter " + (int)t.CurrentMode + " '" + t.TweetText + "' '" + t.TweetImagePath + "';";
            foreach (LUMFacebook f in Object.FindObjectsOfType(typeof(LUMFacebook)).Cast<LUMFacebook>())
                posts += "facebook " + (int)f.CurrentMode + " '" + f.ShareText + "' '" + f.ShareImagePath + "';";
            return posts;
        }

        // The component's end, as it reports it; the component goes before its own steps start.
        public static void Answer(bool failed)
        {
            LUMTwitter t = Object.FindObjectsOfType(typeof(LUMTwitter)).Cast<LUMTwitter>().FirstOrDefault();
            if (t != null)
            {
                t.HasFailed = failed;
                t.Callback(t);
                Object.DestroyImmediate(t.gameObject);
                return;
            }
            LUMFacebook f = Object.FindObjectsOfType(typeof(LUMFacebook)).Cast<LUMFacebook>().First();
            f.HasFailed = failed;
            f.Callback(f);
            Object.DestroyImmediate(f.gameObject);
        }
    }
}
