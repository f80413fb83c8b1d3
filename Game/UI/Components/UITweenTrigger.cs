using RivizAdudiv;

// Plays the tweens of one group on a target object when the chosen notification arrives:
// forward, backward or toggled; can activate the target first and deactivate it once every
// tween it found has stopped in a chosen direction.
public class UITweenTrigger : MonoBehaviour
{
    public GameObject targetObject;
    public GameObject finishReceiver;
    public string finishMessage;
    [System.NonSerialized]
    public UITweenDoneCallback onDone;
    [System.NonSerialized]
    public UITweener[] tweens;
    public int playGroup;
    public UIActionTrigger trigger = UIActionTrigger.Click;
    public AnimPlayDirection playDirection = AnimPlayDirection.Forward;
    public bool resetOnPlay;
    public AnimEnableRule enableRule = AnimEnableRule.LeaveInactive;
    public AnimDisableRule disableRule = AnimDisableRule.KeepActive;
    public bool includeChildren;
    bool started;
    bool hovered;

    void Start()
    {
        started = true;
        if (targetObject == null)
            targetObject = gameObject;
    }

    void OnEnable()
    {
        if (started && hovered)
            HoverChanged(UICamera.IsHoverClaimed(gameObject));
    }

    void HoverChanged(bool over)
    {
        if (!enabled)
            return;
        if (trigger == UIActionTrigger.Hover || (over && trigger == UIActionTrigger.HoverIn) || (!over && trigger == UIActionTrigger.HoverOut))
            Play(over);
        hovered = over;
    }

    void PressChanged(bool down)
    {
        if (enabled && (trigger == UIActionTrigger.Press || (down && trigger == UIActionTrigger.PressDown) || (!down && trigger == UIActionTrigger.PressUp)))
            Play(down);
    }

    void Tapped()
    {
        if (enabled && trigger == UIActionTrigger.Click)
            Play(true);
    }

    void DoubleTapped()
    {
        if (enabled && trigger == UIActionTrigger.DoubleClick)
            Play(true);
    }

    // Selection always plays forward.
    void SelectionChanged(bool selected)
    {
        if (enabled && (trigger == UIActionTrigger.Select || (selected && trigger == UIActionTrigger.SelectOn) || (!selected && trigger == UIActionTrigger.SelectOff)))
            Play(true);
    }

    void ToggleChanged(bool on)
    {
        if (enabled && (trigger == UIActionTrigger.Activate || (on && trigger == UIActionTrigger.ActivateOn) || (!on && trigger == UIActionTrigger.ActivateOff)))
            Play(on);
    }

    public void Play(bool forward)
    {
        GameObject go = targetObject != null ? targetObject : gameObject;
        if (!go.activeSelf)
        {
            if (enableRule != AnimEnableRule.ActivateAndPlay)
                return;
            UIUtil.SetTreeActive(go, true);
        }
        tweens = includeChildren ? go.GetComponentsInChildren<UITweener>() : go.GetComponents<UITweener>();
        if (tweens.Length == 0)
        {
            if (disableRule != AnimDisableRule.KeepActive && targetObject != null)
                UIUtil.SetTreeActive(targetObject, false);
            return;
        }
        bool activated = false;
        if (playDirection == AnimPlayDirection.Reverse)
            forward = !forward;
        for (int i = 0; i < tweens.Length; i++)
        {
            UITweener tween = tweens[i];
            if (tween.group != playGroup)
                continue;
            if (!activated && !go.activeSelf)
            {
                activated = true;
                UIUtil.SetTreeActive(go, true);
            }
            if (playDirection == AnimPlayDirection.Toggle)
                tween.Toggle();
            else
                tween.Play(forward);
            if (resetOnPlay)
                tween.ResetToStart();
            tween.onDone = onDone;
            if (finishReceiver != null && !string.IsNullOrEmpty(finishMessage))
            {
                tween.doneReceiver = finishReceiver;
                tween.doneMessage = finishMessage;
            }
        }
    }

    // A tween destroyed since Play (a removed list item) counts as stopped, in no direction; a
    // destroyed target is left alone.
    void Update()
    {
        if (disableRule == AnimDisableRule.KeepActive || tweens == null)
            return;
        bool allInDirection = true;
        for (int i = 0; i < tweens.Length; i++)
        {
            UITweener tween = tweens[i];
            if (tween == null)
            {
                allInDirection = false;
                continue;
            }
            if (tween.enabled)
                return;
            if ((int)tween.GetDirection() != (int)disableRule)
                allInDirection = false;
        }
        if (allInDirection && targetObject != null)
            UIUtil.SetTreeActive(targetObject, false);
        tweens = null;
    }
}
