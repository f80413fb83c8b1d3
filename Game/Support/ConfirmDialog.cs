using System;
using RivizAdudiv;

// A yes/no question, with a picture in its picture form.
public class ConfirmDialog : ModalDialog
{
    public const string YesHandler = "OnYesPressed";
    public const string NoHandler = "OnNoPressed";

    public UIMessageOnNotify YesButton;
    public UIMessageOnNotify NoButton;
    public UIAtlasWidget Picture;
    [NonSerialized]
    public Action OnYes;
    [NonSerialized]
    public Action OnNo;

    protected override UIMessageOnNotify[] Buttons() { return new[] { YesButton, NoButton }; }
    protected override string[] HandlerNames() { return new[] { YesHandler, NoHandler }; }

    void OnYesPressed()
    {
        Press(OnYes);
    }

    void OnNoPressed()
    {
        Press(OnNo);
    }
}
