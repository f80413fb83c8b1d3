using System;
using RivizAdudiv;

// A message with one button; with an animation object it also goes by itself once that
// animation stops, without its callback.
public class MessageDialog : ModalDialog
{
    public const string ButtonHandler = "OnButtonPressed";

    public UIMessageOnNotify Button;
    public GameObject AnimationObject;
    [NonSerialized]
    public Action OnClose;

    protected override UIMessageOnNotify[] Buttons() { return new[] { Button }; }
    protected override string[] HandlerNames() { return new[] { ButtonHandler }; }

    void OnButtonPressed()
    {
        Press(OnClose);
    }

    void Update()
    {
        if (AnimationObject == null)
            return;
        Animation animation = AnimationObject.GetComponent<Animation>();
        if (animation == null || !animation.isPlaying)
            Destroy(gameObject);
    }
}
