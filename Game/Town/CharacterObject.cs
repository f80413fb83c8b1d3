using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;
using Lum.Net;

// A town character: its master row, its saved profile, its model and its route. It walks the
// route finder's routes at 32 map units a second with the animation row of its facing, and
// gives a small reward when its balloon is tapped. The kinds' state machines are the four
// variant classes, whose states are coroutines started by name.
public class CharacterObject : MonoBehaviour
{
    // The character objects and their model assets are named by the id in this format.
    public const string ModelNameFormat = "X6";
    // The component class of kinds 0 to 3.
    public static readonly string[] ClassNames = { "CharacterVariantB", "CharacterVariantD", "CharacterVariantA", "CharacterVariantC" };
    // The state coroutines of every variant, by state number; the names of the methods below
    // and in the variants.
    public const string ThinkState = "StateThink";
    public const string RouteState = "StateRoute";
    public const string WalkState = "StateWalk";
    public const string AtObjectState = "StateAtObject";
    public const string ReactState = "StateReact";
    public const string VisitState = "StateVisit";
    public const string PerformState = "StatePerform";
    public const string RandomPointRoutine = "PickRandomPoint";
    public const string BalloonMessage = "OnBalloonTapped";
    public const float WalkSpeed = 32f;
    public const int TownLayer = 9;
    public const int BalloonSound = 4;
    public const int QueueOrder = 1000;
    public const int TapRewardCommand = 31;
    const int RandomAttempts = 10;
    // A bound on uncounted attempts (road cells), so a town of roads cannot hold a character forever.
    const int RandomAttemptsAtMost = 200;
    static readonly Vector3 BalloonOffset = new Vector3(0f, 80f, -80f);
    static readonly Vector3 RewardOffset = new Vector3(0f, 64f, 0f);

    public RouteStep Route;
    public CharaAnimeManager Anime;
    public CharaProfile Profile;
    public BoxCollider TapCollider;
    public GameObject Balloon;
    tm_character_list_list row;
    public int PathIndex;
    protected int state;
    protected bool shown;
    Vector2 facing;
    bool isDestroyed;
    bool isReady;
    bool started;
    // What the random destination procedure found last.
    protected Vector3 pickedDestination;

    public tm_character_list_list Row { get { return row; } set { row = value; } }
    public int State { get { return state; } }
    public bool Active { get { return shown; } set { shown = value; } }
    public Vector2 Facing { get { return facing; } set { facing = value; } }
    public bool IsDestroyed { get { return isDestroyed; } set { isDestroyed = value; } }
    public bool IsReady { get { return isReady; } set { isReady = value; } }

    public static CharacterObject Create(int id, Vector2 position)
    {
        MasterTable268 table = CharaManager.CharacterTable();
        tm_character_list_list found = table != null ? table.FindById(id) : null;
        if (found == null)
            found = new tm_character_list_list { id = id };
        GameObject go = new GameObject(id.ToString(ModelNameFormat));
        go.transform.position = Vector3.zero;
        CharaProfile profile = CharaProfileTable.GetOrAdd(id, position.x, position.y);
        CharacterObject c = go.AddComponent(ClassNames[(int)found.GetKind()]) as CharacterObject;
        if (c == null)
        {
            LogUtil.LogError("CharacterObject: no character class for " + id.ToString(ModelNameFormat));
            Destroy(go);
            return null;
        }
        c.Profile = profile;
        c.Row = found;
        return c;
    }

    protected virtual void Awake()
    {
        // No state until the variant starts in state 0, so that its first state runs.
        state = -1;
        isReady = false;
        isDestroyed = false;
        facing = new Vector2(1f, 0f);
        Anime = GetComponent<CharaAnimeManager>();
        if (Anime == null)
            Anime = gameObject.AddComponent<CharaAnimeManager>();
    }

    protected virtual void Start()
    {
        Vector2 p = Profile.Position;
        transform.localPosition = new Vector3(p.x, p.y, MapManager.GetDepth(p.y));
        Anime.LoadModel(Row.id, TownLayer, OnModelReady);
        transform.localScale = Vector3.one;
        Route = new RouteStep();
        started = true;
    }

    void OnEnable()
    {
        // The first enabling comes with the component itself, before it starts.
        if (started)
            Resume();
    }

    void OnDisable()
    {
        Suspend();
    }

    void OnDestroy()
    {
        Remove();
    }

    public virtual void Remove()
    {
        isDestroyed = true;
        if (CharaManager.Instance != null)
            CharaManager.Instance.RemoveCharacter(this);
    }

    // Bound to no engine message: it does nothing in any variant, and a per-frame call for
    // every character would cost the town frame for nothing.
    public virtual void IdleHook()
    {
    }

    public virtual void Suspend()
    {
        CancelRoute();
    }

    public virtual void Resume()
    {
        if (state != 6)
            OnStateChanged(6, state);
    }

    public virtual void OnTapReaction()
    {
    }

    public virtual void OnStateChanged(int previous, int next)
    {
    }

