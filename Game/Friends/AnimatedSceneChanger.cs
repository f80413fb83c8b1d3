using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// Carries an area change across the scene change: after a short fade it loads the target scene
// at once, or goes through the transition scene, where two characters walk from the old area
// towards the new one before the target loads. The request is static, so it survives the load.
public class AnimatedSceneChanger : MonoBehaviour
{
    public const string TransitionScene = GameNames.Scenes.AreaChange;
    public const string StageName = "Stage";
    public const string FinaleName = "Finale";
    public const string AreaAnchorName = "AreaAnchor";
    public const string MarkerPrefix = "Marker";
    public const string StartMarker = "Start";
    public static readonly string[] PathMarkers = { "Path1", "Path2", "Path3" };
    public const string StageAnimation = "stage";
    public const string FinaleAnimation = "finale";
    public const string IdleChild = "idle";
    public const string WalkChild = "walk";
    public const string SpawnSuffix = "_holder";
    public const string AreaPrefix = "area_model";
    public const string AreaNumberFormat = "D2";
    public static readonly int[] ModelIds = { 0x600000, 0x600001 };
    public const int StageLayer = 9;
    public const float ShortFade = 0.2f;
    public const float WalkSpeed = 80.0f;
    public const float SecondWalkerDelay = 1.0f;
    public const float WalkSeconds = 5.0f;
    public const float FinaleSeconds = 2.0f;
    public const float HoldSeconds = 3.0f;
    public const float LastFade = 1.0f;
    public const float NewAreaSeconds = 3.0f;
    public const int EntryModeAreaChange = 1;

    static string nextScene = TransitionScene;
    static int previousArea;
    static int nextArea;
    static GameObject[] models = new GameObject[2];
    static bool leaving;
    static bool areaLoading;
    static bool fading;

    public GameObject areaModel;
    public GameObject stageObject;
    public GameObject finaleObject;
    public GameObject effectPrefabA;
    public GameObject effectPrefabB;
    public AnimationClip stageClip;

    bool modelLoading;

    public static string NextScene { get { return nextScene; } }
    public static int PreviousArea { get { return previousArea; } }
    public static int NextArea { get { return nextArea; } }
    public static bool Leaving { get { return leaving; } }
    public static GameObject[] Models { get { return models; } }

    // Back to the state a fresh process has.
    public static void ResetForTesting()
    {
        nextScene = TransitionScene;
        previousArea = 0;
        nextArea = 0;
        models = new GameObject[2];
        leaving = false;
        areaLoading = false;
        fading = false;
    }

    public static void ChangeArea(string scene, int fromArea, int toArea, bool direct)
    {
        nextScene = scene;
        previousArea = fromArea;
        nextArea = toArea;
        ScreenFader.Instance.FadeOut(ShortFade, () =>
        {
            CharaProfileTable.Clear();
            SceneNavigator.Instance.ChangeScene(direct ? scene : TransitionScene, null);
        });
    }

    // The first call leaves for the target; later ones find the change under way.
    public static void Skip()
    {
        if (leaving)
            return;
        leaving = true;
        ScreenFader.Instance.FadeOut(ShortFade, LeaveNow);
    }

    static void LeaveNow()
    {
        Dictionary<string, object> argument = new Dictionary<string, object>();
        argument[SceneEntryRequest.EntryModeKey] = EntryModeAreaChange;
        SceneNavigator.Instance.ChangeScene(nextScene, argument);
    }

    void Start()
    {
        leaving = false;
        models = new GameObject[2];
        stageObject = GameObject.Find(StageName);
        Transform finale = transform.Find(FinaleName);
        finaleObject = finale != null ? finale.gameObject : null;
        if (finaleObject != null)
            SetLayer(finaleObject, StageLayer);
        StartCoroutine(MainRoutine());
        UICamera.inputEnabled = true;
    }

    public static void SetLayer(GameObject target, int layer)
    {
        target.layer = layer;
        foreach (Transform child in target.transform)
            SetLayer(child.gameObject, layer);
    }

