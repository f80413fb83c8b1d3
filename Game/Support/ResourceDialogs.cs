using System;
using System.Collections.Generic;

// The game's modal dialogs. Until the dialog prefabs exist a dialog is a record that waits for
// its answer: whoever plays the player (a test) closes or answers it, which runs the caller's
// handler once.
public static class ResourceDialogs
{
    public enum Kind { Message, Confirm }

    public sealed class Dialog
    {
        public Kind Kind;
        public string Text;
        public bool PlainFont;
        public Action OnClose;
        public Action OnYes;
        public Action OnNo;
        public bool IsOpen = true;

        // The message dialog's button.
        public void Close()
        {
            if (Finish())
                Run(OnClose);
        }

        // One of the confirm dialog's two buttons.
        public void Answer(bool yes)
        {
            if (Finish())
                Run(yes ? OnYes : OnNo);
        }

        bool Finish()
        {
            if (!IsOpen)
                return false;
            IsOpen = false;
            OpenCount--;
            return true;
        }

        static void Run(Action handler)
        {
            if (handler != null)
                handler();
        }
    }

    // Dialogs shown and not yet answered.
    public static int OpenCount;
    // Every dialog shown, oldest first.
    public static readonly List<Dialog> Shown = new List<Dialog>();

    public static Dialog ShowMessage(string text, Action onClose, bool plainFont)
    {
        return Open(new Dialog { Kind = Kind.Message, Text = text, OnClose = onClose, PlainFont = plainFont });
    }

    public static Dialog ShowMessageByKey(string key, Action onClose, bool plainFont)
    {
        return ShowMessage(TextTable.Instance.Get(key), onClose, plainFont);
    }

    public static Dialog ShowConfirm(string text, Action onYes, Action onNo, bool plainFont)
    {
        return Open(new Dialog { Kind = Kind.Confirm, Text = text, OnYes = onYes, OnNo = onNo, PlainFont = plainFont });
    }

    public static Dialog ShowConfirmByKey(string key, Action onYes, Action onNo, bool plainFont)
    {
        return ShowConfirm(TextTable.Instance.Get(key), onYes, onNo, plainFont);
    }

    // The newest dialog still waiting; null when none waits.
    public static Dialog LatestOpen()
    {
        for (int i = Shown.Count - 1; i >= 0; i--)
            if (Shown[i].IsOpen)
                return Shown[i];
        return null;
    }

    static Dialog Open(Dialog dialog)
    {
        OpenCount++;
        Shown.Add(dialog);
        return dialog;
    }
}
