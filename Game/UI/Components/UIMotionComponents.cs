using RivizAdudiv;

// Its world position trails the parent's transform, each axis at its own rate.
public class UIFollowParentPosition : MonoBehaviour
{
    public Transform own;
    public int updateSlot;
    public Vector3 followRate = new Vector3(10f, 10f, 10f);
    public bool realTime;
    public Vector3 offsetInParent = Vector3.zero;
    public Vector3 current = Vector3.zero;

    void Start()
    {
        own = transform;
        offsetInParent = own.localPosition;
        if (realTime)
            UpdateManager.AddToRealTimeUpdate(this, updateSlot, Step);
        else
            UpdateManager.AddToLateUpdate(this, updateSlot, Step);
    }

    void OnEnable()
    {
        own = transform;
        current = own.position;
    }

    void Step(float dt)
    {
        Transform parent = own.parent;
        if (parent == null)
            return;
        Vector3 goal = parent.position + parent.rotation * offsetInParent;
        current.x = Mathf.Lerp(current.x, goal.x, Mathf.Clamp01(dt * followRate.x));
        current.y = Mathf.Lerp(current.y, goal.y, Mathf.Clamp01(dt * followRate.y));
        current.z = Mathf.Lerp(current.z, goal.z, Mathf.Clamp01(dt * followRate.z));
        own.position = current;
    }
}

// Its world rotation trails the parent's rotation.
public class UIFollowParentRotation : MonoBehaviour
{
    public Transform own;
    public int updateSlot;
    public float followRate = 10f;
    public bool realTime;
    public Quaternion offsetInParent = Quaternion.identity;
    public Quaternion current = Quaternion.identity;

    void Start()
    {
        own = transform;
        offsetInParent = own.localRotation;
        current = own.rotation;
        if (realTime)
            UpdateManager.AddToRealTimeUpdate(this, updateSlot, Step);
        else
            UpdateManager.AddToLateUpdate(this, updateSlot, Step);
    }

    void Step(float dt)
    {
        Transform parent = own.parent;
        if (parent == null)
            return;
        current = Quaternion.Slerp(current, parent.rotation * offsetInParent, dt * followRate);
        own.rotation = current;
    }
}

// Turns smoothly towards a target.
public class UISmoothLookAt : MonoBehaviour
{
    public Transform lookTarget;
    public Transform own;
    public float turnRate = 8f;

    void Start()
    {
        own = transform;
    }

    void Update()
    {
        if (lookTarget == null)
            return;
        if (own == null)
            own = transform;
        Vector3 direction = lookTarget.position - own.position;
        if (direction.magnitude > 0.001f)
            own.rotation = Quaternion.Slerp(own.rotation, Quaternion.LookRotation(direction), Mathf.Clamp01(turnRate * Time.deltaTime));
    }
}

// Tilts by where the mouse is against the screen's centre, in real time.
public class UIMouseParallax : UIRealTimeBehaviour
{
    const float LeastReach = 0.1f;

    public Transform own;
    public Vector2 maxTurn = new Vector2(5f, 3f);
    public float reach = 1f;
    public Quaternion baseRotation = Quaternion.identity;
    public Vector2 smoothed = Vector2.zero;

    void Start()
    {
        own = transform;
        baseRotation = own.localRotation;
    }

    void Update()
    {
        float dt = AdvanceRealTime();
        float hw = Screen.width * 0.5f;
        float hh = Screen.height * 0.5f;
        if (reach < LeastReach)
            reach = LeastReach;
        Vector3 mouse = Input.mousePosition;
        float x = Mathf.Clamp((mouse.x - hw) / hw / reach, -1f, 1f);
        float y = Mathf.Clamp((mouse.y - hh) / hh / reach, -1f, 1f);
        smoothed = Vector2.Lerp(smoothed, new Vector2(x, y), dt * 5f);
        if (own == null)
            own = transform;
        own.localRotation = baseRotation * Quaternion.Euler(-smoothed.y * maxTurn.y, smoothed.x * maxTurn.x, 0f);
    }
}

// Turns at a fixed rate: each frame, or each physics step through its rigid body.
public class UIConstantSpin : MonoBehaviour
{
    public Rigidbody body;
    public Transform own;
    public Vector3 turnsPerSecond = new Vector3(0f, 0.1f, 0f);

    void Start()
    {
        own = transform;
        body = rigidbody;
    }

    void Update()
    {
        if (body == null)
            Advance(Time.deltaTime);
    }

    void FixedUpdate()
    {
        if (body != null)
            Advance(Time.deltaTime);
    }

    void Advance(float dt)
    {
        Quaternion offset = Quaternion.Euler(turnsPerSecond * (dt * 360f));
        if (body == null)
        {
            if (own == null)
                own = transform;
            own.rotation = own.rotation * offset;
        }
        else
        {
            body.MoveRotation(body.rotation * offset);
        }
    }
}

// Turns about the vertical axis by horizontal drags; a drag is no tap.
public class UIDragSpin : MonoBehaviour
{
    public Transform spinTarget;
    public Transform own;
    public float spinRate = 1f;

    void Start()
    {
        own = transform;
    }

    void Dragged(Vector2 delta)
    {
        if (UICamera.eventPointer != null)
            UICamera.eventPointer.tapPolicy = UICamera.TapPolicy.Off;
        Transform t = spinTarget != null ? spinTarget : own != null ? own : transform;
        t.localRotation = Quaternion.Euler(0f, -0.5f * delta.x * spinRate, 0f) * t.localRotation;
    }
}

// Turns about the vertical axis by its horizontal place on the screen.
public class UIScreenEdgeYaw : MonoBehaviour
{
    public Camera viewCamera;
    public Transform own;
    public int updateSlot;
    public float yawLimit = 20f;

    void Start()
    {
        if (viewCamera == null)
            viewCamera = UIUtil.CameraForLayer(gameObject.layer);
        own = transform;
        UpdateManager.AddToRealTimeUpdate(this, updateSlot, Step);
    }

    void Step(float dt)
    {
        if (viewCamera == null)
            return;
        Vector3 v = viewCamera.WorldToViewportPoint(own.position);
        own.localRotation = Quaternion.Euler(0f, (v.x * 2f - 1f) * yawLimit, 0f);
    }

    void OnDisable()
    {
        transform.localRotation = Quaternion.identity;
    }
}

// Tilts about the view axis when moved sideways, springing back upright.
public class UIMotionTilt : MonoBehaviour
{
    public Transform own;
    public int updateSlot;
    public float tiltDegrees = 30f;
    public Vector3 lastPosition;
    public float angle;
    public bool needsReset = true;

    void Start()
    {
        UpdateManager.AddToRealTimeUpdate(this, updateSlot, Step);
    }

    // Moves made while disabled never become a tilt.
    void OnEnable()
    {
        needsReset = true;
    }

    void Step(float dt)
    {
        if (needsReset)
        {
            needsReset = false;
            own = transform;
            lastPosition = own.position;
        }
        Vector3 moved = own.position - lastPosition;
        lastPosition = own.position;
        angle += moved.x * tiltDegrees;
        angle = UIMath.SpringStep(angle, 0f, 20f, dt);
        own.localRotation = Quaternion.Euler(0f, 0f, -angle);
    }
}
