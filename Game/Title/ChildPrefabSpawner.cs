using RivizAdudiv;

// Places its prefab under itself at the scene's start.
public class ChildPrefabSpawner : MonoBehaviour
{
    public GameObject prefab;

    void Start()
    {
        PlaceUnder(transform, prefab);
    }

    public static GameObject PlaceUnder(Transform parent, GameObject source)
    {
        if (source == null)
            return null;
        GameObject placed = (GameObject)Object.Instantiate(source);
        placed.transform.parent = parent;
        return placed;
    }
}