    // Stops the state's coroutines and starts the named one of the new state.
    protected void RunState(string name)
    {
        if (string.IsNullOrEmpty(name))
            return;
        CancelRoute();
        StopAllCoroutines();
        StartCoroutine(name);
    }

    public void OnModelReady()
    {
        if (isDestroyed)
            return;
        SetupCollider();
        AttachTapForwarder();
        isReady = true;
        shown = true;
        if (Profile.HasBalloon)
            ShowBalloon();
        GameObjectUtil.SetLayerRecursive(transform, TownLayer);
    }

    public void SetupCollider()
    {
        if (Anime.UsesSorterLayer || Anime.Model == null)
            return;
        BoxCollider box = Anime.Model.GetComponent<BoxCollider>();
        if (box == null)
            box = Anime.Model.AddComponent<BoxCollider>();
        Rect r = Anime.GetBodyRect();
        box.center = new Vector3(r.center.x, r.center.y, 0f);
        box.size = new Vector3(r.width, r.height, 1f);
        box.enabled = true;
        box.isTrigger = true;
        TapCollider = box;
    }

    public void AttachTapForwarder()
    {
        if (Anime.Model == null)
            return;
        TapForwarder forwarder = Anime.Model.GetComponent<TapForwarder>();
        if (forwarder == null)
            forwarder = Anime.Model.AddComponent<TapForwarder>();
        forwarder.action = OnTapReaction;
    }

    // Rows by motion (rest, walk, three actions) and facing: right is x > 0, up is y > 0.
    static readonly int[,] MotionRows =
    {
        { 0, 2, 1, 3 },
        { 4, 6, 5, 7 },
        { 8, 8, 9, 9 },
        { 10, 10, 11, 11 },
        { 12, 12, 13, 13 },
    };

    public virtual void ChangeMotion(int motion)
    {
        if (motion < 0 || motion >= MotionRows.GetLength(0))
            return;
        bool right = facing.x > 0f, up = facing.y > 0f;
        int column = right ? (up ? 0 : 1) : (up ? 2 : 3);
        Anime.ChangeAnime(MotionRows[motion, column]);
    }

    public Vector2 GetPosition()
    {
        return Profile.Position;
    }

    public void SetPosition(Vector2 p)
    {
        if (p == Profile.Position)
            return;
        Profile.Position = p;
        transform.localPosition = new Vector3(p.x, p.y, MapManager.GetDepth(p.y));
    }

    public MapManager.CellKey GetCell()
    {
        MapManager.CellKey c;
        MapManager.WorldToCellClamped(new Vector3(Profile.Position.x, Profile.Position.y, 0f), out c);
        return c;
    }

    public void SetState(int s)
    {
        if (s == state)
            return;
        int previous = state;
        state = s;
        OnStateChanged(previous, s);
    }

    // One frame's step towards the target; true once it has been reached or passed. The
    // character is not put onto the target.
    public bool MoveStep(Vector2 target)
    {
        Vector2 before = target - Profile.Position;
        SetPosition(Profile.Position + Profile.Direction * (Time.deltaTime * WalkSpeed));
        Vector2 after = target - Profile.Position;
        return Vector2.Dot(before, after) <= 0f;
    }

    public bool IsFreeCell(MapManager.CellKey c)
    {
        if (MapManager.Instance == null || MapManager.Cells == null)
            return false;
        return c.IsInside() && (MapManager.GetCell(c.X, c.Y).Flags & 7) == 0;
    }

    public bool IsRoadCell(MapManager.CellKey c)
    {
        return MapManager.Cells != null && c.IsInside() && (MapManager.GetCell(c.X, c.Y).Flags & 4) != 0;
    }

    public bool IsFreeAt(Vector3 p)
    {
        MapManager.CellKey c;
        MapManager.WorldToCellClamped(p, out c);
        return IsFreeCell(c);
    }

    public void CancelRoute()
    {
        if (Route != null && MapRouteFinder.IsCurrent(Route))
        {
            MapRouteFinder.Enqueue(Route);
            MapRouteFinder.Restart();
        }
    }

    // Route following: ask for the way from the character's cell to the destination, then walk
    // it. NoRoute sends the character back to state 0.
    protected bool routeFound;

    protected virtual bool AppendsDestination(List<Vector3> path, Vector3 destination)
    {
        return path.Count > 0 && path[path.Count - 1] != destination;
    }

    protected IEnumerator RouteTo(Vector3 destination)
    {
        routeFound = false;
        MapManager.CellKey to;
        MapManager.WorldToCellClamped(destination, out to);
        Route.Setup(GetCell(), to);
        yield return StartCoroutine(MapRouteFinder.WaitForRoute(Route));
        if (Route.NoRoute)
        {
            SetState(0);
            yield break;
        }
        if (AppendsDestination(Route.Path, destination))
            Route.Path.Add(destination);
        PathIndex = 0;
        routeFound = true;
    }

    protected IEnumerator WalkPath()
    {
        for (; PathIndex < Route.Path.Count; PathIndex++)
        {
            Vector3 point = Route.Path[PathIndex];
            Vector2 target = new Vector2(point.x, point.y);
            facing = target - Profile.Position;
            Profile.Direction = facing.normalized;
            ChangeMotion(1);
            while (!MoveStep(target))
                yield return null;
            yield return null;
        }
        ChangeMotion(0);
    }

