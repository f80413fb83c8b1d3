using System.Collections;
using RivizAdudiv;

// Loads the player's server data: a fixed list of parameterless commands, each sent once the one
// before it succeeded. The first failure ends the load and leaves the store as it was.
public class NetCommandHolder : MonoBehaviour
{
    public const int QueueFlag = 1000;
    // Below this tutorial stage the tutorial's end is not asked for.
    public const int TutorialDoneStage = 7;

    public LumNetCommand[] commands;

    public LumNetRequest FailedRequest { get; set; }
    public bool Running { get; set; }
    public int Total { get; set; }
    public int Done { get; set; }

    public NetCommandHolder()
    {
        commands = new LumNetCommand[] {
            LumNetCommand.DataLoad13, LumNetCommand.DataLoad25, LumNetCommand.DataLoad37, LumNetCommand.DataLoad36,
            LumNetCommand.DataLoad32, LumNetCommand.DataLoad33, LumNetCommand.DataLoad35, LumNetCommand.DataLoad34,
            LumNetCommand.Command61, LumNetCommand.Command62, LumNetCommand.Command63, LumNetCommand.Command66, LumNetCommand.DataLoad38,
            LumNetCommand.Command94, LumNetCommand.Command95, LumNetCommand.FetchFriendList, LumNetCommand.FetchFriendActions,
            LumNetCommand.MiniGameStatus,
            LumNetCommand.TutorialData,
        };
    }

    void Awake()
    {
        Total = commands.Length;
    }

    public void StartLoad()
    {
        Running = true;
        FailedRequest = null;
        StartCoroutine(LoadAll());
    }

    public IEnumerator LoadAll()
    {
        Done = 0;
        foreach (LumNetCommand command in commands)
        {
            if (command == LumNetCommand.TutorialData && SkipsTutorialData())
            {
                Done += 1;
                continue;
            }
            LumNetRequest request = LumNetRequestTable.Create((int)command);
            IEnumerator send = SendAndWait(request);
            while (send.MoveNext())
                yield return send.Current;
            if (request.failed)
            {
                FailedRequest = request;
                Running = false;
                yield break;
            }
            Done += 1;
        }
        UserData.RefreshFromStore();
        Running = false;
    }

    static bool SkipsTutorialData()
    {
        LumNetMsg52 progress = UserData.Code12Data;
        return progress != null && progress.value_2 < TutorialDoneStage;
    }

    public IEnumerator SendAndWait(LumNetRequest request)
    {
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
    }
}
