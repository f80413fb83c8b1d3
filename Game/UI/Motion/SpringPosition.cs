using RivizAdudiv;

public delegate void SpringPositionDoneCallback(SpringPosition spring);

// Eases its object onto a target position the same way at any frame rate, then snaps, reports
// and switches itself off.
public class SpringPosition : UIRealTimeBehaviour
{
    public GameObject doneReceiver;
    public string doneMessage;
    public SpringPositionDoneCallback onDone;
    public Transform cachedTransform;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public bool inWorldSpace;
    public bool useRealTime;
    // The snap distance; 0 until the first step after a stopped spring was started.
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
        float step = useRealTime ? AdvanceRealTime() : Time.deltaTime;
        if (cachedTransform == null)
            cachedTransform = transform;
        Vector3 now = inWorldSpace ? cachedTransform.position : cachedTransform.localPosition;
        if (threshold == 0f)
            threshold = (target - now).magnitude * 0.001f;
        Write(UIMath.SpringStep(now, target, strength, step));

        Vector3 reached = inWorldSpace ? cachedTransform.position : cachedTransform.localPosition;
        if ((target - reached).magnitude > threshold)
            return;
        Write(target);
        if (onDone != null)
            onDone(this);
        if (doneReceiver != null && !string.IsNullOrEmpty(doneMessage))
            doneReceiver.SendMessage(doneMessage, this, SendMessageOptions.DontRequireReceiver);
        enabled = false;
    }

    void Write(Vector3 position)
    {
        if (inWorldSpace)
            cachedTransform.position = position;
        else
            cachedTransform.localPosition = position;
    }
}
