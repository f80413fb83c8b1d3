using System;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The open dialogs as a player meets them: the newest one's kind and text, and its buttons
    // pressed the way a tap presses them (the button sends its message to the dialog).
    public static class DialogProbe
    {
        static string F(float value)
        {
            return value.ToString("0.####", CultureInfo.InvariantCulture);
        }

        static readonly List<string> s_Heard = new List<string>();

        static Action Hear(string what)
        {
            return () => s_Heard.Add(what);
        }

        // The callbacks that ran, in order.
        public static string Heard()
        {
            return string.Join(",", s_Heard.ToArray());
        }

        // Every open dialog destroyed and the count cleared, for a case that starts afresh.
        public static void Reset()
        {
            s_Heard.Clear();
            ModalDialog open;
            while ((open = ResourceDialogs.LatestOpen()) != null)
                Object.DestroyImmediate(open.gameObject);
            ResourceDialogs.OpenCount = 0;
            ResourceDialogs.MessagePrefab = null;
            ResourceDialogs.ConfirmPrefab = null;
            ResourceDialogs.ChoicePrefab = null;
        }

        // "Kind:text" of the newest open dialog, "<none>" when none is open.
        public static string Latest()
        {
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (dialog == null)
                return "<none>";
            string kind = dialog.GetType().Name;
            return kind.Substring(0, kind.Length - "Dialog".Length) + ":" + (dialog.Label != null ? dialog.Label.GetText() : "");
        }

        // The message's button, or the confirm's yes or no.
        public static void Close()
        {
            Tap(((MessageDialog)ResourceDialogs.LatestOpen()).Button);
        }

        public static void Answer(bool yes)
        {
            ConfirmDialog dialog = (ConfirmDialog)ResourceDialogs.LatestOpen();
            Tap(yes ? dialog.YesButton : dialog.NoButton);
        }

        public static void Choose(bool first)
        {
            ChoiceDialog dialog = (ChoiceDialog)ResourceDialogs.LatestOpen();
            Tap(first ? dialog.FirstButton : dialog.SecondButton);
        }

        public static void Tap(UIMessageOnNotify button)
        {
            button.Emit();
        }

        // One Show by its name; the callbacks record their names ("close", "yes", ...), but a
        // kind ending in "-noyes" passes no yes callback. The copy's name, its place and text.
        public static string Show(string kind, string text, bool plainFont)
        {
            ModalDialog dialog = null;
            switch (kind)
            {
                case "message": dialog = ResourceDialogs.ShowMessage(text, Hear("close"), plainFont); break;
                case "message-key": dialog = ResourceDialogs.ShowMessageByKey(text, Hear("close"), plainFont); break;
                case "fixed-a": dialog = ResourceDialogs.ShowFixedA(Hear("close"), plainFont); break;
                case "fixed-b": dialog = ResourceDialogs.ShowFixedB(Hear("close"), plainFont); break;
                case "fixed-a-arg": dialog = ResourceDialogs.ShowFixedAWithArg(text, Hear("close"), plainFont); break;
                case "fixed-b-arg": dialog = ResourceDialogs.ShowFixedBWithArg(text, Hear("close"), plainFont); break;
                case "confirm": dialog = ResourceDialogs.ShowConfirm(text, Hear("yes"), Hear("no"), plainFont); break;
                case "confirm-noyes": dialog = ResourceDialogs.ShowConfirm(text, null, Hear("no"), plainFont); break;
                case "confirm-key": dialog = ResourceDialogs.ShowConfirmByKey(text, Hear("yes"), Hear("no"), plainFont); break;
                case "picture": dialog = ResourceDialogs.ShowDialog3(text, Hear("yes"), Hear("no"), "wide", plainFont); break;
                case "choice": dialog = ResourceDialogs.ShowDialog4(text, "left", Hear("first"), "right", Hear("second"), plainFont); break;
                case "choice-key": dialog = ResourceDialogs.ShowDialog4ByKey(text, "first_key", "second_key", Hear("first"), Hear("second"), plainFont); break;
                default: throw new ArgumentException("no Show named " + kind);
            }
            return Describe(dialog);
        }

        public static string Describe(ModalDialog dialog)
        {
            if (dialog == null)
                return "<null>";
            Vector3 p = dialog.transform.localPosition;
            string text = dialog.gameObject.name + " at " + F(p.x) + "," + F(p.y) + "," + F(p.z) + " text '" + (dialog.Label != null ? dialog.Label.GetText() : "") + "'";
            ChoiceDialog choice = dialog as ChoiceDialog;
            if (choice != null)
                text += " choices '" + choice.FirstLabel.GetText() + "' '" + choice.SecondLabel.GetText() + "'";
            return text;
        }

        public static string DescribeLatest()
        {
            return Describe(ResourceDialogs.LatestOpen());
        }

        public static int OpenCount()
        {
            return ResourceDialogs.OpenCount;
        }

        public static int CountAlive()
        {
            return Object.FindObjectsOfType(typeof(ModalDialog)).Length;
        }

        public static void SetInput(bool on)
        {
            UICamera.inputEnabled = on;
        }

        public static bool Input()
        {
            return UICamera.inputEnabled;
        }

        public static string FontName()
        {
            return ResourceDialogs.LatestOpen().Label.GetFontName();
        }

        // Two taps in one frame: "same" taps the first button twice, "other" the first then the
        // second (the message's one button stands for both).
        public static void TapTwice(string which)
        {
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            UIMessageOnNotify first, second;
            if (dialog is MessageDialog)
                first = second = ((MessageDialog)dialog).Button;
            else if (dialog is ConfirmDialog)
            {
                first = ((ConfirmDialog)dialog).YesButton;
                second = ((ConfirmDialog)dialog).NoButton;
            }
            else
            {
                first = ((ChoiceDialog)dialog).FirstButton;
                second = ((ChoiceDialog)dialog).SecondButton;
            }
            Tap(first);
            Tap(which == "same" ? first : second);
        }

        // Bare message and confirm templates under a parent of the case, used for the families.
        public static void UseTemplates(GameObject parent)
        {
            GameObject message = ProbeSupport.Child("message", parent);
            MessageDialog m = message.AddComponent<MessageDialog>();
            m.Button = ProbeSupport.Child("ok", message).AddComponent<UIMessageOnNotify>();
            m.Label = ProbeSupport.Child("label", message).AddComponent<SysFontLabel>();
            GameObject confirm = ProbeSupport.Child("confirm", parent);
            ConfirmDialog c = confirm.AddComponent<ConfirmDialog>();
            c.YesButton = ProbeSupport.Child("yes", confirm).AddComponent<UIMessageOnNotify>();
            c.NoButton = ProbeSupport.Child("no", confirm).AddComponent<UIMessageOnNotify>();
            c.Label = ProbeSupport.Child("label", confirm).AddComponent<SysFontLabel>();
            ResourceDialogs.MessagePrefab = message;
            ResourceDialogs.ConfirmPrefab = confirm;
        }

        // The family's prefab assigned from another kind's resource, or cleared.
        public static void AssignPrefab(string family, string path)
        {
            GameObject prefab = path.Length > 0 ? Resources.Load(path) as GameObject : null;
            switch (family)
            {
                case "message": ResourceDialogs.MessagePrefab = prefab; break;
                case "confirm": ResourceDialogs.ConfirmPrefab = prefab; break;
                case "choice": ResourceDialogs.ChoicePrefab = prefab; break;
            }
        }

        // A message whose animation object plays a clip of the given length once.
        public static string ShowAnimated(float seconds)
        {
            GameObject holder = new GameObject("DialogAnimation");
            Animation animation = holder.AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            clip.wrapMode = WrapMode.Once;
            clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", AnimationCurve.Linear(0f, 0f, seconds, 1f));
            animation.AddClip(clip, "show");
            animation.Play("show");
            MessageDialog dialog = ResourceDialogs.ShowMessage("animated", Hear("close"), false);
            dialog.AnimationObject = holder;
            return Describe(dialog);
        }

        // The clip's end, as the animation system reaches it.
        public static void StopAnimation()
        {
            GameObject holder = GameObject.Find("DialogAnimation");
            holder.GetComponent<Animation>().Stop();
        }

        public static void SetLanguage(string name)
        {
            TextTable.Instance.SetLanguage(name);
        }

        // The picture's sprite, atlas and scale.
        public static string Picture()
        {
            UIAtlasWidget picture = ((ConfirmDialog)ResourceDialogs.LatestOpen()).Picture;
            Vector3 s = picture.transform.localScale;
            return picture.GetSpriteName() + " of " + (picture.GetAtlas() != null ? picture.GetAtlas().gameObject.name : "none") + " scale " + F(s.x) + "," + F(s.y) + "," + F(s.z);
        }

        // The atlas the picture dialog looks for, as the scene carries it.
        public static void PlacePictureAtlas()
        {
            GameObject atlas = Object.Instantiate(Resources.Load(GameNames.Objects.DialogPictureAtlas)) as GameObject;
            atlas.name = GameNames.Objects.DialogPictureAtlas;
        }

        public static void DropPictureAtlas()
        {
            GameObject atlas = GameObject.Find(GameNames.Objects.DialogPictureAtlas);
            if (atlas != null)
                Object.DestroyImmediate(atlas);
        }

        static readonly List<GameObject> s_Cameras = new List<GameObject>();

        // A toolkit camera as a scene sets one up: depth, where it stands, the layers it draws.
        public static void Camera(float depth, float x, float y, float z, int mask)
        {
            GameObject holder = new GameObject("camera " + F(depth));
            holder.SetActive(false);
            Camera view = holder.AddComponent<Camera>();
            view.orthographic = true;
            view.orthographicSize = 320f;
            view.farClipPlane = 2000f;
            view.depth = depth;
            view.cullingMask = mask;
            holder.transform.position = new Vector3(x, y, z);
            holder.AddComponent<UICamera>();
            holder.SetActive(true);
            s_Cameras.Add(holder);
        }

        public static void DropCameras()
        {
            foreach (GameObject holder in s_Cameras)
                if (holder != null)
                    Object.DestroyImmediate(holder);
            s_Cameras.Clear();
        }

        // "x,y,z on L" of the newest dialog's world place, and "mixed" when a part of it lies on
        // another layer than its root.
        public static string PlaceOfLatest()
        {
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            Vector3 p = dialog.transform.position;
            int layer = dialog.gameObject.layer;
            foreach (Transform part in dialog.GetComponentsInChildren<Transform>(true))
                if (part.gameObject.layer != layer)
                    return "mixed";
            return F(p.x) + "," + F(p.y) + "," + F(p.z) + " on " + layer.ToString(CultureInfo.InvariantCulture);
        }

        public static void RunSample(string which)
        {
            GameObject holder = new GameObject("DialogSample");
            DialogSample sample = holder.AddComponent<DialogSample>();
            switch (which)
            {
                case "message": sample.OpenMessage(); break;
                case "confirm": sample.OpenConfirm(); break;
                case "choice": sample.OpenChoice(); break;
            }
            Object.DestroyImmediate(holder);
        }
    }
}
