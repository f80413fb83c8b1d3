using System;
using System.Collections;
using RivizAdudiv;

// Brings the town scene up (the screen covered until the master data, the menus' go, the map
// and the first characters are there) and watches the session while it runs: a return from the
// background checks the login or keeps the connection alive; a level-up is reported and shown.
public class ConnectionGuard : MonoBehaviour
{
    public const float FadeInSeconds = 0.6f;
    public const float LevelUpWait = 1f;
    public const int LevelUpCommand = 26;
    public const int QueueOrder = 1000;
    public const string NoTownLog = "ConnectionGuard: no town to disable the colliders of";

    public event Action Ready;
    public bool StartAllowed;

    public static ConnectionGuard Instance { get; set; }
    public static bool KeepAliveBusy;

    void Awake()
    {
        Instance = this;
        StartAllowed = false;
        ScreenFader.Instance.FadeOut(0f, null);
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.PlayLoop(0);
    }

    void Start()
    {
        KeepAliveBusy = false;
        UserData.LevelUp += OnLevelUp;
        StartCoroutine(StartupRoutine());
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
        UserData.LevelUp -= OnLevelUp;
    }

    IEnumerator StartupRoutine()
    {
        AppRoot root = AppRoot.Instance;
        while (root.MasterData != null && root.MasterData.Busy)
            yield return null;
        while (!StartAllowed)
            yield return null;
        if (MapManager.Instance != null)
        {
            bool loaded = false;
            MapManager.Instance.LoadMapAsset(() => loaded = true);
            while (!loaded)
                yield return null;
        }
        if (CharaManager.Instance != null)
            CharaManager.Instance.SpawnInitial();
        ScreenFader.Instance.FadeIn(FadeInSeconds, null);
        Action ready = Ready;
        if (ready != null)
            ready();
    }

    void OnApplicationPause(bool paused)
    {
        if (paused)
            return;
        if (LoginRequest.IsSessionExpired())
        {
            UICamera.inputEnabled = false;
            SaveDataStore.Save();
            LumRequestManager manager = LumRequestManager.Instance;
            if (manager != null)
            {
                manager.RestartQueue();
                manager.SaveQueue();
                manager.ClearPending();
                manager.SaveEnabled = false;
            }
            SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Start, null);
            return;
        }
        if (KeepAliveBusy)
            return;
        LumRequestManager requests = LumRequestManager.Instance;
        if (requests == null)
            return;
        KeepAliveBusy = true;
        requests.SendCommand12(OnKeepAliveDone);
    }

    void OnKeepAliveDone()
    {
        KeepAliveBusy = false;
    }

    void OnLevelUp()
    {
        UICamera.inputEnabled = false;
        StartCoroutine(LevelUpRoutine());
    }

    IEnumerator LevelUpRoutine()
    {
        yield return new WaitForSeconds(LevelUpWait);
        TimeReportRequest report = (TimeReportRequest)LumNetRequestTable.Create(LevelUpCommand);
        report.time = unchecked((uint)TimeUtil.GetServerNow());
        report.Send(null, QueueOrder);
        yield return new WaitForSeconds(LevelUpWait);
        SceneNavigator.Instance.PushScene(GameNames.Scenes.LevelUp, null);
    }

    public static void DisableTownColliders()
    {
        GameObject town = GameObject.Find(GameNames.Scenes.Town);
        if (town == null)
        {
            LogUtil.Log(NoTownLog);
            return;
        }
        foreach (Collider c in town.GetComponentsInChildren<Collider>(true))
            c.enabled = false;
    }
}