    // Up to ten tries at a random free cell; the last try is taken when none is free.
    protected IEnumerator PickRandomDestination(bool waitForGridEachTry, bool roadsUncounted)
    {
        if (!waitForGridEachTry)
            while (MapManager.Instance == null)
                yield return null;
        int failures = 0, tries = 0;
        while (true)
        {
            if (waitForGridEachTry)
                while (MapManager.Instance == null)
                    yield return null;
            float x = RivizAdudiv.Random.Range(MapManager.BoundsMinX, MapManager.BoundsMaxX);
            float y = RivizAdudiv.Random.Range(MapManager.BoundsMinY, MapManager.BoundsMaxY);
            MapManager.CellKey c;
            MapManager.WorldToCellClamped(new Vector3(x, y, 0f), out c);
            pickedDestination = MapManager.CellToWorld(c);
            if (IsFreeCell(c))
                yield break;
            if (!(roadsUncounted && IsRoadCell(c)))
                failures++;
            if (failures >= RandomAttempts || ++tries >= RandomAttemptsAtMost)
                yield break;
            yield return null;
        }
    }

    // The balloon: the status icons' character icon above the character, its tap sent here. The
    // flag stays in the profile even where no icon is shown (another scene, the tutorial).
    public void ShowBalloon()
    {
        if (Balloon == null)
            Balloon = LayeredPrefabLoader.ShowCharacterIcon(transform, BalloonOffset, gameObject, BalloonMessage);
        Profile.HasBalloon = true;
    }

    public void OnBalloonTapped()
    {
        if (Balloon != null)
            Destroy(Balloon);
        Balloon = null;
        Profile.HasBalloon = false;
        SoundPlayer.PlaySe(BalloonSound);
        MenuManager.OpenCharacterScreen(this);
        SaveDataStore.Data.Counters.Increment(Row.id);
        AppRoot root = AppRoot.Instance;
        MasterTableLoader master = !ReferenceEquals(root, null) ? root.MasterData : null;
        MasterTable271 rewards = master != null ? master.Get<MasterTable271>() : null;
        MasterTable272 reward = rewards != null ? rewards.PickRandom() : null;
        if (reward == null)
            return;
        CharacterTapBonusRequest request = LumNetRequestTable.Create(TapRewardCommand) as CharacterTapBonusRequest;
        if (request != null)
        {
            request.target_id = unchecked((uint)reward.id);
            request.time = unchecked((uint)TimeUtil.GetServerNow());
            request.Send(null, QueueOrder);
        }
        UserStatus.AddCountA(reward.amount);
        UserStatus.AddExp(reward.column_3);
        MapManager.ShowRewards(transform.localPosition + RewardOffset, reward.amount, reward.column_3);
    }

    public IEnumerator ScaleTo(float duration, Vector3 scale)
    {
        ScaleTween tween = ScaleTween.Begin(gameObject, duration, scale);
        // On the game clock, as the walk is: a slot is taken on the same frame on every machine.
        if (tween != null)
            tween.useRealTime = false;
        while (tween != null && tween.enabled)
            yield return null;
    }

    public void SetVisible(bool visible)
    {
        shown = visible;
        Anime.SetVisible(visible);
    }

    public void FadeAlpha(float from, float to, float duration)
    {
        foreach (SpriteSheetMesh sheet in GetComponentsInChildren<SpriteSheetMesh>())
            sheet.FadeColor(new Color(1f, 1f, 1f, from), new Color(1f, 1f, 1f, to), duration);
    }

    public static Vector2 RotateVector(Vector2 v, float a)
    {
        float c = Mathf.Cos(a), s = Mathf.Sin(a);
        return new Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
    }

    // The route state of the walking variants: the way to the destination, then the walk.
    protected IEnumerator RouteThenWalk(Vector3 destination, bool walkOn)
    {
        yield return StartCoroutine(RouteTo(destination));
        if (routeFound && walkOn)
            SetState(2);
    }

    // After a walk: a balloon one time in ten, and the character thinks again.
    protected void ThinkAgain()
    {
        bool balloon = RivizAdudiv.Random.Range(0, 10) == 0;
        if (balloon)
            ShowBalloon();
        SetState(0);
    }

    // The home characters' tap: a ready, shown character not reacting yet reacts.
    protected bool BeginReaction(ref int savedState)
    {
        if (!IsReady || !Active || State == 4)
            return false;
        savedState = State;
        SetState(4);
        return true;
    }

    // Their reaction: the first action, played to its end, then back to the state before.
    protected IEnumerator ReactThenReturn(int savedState, bool restAfter)
    {
        ChangeMotion(2);
        yield return StartCoroutine(WhilePlaying());
        if (restAfter)
            ChangeMotion(0);
        SetState(savedState);
    }

    // Waits frame by frame while the current animation plays.
    protected IEnumerator WhilePlaying()
    {
        while (Anime.CurrentAnimation != null && Anime.CurrentAnimation.isPlaying)
            yield return null;
    }
}
