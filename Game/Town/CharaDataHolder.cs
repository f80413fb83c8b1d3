using System;
using RivizAdudiv;

// Forwards the engine's "Notify" message (an animation event, by name) to a callback.
public class CharaDataHolder : MonoBehaviour
{
    public Action callback;

    public void Notify()
    {
        if (callback != null)
            callback();
    }
}
