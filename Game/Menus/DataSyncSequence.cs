using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// The data-sync scene: fetches another player's town with seven commands in turn behind a
// progress bar, clears what belonged to the previous town, and opens the visited town, handing
// the return scene on to its panel. The replies are stored by the network layer.
public class DataSyncSequence : MonoBehaviour
{
    public const string SceneName = GameNames.Scenes.DataSync;
    public static readonly string PlayerKey = "player";
    public static readonly string ReturnSceneKey = "return";
    public const float FadeSeconds = 0.5f;
    public const int QueueFlag = 1000;

    // The order the visited town's data is fetched in.
    public static readonly LumNetCommand[] Steps =
    {
        LumNetCommand.FetchPlayerProfile, LumNetCommand.FetchPlayerData84, LumNetCommand.FetchPlayerData89,
        LumNetCommand.FetchPlayerData87, LumNetCommand.FetchPlayerData85, LumNetCommand.FetchPlayerData88,
        LumNetCommand.FetchPlayerData86,
    };

    public GameObject ProgressBar;
    public string ReturnScene;
    public bool Aborted;
    public int PlayerId;
    public int StepsDone;
    public int StepCount;

    void Start()
    {
        ScreenFader.Instance.FadeIn(FadeSeconds, () => UICamera.inputEnabled = true);
        Aborted = false;
        ReadArgument(SceneNavigator.Instance.Argument as IDictionary);
        StartCoroutine(MainRoutine());
        StartCoroutine(ProgressRoutine());
    }

    public void ReadArgument(IDictionary argument)
    {
        if (argument == null)
            return;
        if (argument.Contains(PlayerKey))
            PlayerId = ParsePlayerId(argument[PlayerKey]);
        if (argument.Contains(ReturnSceneKey))
        {
            object value = argument[ReturnSceneKey];
            ReturnScene = value != null ? value.ToString() : null;
        }
    }

    // The id as its decimal text. Ids are unsigned on the wire, so one above the int range keeps
    // its bits; anything else is 0, with a line in the log, rather than an exception in Start.
    public static int ParsePlayerId(object value)
    {
        string text = value != null ? System.Convert.ToString(value, CultureInfo.InvariantCulture) : null;
        long id;
        if (text != null && long.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out id)
            && id >= int.MinValue && id <= uint.MaxValue)
            return unchecked((int)id);
        LogUtil.LogError("DataSyncSequence: the player id " + (text ?? "null") + " is no number; 0 is fetched");
        return 0;
    }

    IEnumerator MainRoutine()
    {
        StepCount = Steps.Length;
        for (int i = 0; i < Steps.Length; i++)
        {
            if (Aborted)
                yield break;
            if (i > 0)
                StepsDone++;
            IEnumerator step = SendStep(Steps[i]);
            while (step.MoveNext())
                yield return step.Current;
        }
        if (Aborted)
            yield break;
        StepsDone++;
        CharaProfileTable.Clear();
        FriendTownLoader.ClearTapped();
        MapManager.CurrentArea = SaveDataStore.Data.IntB;
        CameraController.ClearSavedViews();
        string returnScene = ReturnScene;
        ScreenFader.Instance.FadeOut(FadeSeconds, () => EnterTown(returnScene));
    }

    static void EnterTown(string returnScene)
    {
        Dictionary<string, object> argument = new Dictionary<string, object>();
        argument[FriendMenuPanel.NavigatorKey] = returnScene;
        SceneNavigator.Instance.ChangeScene(MapManager.VisitedTownScene, argument);
    }

    IEnumerator SendStep(LumNetCommand command)
    {
        TargetUserParams request = (TargetUserParams)LumNetRequestTable.Create((int)command);
        request.target_user_id = unchecked((uint)PlayerId);
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        if (request.failed)
            Aborted = true;
    }

    IEnumerator ProgressRoutine()
    {
        if (ProgressBar != null)
            ProgressBar.transform.localScale = new Vector3(0.0f, 1.0f, 1.0f);
        while (true)
        {
            if (StepCount > 0 && ProgressBar != null)
                ProgressBar.transform.localScale = ProgressStep(ProgressBar.transform.localScale, StepsDone, StepCount);
            yield return null;
        }
    }

    // One frame's move of a bar's x scale towards done / total; y and z stay.
    public static Vector3 ProgressStep(Vector3 scale, int done, int total)
    {
        scale.x = StartupSequence.StepProgress(scale.x, (float)done / total);
        return scale;
    }
}
