using System.Collections;
using RivizAdudiv;

// Loads the player's server data with one fixed series of parameterless commands, each waited
// for before the next; the entry screens poll Running, Done of Total and FailedRequest.
public class NetCommandHolder : MonoBehaviour
{
    public const int QueueFlag = 1000;
    // Players still in the tutorial's first steps have no data for command 23.
    public const int TutorialDataStep = 7;

    public LumNetCommand[] commands =
    {
        LumNetCommand.DataLoad13, LumNetCommand.DataLoad25, LumNetCommand.DataLoad37, LumNetCommand.DataLoad36,
        LumNetCommand.DataLoad32, LumNetCommand.DataLoad33, LumNetCommand.DataLoad35, LumNetCommand.DataLoad34,
        LumNetCommand.Command61, LumNetCommand.Command62, LumNetCommand.Command63, LumNetCommand.Command66,
        LumNetCommand.DataLoad38, LumNetCommand.Command94, LumNetCommand.Command95, LumNetCommand.FetchFriendList,
        LumNetCommand.FetchFriendActions, LumNetCommand.MiniGameStatus, LumNetCommand.TutorialData,
    };

    public LumNetRequest FailedRequest { get; set; }
    public bool Running { get; set; }
    public int Total { get; set; }
    public int Done { get; set; }

    void Awake()
    {
        Total = commands != null ? commands.Length : 0;
    }

    public void StartLoad()
    {
        StopCoroutine("LoadAll");
        Running = true;
        FailedRequest = null;
        StartCoroutine("LoadAll");
    }

    IEnumerator LoadAll()
    {
        Done = 0;
        foreach (LumNetCommand command in commands)
        {
            if (command == LumNetCommand.TutorialData && UserData.Code35Data != null && UserData.TutorialStep < TutorialDataStep)
            {
                Done++;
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
            Done++;
        }
        UserData.RefreshFromStore();
        Running = false;
    }

    static IEnumerator SendAndWait(LumNetRequest request)
    {
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
    }
}
