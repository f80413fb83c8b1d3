using System.Collections.Generic;
using RivizAdudiv;

// The toolkit's input camera. Every UI camera registers in one list, deepest first; one of them,
// the dispatcher, turns the frame's input into notifications, and pointer rays go through every
// registered camera in list order. A notification is a message sent by name with no receiver
// required (a copy goes to the mirror object); while it is delivered the static fields say which
// camera, view and pointer are dispatching. inputEnabled is the master switch: while it is false
// no UI camera processes any input; screens and the social components turn it off during their
// work.
public class UICamera : MonoBehaviour
{
    public enum TapPolicy
    {
        Off = 0,
        On = 1,
        UnlessMoved = 2,
    }

    // One pointer: a mouse button, a finger or the confirm keys.
    public class MouseOrTouch
    {
        public Camera pressCamera;
        public GameObject target;
        public GameObject pressTarget;
        public Vector2 position;
        public Vector2 frameDelta;
        public Vector2 moveSincePress;
        public float lastTapTime;
        public TapPolicy tapPolicy = TapPolicy.On;
        public bool isNew = true;
        public bool dragging;
    }

    // An object held hovered by selections, with the number of claims outstanding.
    public class HoverClaim
    {
        public GameObject target;
        public int claims;
    }

    // Platform codes that decide the input kinds.
    const int IPhonePlayer = 8;
    const int AndroidPlayer = 11;
    const int ConsolePlayerA = 9;
    const int ConsolePlayerB = 10;
    const int EditorA = 0;
    const int EditorB = 7;
    const int Everything = -1;

    public bool acceptMouse = true;
    public bool acceptTouch = true;
    public bool multiTouch = true;
    public bool acceptKeyboard = true;
    public bool acceptGamepad = true;
    public LayerMask hitLayers = Everything;
    public float tooltipWait = 1f;
    public bool tooltipStays = true;
    public float mouseDragPixels = 4f;
    public float mouseTapPixels = 10f;
    public float touchDragPixels = 40f;
    public float touchTapPixels = 40f;
    public float rayLength = -1f;
    public string wheelAxis = "Mouse ScrollWheel";
    public string upDownAxis = "Vertical";
    public string leftRightAxis = "Horizontal";
    public KeyCode confirmKey = KeyCode.Return;
    public KeyCode confirmKeyAlt = KeyCode.JoystickButton0;
    public KeyCode backKey = KeyCode.Escape;
    public KeyCode backKeyAlt = KeyCode.JoystickButton1;

    // The per-frame input processing's state, kept here with the registry's.
#pragma warning disable 0169, 0414
    Dictionary<int, MouseOrTouch> fingers = new Dictionary<int, MouseOrTouch>();
    GameObject tooltipTarget;
    float tooltipDueTime;
    bool runningInEditor;
#pragma warning restore 0169, 0414
    Camera cameraCache;

    public static bool inputEnabled = true;
    public static Vector2 lastPointerPosition = Vector2.zero;
    public static RaycastHit lastRayHit;
    public static UICamera eventCamera;
    public static Camera eventView;
    public static int eventPointerId = -1;
    public static MouseOrTouch eventPointer;
    public static bool textEntryFocused;
    public static GameObject eventMirror;
    public static GameObject missTarget;
    public static GameObject hovered;

    static readonly UIBufferList<UICamera> cameras = new UIBufferList<UICamera>();
    static readonly UIBufferList<HoverClaim> hoverClaims = new UIBufferList<HoverClaim>();
    static GameObject selection;
    static readonly MouseOrTouch[] mouseButtons = { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
#pragma warning disable 0169, 0414
    static MouseOrTouch gamepadPointer = new MouseOrTouch();
    static float nextAxisStepTime;
#pragma warning restore 0169, 0414

    public Camera GetCachedCamera()
    {
        if (cameraCache == null)
            cameraCache = GetComponent<Camera>();
        return cameraCache;
    }

    // The first registered camera that is enabled on an object active by itself.
    public static UICamera GetDispatcher()
    {
        for (int i = 0; i < cameras.count; i++)
        {
            UICamera camera = cameras.items[i];
            if (IsLive(camera))
                return camera;
        }
        return null;
    }

    static bool IsLive(UICamera camera)
    {
        return camera != null && camera.enabled && UIUtil.GetActive(camera.gameObject);
    }

    public bool IsDispatcher()
    {
        return GetDispatcher() == this;
    }

    public static Camera GetDispatcherView()
    {
        UICamera dispatcher = GetDispatcher();
        return dispatcher != null ? dispatcher.GetCachedCamera() : null;
    }

    // Enabled or not: a designer's screen asks which camera draws its layer.
    public static UICamera FindForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        for (int i = 0; i < cameras.count; i++)
        {
            UICamera camera = cameras.items[i];
            Camera view = camera != null ? camera.GetCachedCamera() : null;
            if (view != null && (view.cullingMask & bit) != 0)
                return camera;
        }
        return null;
    }

