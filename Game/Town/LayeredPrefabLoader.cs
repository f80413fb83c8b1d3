using System.Collections;
using RivizAdudiv;
using Lum.Net;

// Places the tappable status icons above town objects and characters. Each icon hangs under
// an anchor the caller owns: destroying the anchor removes the icon.
public class LayeredPrefabLoader : MonoBehaviour
{
    public GameObject ProductIconPrefab;
    public GameObject ReadyIconPrefab;
    public GameObject CharacterIconPrefab;
    public GameObject NewIconPrefab;
    public GameObject AreaIconPrefab;
    public GameObject DailyIconPrefab;
    public GameObject SpareIconPrefab;
    public GameObject Atlas;
    public bool AtlasRequested;

    public static LayeredPrefabLoader Instance;

    void Awake()
    {
        if (Instance != null)
            LogUtil.LogError("LayeredPrefabLoader: a second icon spawner takes over");
        Instance = this;
        AtlasRequested = false;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    static bool InOwnTown()
    {
        return MapManager.SceneName() == GameNames.Scenes.Town;
    }

    public static GameObject CreateAnchor(Transform parent, Vector3 localPosition)
    {
        GameObject anchor = new GameObject(GameNames.Icons.Anchor);
        anchor.layer = MapManager.TownLayer;
        anchor.transform.parent = parent;
        anchor.transform.localPosition = localPosition;
        return anchor;
    }

    // Where the tap-message component sits: on the icon itself or on its child named like the anchor.
    enum MessageOn { Icon, IconIfPresent, NamedChild }

    static GameObject ShowSimple(GameObject prefab, bool everyScene, bool notInTutorial, MessageOn on,
                                 Transform parent, Vector3 p, GameObject target, string message)
    {
        if (Instance == null || (!everyScene && !InOwnTown()) || (notInTutorial && TutorialController.IsRunning))
            return null;
        GameObject anchor = CreateAnchor(parent, p);
        if (prefab == null)
            return anchor;
        GameObject icon = (GameObject)Object.Instantiate(prefab);
        icon.transform.parent = anchor.transform;
        icon.transform.localPosition = Vector3.zero;
        GameObject holder = icon;
        if (on == MessageOn.NamedChild)
        {
            Transform child = icon.transform.Find(GameNames.Icons.Anchor);
            holder = child != null ? child.gameObject : null;
        }
        UIMessageOnNotify sender = holder != null ? holder.GetComponent<UIMessageOnNotify>() : null;
        if (sender == null && holder != null && on != MessageOn.IconIfPresent)
            sender = holder.AddComponent<UIMessageOnNotify>();
        if (sender != null)
        {
            sender.receiver = target;
            sender.messageName = message;
        }
        return anchor;
    }

    public static GameObject ShowReadyIcon(Transform parent, Vector3 p, GameObject target, string message)
    {
        return ShowSimple(Prefab(l => l.ReadyIconPrefab), false, false, MessageOn.Icon, parent, p, target, message);
    }

    public static GameObject ShowNewIcon(Transform parent, Vector3 p, GameObject target, string message)
    {
        return ShowSimple(Prefab(l => l.NewIconPrefab), false, false, MessageOn.Icon, parent, p, target, message);
    }

    public static GameObject ShowAreaIcon(Transform parent, Vector3 p, GameObject target, string message)
    {
        return ShowSimple(Prefab(l => l.AreaIconPrefab), true, false, MessageOn.Icon, parent, p, target, message);
    }

    public static GameObject ShowCharacterIcon(Transform parent, Vector3 p, GameObject target, string message)
    {
        return ShowSimple(Prefab(l => l.CharacterIconPrefab), false, true, MessageOn.NamedChild, parent, p, target, message);
    }

    public static GameObject ShowDailyIcon(Transform parent, Vector3 p, GameObject target, string message)
    {
        return ShowSimple(Prefab(l => l.DailyIconPrefab), false, true, MessageOn.IconIfPresent, parent, p, target, message);
    }

    public static GameObject ShowSpareIcon(Transform parent, Vector3 p, GameObject target, string message)
    {
        return ShowSimple(Prefab(l => l.SpareIconPrefab), false, true, MessageOn.IconIfPresent, parent, p, target, message);
    }

    static GameObject Prefab(System.Func<LayeredPrefabLoader, GameObject> pick)
    {
        return Instance != null ? pick(Instance) : null;
    }

    public static GameObject ShowProductIcon(Transform parent, Vector3 p, GameObject target, string message, int productId)
    {
        if (Instance == null || !InOwnTown())
            return null;
        GameObject anchor = CreateAnchor(parent, p);
        Instance.StartCoroutine(Instance.ProductIconRoutine(anchor.transform, target, message, productId));
        return anchor;
    }

    public IEnumerator ProductIconRoutine(Transform anchor, GameObject target, string message, int productId)
    {
        if (!AtlasRequested)
        {
            AtlasRequested = true;
            AppRoot root = AppRoot.Instance;
            BundleSetLoader loader = (object)root != null ? root.IconLoader : null;
            if (loader != null)
                loader.LoadAsset(GameNames.Icons.ProductAtlas + GameConfig.AssetSuffix, OnAtlasLoaded);
        }
        while (Atlas == null)
            yield return null;
        // The caller may have taken the anchor away while the atlas loaded.
        if (anchor == null || ProductIconPrefab == null)
            yield break;
        GameObject icon = (GameObject)Object.Instantiate(ProductIconPrefab);
        icon.transform.parent = anchor;
        icon.transform.localPosition = Vector3.zero;
        Transform picture = icon.transform.Find(GameNames.Icons.Picture);
        UIAtlasWidget sprite = picture != null ? picture.GetComponent<UIAtlasWidget>() : null;
        if (sprite != null)
        {
            sprite.SetAtlas(Atlas.GetComponent<UISpriteAtlas>());
            sprite.SetSpriteName(productId.ToString(MapObjectInfo.IdFormat) + GameNames.Icons.SpriteSuffix);
        }
        UIMessageOnNotify sender = icon.GetComponent<UIMessageOnNotify>();
        if (sender == null)
            sender = icon.AddComponent<UIMessageOnNotify>();
        sender.receiver = target;
        sender.messageName = message;
    }

    public void OnAtlasLoaded(Object asset, bool failed)
    {
        if (failed || asset == null || Instance == null)
            return;
        GameObject atlas = (GameObject)Object.Instantiate(asset);
        atlas.transform.parent = Instance.transform;
        Atlas = atlas;
    }
}
