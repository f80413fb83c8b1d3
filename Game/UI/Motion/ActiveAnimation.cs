using RivizAdudiv;

public enum AnimPlayDirection
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
}

public enum AnimEnableRule
{
    LeaveInactive = 0,
    ActivateAndPlay = 1,
}

public enum AnimDisableRule
{
    DeactivateAfterReverse = -1,
    KeepActive = 0,
    DeactivateAfterForward = 1,
}

public delegate void ActiveAnimationDoneCallback(ActiveAnimation animation);

// Plays a legacy animation forward or backward in unscaled real time: the animation component
// stays disabled and its states are moved and sampled by hand, so menus animate while the game
// is paused.
public class ActiveAnimation : UIRealTimeBehaviour
{
    public ActiveAnimationDoneCallback onDone;
    public GameObject doneReceiver;
    public string doneMessage;

    Animation anim;
    int playDirection;
    int deactivateDirection;
    bool pendingNotify;

    internal int PlayDirection
    {
        get { return playDirection; }
    }

    // Null, playing nothing, without an animation or when its object is inactive and may not be
    // activated.
    public static ActiveAnimation PlayOn(Animation animation, string clipName, AnimPlayDirection direction, AnimEnableRule enableRule, AnimDisableRule disableRule)
    {
        if (animation == null)
            return null;
        GameObject go = animation.gameObject;
        if (!go.activeSelf)
        {
            if (enableRule != AnimEnableRule.ActivateAndPlay)
                return null;
            UIUtil.SetTreeActive(go, true);
        }
        ActiveAnimation player = go.GetComponent<ActiveAnimation>();
        if (player != null)
            player.enabled = true;
        else
            player = go.AddComponent<ActiveAnimation>();
        player.anim = animation;
        player.deactivateDirection = (int)disableRule;
        player.onDone = null;
        player.doneReceiver = null;
        player.doneMessage = null;
        player.PlayClip(clipName, direction);
        return player;
    }

    public static ActiveAnimation Play(Animation animation, string clipName, AnimPlayDirection direction)
    {
        return PlayOn(animation, clipName, direction, AnimEnableRule.LeaveInactive, AnimDisableRule.KeepActive);
    }

    public static ActiveAnimation PlayDefault(Animation animation, AnimPlayDirection direction)
    {
        return PlayOn(animation, null, direction, AnimEnableRule.LeaveInactive, AnimDisableRule.KeepActive);
    }

    public void PlayClip(string clipName, AnimPlayDirection direction)
    {
        if (anim == null)
            return;
        anim.enabled = false;
        int dir = (int)direction;
        if (dir == 0)
            dir = playDirection == 1 ? -1 : 1;
        bool whole = string.IsNullOrEmpty(clipName);
        if (whole)
        {
            if (!anim.isPlaying)
                anim.Play();
        }
        else if (!anim.IsPlaying(clipName))
        {
            anim.Play(clipName);
        }
        foreach (AnimationState state in anim)
        {
            if (!whole && state.name != clipName)
                continue;
            state.speed = Mathf.Abs(state.speed) * dir;
            if (dir == -1 && state.time == 0f)
                state.time = state.length;
            else if (dir == 1 && state.time == state.length)
                state.time = 0f;
        }
        playDirection = dir;
        pendingNotify = true;
    }

    public void Reset()
    {
        if (anim == null)
            return;
        foreach (AnimationState state in anim)
        {
            if (playDirection == -1)
                state.time = state.length;
            else if (playDirection == 1)
                state.time = 0f;
        }
    }

    void Update()
    {
        float delta = AdvanceRealTime();
        if (delta == 0f)
            return;
        if (anim == null)
        {
            enabled = false;
            return;
        }

        bool playing = false;
        foreach (AnimationState state in anim)
        {
            float move = state.speed * delta;
            state.time += move;
            if (move < 0f)
            {
                if (state.time > 0f)
                    playing = true;
                else
                    state.time = 0f;
            }
            else if (state.time < state.length)
            {
                playing = true;
            }
            else
            {
                state.time = state.length;
            }
        }
        anim.enabled = true;
        anim.Sample();
        anim.enabled = false;
        if (playing)
            return;

        if (pendingNotify)
        {
            pendingNotify = false;
            if (onDone != null)
                onDone(this);
            if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
                doneReceiver.SendMessage(doneMessage, this, SendMessageOptions.DontRequireReceiver);
            if (deactivateDirection != 0 && playDirection == deactivateDirection)
                UIUtil.SetTreeActive(gameObject, false);
        }
        enabled = false;
    }
}
