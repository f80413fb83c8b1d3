using RivizAdudiv;

// A press and release on this object, with no drag between them, sends a named message.
public class ButtonMessageSender : MonoBehaviour
{
    public GameObject target;
    public string functionName = "";
    public bool includeChildren;
    public bool armed;

    void PressChanged(bool pressed)
    {
        if (pressed)
            armed = true;
        else if (armed)
            Send();
    }

    void Dragged(Vector2 delta)
    {
        armed = false;
    }

    public void Send()
    {
        if (string.IsNullOrEmpty(functionName))
            return;
        if (target == null)
            target = gameObject;
        if (!includeChildren)
        {
            target.SendMessage(functionName, gameObject, SendMessageOptions.DontRequireReceiver);
            return;
        }
        // Taken before sending, so a receiver that adds children does not reach them.
        Transform[] hierarchy = target.GetComponentsInChildren<Transform>(true);
        foreach (Transform t in hierarchy)
            if (t != null)
                t.gameObject.SendMessage(functionName, gameObject, SendMessageOptions.DontRequireReceiver);
    }
}
