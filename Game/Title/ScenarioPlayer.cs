using System;
using System.Collections;
using System.Globalization;
using System.Text;
using Lum.Net;
using RivizAdudiv;

// Plays a story script in the scenario scene (picture slots, a text window typed letter by
// letter, effects, fades, the closing camera move), then returns to the scene it was called from.
public class ScenarioPlayer : MonoBehaviour
{
    public const string SceneName = "Scenario";
    public const string ScenarioKey = "scenario";
    public const string ReturnKey = "return";
    public const string OpeningKey = "opening";
    public const string CameraName = "ScenarioCamera";
    // The window prefab's children; the animated one has these three clips.
    public const string WindowLabelChild = "Label";
    public const string WindowFrameChild = "Frame";
    public const string OpenClip = "Open";
    public const string IdleClip = "Idle";
    public const string CloseClip = "Close";
    // The player's animated child and the clip names the ending plays.
    public const string StageChild = "Stage";
    public const string EndingClipA = "EndingA";
    public const string EndingClipB = "EndingB";
    public const string UnknownCommandPrefix = "ScenarioPlayer: unknown command ";
    public const string ScriptErrorPrefix = "ScenarioPlayer: bad line ";
    static readonly char[] Separators = { ' ', '\t', ',', ';', '|' };
    const float SlotZ = -100f;
    const float EffectZ = -500f;
    const float WindowColliderZ = -200f;

    public TextAsset[] scripts;
    public GameObject[] effectPrefabs;
    public GameObject[] windowPrefabs;
    public AnimationClip endingClipA;
    public AnimationClip endingClipB;
    public GameObject sceneCamera;
    public string scenarioName;
    public string returnScene;
    public GameObject textWindow;
    public TimedLabel textLabel;
    public bool waitingForTap;

    public static GameObject[] slots = new GameObject[8];
    public static bool busy;

    public static bool IsScenarioUnseen(int id)
    {
        return id > 0 && !SaveDataStore.Data.Flags.IsSet(id);
    }

    static int PendingScenarioId()
    {
        return UserData.Code19Data != null ? UserData.Code19Data.FindActiveType0Quest() : 0;
    }

    public static bool HasPendingScenario()
    {
        return IsScenarioUnseen(PendingScenarioId());
    }

    public static string ScenarioKeyOf(int id)
    {
        return id.ToString(CultureInfo.InvariantCulture);
    }

    // Marked seen and saved first, so the caller's check is false from here on.
    public static void PlayScenario(int id, string returnScene)
    {
        SaveDataStore.Data.Flags.Set(id);
        SaveDataStore.Save();
        UICamera.inputEnabled = false;
        Hashtable argument = new Hashtable();
        argument[ScenarioKey] = ScenarioKeyOf(id);
        argument[ReturnKey] = returnScene;
        argument[OpeningKey] = false;
        Action change = () => SceneNavigator.Instance.ChangeScene(SceneName, argument);
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(0.5f, change);
        else
            change();
    }

    public static void PlayPendingScenario(string returnScene)
    {
        PlayScenario(PendingScenarioId(), returnScene);
    }

    void Awake()
    {
        Hashtable argument = SceneNavigator.Instance != null ? SceneNavigator.Instance.Argument as Hashtable : null;
        if (argument == null)
            return;
        if (argument[ScenarioKey] is string)
            scenarioName = (string)argument[ScenarioKey];
        if (argument[ReturnKey] is string)
            returnScene = (string)argument[ReturnKey];
    }

    void Start()
    {
        TutorialController.currentScreen = 2;
        sceneCamera = GameObject.Find(CameraName);
        Play();
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeIn(0.1f, null);
        UICamera.inputEnabled = true;
    }

    void Play()
    {
        slots = new GameObject[8];
        TextAsset script = null;
        if (scripts != null)
            foreach (TextAsset candidate in scripts)
                if (candidate != null && candidate.name == scenarioName)
                {
                    script = candidate;
                    break;
                }
        if (script == null)
        {
            Finish();
            return;
        }
        StartCoroutine(Interpret(WithoutByteOrderMark(script.bytes)));
    }

    static string WithoutByteOrderMark(byte[] bytes)
    {
        if (bytes == null)
            return "";
        int skip = bytes.Length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        return Encoding.UTF8.GetString(bytes, skip, bytes.Length - skip);
    }

    IEnumerator Interpret(string text)
    {
        foreach (string line in text.Split('\n'))
        {
            string[] fields = line.Split(Separators, StringSplitOptions.RemoveEmptyEntries);
            if (fields.Length == 0)
                continue;
            IEnumerator wait = null;
            try
            {
                wait = Run(fields);
            }
            catch (FormatException)
            {
                Debug.LogError(ScriptErrorPrefix + line);
            }
            catch (IndexOutOfRangeException)
            {
                Debug.LogError(ScriptErrorPrefix + line);
            }
            catch (OverflowException)
            {
                Debug.LogError(ScriptErrorPrefix + line);
            }
            if (wait != null)
                yield return StartCoroutine(wait);
        }
        Finish();
    }

