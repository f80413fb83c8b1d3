using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;
using Lum.Net;

// Populates the town: the two home characters at their homes, the characters saved from
// before, a newcomer every few seconds and the visitor on the hour. Owns the route worker.
public class CharaManager : MonoBehaviour
{
    public const int VisitorId = 0x60000F;
    public const int HomeKindA = 0x140000;
    public const int HomeKindB = 0x140001;
    // Anchor children of the homes' and the gate's visuals where the home characters appear.
    public const string HomeAnchorName = "chara_anchor";
    public const string GateAnchorName = "chara_anchor_b";
    public const float SpawnInterval = 5f;
    public const int MaxCharacters = 50;
    const int VisitorCategory = 4;
    const int VisitorObjectState = 5;

    // The home characters, which a town mode can send to an object.
    static Predicate<CharacterObject> s_MainCharacters;

    public List<CharacterObject> Characters = new List<CharacterObject>();
    public float SpawnTimer;
    public bool ArrivalsEnabled;

    public static CharaManager Instance;

    void Awake()
    {
        ArrivalsEnabled = false;
        Instance = this;
    }

    void Start()
    {
        MapRouteFinder.Enabled = true;
        MapRouteFinder.ClearRequests();
        MapRouteFinder.StopWorker();
        MapRouteFinder.StartWorker();
        SpawnTimer = 0f;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
        // The visitor comes on the hour only, never back from a saved profile.
        CharaProfileTable.RemoveById(VisitorId);
        MapRouteFinder.StopWorker();
        MapRouteFinder.ClearRequests();
        MapRouteFinder.Enabled = false;
    }

    // The character master table, or null. The root may be one bound to no object (it then
    // compares equal to null), so ask it directly.
    public static MasterTable268 CharacterTable()
    {
        AppRoot root = AppRoot.Instance;
        MasterTableLoader master = !ReferenceEquals(root, null) ? root.MasterData : null;
        return master != null ? master.Get<MasterTable268>() : null;
    }

    static List<tm_character_list_list> RowsOfKind(CharacterKind kind)
    {
        MasterTable268 table = CharacterTable();
        return table != null ? table.FindAllByKey(kind) : new List<tm_character_list_list>();
    }

    public void SpawnInitial()
    {
        List<int> excluded = new List<int>();
        List<tm_character_list_list> first = RowsOfKind(CharacterKind.Leading);
        List<tm_character_list_list> second = RowsOfKind(CharacterKind.Partner);
        if (first.Count == 1)
        {
            StartCoroutine(HomeArrival(first[0], HomeKindA));
            excluded.Add(first[0].id);
        }
        if (second.Count == 1)
        {
            StartCoroutine(HomeArrival(second[0], HomeKindB));
            excluded.Add(second[0].id);
        }
        StartCoroutine(Restore(excluded));
    }

    static MapObject FirstWithVisual(int kindId)
    {
        foreach (MapObject o in MapManager.Objects)
            if (o != null && o.KindId == kindId && o.Visual != null)
                return o;
        return null;
    }

    IEnumerator HomeArrival(tm_character_list_list row, int homeKind)
    {
        while (MapManager.Instance == null)
            yield return null;
        int kind = homeKind;
        string anchor = HomeAnchorName;
        if (MapManager.CurrentArea != 0)
        {
            kind = MapObject.GateKindId;
            anchor = row.GetKind() == CharacterKind.Leading ? HomeAnchorName : GateAnchorName;
        }
        MapObject home;
        while ((home = FirstWithVisual(kind)) == null)
            yield return null;
        MapManager.CellKey cell;
        MapManager.WorldToCellClamped(home.GetChildWorldPoint(anchor), out cell);
        Vector3 p = MapManager.CellToWorld(cell);
        Spawn(row.id, new Vector2(p.x, p.y));
    }

    IEnumerator Restore(List<int> excluded)
    {
        // A copy: home arrivals may add profiles meanwhile.
        CharaProfile[] saved = CharaProfileTable.Profiles().ToArray();
        foreach (CharaProfile profile in saved)
        {
            if (excluded.Contains(profile.Id))
                continue;
            Spawn(profile.Id, Vector2.zero);
            yield return null;
        }
        ArrivalsEnabled = true;
    }

    public CharacterObject Spawn(int id, Vector2 position)
    {
        CharacterObject c = CharacterObject.Create(id, position);
        if (c == null)
            return null;
        c.transform.parent = transform;
        Characters.Add(c);
        return c;
    }

    public void RemoveCharacter(CharacterObject c)
    {
        Characters.Remove(c);
    }

    public int Count { get { return Characters.Count; } }

    public CharacterObject GetAt(int index)
    {
        return Characters[index];
    }

    public CharacterObject FindById(int id)
    {
        foreach (CharacterObject c in Characters)
            if (c != null && c.Row != null && c.Row.id == id)
                return c;
        return null;
    }

    public CharacterObject FindNearest(CharacterObject from)
    {
        CharacterObject best = null;
        float bestDistance = 0f;
        Vector2 at = from.GetPosition();
        foreach (CharacterObject c in Characters)
        {
            if (c == null || ReferenceEquals(c, from) || !c.Active)
                continue;
            float d = Vector2.Distance(at, c.GetPosition());
            if (best == null || d < bestDistance)
            {
                best = c;
                bestDistance = d;
            }
        }
        return best;
    }

    public void SendMainCharactersTo(MapObject target)
    {
        if (s_MainCharacters == null)
            s_MainCharacters = c => c is CharacterVariantB;
        foreach (CharacterObject c in Characters.FindAll(s_MainCharacters))
            ((CharacterVariantB)c).GoTo(target);
    }

    public int PickNewcomer()
    {
        if (MapManager.Instance == null || Characters.Count >= MaxCharacters)
            return 0;
        List<int> eligible = new List<int>();
        foreach (tm_character_list_list row in RowsOfKind(CharacterKind.Townsfolk))
        {
            if (FindById(row.id) != null)
                continue;
            int total = row.column_1;
            if (total < 0 || total >= MapManager.Totals.Length)
                continue;
            if (MapManager.Totals[total] >= row.column_2)
                eligible.Add(row.id);
        }
        return eligible.Count == 0 ? 0 : eligible[RivizAdudiv.Random.Range(0, eligible.Count)];
    }

    void Update()
    {
        // Under the capture clock every route asked for before this frame is in by now, so
        // the walks are the same on every machine.
        if (Time.captureFramerate > 0)
            MapRouteFinder.WaitUntilServed();
        if (MapManager.Instance == null || !ArrivalsEnabled)
            return;
        SpawnTimer += Time.deltaTime;
        if (SpawnTimer < SpawnInterval)
            return;
        int id = PickNewcomer();
        if (id != 0)
        {
            CharaProfileTable.RemoveById(id);
            Spawn(id, MapManager.GetSpawnPoint());
        }
        SpawnTimer = 0f;
    }

    void LateUpdate()
    {
        CheckVisitor();
    }

    public void CheckVisitor()
    {
        if (TimeUtil.GetServerNow() % 3600 != 0 || FindById(VisitorId) != null)
            return;
        MapObject[] hosts = MapManager.FindObjectsOfCategoryInState(VisitorCategory, VisitorObjectState);
        if (hosts.Length == 0)
            return;
        MapObject host = hosts[RivizAdudiv.Random.Range(0, hosts.Length)];
        CharaProfileTable.RemoveById(VisitorId);
        Vector3 p = host.transform.localPosition;
        Spawn(VisitorId, new Vector2(p.x, p.y));
    }
}