    IEnumerator MainRoutine()
    {
        yield return null;
        for (int slot = 0; slot < models.Length; slot++)
        {
            IEnumerator load = LoadModel(slot);
            while (load.MoveNext())
                yield return load.Current;
        }
        IEnumerator staging = StagedSequence();
        while (staging.MoveNext())
            yield return staging.Current;
        // A skip may already be taking the player there: one change only.
        if (leaving)
            yield break;
        leaving = true;
        LeaveNow();
    }

    static BundleSetLoader CharacterLoader()
    {
        AppRoot root = AppRoot.Instance;
        return !ReferenceEquals(root, null) ? root.ModelLoader : null;
    }

    static BundleSetLoader AreaLoader()
    {
        AppRoot root = AppRoot.Instance;
        return !ReferenceEquals(root, null) ? root.IconLoader : null;
    }

    public static string ModelAsset(int slot)
    {
        return ModelIds[slot].ToString(CharacterObject.ModelNameFormat, CultureInfo.InvariantCulture) + GameConfig.AssetSuffix;
    }

    public static string AreaAsset(int area)
    {
        return AreaPrefix + area.ToString(AreaNumberFormat, CultureInfo.InvariantCulture) + GameConfig.AssetSuffix;
    }

    IEnumerator LoadModel(int slot)
    {
        modelLoading = true;
        BundleSetLoader loader = CharacterLoader();
        if (loader != null)
            loader.LoadAsset(ModelAsset(slot), (asset, failed) => OnModelLoaded(slot, asset, failed));
        else
            OnModelLoaded(slot, null, true);
        while (modelLoading)
            yield return null;
        if (models[slot] != null)
            SetLayer(models[slot], StageLayer);
    }

    void OnModelLoaded(int slot, Object asset, bool failed)
    {
        if (failed || !(asset is GameObject))
            LogUtil.LogError("AnimatedSceneChanger: the character " + ModelAsset(slot) + " did not load; its slot stays empty");
        else if (this != null)
        {
            GameObject model = (GameObject)Instantiate(asset);
            model.transform.parent = transform;
            model.transform.localPosition = Vector3.zero;
            model.transform.localScale = Vector3.one;
            model.AddComponent<NamedObjectAttacher>();
            models[slot] = model;
        }
        modelLoading = false;
    }

    IEnumerator LoadArea(int area)
    {
        areaLoading = true;
        BundleSetLoader loader = AreaLoader();
        if (loader != null)
            loader.LoadAsset(AreaAsset(area), OnAreaLoaded);
        else
            OnAreaLoaded(null, true);
        while (areaLoading)
            yield return null;
    }

    void OnAreaLoaded(Object asset, bool failed)
    {
        areaLoading = false;
        if (failed || !(asset is GameObject))
        {
            LogUtil.LogError("AnimatedSceneChanger: an area model did not load; the stage goes on without it");
            return;
        }
        if (this == null)
            return;
        Transform anchor = transform.Find(AreaAnchorName);
        GameObject model = (GameObject)Instantiate(asset);
        model.transform.parent = anchor != null ? anchor : transform;
        model.transform.localPosition = Vector3.zero;
        model.transform.localScale = Vector3.one;
        model.transform.localRotation = Quaternion.identity;
        SetLayer(model, StageLayer);
        if (areaModel != null)
            Destroy(areaModel);
        areaModel = model;
    }

    Transform Marker(string name)
    {
        return transform.Find(MarkerPrefix + name);
    }

    // Where a walk of the given speed stands after the given seconds: on the target once the
    // distance is covered, and at once for a speed of 0 or less.
    public static Vector3 WalkPosition(Vector3 start, Vector3 target, float speed, float seconds)
    {
        float distance = Vector3.Distance(start, target);
        if (speed <= 0.0f)
            return target;
        float travelled = seconds * speed;
        if (travelled > distance || distance <= 0.0f)
            return target;
        return start + (target - start) / distance * travelled;
    }

    IEnumerator Move(int slot, Transform target, float speed)
    {
        GameObject model = models[slot];
        if (model == null || target == null)
            yield break;
        Vector3 start = model.transform.localPosition;
        Vector3 goal = target.localPosition;
        float distance = Vector3.Distance(start, goal);
        float began = Time.time;
        if (speed > 0.0f)
        {
            while (model != null && (Time.time - began) * speed <= distance)
            {
                model.transform.localPosition = WalkPosition(start, goal, speed, Time.time - began);
                yield return null;
            }
        }
        if (model != null)
            model.transform.localPosition = goal;
    }

