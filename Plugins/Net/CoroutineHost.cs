using System.Collections;
using RivizAdudiv;

// Routines for code that is not a behaviour: each runs on a component of its own on one shared
// object that survives level loads, and the component goes when its routine ends.
public class CoroutineHost : MonoBehaviour
{
    public const string HostName = "CoroutineHost";
    // What the object is called once a host component has started.
    const string RunningHostName = "CoroutineHost (running)";

    static GameObject s_Host;

    public bool Done;
    public bool DestroyWhenDone = true;

    public static GameObject GetHostObject()
    {
        if (s_Host == null)
        {
            s_Host = GameObject.Find(HostName);
            if (s_Host == null)
            {
                s_Host = new GameObject(HostName);
                s_Host.transform.position = Vector3.zero;
                DontDestroyOnLoad(s_Host);
            }
        }
        return s_Host;
    }

    public static CoroutineHost Run(IEnumerator routine)
    {
        CoroutineHost host = GetHostObject().AddComponent<CoroutineHost>();
        host.Launch(routine);
        return host;
    }

    public static void StopAll()
    {
        if (s_Host == null)
            return;
        foreach (CoroutineHost host in s_Host.GetComponents<CoroutineHost>())
            host.Stop();
    }

    public void Launch(IEnumerator routine)
    {
        StartCoroutine(RunToEnd(routine));
    }

    public void Reset()
    {
        StopAllCoroutines();
        Done = false;
    }

    public virtual void Stop()
    {
        Reset();
        Destroy(this);
    }

    IEnumerator RunToEnd(IEnumerator routine)
    {
        if (Done)
            yield break;
        Done = false;
        yield return StartCoroutine(routine);
        Done = true;
        if (DestroyWhenDone)
            Stop();
    }

    void Start()
    {
        gameObject.name = RunningHostName;
    }
}
