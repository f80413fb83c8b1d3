using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The home character (kind 0): visits the running shows of the town (category 4 in state 6)
// one after another, otherwise walks to random places; a town mode can send it to an object.
public class CharacterVariantB : CharacterObject
{
    public static readonly string[] StateNames = { ThinkState, RouteState, WalkState, AtObjectState, ReactState, VisitState };
    const int ShowCategory = 4;
    const int ShowRunning = 6;

    public MapObject Target;
    public List<MapObject> Visited = new List<MapObject>();
    public Vector3 Destination;
    public bool Scripted;
    public int SavedState;

    protected override void Start()
    {
        base.Start();
        Scripted = false;
        Visited = new List<MapObject>();
        SetState(0);
    }

    public override void OnStateChanged(int previous, int next)
    {
        if (next >= 0 && next < StateNames.Length)
            RunState(StateNames[next]);
    }

    // Far enough from the destination's cell, the destination itself is walked to last.
    protected override bool AppendsDestination(List<Vector3> path, Vector3 destination)
    {
        if (path.Count == 0)
            return true;
        Vector3 last = path[path.Count - 1];
        return new Vector2(last.x - destination.x, last.y - destination.y).magnitude >= 1f;
    }

    public void GoTo(MapObject target)
    {
        if (!IsReady || State == 5 || target == null)
            return;
        ChangeMotion(0);
        Target = target;
        Destination = target.GetTopPoint();
        SetState(5);
    }

    public override void OnTapReaction()
    {
        BeginReaction(ref SavedState);
    }

    IEnumerator StateThink()
    {
        ChangeMotion(0);
        while (!IsReady)
            yield return null;
        while (MapManager.Instance == null)
            yield return null;
        MapObject[] candidates = MapManager.FindObjectsOfCategoryInState(ShowCategory, ShowRunning);
        if (candidates.Length > 0)
        {
            Visited.RemoveAll(o => o == null || o.State != ShowRunning || o.Visual == null);
            List<MapObject> fresh = new List<MapObject>();
            foreach (MapObject o in candidates)
                if (!Visited.Contains(o) && o.Visual != null)
                    fresh.Add(o);
            if (fresh.Count > 0)
            {
                Target = fresh[(int)RivizAdudiv.Random.Range(0f, fresh.Count - 0.1f)];
                Destination = Target.GetTopPoint();
                SetState(5);
                yield break;
            }
            Visited.Clear();
        }
        yield return StartCoroutine(RandomPointRoutine);
        if (!Scripted)
            SetState(1);
    }

    IEnumerator PickRandomPoint()
    {
        Destination = Vector3.zero;
        yield return StartCoroutine(PickRandomDestination(true, false));
        Destination = pickedDestination;
    }

    IEnumerator StateRoute()
    {
        return RouteThenWalk(Destination, !Scripted);
    }

    IEnumerator StateWalk()
    {
        yield return StartCoroutine(WalkPath());
        if (!Scripted)
            ThinkAgain();
    }

    IEnumerator StateReact()
    {
        return ReactThenReturn(SavedState, false);
    }

    IEnumerator StateVisit()
    {
        Scripted = true;
        ChangeMotion(0);
        yield return StartCoroutine(RouteState);
        yield return StartCoroutine(WalkState);
        if (Target != null && Target.GetTopPoint() == Destination && Target.State == ShowRunning)
        {
            Facing = new Vector2(Target.transform.localPosition.x - Profile.Position.x, Facing.y);
            ChangeMotion(3);
            yield return StartCoroutine(WhilePlaying());
            Visited.Add(Target);
        }
        Scripted = false;
        Target = null;
        SetState(0);
    }
}
