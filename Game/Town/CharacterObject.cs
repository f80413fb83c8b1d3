using RivizAdudiv;
using Lum.Net;

// A town character: its master row, its saved profile and its route request. The kinds'
// behaviour lives in the four variant classes the manager adds by name.
public class CharacterObject : MonoBehaviour
{
    // The character objects and their model assets are named by the id in this format.
    public const string ModelNameFormat = "X6";
    // The component class of kinds 0 to 3.
    public static readonly string[] ClassNames = { "CharacterVariantB", "CharacterVariantD", "CharacterVariantA", "CharacterVariantC" };

    public RouteStep Route;
    public CharaProfile Profile;
    tm_character_list_list row;
    public int PathIndex;
    protected int state;
    protected new bool active;
    Vector2 facing;
    bool isDestroyed;
    bool isReady;

    public tm_character_list_list Row { get { return row; } set { row = value; } }
    public int State { get { return state; } }
    public bool Active { get { return active; } set { active = value; } }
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
        isReady = false;
        isDestroyed = false;
        facing = new Vector2(1f, 0f);
    }

    protected virtual void Start()
    {
        Vector2 p = Profile.Position;
        transform.localPosition = new Vector3(p.x, p.y, MapManager.GetDepth(p.y));
        transform.localScale = Vector3.one;
        Route = new RouteStep();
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
}
