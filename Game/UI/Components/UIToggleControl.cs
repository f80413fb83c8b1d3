using RivizAdudiv;

public delegate void UIToggleCallback(bool state);

// A check box, or with a group root a radio button: a tap flips it, the check mark fades in or
// out, an optional animation plays, and every change is reported by callback and message.
// Before Start changes are only recorded; Start announces the state once.
public class UIToggleControl : MonoBehaviour
{
    public const string ChangedMessage = "ToggleChanged";
    const float FadeSeconds = 0.2f;

    public UIWidget checkMark;
    public Animation markAnimation;
    public Transform groupRoot;
    public GameObject receiver;
    public string messageName = ChangedMessage;
    public UIToggleCallback onChanged;
    Transform cachedTransform;
    public bool startChecked = true;
    public bool allowNoneInGroup;
    public bool useParentAsGroup;
    bool isChecked = true;
    bool started;

    // The toggle that sent the last state message.
    public static UIToggleControl current;

    public bool GetChecked()
    {
        return isChecked;
    }

    // Unchecking a radio member after Start is ignored unless the group allows none.
    public void SetChecked(bool state)
    {
        if (groupRoot == null || state || allowNoneInGroup || !started)
            ApplyChecked(state);
    }

    void Awake()
    {
        cachedTransform = transform;
        if (checkMark != null)
            checkMark.SetAlpha(startChecked ? 1f : 0f);
        if (useParentAsGroup)
        {
            useParentAsGroup = false;
            if (groupRoot == null)
                groupRoot = cachedTransform.parent;
        }
    }

    void Start()
    {
        if (receiver == null)
            receiver = gameObject;
        isChecked = !startChecked;
        started = true;
        ApplyChecked(startChecked);
    }

    void Tapped()
    {
        if (enabled)
            SetChecked(!isChecked);
    }

    public void ApplyChecked(bool state)
    {
        if (!started)
        {
            isChecked = state;
            startChecked = state;
            if (checkMark != null)
                checkMark.SetAlpha(state ? 1f : 0f);
            return;
        }
        if (isChecked == state)
            return;
        if (groupRoot != null && state)
        {
            UIToggleControl[] members = groupRoot.GetComponentsInChildren<UIToggleControl>(true);
            for (int i = 0; i < members.Length; i++)
            {
                UIToggleControl other = members[i];
                if (other != this && other.groupRoot == groupRoot)
                    other.ApplyChecked(false);
            }
        }
        isChecked = state;
        if (checkMark != null)
        {
            Color c = checkMark.GetColor();
            c.a = state ? 1f : 0f;
            ColorTween.Begin(checkMark.gameObject, FadeSeconds, c);
        }
        if (onChanged != null)
            onChanged(isChecked);
        if (receiver != null && !string.IsNullOrEmpty(messageName))
        {
            current = this;
            receiver.SendMessage(messageName, isChecked, SendMessageOptions.DontRequireReceiver);
        }
        if (markAnimation != null)
            ActiveAnimation.PlayDefault(markAnimation, state ? AnimPlayDirection.Forward : AnimPlayDirection.Reverse);
    }
}

// Enables a behaviour while a toggle is checked (or, inverted, while it is not): by callback
// from a toggle on the same object, else by the message of a toggle that names this object.
public class UIToggleSwitchedBehaviour : MonoBehaviour
{
    public MonoBehaviour target;
    public bool inverse;
    bool usingCallback;

    void Start()
    {
        UIToggleControl toggle = GetComponent<UIToggleControl>();
        if (toggle != null)
        {
            usingCallback = true;
            toggle.onChanged += OnToggle;
        }
    }

    void OnToggle(bool state)
    {
        if (enabled && target != null)
            target.enabled = inverse ? !state : state;
    }

    void ToggleChanged(bool state)
    {
        if (!usingCallback)
            OnToggle(state);
    }
}

// Activates an object's whole tree while a toggle is checked (or, inverted, while it is not).
public class UIToggleSwitchedObject : MonoBehaviour
{
    public GameObject target;
    public bool inverse;

    void ToggleChanged(bool state)
    {
        if (target != null)
            UIUtil.SetTreeActive(target, inverse ? !state : state);
    }
}