    // Through every live camera in list order until one hits; eventView keeps the last camera
    // considered.
    public static bool CastPointerRay(Vector3 screenPoint, out RaycastHit hit)
    {
        for (int i = 0; i < cameras.count; i++)
        {
            UICamera camera = cameras.items[i];
            if (!IsLive(camera))
                continue;
            eventView = camera.GetCachedCamera();
            if (eventView == null)
                continue;
            Vector3 v = eventView.ScreenToViewportPoint(screenPoint);
            if (v.x < 0f || v.x > 1f || v.y < 0f || v.y > 1f)
                continue;
            Ray ray = eventView.ScreenPointToRay(screenPoint);
            int mask = eventView.cullingMask & (int)camera.hitLayers;
            float length = camera.rayLength > 0f ? camera.rayLength : eventView.farClipPlane - eventView.nearClipPlane;
            if (Physics.Raycast(ray, out hit, length, mask))
                return true;
        }
        hit = new RaycastHit();
        return false;
    }

    // Nothing goes to a missing or destroyed target, not even to the mirror.
    public static void Dispatch(GameObject target, string message, object argument)
    {
        if (target == null)
            return;
        target.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
        if (eventMirror != null && eventMirror != target)
            eventMirror.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    public static bool IsHoverClaimed(GameObject obj)
    {
        for (int i = hoverClaims.count - 1; i >= 0; i--)
        {
            HoverClaim entry = hoverClaims.items[i];
            if (entry != null && entry.target == obj)
                return true;
        }
        return false;
    }

    // The first claim tells the object it is hovered, the last release that it no longer is.
    public static void ClaimHover(GameObject obj, bool claim)
    {
        if (obj == null)
            return;
        for (int i = hoverClaims.count - 1; i >= 0; i--)
        {
            HoverClaim entry = hoverClaims.items[i];
            if (entry == null || entry.target == null)
            {
                hoverClaims.RemoveAt(i);
                continue;
            }
            if (entry.target != obj)
                continue;
            if (claim)
            {
                entry.claims++;
            }
            else if (--entry.claims < 1)
            {
                hoverClaims.RemoveAt(i);
                Dispatch(obj, "HoverChanged", false);
            }
            return;
        }
        if (claim)
        {
            HoverClaim added = new HoverClaim();
            added.target = obj;
            added.claims = 1;
            hoverClaims.Add(added);
            Dispatch(obj, "HoverChanged", true);
        }
    }

    public void ResetHoverClaims()
    {
        hoverClaims.Clear();
    }

    public static GameObject GetSelection()
    {
        return selection;
    }

    // The old selection is told before its hover claim goes; the new one is claimed before it
    // is told. An object on a layer no UI camera draws is selected without notifications.
    public static void SetSelection(GameObject obj)
    {
        if (selection == obj)
            return;
        if (selection != null)
        {
            UICamera c = FindForLayer(selection.layer);
            if (c != null)
            {
                eventCamera = c;
                eventView = c.GetCachedCamera();
                Dispatch(selection, "SelectionChanged", false);
                if (c.acceptGamepad || c.acceptKeyboard)
                    ClaimHover(selection, false);
                eventCamera = null;
            }
        }
        selection = obj;
        if (obj != null)
        {
            UICamera c = FindForLayer(obj.layer);
            if (c != null)
            {
                eventCamera = c;
                eventView = c.GetCachedCamera();
                if (c.acceptGamepad || c.acceptKeyboard)
                    ClaimHover(obj, true);
                Dispatch(obj, "SelectionChanged", true);
                eventCamera = null;
            }
        }
    }

    public static GameObject GetMouseTarget()
    {
        return mouseButtons[0].target;
    }

    // Deepest first.
    public static int CompareDepth(UICamera a, UICamera b)
    {
        float depthA = a.GetCachedCamera().depth;
        float depthB = b.GetCachedCamera().depth;
        if (depthA < depthB)
            return 1;
        if (depthA > depthB)
            return -1;
        return 0;
    }

    void Awake()
    {
        Register();
    }

    void OnDestroy()
    {
        Unregister();
    }

    void Register()
    {
        ApplyPlatform((int)Application.platform);
        Vector3 mouse = Input.mousePosition;
        mouseButtons[0].position = new Vector2(mouse.x, mouse.y);
        lastPointerPosition = mouseButtons[0].position;
        cameras.Add(this);
        SortCameras();
        if (hitLayers.value == Everything)
        {
            Camera view = GetCachedCamera();
            if (view != null)
                hitLayers = view.cullingMask;
        }
    }

    // Devices take only the input kinds they have.
    void ApplyPlatform(int platform)
    {
        if (platform == IPhonePlayer || platform == AndroidPlayer)
        {
            acceptMouse = false;
            acceptTouch = true;
            acceptKeyboard = false;
            acceptGamepad = false;
        }
        else if (platform == ConsolePlayerA || platform == ConsolePlayerB)
        {
            acceptMouse = false;
            acceptTouch = false;
            acceptKeyboard = false;
            acceptGamepad = true;
        }
        else if (platform == EditorA || platform == EditorB)
        {
            runningInEditor = true;
        }
    }

    // A camera without its engine camera sorts as depth 0. Not stable: equal depths keep no
    // defined order.
    static void SortCameras()
    {
        for (int i = 1; i < cameras.count; i++)
        {
            UICamera moving = cameras.items[i];
            int j = i - 1;
            while (j >= 0 && CompareDepthOf(cameras.items[j], moving) > 0)
            {
                cameras.items[j + 1] = cameras.items[j];
                j--;
            }
            cameras.items[j + 1] = moving;
        }
    }

    static int CompareDepthOf(UICamera a, UICamera b)
    {
        if (a == null || b == null || a.GetCachedCamera() == null || b.GetCachedCamera() == null)
            return 0;
        return CompareDepth(a, b);
    }

    void Unregister()
    {
        cameras.Remove(this);
    }
}
