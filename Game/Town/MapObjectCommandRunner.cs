using System.Collections;
using System.Globalization;
using RivizAdudiv;

// The completion popup of a finished construction: the runner waits for Closed.
public class CompletionPopup : MonoBehaviour
{
    public string MessageText;
    public bool Show;
    public bool Closed;
    public SysFontLabel label;

    // Its opener sets the text right after making it, before its first frame.
    void Start()
    {
        if (label != null)
            label.SetText(MessageText ?? "");
    }

    // Its openers keep the UI's input off while it shows, so it hears its own tap, anywhere.
    void Update()
    {
        if (Show && !Closed && Input.GetMouseButtonUp(0))
            OnCloseButton();
    }

    public void OnCloseButton()
    {
        Closed = true;
        Destroy(gameObject);
    }
}

// Completes, one by one, the constructions that finished while the player was away:
// glide to the object, play the completion, tell the server, name it in a popup.
public class MapObjectCommandRunner : MonoBehaviour
{
    public const int CameraLayer = 9;
    public const int CompletionEffect = 1;
    public const int CompletionSound = 8;
    public const float GlideFraction = 0.1f;
    public const float GlideEnd = 0.01f;
    public const string MessageKey = "town_construction_done";
    public const string NameKeyPrefix = "object_name_";

    public static MapObject[] Pending;

    public GameObject PopupPrefab;
    public UICamera UiCamera;
    public bool Running { get; private set; }

    void Awake()
    {
        UICamera.inputEnabled = false;
    }

    void Start()
    {
        UiCamera = UICamera.FindForLayer(CameraLayer);
        StartCoroutine(RunAll());
    }

    // One frame of the glide: a tenth of the way left, in the plane; done once the step
    // is shorter than the end distance.
    public static Vector3 GlideStep(Vector3 position, Vector3 goal, out bool done)
    {
        Vector3 step = (goal - position) * GlideFraction;
        step.z = 0f;
        done = step.magnitude < GlideEnd;
        return position + step;
    }

    public IEnumerator RunAll()
    {
        Running = true;
        MapObject[] pending = Pending != null ? (MapObject[])Pending.Clone() : new MapObject[0];
        foreach (MapObject o in pending)
        {
            // A destroyed object compares equal to null.
            if (o == null)
                continue;
            yield return StartCoroutine(GlideCamera(o.transform.localPosition));
            if (o == null)
                continue;
            if (MapObjectTimer.Instance != null)
                MapObjectTimer.Instance.Play(CompletionEffect, o.transform.localPosition);
            o.AfterConstruction();
            o.GrantBuildExp();
            SoundPlayer.PlaySe(CompletionSound);
            o.SendConstructionDone(TimeUtil.GetServerNow());

            CompletionPopup popup = ShowPopup(o.KindId);
            while (popup != null && !popup.Closed)
                yield return null;
        }
        UICamera.inputEnabled = true;
        Running = false;
        MenuManager.UpdateMenuStateIfPresent();
        Destroy(gameObject);
    }

    CompletionPopup ShowPopup(int kindId)
    {
        if (PopupPrefab == null)
            return null;
        GameObject clone = Instantiate(PopupPrefab) as GameObject;
        if (clone == null)
            return null;
        clone.transform.parent = transform;
        CompletionPopup popup = clone.GetComponent<CompletionPopup>();
        if (popup == null)
            return null;
        string name = Text(NameKeyPrefix + kindId.ToString(MapObjectInfo.IdFormat));
        popup.MessageText = string.Format(CultureInfo.InvariantCulture, Text(MessageKey), name);
        popup.Show = true;
        return popup;
    }

    static string Text(string key)
    {
        return TextTable.HasInstance ? TextTable.Instance.Get(key) : key;
    }

    public IEnumerator GlideCamera(Vector3 target)
    {
        Camera view = UiCamera != null ? UiCamera.GetCachedCamera() : null;
        if (view == null)
            yield break;
        Vector3 goal = CameraController.ClampPosition(target);
        Transform t = view.transform;
        while (true)
        {
            bool done;
            t.localPosition = GlideStep(t.localPosition, goal, out done);
            if (done)
                yield break;
            yield return null;
        }
    }
}
