using System;
using RivizAdudiv;

// The town scene's start: it waits until a menu allows it and announces once that the town is up.
public class ConnectionGuard : MonoBehaviour
{
    public static ConnectionGuard Instance;
    public bool StartAllowed;
    public event Action Ready;

    void Awake()
    {
        Instance = this;
        StartAllowed = false;
    }

    void OnDestroy()
    {
        if (ReferenceEquals(Instance, this))
            Instance = null;
    }

    public void RaiseReady()
    {
        if (Ready != null)
            Ready();
    }
}
