using RivizAdudiv;

public delegate void UITweenDoneCallback(UITweener tween);

public enum UITweenCurve
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
    BounceEnd = 4,
    BounceStart = 5,
}

public enum UITweenStyle
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
}

// Moves one property from a start value to an end value over a time along an easing curve,
// once, looped or back and forth; a single run switches the component off at its end.
public abstract class UITweener : UIRealTimeBehaviour
{
    // Single precision, as the curves are computed.
    const float HalfPi = 1.5707964f;
    const float TwoPi = 6.2831855f;
    // Progress per second of a tween without duration: done in one frame.
    const float InstantRate = 1000f;

    public UITweenDoneCallback onDone;
    public GameObject doneReceiver;
    public string doneMessage;
    public UITweenCurve curve = UITweenCurve.Linear;
    public UITweenStyle loopStyle = UITweenStyle.Once;
    public bool useRealTime = true;
    public float startDelay;
    public float duration = 1f;
    public bool steeperCurve;
    public int group;

    float startTime;
    float cachedDuration;
    // A duration of 0 equals the cached one before any rate was computed for it.
    bool rateComputed;
    float rate = 1f;
    float progress;

    // An object's own transform goes only with the tween, so a plain reference test serves.
    Transform ownTransform;

    public Transform cachedTarget
    {
        get
        {
            if (ReferenceEquals(ownTransform, null))
                ownTransform = transform;
            return ownTransform;
        }
    }

    // The tests place a tween anywhere in its run.
    internal float Progress
    {
        get { return progress; }
        set { progress = value; }
    }

    // A duration that is no number, infinite or negative counts as none: the run jumps to its
    // end in the direction it plays.
    static float UsableDuration(float value)
    {
        return value > 0f && value < float.PositiveInfinity ? value : 0f;
    }

    // A NaN duration equals a cached NaN, so its rate (and direction) is not recomputed at every
    // step.
    public float GetRate()
    {
        if (!rateComputed || (cachedDuration != duration && !(float.IsNaN(duration) && float.IsNaN(cachedDuration))))
        {
            rateComputed = true;
            cachedDuration = duration;
            float usable = UsableDuration(duration);
            rate = usable > 0f ? 1f / usable : InstantRate;
        }
        return rate;
    }

    public float GetProgress()
    {
        return progress;
    }

    public AnimPlayDirection GetDirection()
    {
        return rate < 0f ? AnimPlayDirection.Reverse : AnimPlayDirection.Forward;
    }

    public override void ResetRealTime()
    {
        base.ResetRealTime();
        startTime = Time.realtimeSinceStartup + startDelay;
    }

    void Start()
    {
        startTime = Time.realtimeSinceStartup + startDelay;
        Update();
    }

    void Update()
    {
        float delta;
        float now;
        if (useRealTime)
        {
            // The measure leaves the clock's reading in lastRealTime.
            delta = AdvanceRealTime();
            now = lastRealTime;
        }
        else
        {
            delta = Time.deltaTime;
            now = Time.realtimeSinceStartup;
        }
        // The delay always counts in real time.
        if (now < startTime)
            return;

        progress += GetRate() * delta;
        if (loopStyle == UITweenStyle.Loop)
        {
            // A loop running backward is not wrapped below 0.
            if (progress > 1f)
                progress -= Mathf.Floor(progress);
        }
        else if (loopStyle == UITweenStyle.PingPong)
        {
            if (progress > 1f)
            {
                progress = 1f - (progress - Mathf.Floor(progress));
                rate = -rate;
            }
            else if (progress < 0f)
            {
                progress = -progress;
                progress -= Mathf.Floor(progress);
                rate = -rate;
            }
        }

        if (loopStyle == UITweenStyle.Once && (progress > 1f || progress < 0f))
        {
            progress = Mathf.Clamp01(progress);
            Sample(progress, true);
            if (onDone != null)
                onDone(this);
            if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
                doneReceiver.SendMessage(doneMessage, this, SendMessageOptions.DontRequireReceiver);
            // Judged after the reports: one that played the tween the other way keeps it running.
            if ((progress == 1f && rate > 0f) || (progress == 0f && rate < 0f))
                enabled = false;
        }
        else
        {
            Sample(progress, false);
        }
    }

    protected abstract void ApplyValue(float value, bool isFinished);

    public void Sample(float at, bool isFinished)
    {
        ApplyValue(Ease(curve, steeperCurve, at), isFinished);
    }

    // The eased value of a run at a progress; unknown curves are linear.
    public static float Ease(UITweenCurve curve, bool steeper, float at)
    {
        // Clamped in place: it runs for every tween at every step.
        float v = at < 0f ? 0f : (at > 1f ? 1f : at);
        switch (curve)
        {
            case UITweenCurve.EaseIn:
                v = 1f - Mathf.Sin(HalfPi * (1f - v));
                if (steeper)
                    v = v * v;
                break;
            case UITweenCurve.EaseOut:
                v = Mathf.Sin(HalfPi * v);
                if (steeper)
                {
                    float u = 1f - v;
                    v = 1f - u * u;
                }
                break;
            case UITweenCurve.EaseInOut:
                v = v - Mathf.Sin(TwoPi * v) / TwoPi;
                if (steeper)
                {
                    float w = v * 2f - 1f;
                    float s = Mathf.Sign(w);
                    float a = 1f - Mathf.Abs(w);
                    a = 1f - a * a;
                    v = s * a * 0.5f + 0.5f;
                }
                break;
            case UITweenCurve.BounceEnd:
                v = Bounce(v);
                break;
            case UITweenCurve.BounceStart:
                v = 1f - Bounce(1f - v);
                break;
        }
        return v;
    }

    // Four parabolic segments meeting at 0.363636, 0.727272 and 0.90909.
    public static float Bounce(float x)
    {
        if (x < 0.363636f)
            return 7.5625f * x * x;
        if (x < 0.727272f)
        {
            x -= 0.545454f;
            return 7.5625f * x * x + 0.75f;
        }
        if (x < 0.90909f)
        {
            x -= 0.818181f;
            return 7.5625f * x * x + 0.9375f;
        }
        x -= 0.9545454f;
        return 7.5625f * x * x + 0.984375f;
    }

    public void Play(bool forward)
    {
        rate = Mathf.Abs(GetRate());
        if (!forward)
            rate = -rate;
        enabled = true;
    }

    public void Toggle()
    {
        if (progress > 0f)
            rate = -GetRate();
        else
            rate = Mathf.Abs(GetRate());
        enabled = true;
    }

    // Nothing is written to the target until the next step.
    public void ResetToStart()
    {
        progress = rate < 0f ? 1f : 0f;
    }

    // The object's T, added when it has none, set up for one forward run; each tween's own Begin
    // sets its values and then calls EndIfInstant.
    public static T Begin<T>(GameObject go, float duration) where T : UITweener
    {
        T tween = go.GetComponent<T>();
        if (tween == null)
            tween = go.AddComponent<T>();
        tween.duration = duration;
        tween.progress = 0f;
        tween.rate = Mathf.Abs(tween.rate);
        tween.loopStyle = UITweenStyle.Once;
        tween.doneReceiver = null;
        tween.doneMessage = null;
        tween.onDone = null;
        // One that was disabled restarts its delay from now.
        tween.enabled = true;
        return tween;
    }

    // A run without duration ends at once, before a caller can set a callback.
    protected void EndIfInstant()
    {
        if (UsableDuration(duration) > 0f)
            return;
        Sample(1f, true);
        enabled = false;
    }
}
