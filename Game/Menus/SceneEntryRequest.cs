using System;
using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

// The scene-entry scene: waits for the icon loader and the request queue, runs the scene's
// command list, registers the device for push notices, preloads the two main characters,
// rebuilds the town tables and loads the town (or the event scene when the account-link
// prompt is due), with one bar over all of it.
public class SceneEntryRequest : MonoBehaviour
{
    public const string SceneName = GameNames.Scenes.SceneEntry;
    public const string TownScene = GameNames.Scenes.Town;
    public const string EventScene = GameNames.Scenes.AccountLink;
    public static readonly string EntryModeKey = "entry_mode";
    public const string ReportCategory = "scene_entry";
    public const string ReportEvent = "town";
    public const float FadeSeconds = 0.5f;
    public const int QueueFlag = 1000;
    // Steps the bar counts for the notice registration.
    public const int RegisterSteps = 2;

    public GameObject ProgressBar;
    public NetCommandHolder Commands;
    public bool FadeInDone;
    public bool AssetsDone;
    public int ExtraSteps;
    public int QueueDrained;
    public int QueueTotal;
    public int EntryMode;

    void OnLevelWasLoaded(int level)
    {
        EntryMode = ReadEntryMode(SceneNavigator.Instance.Argument as IDictionary);
    }

    public static int ReadEntryMode(IDictionary argument)
    {
        if (argument == null || !argument.Contains(EntryModeKey) || !(argument[EntryModeKey] is int))
            return 0;
        return (int)argument[EntryModeKey];
    }

    void Start()
    {
        Commands = GetComponent<NetCommandHolder>();
        StartCoroutine("MainRoutine");
        StartCoroutine("AssetsRoutine");
        FadeInDone = false;
        ScreenFader.Instance.FadeIn(FadeSeconds, OnFadedIn);
    }

    void OnFadedIn()
    {
        FadeInDone = true;
        UICamera.inputEnabled = true;
    }

    IEnumerator MainRoutine()
    {
        StartCoroutine("ProgressRoutine");
        QueueDrained = 0;
        QueueTotal = 0;
        AppRoot root = AppRoot.Instance;
        while (!ReferenceEquals(root, null) && root.IconLoader != null && root.IconLoader.Busy)
            yield return null;
        while (true)
        {
            LumRequestManager manager = LumRequestManager.Instance;
            int n = manager != null ? manager.QueueCount : 0;
            if (n < 1)
            {
                // The last one sent counts too, or the bar would stop a step short of its end.
                QueueDrained = QueueTotal;
                break;
            }
            if (QueueTotal == 0)
                QueueTotal = n;
            QueueDrained = QueueTotal - n;
            yield return null;
        }
        if (LumRequestManager.Instance != null)
            LumRequestManager.Instance.PassThrough = false;
        if (Commands == null)
        {
            LogUtil.LogError("SceneEntryRequest: no command list on " + name);
            StopCoroutine("ProgressRoutine");
            yield break;
        }
        Commands.StartLoad();
        while (Commands.Running)
            yield return null;
        if (Commands.FailedRequest != null)
        {
            StopCoroutine("ProgressRoutine");
            yield break;
        }
        IEnumerator register = RegisterRoutine();
        while (register.MoveNext())
            yield return register.Current;
        ExtraSteps += RegisterSteps;
        while (!FadeInDone)
            yield return null;
        while (!AssetsDone)
            yield return null;
        MapObjectPutList.Items = new List<MapObjectPutList.Item>();
        MapObjectPutList.OwnedDesigns = new List<MapObjectPutList.OwnedDesign>();
        MapObjectPutList.LoadAll();
        PlacementCounter.Load();
        CharaProfileTable.Clear();
        if (!TutorialController.IsRunning && InfoReporter.Instance != null)
            InfoReporter.Instance.SendReport(ReportCategory, ReportEvent);
        int mode = EntryMode;
        ScreenFader.Instance.FadeOut(FadeSeconds, () => Leave(mode));
    }

    static void Leave(int mode)
    {
        UICamera.inputEnabled = false;
        SceneNavigator.Instance.ChangeScene(NextScene(mode, AccountLinkScreen.ShouldShow), null);
    }

    // Mode 1 (an area change) never stops at the prompt; the check runs only for mode 0.
    public static string NextScene(int mode, Func<bool> promptDue)
    {
        return mode == 0 && promptDue() ? EventScene : TownScene;
    }

    IEnumerator AssetsRoutine()
    {
        MasterTable268 table = CharaManager.CharacterTable();
        foreach (CharacterKind kind in new[] { CharacterKind.Leading, CharacterKind.Partner })
        {
            List<tm_character_list_list> rows = table != null ? table.FindAllByKey(kind) : null;
            if (rows == null || rows.Count != 1)
                continue;
            bool answered = false;
            BundleSetLoader loader = ModelLoader();
            string asset = rows[0].id.ToString(CharacterObject.ModelNameFormat) + GameConfig.AssetSuffix;
            if (loader == null)
            {
                LogUtil.LogError("SceneEntryRequest: no model loader for " + asset);
                continue;
            }
            loader.LoadAsset(asset, (loaded, failed) => answered = true);
            while (!answered)
                yield return null;
        }
        AssetsDone = true;
    }

    static BundleSetLoader ModelLoader()
    {
        AppRoot root = AppRoot.Instance;
        return !ReferenceEquals(root, null) ? root.ModelLoader : null;
    }

    // Command 128 with the push token, as the restart loader registers it.
    static IEnumerator RegisterRoutine()
    {
        return RestartLoader.RegisterPushToken();
    }

    IEnumerator ProgressRoutine()
    {
        if (ProgressBar != null)
            ProgressBar.transform.localScale = new Vector3(0.0f, 1.0f, 1.0f);
        while (true)
        {
            if (Commands != null && Commands.Total + 1 > 0 && ProgressBar != null)
            {
                int total = Commands.Total + RegisterSteps + QueueTotal;
                int done = Commands.Done + ExtraSteps + QueueDrained;
                ProgressBar.transform.localScale = DataSyncSequence.ProgressStep(ProgressBar.transform.localScale, done, total);
            }
            yield return null;
        }
    }
}
