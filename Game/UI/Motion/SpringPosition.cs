using RivizAdudiv;

public delegate void SpringPositionDoneCallback(SpringPosition spring);

// Moves its object towards a target, a fraction of the remaining way per whole millisecond,
// and snaps onto it once within a thousandth of the distance it started from.
public class SpringPosition : UIRealTimeBehaviour
{
    const float SnapShare = 0.001f;

    public GameObject doneReceiver;
    public string doneMessage;
    public SpringPositionDoneCallback onDone;
    Transform cachedTransform;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public bool inWorldSpace;
    public bool useRealTime;
    public float threshold;

    // Callers set the receiver, message and spaces after this.
    public static SpringPosition Begin(GameObject go, Vector3 position, float strength)
    {
        SpringPosition spring = go.GetComponent<SpringPosition>();
        if (spring == null)
            spring = go.AddComponent<SpringPosition>();
        spring.target = position;
        spring.strength = strength;
        spring.onDone = null;
        if (!spring.enabled)
        {
            spring.threshold = 0f;
            spring.enabled = true;
        }
        return spring;
    }

    void Start()
    {
        cachedTransform = transform;
    }

    void Update()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        float step = useRealTime ? AdvanceRealTime() : Time.deltaTime;
        Vector3 from = inWorldSpace ? cachedTransform.position : cachedTransform.localPosition;
        if (threshold == 0f)
            threshold = SnapShare * (target - from).magnitude;
        Vector3 next = UIMath.SpringStep(from, target, strength, step);
        if (inWorldSpace)
            cachedTransform.position = next;
        else
            cachedTransform.localPosition = next;
        Vector3 now = inWorldSpace ? cachedTransform.position : cachedTransform.localPosition;
        if ((target - now).magnitude <= threshold)
        {
            if (inWorldSpace)
                cachedTransform.position = target;
            else
                cachedTransform.localPosition = target;
            if (onDone != null)
                onDone(this);
            if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
                doneReceiver.SendMessage(doneMessage, this, SendMessageOptions.DontRequireReceiver);
            enabled = false;
        }
    }
}
