using System;
using RivizAdudiv;

// The continue offer at time up: a tap answers it with the choice it carries and closes it.
public class MiniGameEntryPanel : MonoBehaviour
{
    // What a tap answers: continue or not.
    public bool continueOnTap;
    Action<bool> callback;

    public void SetCallback(Action<bool> onChosen)
    {
        callback = onChosen;
    }

    public void OnClick()
    {
        if (callback != null)
            callback(continueOnTap);
        callback = null;
        Destroy(gameObject);
    }
}
