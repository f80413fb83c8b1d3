using System.Collections.Generic;
using RivizAdudiv;

// The top of an interface tree: one local unit below it is one pixel of a screen of the real
// height or of a design height, and a message can reach every tree at once.
public class UIScreenRoot : MonoBehaviour
{
    const string PixelCameraWarning = "A pixel camera below a screen root sizes its camera itself: disabled, the root scales the tree";
    const string NoArgumentError = "A broadcast to the interface trees needs an argument: nothing was sent";

    static readonly List<UIScreenRoot> roots = new List<UIScreenRoot>();

    Transform cachedTransform;
    public bool followScreen = true;
    public int designHeight = 800;

    public static List<UIScreenRoot> GetRoots()
    {
        return roots;
    }

    public static void Broadcast(string messageName)
    {
        for (int i = 0; i < roots.Count; i++)
        {
            if (roots[i] != null)
                roots[i].gameObject.BroadcastMessage(messageName, SendMessageOptions.DontRequireReceiver);
        }
    }

    public static void Broadcast(string messageName, object argument)
    {
        if (argument == null)
        {
            Debug.LogError(NoArgumentError);
            return;
        }
        for (int i = 0; i < roots.Count; i++)
        {
            if (roots[i] != null)
                roots[i].gameObject.BroadcastMessage(messageName, argument, SendMessageOptions.DontRequireReceiver);
        }
    }

    void Awake()
    {
        cachedTransform = transform;
        roots.Add(this);
    }

    void OnDestroy()
    {
        roots.Remove(this);
    }

    // The root's scale sizes the tree: a pixel camera on the root or below it would fight it.
    void Start()
    {
        UIPixelCamera pixelCamera = GetComponentInChildren<UIPixelCamera>();
        if (pixelCamera == null)
            return;
        Debug.LogWarning(PixelCameraWarning, pixelCamera);
        Camera cam = pixelCamera.GetComponent<Camera>();
        pixelCamera.enabled = false;
        if (cam != null)
            cam.orthographicSize = 1f;
    }

    void Update()
    {
        int h = followScreen ? Screen.height : designHeight;
        h = Mathf.Max(2, h);
        designHeight = h;
        float s = 2f / h;
        Vector3 scale = cachedTransform.localScale;
        if (scale.x != s || scale.y != s || scale.z != s)
            cachedTransform.localScale = new Vector3(s, s, s);
    }
}
