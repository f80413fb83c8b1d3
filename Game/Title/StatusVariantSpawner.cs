using RivizAdudiv;

// Places one of two prefabs under itself at the scene's start, by the login status record's
// fifth value: the variant when it is not 0, else (and without a record) the default.
public class StatusVariantSpawner : MonoBehaviour
{
    public GameObject defaultPrefab;
    public GameObject variantPrefab;

    void Start()
    {
        LumNetMsg52 status = UserData.Code12Data;
        ChildPrefabSpawner.PlaceUnder(transform, status != null && status.value_4 != 0 ? variantPrefab : defaultPrefab);
    }
}
