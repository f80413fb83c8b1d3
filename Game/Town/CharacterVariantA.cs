using System.Collections;
using RivizAdudiv;

// Where a visitor was before it took a slot of an object, to go back to it.
public class CharacterVariantARecord
{
    public Transform Parent;
    public int Step;
    public int Slot;
    public Vector3 Scale;
    public Vector3 Position;
}

// A visitor (kind 2): tours three to seven producing buildings, then walks out of the town.
public class CharacterVariantA : CharacterObject
{
    public static readonly string[] StateNames = { ThinkState, RouteState, WalkState, AtObjectState, ReactState };
    const int TourCategory = 0;
    const float ThinkSeconds = 3f;
    const float VisitSeconds = 0.5f;
    const float ReactSeconds = 3f;
    const float SlotScaleSeconds = 0.4f;

    public MapObject Target;
    public CharacterVariantARecord Record = new CharacterVariantARecord();
    public Vector3 Destination;
    public int VisitsAllowed;
    public int VisitsMade;
    public int SavedState;
    public bool Inside;

    protected override void Start()
    {
        base.Start();
        VisitsAllowed = RivizAdudiv.Random.Range(3, 8);
        VisitsMade = 0;
        SetState(0);
        Inside = false;
    }

    public override void OnStateChanged(int previous, int next)
    {
        if (next >= 0 && next < StateNames.Length)
            RunState(StateNames[next]);
    }

    public override void OnTapReaction()
    {
        if (!Active || Inside || State == 4)
            return;
        SavedState = State;
        SetState(4);
    }

    static bool IsProducing(MapObject o)
    {
        return o != null && o.PutItem != null && o.PutItem.State == 3;
    }

    IEnumerator StateThink()
    {
        while (MapManager.Instance == null)
            yield return null;
        while (!IsReady)
            yield return null;
        yield return new WaitForSeconds(ThinkSeconds);
        MapObject[] objects = MapManager.FindObjectsOfCategory(TourCategory);
        if (objects.Length > VisitsMade)
        {
            int first = RivizAdudiv.Random.Range(0, objects.Length);
            for (int k = 0; k < objects.Length; k++)
            {
                MapObject o = objects[(first + k) % objects.Length];
                if (o != Target && IsProducing(o) && o.Visual != null)
                {
                    Target = o;
                    Destination = o.GetTopPoint();
                    SetState(1);
                    yield break;
                }
            }
        }
        Target = null;
        yield return StartCoroutine(PickRandomDestination(false, true));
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
        bool atTarget = Target != null && Target.PutItem != null && (Target.PutItem.State == 3 || Target.PutItem.State == 4)
            && Target.GetTopPoint() == Destination;
        if (atTarget)
        {
            Record.Step = 0;
            SetState(3);
        }
        else if (MapManager.IsOutsideBounds(Profile.Position.x, Profile.Position.y))
        {
            Destroy(gameObject);
        }
        else
        {
            SetState(0);
        }
    }

    IEnumerator StateAtObject()
    {
        if (Target != null)
        {
            ChildLayoutBase slots = Target.FindVisualComponent();
            if (slots != null)
            {
                yield return StartCoroutine(VisitSlots(slots));
            }
            else
            {
                Facing = new Vector2(Target.PutItem.Variant == 0 ? 1f : -1f, Facing.y);
                ChangeMotion(0);
                Target.PlayEffect();
                yield return new WaitForSeconds(VisitSeconds);
            }
        }
        bool balloon = RivizAdudiv.Random.Range(0, 10) == 0;
        if (balloon)
            ShowBalloon();
        VisitsMade++;
        if (VisitsMade < VisitsAllowed)
        {
            SetState(0);
        }
        else if (MapManager.Instance != null)
        {
            Vector2 exit = MapManager.GetSpawnPoint();
            Destination = new Vector3(exit.x, exit.y, 0f);
            SetState(1);
        }
    }

    IEnumerator StateReact()
    {
        if (Anime.UsesSorterLayer)
        {
            ChangeMotion(2);
            yield return StartCoroutine(WhilePlaying());
            ChangeMotion(0);
        }
        else
        {
            ChangeMotion(0);
            yield return new WaitForSeconds(ReactSeconds);
        }
        SetState(SavedState);
    }

    // A ride (slots passing a boarding point) or a plain slot set such as seats; a full or busy
    // ride, or seats without a free one, end the visit at once.
    public IEnumerator VisitSlots(ChildLayoutBase slots)
    {
        ChildLayoutDerived ride = slots as ChildLayoutDerived;
        Record.Step = 0;
        if (ride != null)
            return RideSlots(ride);
        return SitInSlot(slots);
    }

    void SavePlaceInTown()
    {
        Inside = true;
        Record.Parent = transform.parent;
        Record.Scale = transform.localScale;
        Record.Position = transform.localPosition;
    }

    Vector3 MirroredScale()
    {
        return new Vector3(-Record.Scale.x, Record.Scale.y, Record.Scale.z);
    }

    IEnumerator RideSlots(ChildLayoutDerived ride)
    {
        Record.Slot = -1;
        if (ride.ValueA >= ride.Count || ride.ValueB)
            yield break;
        ride.ValueA++;
        ride.ValueB = true;
        SavePlaceInTown();
        yield return StartCoroutine(EnterSlot(ride.Target, MirroredScale()));
        Record.Step = 1;
        while (ride != null)
        {
            int slot = ride.FindFreeSlot();
            if (slot >= 0)
            {
                Record.Slot = slot;
                ride.SetReserved(slot, true);
                ride.ValueB = false;
                break;
            }
            yield return null;
        }
        if (ride == null)
            yield break;
        Record.Step = 2;
        yield return StartCoroutine(EnterSlot(ride.GetSlot(Record.Slot), MirroredScale()));
        Record.Step = 3;
        while (ride != null && !ride.IsAtTarget(Record.Slot))
            yield return null;
        if (ride == null)
            yield break;
        Record.Step = 4;
        ride.ValueA--;
        ride.SetReserved(Record.Slot, false);
        yield return StartCoroutine(ExitSlot(Record.Parent, Record.Position, Record.Scale));
        Inside = false;
    }

    IEnumerator SitInSlot(ChildLayoutBase seats)
    {
        Record.Slot = seats.FindFreeSlot();
        if (Record.Slot < 0)
            yield break;
        seats.SetReserved(Record.Slot, true);
        SavePlaceInTown();
        yield return StartCoroutine(EnterSlot(seats.GetSlot(Record.Slot), MirroredScale()));
        Record.Step = 1;
        yield return new WaitForSeconds(seats.StayTime);
        Record.Step = 2;
        yield return StartCoroutine(ExitSlot(Record.Parent, Record.Position, Record.Scale));
        if (seats != null)
            seats.SetReserved(Record.Slot, false);
        Inside = false;
    }

    public IEnumerator EnterSlot(Transform parent, Vector3 scale)
    {
        yield return StartCoroutine(ScaleTo(SlotScaleSeconds, Vector3.zero));
        transform.parent = parent;
        transform.localPosition = Vector3.zero;
        transform.localScale = Vector3.zero;
        yield return StartCoroutine(ScaleTo(SlotScaleSeconds, scale));
    }

    public IEnumerator ExitSlot(Transform parent, Vector3 position, Vector3 scale)
    {
        yield return StartCoroutine(ScaleTo(SlotScaleSeconds, Vector3.zero));
        transform.parent = parent;
        transform.localPosition = position;
        transform.localScale = Vector3.zero;
        yield return StartCoroutine(ScaleTo(SlotScaleSeconds, scale));
    }
}
