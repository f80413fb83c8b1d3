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
        // No earlier tap: a first tap is never a double tap.
        public float lastTapTime = float.NegativeInfinity;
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

    // Seconds between two taps that make a double tap; axis steps repeat at the same pace.
    const float DoubleTapTime = 0.25f;
    const float AxisRepeatTime = 0.25f;
    const float AxisThreshold = 0.75f;
    const int GamepadPointerId = -100;
    const char Backspace = '\b';

    Dictionary<int, MouseOrTouch> fingers = new Dictionary<int, MouseOrTouch>();
    GameObject tooltipTarget;
    float tooltipDueTime;
    bool runningInEditor;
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
    static MouseOrTouch gamepadPointer = new MouseOrTouch();
    static float nextAxisStepTime;
    // A finger's last tap outlives its record, which goes when the finger lifts.
    static readonly Dictionary<int, float> fingerTapTimes = new Dictionary<int, float>();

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

    // --- The per-frame input processing ---------------------------------------------------

    void Update()
    {
        ProcessFrame();
    }

    void FixedUpdate()
    {
        RefreshMouseHover();
    }

    public void ProcessFrame()
    {
        if (!inputEnabled || !Application.isPlaying || !IsDispatcher())
            return;
        eventCamera = this;
        if (acceptMouse || (acceptTouch && runningInEditor))
            PollMouse();
        if (acceptTouch)
            PollTouches();
        if (acceptMouse && selection != null && (WentDown(backKey) || WentDown(backKeyAlt)))
            SetSelection(null);
        if (selection != null)
        {
            string text = Input.inputString;
            if (acceptKeyboard && Input.GetKeyDown(KeyCode.Delete))
                text += Backspace;
            if (!string.IsNullOrEmpty(text))
            {
                if (!tooltipStays && tooltipTarget != null)
                    SetTooltipShown(false);
                Dispatch(selection, "TextTyped", text);
            }
            ProcessKeys();
        }
        else
        {
            textEntryFocused = false;
        }
        if (acceptMouse && hovered != null)
        {
            float wheel = Input.GetAxis(wheelAxis);
            if (wheel != 0f)
                Dispatch(hovered, "WheelScrolled", wheel);
            if (tooltipDueTime != 0f && tooltipDueTime < Time.realtimeSinceStartup)
            {
                tooltipTarget = hovered;
                SetTooltipShown(true);
            }
        }
        eventCamera = null;
    }

    static bool WentDown(KeyCode key)
    {
        return key != KeyCode.None && Input.GetKeyDown(key);
    }

    static bool WentUp(KeyCode key)
    {
        return key != KeyCode.None && Input.GetKeyUp(key);
    }

    // The object under a screen point: the hit collider's, else the miss target, else the mirror.
    static GameObject TargetAt(Vector2 point)
    {
        GameObject obj = CastPointerRay(point, out lastRayHit) ? lastRayHit.collider.gameObject : missTarget;
        return obj != null ? obj : eventMirror;
    }

    public void RefreshMouseHover()
    {
        if (!inputEnabled || !acceptMouse || !Application.isPlaying || !IsDispatcher())
            return;
        Vector3 mouse = Input.mousePosition;
        GameObject obj = TargetAt(new Vector2(mouse.x, mouse.y));
        for (int i = 0; i < mouseButtons.Length; i++)
            mouseButtons[i].target = obj;
    }

    public void PollMouse()
    {
        bool castNow = Time.timeScale < 0.9f;
        for (int i = 0; i < 3 && !castNow; i++)
            castNow = Input.GetMouseButton(i) || Input.GetMouseButtonUp(i);

        MouseOrTouch first = mouseButtons[0];
        Vector3 mouse = Input.mousePosition;
        first.position = new Vector2(mouse.x, mouse.y);
        first.frameDelta = first.position - lastPointerPosition;
        bool moved = first.position != lastPointerPosition;
        lastPointerPosition = first.position;
        if (castNow)
            first.target = TargetAt(first.position);
        for (int i = 1; i < mouseButtons.Length; i++)
        {
            mouseButtons[i].position = first.position;
            mouseButtons[i].frameDelta = first.frameDelta;
            mouseButtons[i].target = first.target;
        }

        bool anyHeld = Input.GetMouseButton(0) || Input.GetMouseButton(1) || Input.GetMouseButton(2);
        float now = Time.realtimeSinceStartup;
        if (anyHeld)
        {
            tooltipDueTime = 0f;
        }
        else if (moved && (!tooltipStays || hovered != first.target))
        {
            if (tooltipDueTime != 0f)
                tooltipDueTime = now + tooltipWait;
            else if (tooltipTarget != null)
                SetTooltipShown(false);
        }

        // While a button is held the hovered object stays.
        if (acceptMouse && !anyHeld && hovered != null && hovered != first.target)
        {
            if (tooltipTarget != null)
                SetTooltipShown(false);
            ClaimHover(hovered, false);
            hovered = null;
        }

        for (int i = 0; i < mouseButtons.Length; i++)
        {
            bool pressed = Input.GetMouseButtonDown(i);
            bool released = Input.GetMouseButtonUp(i);
            eventPointer = mouseButtons[i];
            eventPointerId = -1 - i;
            if (pressed)
                eventPointer.pressCamera = eventView;
            else if (eventPointer.pressTarget != null)
                eventView = eventPointer.pressCamera;
            ProcessPointer(pressed, released);
        }
        eventPointer = null;

        if (acceptMouse && !anyHeld && hovered != first.target)
        {
            tooltipDueTime = now + tooltipWait;
            hovered = first.target;
            ClaimHover(hovered, true);
        }
    }

    public void PollTouches()
    {
        for (int i = 0; i < Input.touchCount; i++)
        {
            Touch touch = Input.GetTouch(i);
            if (!multiTouch && touch.fingerId != 0)
                continue;
            eventPointerId = multiTouch ? touch.fingerId : 1;
            eventPointer = GetFinger(eventPointerId);
            bool pressed = touch.phase == TouchPhase.Began || eventPointer.isNew;
            bool released = touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled;
            eventPointer.isNew = false;
            eventPointer.frameDelta = pressed ? Vector2.zero : touch.position - eventPointer.position;
            eventPointer.position = touch.position;
            eventPointer.target = TargetAt(eventPointer.position);
            lastPointerPosition = eventPointer.position;
            if (pressed)
                eventPointer.pressCamera = eventView;
            else if (eventPointer.pressTarget != null)
                eventView = eventPointer.pressCamera;
            ProcessPointer(pressed, released);
            if (released)
                DropFinger(eventPointerId);
            eventPointer = null;
        }
    }

    public void ProcessKeys()
    {
        eventPointerId = GamepadPointerId;
        eventPointer = gamepadPointer;
        textEntryFocused = selection != null && selection.GetComponent<UITextEntry>() != null;

        bool down = WentDown(confirmKey) || WentDown(confirmKeyAlt);
        bool up = WentUp(confirmKey) || WentUp(confirmKeyAlt);
        if (down || up)
        {
            eventPointer.target = selection;
            ProcessPointer(down, up);
        }

        int vertical = 0;
        int horizontal = 0;
        if (acceptKeyboard)
        {
            if (textEntryFocused)
            {
                vertical += StepFromKeys(KeyCode.UpArrow, KeyCode.DownArrow);
                horizontal += StepFromKeys(KeyCode.RightArrow, KeyCode.LeftArrow);
            }
            else
            {
                vertical += StepFromKeys(KeyCode.W, KeyCode.UpArrow, KeyCode.S, KeyCode.DownArrow);
                horizontal += StepFromKeys(KeyCode.D, KeyCode.RightArrow, KeyCode.A, KeyCode.LeftArrow);
            }
        }
        if (acceptGamepad)
        {
            if (!string.IsNullOrEmpty(upDownAxis))
                vertical += StepFromAxis(upDownAxis);
            if (!string.IsNullOrEmpty(leftRightAxis))
                horizontal += StepFromAxis(leftRightAxis);
        }
        if (vertical != 0)
            Dispatch(selection, "KeyNavigated", vertical > 0 ? KeyCode.UpArrow : KeyCode.DownArrow);
        if (horizontal != 0)
            Dispatch(selection, "KeyNavigated", horizontal > 0 ? KeyCode.RightArrow : KeyCode.LeftArrow);
        if (acceptKeyboard && Input.GetKeyDown(KeyCode.Tab))
            Dispatch(selection, "KeyNavigated", KeyCode.Tab);
        if (WentDown(backKey))
            Dispatch(selection, "KeyNavigated", KeyCode.Escape);
        if (WentDown(backKeyAlt))
            Dispatch(selection, "KeyNavigated", KeyCode.Escape);
        eventPointer = null;
    }

    public static int StepFromKeys(KeyCode up, KeyCode down)
    {
        if (Input.GetKeyDown(up))
            return 1;
        if (Input.GetKeyDown(down))
            return -1;
        return 0;
    }

    public static int StepFromKeys(KeyCode up, KeyCode up2, KeyCode down, KeyCode down2)
    {
        if (Input.GetKeyDown(up) || Input.GetKeyDown(up2))
            return 1;
        if (Input.GetKeyDown(down) || Input.GetKeyDown(down2))
            return -1;
        return 0;
    }

    // One step when the axis is past the threshold, then none for a while; both axes share the
    // pause.
    public static int StepFromAxis(string axis)
    {
        float now = Time.realtimeSinceStartup;
        if (nextAxisStepTime >= now)
            return 0;
        float v = Input.GetAxis(axis);
        if (v > AxisThreshold)
        {
            nextAxisStepTime = now + AxisRepeatTime;
            return 1;
        }
        if (v < -AxisThreshold)
        {
            nextAxisStepTime = now + AxisRepeatTime;
            return -1;
        }
        return 0;
    }

    public MouseOrTouch GetFinger(int id)
    {
        MouseOrTouch finger;
        if (fingers.TryGetValue(id, out finger))
            return finger;
        finger = new MouseOrTouch();
        float lastTap;
        if (fingerTapTimes.TryGetValue(id, out lastTap))
            finger.lastTapTime = lastTap;
        fingers.Add(id, finger);
        return finger;
    }

    // The record of the finger, or null; for the tests.
    internal MouseOrTouch FingerRecord(int id)
    {
        MouseOrTouch finger;
        return fingers.TryGetValue(id, out finger) ? finger : null;
    }

    public void DropFinger(int id)
    {
        MouseOrTouch finger;
        if (!fingers.TryGetValue(id, out finger))
            return;
        fingerTapTimes[id] = finger.lastTapTime;
        fingers.Remove(id);
    }

    public void ProcessPointer(bool pressed, bool released)
    {
        MouseOrTouch p = eventPointer;
        if (pressed)
        {
            if (tooltipTarget != null)
                SetTooltipShown(false);
            p.pressTarget = p.target;
            p.tapPolicy = TapPolicy.On;
            p.moveSincePress = Vector2.zero;
            p.dragging = false;
            Dispatch(p.pressTarget, "PressChanged", true);
            if (p.pressTarget != selection)
            {
                if (tooltipTarget != null)
                    SetTooltipShown(false);
                SetSelection(null);
            }
        }
        else if (p.pressTarget != null && p.frameDelta.magnitude != 0f)
        {
            // The left mouse button moves a pointer on a screen, everything else a finger.
            bool leftButton = p == mouseButtons[0];
            float dragDistance = leftButton ? mouseDragPixels : touchDragPixels;
            float tapDistance = leftButton ? mouseTapPixels : Mathf.Max(touchTapPixels, Screen.height * 0.1f);
            p.moveSincePress += p.frameDelta;
            float moved = p.moveSincePress.magnitude;
            if (!p.dragging && moved > dragDistance)
            {
                p.dragging = true;
                p.frameDelta = p.moveSincePress;
            }
            if (p.dragging)
            {
                if (tooltipTarget != null)
                    SetTooltipShown(false);
                bool wasOff = p.tapPolicy == TapPolicy.Off;
                Dispatch(p.pressTarget, "Dragged", p.frameDelta);
                if (wasOff)
                    p.tapPolicy = TapPolicy.Off;
                else if (p.tapPolicy == TapPolicy.UnlessMoved && moved > tapDistance)
                    p.tapPolicy = TapPolicy.Off;
            }
        }

        if (!released)
            return;
        if (tooltipTarget != null)
            SetTooltipShown(false);
        if (p.pressTarget != null)
        {
            Dispatch(p.pressTarget, "PressChanged", false);
            if (acceptMouse && p.pressTarget == hovered)
                Dispatch(p.pressTarget, "HoverChanged", true);
            if (p.pressTarget == p.target)
            {
                if (p.pressTarget != selection)
                {
                    selection = p.pressTarget;
                    Dispatch(selection, "SelectionChanged", true);
                }
                if (p.tapPolicy != TapPolicy.Off)
                {
                    float now = Time.realtimeSinceStartup;
                    Dispatch(p.pressTarget, "Tapped", null);
                    if (p.lastTapTime + DoubleTapTime > now)
                        Dispatch(p.pressTarget, "DoubleTapped", null);
                    p.lastTapTime = now;
                }
            }
            else
            {
                Dispatch(p.target, "DropReceived", p.pressTarget);
            }
        }
        p.dragging = false;
        p.pressTarget = null;
    }

    public void SetTooltipShown(bool show)
    {
        tooltipDueTime = 0f;
        Dispatch(tooltipTarget, "TooltipChanged", show);
        if (!show)
            tooltipTarget = null;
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
