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
        BeginReaction(ref SavedState);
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
        return RouteThenWalk(Destination, true);
    }

    IEnumerator StateWalk()
    {
        yield return StartCoroutine(WalkPath());
        ThinkAgain();
    }

    IEnumerator StateReact()
    {
        return ReactThenReturn(SavedState, true);
    }
}
