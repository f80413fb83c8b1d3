using System.Collections;
using RivizAdudiv;

// The town's two short effects on map objects: 0 when an object is collected, 1 when a
// construction completes. Each copy plays under the town grid and goes when its animation ends.
public class MapObjectTimer : MonoBehaviour
{
    public const int CollectEffect = 0;
    public const int CompleteEffect = 1;
    // The child of each effect prefab that carries its animation.
    public const string CollectChildName = "collect_effect";
    public const string CompleteChildName = "complete_effect";
    const float EffectDepth = 10f;

    public static MapObjectTimer Instance;

    public GameObject effect0;
    public GameObject effect1;

    void Awake() { Instance = this; }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    public void Play(int effect, Vector3 position)
    {
        if (effect != CollectEffect && effect != CompleteEffect)
            return;
        StartCoroutine(PlayRoutine(effect, position));
    }

    IEnumerator PlayRoutine(int effect, Vector3 position)
    {
        GameObject prefab = effect == CollectEffect ? effect0 : effect1;
        MapManager grid = MapManager.Instance;
        if (prefab == null || grid == null)
        {
            LogUtil.LogError("MapObjectTimer: effect " + effect + " has no prefab or no town grid");
            yield break;
        }
        GameObject copy = Instantiate(prefab) as GameObject;
        if (copy == null)
            yield break;
        Transform t = copy.transform;
        t.parent = grid.transform;
        t.localPosition = new Vector3(position.x, position.y, EffectDepth);
        t.localRotation = Quaternion.Euler(0f, 180f, 0f);
        if (effect == CompleteEffect)
            GameObjectUtil.SetLayerRecursive(t, MapManager.TownLayer);
        Transform child = t.Find(effect == CollectEffect ? CollectChildName : CompleteChildName);
        Animation animation = child != null ? child.GetComponent<Animation>() : null;
        while (animation != null && animation.isPlaying)
            yield return null;
        Destroy(copy);
    }
}
