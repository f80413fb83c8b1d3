using System.Collections;
using RivizAdudiv;

// The second home character (kind 1): a wanderer between random places.
public class CharacterVariantD : CharacterObject
{
    public static readonly string[] StateNames = { ThinkState, RouteState, WalkState, AtObjectState, ReactState };

    public Vector3 Destination;
    public bool Scripted;
    public int SavedState;

    protected override void Start()
    {
        base.Start();
        Scripted = false;
        SetState(0);
    }

    public override void OnStateChanged(int previous, int next)
    {
        if (next >= 0 && next < StateNames.Length)
            RunState(StateNames[next]);
    }

    public override void OnTapReaction()
    {
        if (!IsReady || !Active || State == 4)
            return;
        SavedState = State;
        SetState(4);
    }

    IEnumerator StateThink()
    {
        while (!IsReady)
            yield return null;
        Destination = Vector3.zero;
        yield return StartCoroutine(PickRandomDestination(true, false));
        Destination = pickedDestination;
        SetState(1);
    }

    IEnumerator StateRoute()
    {
        yield return StartCoroutine(RouteTo(Destination));
        if (routeFound)
            SetState(2);
    }

    IEnumerator StateWalk()
    {
        yield return StartCoroutine(WalkPath());
        bool balloon = RivizAdudiv.Random.Range(0, 10) == 0;
        if (balloon)
            ShowBalloon();
        SetState(0);
    }

    IEnumerator StateReact()
    {
        ChangeMotion(2);
        yield return StartCoroutine(WhilePlaying());
        ChangeMotion(0);
        SetState(SavedState);
    }
}