    static int Int(string field)
    {
        return int.Parse(field, NumberStyles.Integer, CultureInfo.InvariantCulture);
    }

    static float Seconds(string field)
    {
        return float.Parse(field, NumberStyles.Float, CultureInfo.InvariantCulture);
    }

    static GameObject Slot(string field)
    {
        int index = Int(field);
        return index >= 0 && index < slots.Length ? slots[index] : null;
    }

    // A command that waits gives back its routine; the others act now.
    IEnumerator Run(string[] f)
    {
        switch (f[0])
        {
            case "load":
                return LoadSlot(Int(f[1]), f[2]);
            case "move":
            {
                GameObject slot = Slot(f[1]);
                Vector2 target = new Vector2(Seconds(f[2]), Seconds(f[3]));
                float duration = Seconds(f[4]);
                if (slot != null)
                    StartCoroutine(MoveSlot(slot.transform, target, duration));
                return null;
            }
            case "show":
                ShowChild(Slot(f[1]), f[2], WrapMode.Loop);
                return null;
            case "play":
            {
                Animation played = ShowChild(Slot(f[1]), f[2], WrapMode.Once);
                return WhilePlaying(played);
            }
            case "window":
                return OpenWindow(Int(f[1]));
            case "close":
                return CloseWindow();
            case "text":
                return ShowText(f[1]);
            case "effect":
                return PlayEffect(Seconds(f[1]), Seconds(f[2]), Seconds(f[3]), Int(f[4]));
            case "wait":
                return Wait(Seconds(f[1]));
            case "fadein":
                return Fade(true, Seconds(f[1]));
            case "fadeout":
                return Fade(false, Seconds(f[1]));
            case "ending":
                return Ending();
            default:
                Debug.LogError(UnknownCommandPrefix + f[0]);
                return null;
        }
    }

