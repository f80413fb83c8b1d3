using RivizAdudiv;

public enum UIClickSoundTrigger
{
    Click = 0,
    HoverIn = 1,
    HoverOut = 2,
    PressDown = 3,
    PressUp = 4,
}

// Plays a clip through the interface sound player when its chosen pointer notification arrives.
public class UIClickSound : MonoBehaviour
{
    public AudioClip clip;
    public UIClickSoundTrigger trigger = UIClickSoundTrigger.Click;
    public float volume = 1f;
    public float pitch = 1f;

    void HoverChanged(bool over)
    {
        if (enabled && ((over && trigger == UIClickSoundTrigger.HoverIn) || (!over && trigger == UIClickSoundTrigger.HoverOut)))
            UISound.Play(clip, volume, pitch);
    }

    void PressChanged(bool down)
    {
        if (enabled && ((down && trigger == UIClickSoundTrigger.PressDown) || (!down && trigger == UIClickSoundTrigger.PressUp)))
            UISound.Play(clip, volume, pitch);
    }

    void Tapped()
    {
        if (enabled && trigger == UIClickSoundTrigger.Click)
            UISound.Play(clip, volume, pitch);
    }
}

// Sends the notifications it receives on to another object, each kind switched on by itself.
// It relays whether it is enabled or not.
public class UIEventRelay : MonoBehaviour
{
    public GameObject target;
    public bool relayHover;
    public bool relayPress;
    public bool relayTap;
    public bool relayDoubleTap;
    public bool relaySelection;
    public bool relayDrag;
    public bool relayDrop;
    public bool relayText;
    public bool relaySubmit;

    void Relay(bool on, string message, object argument)
    {
        if (on && target != null)
            target.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    void HoverChanged(bool over) { Relay(relayHover, "HoverChanged", over); }
    void PressChanged(bool down) { Relay(relayPress, "PressChanged", down); }
    void Tapped() { Relay(relayTap, "Tapped", null); }
    void DoubleTapped() { Relay(relayDoubleTap, "DoubleTapped", null); }
    void SelectionChanged(bool selected) { Relay(relaySelection, "SelectionChanged", selected); }
    void Dragged(Vector2 delta) { Relay(relayDrag, "Dragged", delta); }
    void DropReceived(GameObject dropped) { Relay(relayDrop, "DropReceived", dropped); }
    void TextTyped(string text) { Relay(relayText, "TextTyped", text); }

    void Submitted()
    {
        if (relaySubmit && target != null)
            target.SendMessage("Submitted", SendMessageOptions.DontRequireReceiver);
    }
}

// Shows another sprite of a sprite widget while the pointer rests on the object and while it
// is pressed.
public class UISpriteSwapButton : MonoBehaviour
{
    public UIAtlasWidget widget;
    public string normalSprite;
    public string hoverSprite;
    public string pressedSprite;

    void OnEnable()
    {
        if (widget != null)
            widget.SetSpriteName(UICamera.IsHoverClaimed(gameObject) ? hoverSprite : normalSprite);
    }

    void Start()
    {
        if (widget == null)
            widget = GetComponent<UIAtlasWidget>();
    }

    void HoverChanged(bool over)
    {
        if (!enabled || widget == null)
            return;
        widget.SetSpriteName(over ? hoverSprite : normalSprite);
        widget.SnapToPixels();
    }

    // A release shows the normal sprite even while the pointer still rests on the object.
    void PressChanged(bool down)
    {
        if (!enabled || widget == null)
            return;
        widget.SetSpriteName(down ? pressedSprite : normalSprite);
        widget.SnapToPixels();
    }
}
