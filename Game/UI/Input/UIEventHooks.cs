using RivizAdudiv;

// Lets code react to an object's notifications through callback fields instead of a receiving
// class; each callback gets the hooked object first. Assigning a callback replaces the one
// before.
public class UIEventHooks : MonoBehaviour
{
    public delegate void UIHookCallback(GameObject go);
    public delegate void UIHookBoolCallback(GameObject go, bool state);
    public delegate void UIHookFloatCallback(GameObject go, float delta);
    public delegate void UIHookVectorCallback(GameObject go, Vector2 delta);
    public delegate void UIHookObjectCallback(GameObject go, GameObject other);
    public delegate void UIHookTextCallback(GameObject go, string text);

    // Free data for the code that installed the hooks.
    public object userData;
    public UIHookCallback onSubmitted;
    public UIHookCallback onTapped;
    public UIHookCallback onDoubleTapped;
    public UIHookBoolCallback onHoverChanged;
    public UIHookBoolCallback onPressChanged;
    public UIHookBoolCallback onSelectionChanged;
    public UIHookFloatCallback onWheelScrolled;
    public UIHookVectorCallback onDragged;
    public UIHookObjectCallback onDropReceived;
    public UIHookTextCallback onTextTyped;

    public static UIEventHooks Get(GameObject go)
    {
        UIEventHooks hooks = go.GetComponent<UIEventHooks>();
        if (hooks == null)
            hooks = go.AddComponent<UIEventHooks>();
        return hooks;
    }

    void Submitted()
    {
        if (onSubmitted != null)
            onSubmitted(gameObject);
    }

    void Tapped()
    {
        if (onTapped != null)
            onTapped(gameObject);
    }

    void DoubleTapped()
    {
        if (onDoubleTapped != null)
            onDoubleTapped(gameObject);
    }

    void HoverChanged(bool state)
    {
        if (onHoverChanged != null)
            onHoverChanged(gameObject, state);
    }

    void PressChanged(bool state)
    {
        if (onPressChanged != null)
            onPressChanged(gameObject, state);
    }

    void SelectionChanged(bool state)
    {
        if (onSelectionChanged != null)
            onSelectionChanged(gameObject, state);
    }

    void WheelScrolled(float delta)
    {
        if (onWheelScrolled != null)
            onWheelScrolled(gameObject, delta);
    }

    void Dragged(Vector2 delta)
    {
        if (onDragged != null)
            onDragged(gameObject, delta);
    }

    void DropReceived(GameObject other)
    {
        if (onDropReceived != null)
            onDropReceived(gameObject, other);
    }

    void TextTyped(string text)
    {
        if (onTextTyped != null)
            onTextTyped(gameObject, text);
    }
}
