using RivizAdudiv;

// Makes one clone of the prefab per process under its own name, then removes itself.
public class PersistentPrefabSpawner : MonoBehaviour
{
    const string CloneSuffix = "(Clone)";

    public string ObjectName;
    public GameObject Prefab;

    void Start()
    {
        if (GameObject.Find(ObjectName) == null && Prefab != null)
        {
            GameObject clone = (GameObject)Instantiate(Prefab);
            if (clone.name.EndsWith(CloneSuffix, System.StringComparison.Ordinal))
                clone.name = clone.name.Substring(0, clone.name.Length - CloneSuffix.Length);
            DontDestroyOnLoad(clone);
            LogUtil.Log("PersistentPrefabSpawner made " + ObjectName);
        }
        Destroy(gameObject);
    }
}
