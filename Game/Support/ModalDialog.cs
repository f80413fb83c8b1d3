using System;
using RivizAdudiv;

// What the three dialog behaviours share: their buttons send the handler's message to the
// dialog, the UI input switch is on while it is up, and the first press closes it.
public abstract class ModalDialog : MonoBehaviour
{
    public SysFontLabel Label;
    public bool PlainFont;
    public bool SavedInput;
    bool started;
    bool answered;

    // Each button with the name of the handler it calls.
    protected abstract UIMessageOnNotify[] Buttons();
    protected abstract string[] HandlerNames();

    protected virtual void Awake()
    {
        UIMessageOnNotify[] buttons = Buttons();
        string[] handlers = HandlerNames();
        for (int i = 0; i < buttons.Length; i++)
        {
            if (buttons[i] == null)
                continue;
            buttons[i].receiver = gameObject;
            buttons[i].messageName = handlers[i];
        }
    }

    protected virtual void Start()
    {
        if (answered)
            return;
        started = true;
        SavedInput = UICamera.inputEnabled;
        UICamera.inputEnabled = true;
        if (PlainFont && Label != null)
            Label.SetFontNameAlt("");
    }

    protected virtual void OnDestroy()
    {
        ResourceDialogs.Forget(this);
    }

    // Pressed before its first frame, the dialog never changed the switch, so it leaves it.
    protected void Press(Action callback)
    {
        if (answered)
            return;
        answered = true;
        foreach (UIMessageOnNotify button in Buttons())
        {
            if (button != null)
                button.messageName = "";
        }
        if (started)
            UICamera.inputEnabled = SavedInput;
        ResourceDialogs.Forget(this);
        if (callback != null)
            callback();
        Destroy(gameObject);
    }
}
