using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// Runs step callbacks of other components from its Update, its LateUpdate and a coroutine that
// measures unscaled real time, and destroys objects after real-time delays. It makes its own
// persistent object on first use and removes it once nothing is left to do.
public class UpdateManager : MonoBehaviour
{
    public delegate void StepCallback(float delta);

    public class UpdateEntry
    {
        public StepCallback callback;
        public MonoBehaviour owner;
        public int order;
        public bool hasOwner;
    }

    public class DestroyEntry
    {
        public Object destroyTarget;
        public float dueTime;
    }

    public const string ObjectName = "_UpdateManager";
    // A real-time step shorter than this is carried into a later frame.
    const float MinimumRealTimeStep = 0.001f;

    static UpdateManager instance;

    List<UpdateEntry> updateList = new List<UpdateEntry>();
    List<UpdateEntry> lateUpdateList = new List<UpdateEntry>();
    List<UpdateEntry> realTimeList = new List<UpdateEntry>();
    UIBufferList<DestroyEntry> destroyList = new UIBufferList<DestroyEntry>();
    float lastRealTime;
    // Set when this manager has decided to go; it is then no candidate for instance.
    bool retiring;

    // The single manager, for the tests; none until something registers.
    internal static UpdateManager Instance
    {
        get { return instance; }
    }

    public static void CreateInstance()
    {
        if (instance != null)
            return;
        Object[] placed = Object.FindObjectsOfType(typeof(UpdateManager));
        for (int i = 0; i < placed.Length && instance == null; i++)
        {
            UpdateManager candidate = (UpdateManager)placed[i];
            if (!candidate.retiring)
                instance = candidate;
        }
        if (instance == null && Application.isPlaying)
        {
            GameObject go = new GameObject(ObjectName);
            Object.DontDestroyOnLoad(go);
            instance = go.AddComponent<UpdateManager>();
        }
    }

    public static void AddToUpdate(MonoBehaviour owner, int order, StepCallback callback)
    {
        CreateInstance();
        if (instance != null)
            instance.AddEntry(owner, order, callback, instance.updateList);
    }

    public static void AddToLateUpdate(MonoBehaviour owner, int order, StepCallback callback)
    {
        CreateInstance();
        if (instance != null)
            instance.AddEntry(owner, order, callback, instance.lateUpdateList);
    }

    public static void AddToRealTimeUpdate(MonoBehaviour owner, int order, StepCallback callback)
    {
        CreateInstance();
        if (instance != null)
            instance.AddEntry(owner, order, callback, instance.realTimeList);
    }

    public static void AddDelayedDestroy(Object target, float delay)
    {
        if (target == null)
            return;
        if (!Application.isPlaying)
        {
            Object.DestroyImmediate(target);
            return;
        }
        if (delay <= 0f)
        {
            Object.Destroy(target);
            return;
        }
        CreateInstance();
        DestroyEntry entry = new DestroyEntry();
        entry.destroyTarget = target;
        entry.dueTime = Time.realtimeSinceStartup + delay;
        instance.destroyList.Add(entry);
    }

    // Largest order first: the lists run from the end, so smaller orders run earlier.
    static int CompareOrder(UpdateEntry a, UpdateEntry b)
    {
        if (a.order < b.order)
            return 1;
        if (a.order > b.order)
            return -1;
        return 0;
    }

    void AddEntry(MonoBehaviour owner, int order, StepCallback callback, List<UpdateEntry> list)
    {
        for (int i = 0; i < list.Count; i++)
        {
            if (list[i].callback == callback)
                return;
        }
        UpdateEntry entry = new UpdateEntry();
        entry.callback = callback;
        entry.owner = owner;
        entry.order = order;
        entry.hasOwner = owner != null;
        list.Add(entry);
        if (order != 0)
            list.Sort(CompareOrder);
    }

    // From the last entry to the first, so callbacks and removals may change the tail.
    static void RunList(List<UpdateEntry> list, float delta)
    {
        for (int i = list.Count; i > 0; )
        {
            if (--i >= list.Count)
                continue;
            UpdateEntry entry = list[i];
            if (entry.hasOwner)
            {
                if (entry.owner == null)
                {
                    list.RemoveAt(i);
                    continue;
                }
                if (!entry.owner.enabled || !entry.owner.gameObject.activeSelf)
                    continue;
            }
            entry.callback(delta);
        }
    }

    void Start()
    {
        if (Application.isPlaying)
        {
            lastRealTime = Time.realtimeSinceStartup;
            StartCoroutine(CoroutineLoop());
        }
    }

    void Update()
    {
        if (instance != this)
            Retire();
        else
            RunList(updateList, Time.deltaTime);
    }

    void LateUpdate()
    {
        RunList(lateUpdateList, Time.deltaTime);
        if (!Application.isPlaying)
            CoroutineStep();
    }

    IEnumerator CoroutineLoop()
    {
        while (Application.isPlaying && !retiring)
        {
            if (!CoroutineStep())
                yield break;
            yield return null;
        }
    }

    bool CoroutineStep()
    {
        float now = Time.realtimeSinceStartup;
        float delta = now - lastRealTime;
        if (delta < MinimumRealTimeStep)
            return true;
        lastRealTime = now;
        RunList(realTimeList, delta);

        bool playing = Application.isPlaying;
        for (int i = destroyList.count; i > 0; )
        {
            DestroyEntry entry = destroyList[--i];
            if (playing && entry.dueTime >= lastRealTime)
                continue;
            if (entry.destroyTarget != null)
                UIUtil.ReleaseObject(entry.destroyTarget);
            entry.destroyTarget = null;
            destroyList.RemoveAt(i);
        }

        if (updateList.Count != 0 || lateUpdateList.Count != 0 || realTimeList.Count != 0 || destroyList.count != 0)
            return true;
        // A registration later in this frame makes a new manager instead of joining one that
        // goes at the end of the frame.
        Retire();
        return false;
    }

    void Retire()
    {
        retiring = true;
        if (instance == this)
            instance = null;
        UIUtil.ReleaseObject(gameObject);
    }

    void OnApplicationQuit()
    {
        Object.DestroyImmediate(gameObject);
    }
}
