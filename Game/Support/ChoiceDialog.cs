using System;
using RivizAdudiv;

// A question with two labelled choices.
public class ChoiceDialog : ModalDialog
{
    public const string FirstHandler = "OnFirstPressed";
    public const string SecondHandler = "OnSecondPressed";

    public UIMessageOnNotify FirstButton;
    public UIMessageOnNotify SecondButton;
    public SysFontLabel FirstLabel;
    public SysFontLabel SecondLabel;
    [NonSerialized]
    public Action OnFirst;
    [NonSerialized]
    public Action OnSecond;

    protected override UIMessageOnNotify[] Buttons() { return new[] { FirstButton, SecondButton }; }
    protected override string[] HandlerNames() { return new[] { FirstHandler, SecondHandler }; }

    void OnFirstPressed()
    {
        Press(OnFirst);
    }

    void OnSecondPressed()
    {
        Press(OnSecond);
    }
}
