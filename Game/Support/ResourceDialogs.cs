using System;
using System.Collections.Generic;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The game's modal dialogs, each a copy of its prefab kept across scene loads and stacked in
// front of those still open. The caller's callbacks run from the dialog's buttons.
public static class ResourceDialogs
{
    // Each further open dialog lies this far further along z than the one before.
    public const float StackStep = 3f;

    // Dialogs opened and not yet answered.
    public static int OpenCount;

    static GameObject s_MessagePrefab;
    static GameObject s_ConfirmPrefab;
    static GameObject s_ChoicePrefab;
    // Newest last; for whoever plays the player (a test) to find what is open.
    static readonly List<ModalDialog> s_Open = new List<ModalDialog>();

    // When set, the family's dialogs are made from it instead of their resource.
    public static GameObject MessagePrefab { get { return s_MessagePrefab; } set { s_MessagePrefab = value; } }
    public static GameObject ConfirmPrefab { get { return s_ConfirmPrefab; } set { s_ConfirmPrefab = value; } }
    public static GameObject ChoicePrefab { get { return s_ChoicePrefab; } set { s_ChoicePrefab = value; } }

    // The caller's callbacks of one dialog; each entry point also counts the dialog answered.
    sealed class Answers
    {
        public Action First;
        public Action Second;

        public void RunFirst() { Run(First); }
        public void RunSecond() { Run(Second); }

        static void Run(Action callback)
        {
            if (callback != null)
                callback();
            OpenCount--;
        }
    }

    public static MessageDialog ShowMessage(string text, Action onClose, bool plainFont)
    {
        return OpenMessage(GameNames.Resources.MessageDialog, text, onClose, plainFont);
    }

    public static MessageDialog ShowMessageByKey(string key, Action onClose, bool plainFont)
    {
        return ShowMessage(TextTable.Instance.Get(key), onClose, plainFont);
    }

    // The fixed dialogs carry their text in the prefab.
    public static MessageDialog ShowFixedA(Action onClose, bool plainFont)
    {
        return OpenMessage(GameNames.Resources.FixedDialogA, null, onClose, plainFont);
    }

    public static MessageDialog ShowFixedB(Action onClose, bool plainFont)
    {
        return OpenMessage(GameNames.Resources.FixedDialogB, null, onClose, plainFont);
    }

    public static MessageDialog ShowFixedAWithArg(object ignored, Action onClose, bool plainFont)
    {
        return ShowFixedA(onClose, plainFont);
    }

    public static MessageDialog ShowFixedBWithArg(object ignored, Action onClose, bool plainFont)
    {
        return ShowFixedB(onClose, plainFont);
    }

    public static ConfirmDialog ShowConfirm(string text, Action onYes, Action onNo, bool plainFont)
    {
        return OpenConfirm(GameNames.Resources.ConfirmDialog, text, onYes, onNo, plainFont);
    }

    public static ConfirmDialog ShowConfirmByKey(string key, Action onYes, Action onNo, bool plainFont)
    {
        return ShowConfirm(TextTable.Instance.Get(key), onYes, onNo, plainFont);
    }

    // A question with a picture: the named sprite of the atlas on the object of the fixed name,
    // at its pixel size, doubled, then fitted back so that its larger side is that size again.
    public static ConfirmDialog ShowDialog3(string text, Action onYes, Action onNo, string pictureName, bool plainFont)
    {
        ConfirmDialog dialog = OpenConfirm(GameNames.Resources.PictureConfirmDialog, text, onYes, onNo, plainFont);
        if (dialog == null || dialog.Picture == null)
            return dialog;
        UIAtlasWidget picture = dialog.Picture;
        picture.SetSpriteName(pictureName);
        GameObject holder = GameObject.Find(GameNames.Objects.DialogPictureAtlas);
        UISpriteAtlas atlas = holder != null ? holder.GetComponent<UISpriteAtlas>() : null;
        if (atlas == null)
            Debug.LogError("No picture atlas on an object named " + GameNames.Objects.DialogPictureAtlas);
        picture.SetAtlas(atlas);
        picture.SnapToPixels();
        Transform place = picture.transform;
        Vector3 noted = place.localScale;
        GameObjectUtil.DoubleScaleXY(place);
        GameObjectUtil.FitScale(noted.x, noted.y, place);
        return dialog;
    }