    void ShowOnlyChild(int slot, string childName)
    {
        GameObject model = models[slot];
        if (model == null)
            return;
        foreach (Transform child in model.transform)
        {
            bool shown = !string.IsNullOrEmpty(childName) && child.name == childName;
            child.gameObject.SetActive(shown);
            Animation clip = shown ? child.GetComponent<Animation>() : null;
            if (clip != null)
                clip.wrapMode = WrapMode.Loop;
        }
    }

    void Spawn(GameObject prefab, Vector3 position)
    {
        if (prefab == null)
            return;
        GameObject holder = new GameObject(prefab.name + SpawnSuffix);
        holder.transform.parent = transform;
        holder.transform.localPosition = position;
        GameObject spawned = (GameObject)Instantiate(prefab);
        spawned.transform.parent = holder.transform;
        spawned.transform.localPosition = Vector3.zero;
        spawned.transform.localScale = Vector3.one;
        SetLayer(spawned, StageLayer);
    }

    IEnumerator Fade(bool fadeIn, float seconds)
    {
        while (leaving)
            yield return null;
        fading = true;
        if (fadeIn)
            ScreenFader.Instance.FadeIn(seconds, () => fading = false);
        else
            ScreenFader.Instance.FadeOut(seconds, () => fading = false);
        while (fading)
            yield return null;
    }

    // A wait of whole frames on a fixed clock ends on the same frame wherever it starts: the
    // clock's rounding is kept out of the comparison.
    const float ClockSlack = 0.001f;

    static IEnumerator Wait(float seconds)
    {
        float end = Time.time + seconds;
        while (Time.time + ClockSlack < end)
            yield return null;
    }

    IEnumerator Walk(int slot)
    {
        ShowOnlyChild(slot, WalkChild);
        foreach (string marker in PathMarkers)
        {
            IEnumerator move = Move(slot, Marker(marker), WalkSpeed);
            while (move.MoveNext())
                yield return move.Current;
        }
    }

    IEnumerator StagedSequence()
    {
        IEnumerator area = LoadArea(previousArea);
        while (area.MoveNext())
            yield return area.Current;
        Transform start = Marker(StartMarker);
        for (int slot = 0; slot < models.Length; slot++)
        {
            IEnumerator place = Move(slot, start, 0.0f);
            while (place.MoveNext())
                yield return place.Current;
            ShowOnlyChild(slot, IdleChild);
        }
        Animation stage = stageObject != null ? stageObject.GetComponent<Animation>() : null;
        if (stage != null && stageClip != null)
        {
            stage.AddClip(stageClip, stageClip.name);
            stage.Play(StageAnimation);
        }
        Spawn(effectPrefabB, Vector3.zero);
        Spawn(effectPrefabA, Vector3.zero);
        yield return StartCoroutine(Fade(true, ShortFade));
        if (models[0] != null)
            StartCoroutine(Walk(0));
        yield return StartCoroutine(Wait(SecondWalkerDelay));
        if (models[1] != null)
            StartCoroutine(Walk(1));
        yield return StartCoroutine(Wait(WalkSeconds));
        for (int slot = 0; slot < models.Length; slot++)
            ShowOnlyChild(slot, "");
        Animation finale = finaleObject != null ? finaleObject.GetComponent<Animation>() : null;
        if (finale != null)
            finale.Play(FinaleAnimation);
        yield return StartCoroutine(Wait(FinaleSeconds));
        yield return StartCoroutine(Wait(HoldSeconds));
        yield return StartCoroutine(Fade(false, LastFade));
    }

    // Shows the area being entered for a moment; nothing starts it.
    IEnumerator ShowNewArea()
    {
        IEnumerator area = LoadArea(nextArea);
        while (area.MoveNext())
            yield return area.Current;
        yield return StartCoroutine(Fade(true, ShortFade));
        yield return StartCoroutine(Wait(NewAreaSeconds));
        yield return StartCoroutine(Fade(false, ShortFade));
    }
}
