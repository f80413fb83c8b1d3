using RivizAdudiv;

// Slides a clipped panel's content to a target in real time: the transform moves and the clip
// area moves the opposite way by the same amount, so the window stays still on the screen. It
// switches itself off on arrival.
public class UIScrollSpring : UIRealTimeBehaviour
{
    public UIBatchPanel panel;
    public Transform cachedTransform;
    public UIScrollPanel scrollPanel;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    // 0 until the first step measures it.
    public float arriveDistance;

    // A running spring keeps its arrival distance and only retargets.
    public static UIScrollSpring Begin(GameObject go, Vector3 position, float strength)
    {
        UIScrollSpring spring = go.GetComponent<UIScrollSpring>();
        if (spring == null)
            spring = go.AddComponent<UIScrollSpring>();
        spring.target = position;
        spring.strength = strength;
        if (!spring.enabled)
        {
            spring.arriveDistance = 0f;
            spring.enabled = true;
        }
        return spring;
    }

    void Start()
    {
        panel = GetComponent<UIBatchPanel>();
        scrollPanel = GetComponent<UIScrollPanel>();
        cachedTransform = transform;
    }

    void Update()
    {
        float dt = AdvanceRealTime();
        if (cachedTransform == null)
            cachedTransform = transform;
        Vector3 before = cachedTransform.localPosition;
        if (arriveDistance == 0f)
            arriveDistance = Vector3.Distance(before, target) * 0.005f;
        Vector3 after = UIMath.SpringStep(before, target, strength, dt);
        if (Vector3.Distance(after, target) <= arriveDistance)
        {
            after = target;
            enabled = false;
        }
        cachedTransform.localPosition = after;
        // Without a panel only the position moves.
        if (panel == null)
            return;
        Vector3 offset = after - before;
        Vector4 clip = panel.GetClipArea();
        clip.x -= offset.x;
        clip.y -= offset.y;
        panel.SetClipArea(clip);
        if (scrollPanel != null)
            scrollPanel.RefreshScrollBars(false);
    }
}
