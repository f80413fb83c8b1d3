using RivizAdudiv;

// The base of components that move in unscaled real time: each frame's step is whole
// milliseconds of the real clock, at most one second, the rest carried to later frames, so
// motion is the same at any frame rate and goes on while the time scale is 0.
public class UIRealTimeBehaviour : MonoBehaviour
{
    const float MaxStep = 1f;

    protected float lastRealTime;
    protected float realTimeStep;
    protected float pendingRealTime;
    protected bool clockStarted;

    public float RealTimeStep
    {
        get { return realTimeStep; }
    }

    // Time spent disabled never becomes a step.
    void OnEnable()
    {
        ResetRealTime();
    }

    // Overrides restart their own timing and call this first.
    public virtual void ResetRealTime()
    {
        clockStarted = true;
        realTimeStep = 0f;
        lastRealTime = Time.realtimeSinceStartup;
    }

    // This frame's step; called once per frame.
    public float AdvanceRealTime()
    {
        float now = Time.realtimeSinceStartup;
        if (!clockStarted)
        {
            clockStarted = true;
            lastRealTime = now;
            realTimeStep = 0f;
            return 0f;
        }
        // A clock that went backwards adds nothing.
        float elapsed = now - lastRealTime;
        if (elapsed > 0f)
            pendingRealTime += elapsed;
        realTimeStep = 0.001f * Mathf.Round(pendingRealTime * 1000f);
        if (realTimeStep > MaxStep)
            realTimeStep = MaxStep;
        pendingRealTime -= realTimeStep;
        lastRealTime = now;
        return realTimeStep;
    }
}
