using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The profile of a town character: its name, a line of talk whose town condition holds and its
// model playing its loop.
public class TownModeC : TownModeBase
{
    public SysFontLabel NameLabel;
    public SysFontLabel LineLabel;
    public Transform ModelParent;
    public CharacterObject Target;

    void Start()
    {
        int id = CharacterId();
        string idText = id.ToString(GameNames.Modes.CharacterIdFormat);
        SpeedUp.SetText(NameLabel, TextFormat.Text(GameNames.Modes.CharacterNamePrefix + idText));
        int line = PickLine(id);
        SpeedUp.SetText(LineLabel, TextFormat.Text(GameNames.Modes.CharacterLinePrefix + line.ToString(GameNames.Modes.CharacterIdFormat)));
        AppRoot root = AppRoot.Instance;
        BundleSetLoader loader = (object)root != null ? root.ModelLoader : null;
        string asset = id.ToString(CharacterObject.ModelNameFormat) + GameConfig.AssetSuffix;
        if (loader == null)
        {
            LogUtil.LogWarning("TownModeC: no model loader for " + asset);
            return;
        }
        loader.LoadAsset(asset, OnModelLoaded);
    }

    int CharacterId()
    {
        if (Target == null)
            return 0;
        if (Target.Profile != null)
            return Target.Profile.Id;
        return Target.Row != null ? Target.Row.id : 0;
    }

    // Talk rows: line id, character id, town counter index, minimum, maximum.
    public static int PickLine(int characterId)
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable273 talk = master != null ? master.Get<MasterTable273>() : null;
        List<int> candidates = new List<int>();
        if (talk != null && talk.rows != null)
        {
            foreach (MasterTable274 row in talk.rows)
                if (row.column_1 == characterId && Holds(row.column_2, row.column_3, row.column_4))
                    candidates.Add(row.column_0);
        }
        if (candidates.Count == 0)
            return 0;
        return candidates[Random.Range(0, candidates.Count)];
    }

    // A counter index outside the town's counters never holds.
    static bool Holds(int index, int min, int max)
    {
        int[] counters = MapManager.Totals;
        if (counters == null || index < 0 || index >= counters.Length)
            return false;
        return min <= counters[index] && counters[index] <= max;
    }

    public void OnModelLoaded(Object asset, bool failed)
    {
        if (failed || asset == null || IsClosed)
            return;
        GameObject model = Instantiate(asset) as GameObject;
        if (model == null)
            return;
        model.transform.parent = ModelParent != null ? ModelParent : transform;
        model.transform.localPosition = Vector3.zero;
        model.layer = 0;
        foreach (Transform child in model.transform)
        {
            bool shown = child.name == GameNames.Modes.ModelPart;
            child.gameObject.SetActive(shown);
            if (shown)
            {
                Animation loop = child.GetComponent<Animation>();
                if (loop != null)
                    loop.wrapMode = WrapMode.Loop;
            }
            child.gameObject.layer = 0;
        }
    }

    void Update()
    {
        if (Target == null)
            return;
        FollowTarget(Target.transform.position);
    }
}