    IEnumerator LoadSlot(int index, string objectName)
    {
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader == null || index < 0 || index >= slots.Length)
            yield break;
        bool done = false;
        RivizAdudiv.Object loaded = null;
        bool failed = false;
        loader.LoadAsset(objectName + GameConfig.AssetSuffix, (asset, broken) =>
        {
            loaded = asset;
            failed = broken;
            done = true;
        });
        while (!done)
            yield return null;
        // A failed load leaves the slot empty and the script goes on.
        GameObject prefab = loaded as GameObject;
        if (failed || prefab == null || this == null)
            yield break;
        GameObject set = (GameObject)Instantiate(prefab);
        Transform t = set.transform;
        t.parent = transform;
        t.localPosition = Vector3.zero;
        t.localScale = new Vector3(3f, 3f, 1f);
        set.layer = 0;
        for (int i = 0; i < t.childCount; i++)
            t.GetChild(i).gameObject.SetActive(false);
        slots[index] = set;
    }

    IEnumerator MoveSlot(Transform slot, Vector2 target, float duration)
    {
        Vector2 start = new Vector2(slot.localPosition.x, slot.localPosition.y);
        float t0 = Time.time;
        float end = t0 + duration;
        while (Time.time < end && slot != null)
        {
            float f = (Time.time - t0) / duration;
            slot.localPosition = new Vector3(start.x + (target.x - start.x) * f, start.y + (target.y - start.y) * f, SlotZ);
            yield return null;
        }
        if (slot != null)
            slot.localPosition = new Vector3(target.x, target.y, SlotZ);
    }

    // The named direct children on, the others off; the last one's animation, if any.
    static Animation ShowChild(GameObject slot, string childName, WrapMode wrap)
    {
        if (slot == null)
            return null;
        Animation last = null;
        Transform t = slot.transform;
        for (int i = 0; i < t.childCount; i++)
        {
            GameObject child = t.GetChild(i).gameObject;
            bool match = child.name == childName;
            child.SetActive(match);
            if (!match)
                continue;
            Animation animation = child.GetComponent<Animation>();
            if (animation != null)
            {
                animation.wrapMode = wrap;
                last = animation;
            }
        }
        return last;
    }

    static IEnumerator WhilePlaying(Animation animation)
    {
        if (animation == null)
            yield break;
        // Activation starts a clip that plays automatically; give it its first frame.
        if (!animation.isPlaying)
            animation.Play();
        while (animation != null && animation.isPlaying)
            yield return null;
    }

    static Animation FrameOf(GameObject window)
    {
        Transform frame = window != null ? window.transform.Find(WindowFrameChild) : null;
        return frame != null ? frame.GetComponent<Animation>() : null;
    }

    IEnumerator OpenWindow(int index)
    {
        if (textWindow != null)
            yield return null;
        if (windowPrefabs == null || index < 0 || index >= windowPrefabs.Length || windowPrefabs[index] == null)
            yield break;
        textWindow = (GameObject)Instantiate(windowPrefabs[index]);
        Transform t = textWindow.transform;
        t.parent = transform;
        t.localPosition = Vector3.zero;
        BoxCollider area = textWindow.GetComponent<BoxCollider>();
        if (area != null)
        {
            Vector2 view = ScreenSetup.DesignSize;
            area.center = new Vector3(0f, 0f, WindowColliderZ);
            area.size = new Vector3(view.x, view.y, 0f);
        }
        ButtonMessageSender sender = textWindow.GetComponent<ButtonMessageSender>();
        if (sender != null)
        {
            sender.target = gameObject;
            sender.functionName = "OnTap";
        }
        Transform label = t.Find(WindowLabelChild);
        SysFontLabel text = label != null ? label.GetComponent<SysFontLabel>() : null;
        if (text != null)
            text.SetText("");
        Animation frame = FrameOf(textWindow);
        if (frame == null)
            yield break;
        frame.Play(OpenClip);
        while (frame != null && frame.IsPlaying(OpenClip))
            yield return null;
        if (frame != null)
            frame.Play(IdleClip);
    }

    IEnumerator CloseWindow()
    {
        if (textWindow == null)
            yield break;
        Animation frame = FrameOf(textWindow);
        if (frame != null)
        {
            frame.Play(CloseClip);
            while (frame != null && frame.IsPlaying(CloseClip))
                yield return null;
        }
        textLabel = null;
        Destroy(textWindow);
        textWindow = null;
    }

    IEnumerator ShowText(string key)
    {
        Transform label = textWindow != null ? textWindow.transform.Find(WindowLabelChild) : null;
        textLabel = label != null ? label.GetComponent<TimedLabel>() : null;
        string text = TextFormat.Text(key);
        if (textLabel != null)
            textLabel.StartTyping(text);
        waitingForTap = true;
        while (waitingForTap)
            yield return null;
        if (textLabel != null)
            textLabel.Finish();
    }

    public void OnTap()
    {
        if (textLabel != null && textLabel.IsTyping)
            textLabel.Finish();
        else
            waitingForTap = false;
    }

    IEnumerator PlayEffect(float x, float y, float scale, int index)
    {
        if (effectPrefabs == null || index < 0 || index >= effectPrefabs.Length || effectPrefabs[index] == null)
            yield break;
        GameObject holder = new GameObject("ScenarioEffect");
        Transform h = holder.transform;
        h.parent = transform;
        h.localPosition = new Vector3(x, y, EffectZ);
        h.localScale = new Vector3(scale, 1f, 1f);
        GameObject effect = (GameObject)Instantiate(effectPrefabs[index]);
        Transform e = effect.transform;
        e.parent = h;
        e.localPosition = Vector3.zero;
        e.localScale = Vector3.one;
        Animation animation = effect.GetComponent<Animation>();
        if (animation == null)
            animation = effect.GetComponentInChildren<Animation>();
        yield return StartCoroutine(WhilePlaying(animation));
        Destroy(holder);
    }

    static IEnumerator Wait(float seconds)
    {
        float end = Time.time + seconds;
        while (Time.time < end)
            yield return null;
    }

    static IEnumerator Fade(bool fadeIn, float seconds)
    {
        ScreenFader fader = ScreenFader.Instance;
        if (fader == null)
            yield break;
        busy = true;
        Action done = () => busy = false;
        if (fadeIn)
            fader.FadeIn(seconds, done);
        else
            fader.FadeOut(seconds, done);
        while (busy)
            yield return null;
    }

    IEnumerator Ending()
    {
        Transform stage = transform.Find(StageChild);
        Animation stageAnimation = stage != null ? stage.GetComponent<Animation>() : null;
        if (stageAnimation != null && endingClipA != null)
        {
            stageAnimation.AddClip(endingClipA, endingClipA.name);
            stageAnimation.Blend(EndingClipA, 1f, 0f);
        }
        Animation cameraAnimation = sceneCamera != null ? sceneCamera.GetComponent<Animation>() : null;
        if (cameraAnimation != null && endingClipB != null)
        {
            cameraAnimation.AddClip(endingClipB, endingClipB.name);
            cameraAnimation.Play(EndingClipB);
        }
        yield return StartCoroutine(Fade(false, 1f));
        if (sceneCamera == null)
            yield break;
        Camera camera = sceneCamera.GetComponent<Camera>();
        if (camera != null)
            camera.orthographicSize = ScreenSetup.DesignSize.y * 0.5f;
        if (cameraAnimation != null)
            Destroy(cameraAnimation);
    }

    public void Finish()
    {
        UICamera.inputEnabled = false;
        Destroy(gameObject);
        if (SceneNavigator.Instance != null)
            SceneNavigator.Instance.ChangeScene(returnScene, null);
    }
}