    public static ChoiceDialog ShowDialog4(string text, string firstLabel, Action onFirst, string secondLabel, Action onSecond, bool plainFont)
    {
        Answers answers = new Answers { First = onFirst, Second = onSecond };
        ChoiceDialog dialog = Open<ChoiceDialog>(s_ChoicePrefab, GameNames.Resources.ChoiceDialog, plainFont);
        if (dialog == null)
            return null;
        SetText(dialog.Label, text);
        SetText(dialog.FirstLabel, firstLabel);
        SetText(dialog.SecondLabel, secondLabel);
        dialog.OnFirst = answers.RunFirst;
        dialog.OnSecond = answers.RunSecond;
        return Opened(dialog);
    }

    public static ChoiceDialog ShowDialog4ByKey(string textKey, string firstKey, string secondKey, Action onFirst, Action onSecond, bool plainFont)
    {
        TextTable table = TextTable.Instance;
        return ShowDialog4(table.Get(textKey), table.Get(firstKey), onFirst, table.Get(secondKey), onSecond, plainFont);
    }

    // The newest dialog not yet answered; null when none is open.
    public static ModalDialog LatestOpen()
    {
        for (int i = s_Open.Count - 1; i >= 0; i--)
        {
            if (s_Open[i] != null)
                return s_Open[i];
        }
        return null;
    }

    internal static void Forget(ModalDialog dialog)
    {
        s_Open.Remove(dialog);
    }

    static MessageDialog OpenMessage(string path, string text, Action onClose, bool plainFont)
    {
        Answers answers = new Answers { First = onClose };
        MessageDialog dialog = Open<MessageDialog>(s_MessagePrefab, path, plainFont);
        if (dialog == null)
            return null;
        if (text != null)
            SetText(dialog.Label, text);
        dialog.OnClose = answers.RunFirst;
        return Opened(dialog);
    }

    static ConfirmDialog OpenConfirm(string path, string text, Action onYes, Action onNo, bool plainFont)
    {
        Answers answers = new Answers { First = onYes, Second = onNo };
        ConfirmDialog dialog = Open<ConfirmDialog>(s_ConfirmPrefab, path, plainFont);
        if (dialog == null)
            return null;
        SetText(dialog.Label, text);
        dialog.OnYes = answers.RunFirst;
        dialog.OnNo = answers.RunSecond;
        return Opened(dialog);
    }

    // A copy of the family's prefab (or the kind's resource), stacked in front and kept across
    // scene loads; null, with one error, when there is none or it lacks the dialog behaviour.
    static T Open<T>(GameObject assigned, string path, bool plainFont) where T : ModalDialog
    {
        GameObject made = assigned != null ? Object.Instantiate(assigned) as GameObject : GameObjectUtil.InstantiateResource(path);
        if (made == null)
            return null;
        T dialog = made.GetComponent<T>();
        if (dialog == null)
        {
            Debug.LogError("The dialog prefab " + (assigned != null ? assigned.name : path) + " has no " + typeof(T).Name);
            // At once: left to the frame's end, its behaviours would start first.
            Object.DestroyImmediate(made);
            return null;
        }
        Transform place = made.transform;
        Vector3 p = place.localPosition;
        place.localPosition = new Vector3(p.x, p.y, p.z + StackStep * OpenCount);
        PlaceInFront(place);
        Object.DontDestroyOnLoad(made);
        dialog.PlainFont = plainFont;
        return dialog;
    }

    // A prefab is laid out about the middle of the screen. It goes to the camera that takes the
    // screen's presses first and is drawn last: on a layer that camera draws, moved by where it
    // looks. Left where its prefab puts it, a dialog in the town would lie at the top left of
    // the interface's view, or on a layer the map's camera draws, behind the screens in front
    // (which then take its presses) and left behind whenever the map's camera moves.
    static void PlaceInFront(Transform place)
    {
        Camera front = UICamera.GetDispatcherView();
        if (front == null)
            return;
        int mask = front.cullingMask;
        if ((mask & (1 << place.gameObject.layer)) == 0)
        {
            for (int layer = 0; layer < 32; layer++)
            {
                if ((mask & (1 << layer)) != 0)
                {
                    GameObjectUtil.SetLayerRecursive(place, layer);
                    break;
                }
            }
        }
        Vector3 at = front.transform.position;
        Vector3 p = place.position;
        place.position = new Vector3(p.x + at.x, p.y + at.y, p.z);
    }

    static T Opened<T>(T dialog) where T : ModalDialog
    {
        OpenCount++;
        s_Open.Add(dialog);
        return dialog;
    }

    static void SetText(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }
}
