using RivizAdudiv;

public enum UIMessageTrigger
{
    Click = 0,
    HoverIn = 1,
    HoverOut = 2,
    PressDown = 3,
    PressUp = 4,
    DoubleClick = 5,
}

// The notification that starts an action (an animation or a group of tweens).
public enum UIActionTrigger
{
    Click = 0,
    Hover = 1,
    Press = 2,
    HoverIn = 3,
    HoverOut = 4,
    PressDown = 5,
    PressUp = 6,
    Activate = 7,
    ActivateOn = 8,
    ActivateOff = 9,
    DoubleClick = 10,
    Select = 11,
    SelectOn = 12,
    SelectOff = 13,
}

// Sends a named message, with this object as its argument, to a receiver (or its whole tree)
// when the chosen notification arrives.
public class UIMessageOnNotify : MonoBehaviour
{
    public GameObject receiver;
    public string messageName;
    public UIMessageTrigger when = UIMessageTrigger.Click;
    public bool toWholeTree;
    bool afterStart;
    bool wasOver;

    void Start()
    {
        afterStart = true;
    }

    void OnEnable()
    {
        if (afterStart && wasOver)
            HoverChanged(UICamera.IsHoverClaimed(gameObject));
    }

    void HoverChanged(bool over)
    {
        if (!enabled)
            return;
        if ((over && when == UIMessageTrigger.HoverIn) || (!over && when == UIMessageTrigger.HoverOut))
            Emit();
        wasOver = over;
    }

    void PressChanged(bool pressed)
    {
        if (enabled && ((pressed && when == UIMessageTrigger.PressDown) || (!pressed && when == UIMessageTrigger.PressUp)))
            Emit();
    }

    void Tapped()
    {
        if (enabled && when == UIMessageTrigger.Click)
            Emit();
    }

    void DoubleTapped()
    {
        if (enabled && when == UIMessageTrigger.DoubleClick)
            Emit();
    }

    public void Emit()
    {
        if (string.IsNullOrEmpty(messageName))
            return;
        if (receiver == null)
            receiver = gameObject;
        if (!toWholeTree)
        {
            receiver.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
            return;
        }
        Transform[] tree = receiver.GetComponentsInChildren<Transform>();
        for (int i = 0; i < tree.Length; i++)
            tree[i].gameObject.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
    }
}

// Plays a clip of an Animation through ActiveAnimation when the chosen notification arrives,
// forward or backward by the notification's state.
public class UIAnimationOnNotify : MonoBehaviour
{
    public Animation anim;
    public string clip;
    public GameObject doneReceiver;
    public string doneMessage;
    [System.NonSerialized]
    public ActiveAnimationDoneCallback doneCallback;
    public UIActionTrigger when = UIActionTrigger.Click;
    public AnimPlayDirection direction = AnimPlayDirection.Forward;
    public bool rewindFirst;
    public bool dropSelection;
    public AnimEnableRule whenInactive = AnimEnableRule.LeaveInactive;
    public AnimDisableRule afterDone = AnimDisableRule.KeepActive;
    bool afterStart;
    bool wasOver;

    void Start()
    {
        afterStart = true;
    }

    void OnEnable()
    {
        if (afterStart && wasOver)
            HoverChanged(UICamera.IsHoverClaimed(gameObject));
    }

    void HoverChanged(bool over)
    {
        if (!enabled)
            return;
        if (when == UIActionTrigger.Hover || (over && when == UIActionTrigger.HoverIn) || (!over && when == UIActionTrigger.HoverOut))
            Run(over);
        wasOver = over;
    }

    void PressChanged(bool pressed)
    {
        if (enabled && (when == UIActionTrigger.Press || (pressed && when == UIActionTrigger.PressDown) || (!pressed && when == UIActionTrigger.PressUp)))
            Run(pressed);
    }

    void Tapped()
    {
        if (enabled && when == UIActionTrigger.Click)
            Run(true);
    }

    void DoubleTapped()
    {
        if (enabled && when == UIActionTrigger.DoubleClick)
            Run(true);
    }

    // Selection always plays forward.
    void SelectionChanged(bool selected)
    {
        if (enabled && (when == UIActionTrigger.Select || (selected && when == UIActionTrigger.SelectOn) || (!selected && when == UIActionTrigger.SelectOff)))
            Run(true);
    }

    void ToggleChanged(bool active)
    {
        if (enabled && (when == UIActionTrigger.Activate || (active && when == UIActionTrigger.ActivateOn) || (!active && when == UIActionTrigger.ActivateOff)))
            Run(active);
    }

    public void Run(bool forward)
    {
        if (anim == null)
            anim = GetComponent<Animation>();
        if (anim == null)
            return;
        if (dropSelection && UICamera.GetSelection() == gameObject)
            UICamera.SetSelection(null);
        AnimPlayDirection d = forward ? direction : (AnimPlayDirection)(-(int)direction);
        ActiveAnimation player = ActiveAnimation.PlayOn(anim, clip, d, whenInactive, afterDone);
        if (player == null)
            return;
        if (rewindFirst)
            player.Reset();
        player.onDone = doneCallback;
        if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
        {
            player.doneReceiver = doneReceiver;
            player.doneMessage = doneMessage;
        }
        else
        {
            player.doneReceiver = null;
        }
    }
}

// Walks the selection to linked objects by the arrow keys and Tab, and to a tap link on a tap.
public class UIKeySelectLinks : MonoBehaviour
{
    public Component tapLink;
    public Component upLink;
    public Component downLink;
    public Component leftLink;
    public Component rightLink;
    public bool focusOnEnable;

    void OnEnable()
    {
        if (!focusOnEnable)
            return;
        GameObject selected = UICamera.GetSelection();
        if (selected == null || !selected.activeInHierarchy)
            UICamera.SetSelection(gameObject);
    }

    static bool Select(Component link)
    {
        if (link == null)
            return false;
        UICamera.SetSelection(link.gameObject);
        return true;
    }

    void KeyNavigated(KeyCode key)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        switch (key)
        {
            case KeyCode.UpArrow:
                Select(upLink);
                break;
            case KeyCode.DownArrow:
                Select(downLink);
                break;
            case KeyCode.LeftArrow:
                Select(leftLink);
                break;
            case KeyCode.RightArrow:
                Select(rightLink);
                break;
            case KeyCode.Tab:
                if (Input.GetKey(KeyCode.LeftShift) || Input.GetKey(KeyCode.RightShift))
                {
                    if (!Select(leftLink) && !Select(upLink) && !Select(downLink))
                        Select(rightLink);
                }
                else if (!Select(rightLink) && !Select(downLink) && !Select(upLink))
                {
                    Select(leftLink);
                }
                break;
        }
    }

    void Tapped()
    {
        if (enabled)
            Select(tapLink);
    }
}

// Loads a level by name on a tap, enabled or not.
public class UILevelLoadOnTap : MonoBehaviour
{
    public string sceneName;

    void Tapped()
    {
        if (!string.IsNullOrEmpty(sceneName))
            Application.LoadLevel(sceneName);
    }
}
