using Lum.Net;
using RivizAdudiv;

// The companion of a shop building, just in front of it: a visual of what the shop is doing
// (busy early, busy late, the product ready, the product spoiled), loaded when that changes.
public class MapObjectAttachment : MonoBehaviour
{
    public const string EarlyVisual = "shop_busy_early";
    public const string LateVisual = "shop_busy_late";
    public const string SpoiledVisual = "shop_spoiled";
    // Below this share of the production the early visual shows.
    public const float LateFrom = 0.2f;

    public MapObject Owner;
    public GameObject Visual;
    public bool Loading;
    public int Mode;

    public static MapObjectAttachment Create(Transform parent, MapObject shop)
    {
        GameObject go = new GameObject(MapObject.AttachmentName);
        go.transform.parent = parent;
        go.transform.localPosition = new Vector3(0f, 0f, 1f);
        go.layer = MapManager.TownLayer;
        MapObjectAttachment attachment = go.AddComponent("MapObjectAttachment") as MapObjectAttachment;
        if (attachment != null)
            attachment.Owner = shop;
        return attachment;
    }

    public static int ModeFor(int state, float progress)
    {
        switch (state)
        {
            case 6: return progress < LateFrom ? 1 : 2;
            case 7: return 3;
            case 8: return 4;
            default: return 0;
        }
    }

    // The visual's asset for a mode, without the suffix; null for mode 0.
    public static string VisualName(int mode, int recipeId)
    {
        switch (mode)
        {
            case 1: return EarlyVisual;
            case 2: return LateVisual;
            case 3: return recipeId.ToString(TextFormat.ItemIdFormat);
            case 4: return SpoiledVisual;
            default: return null;
        }
    }

    void Update()
    {
        if (Owner == null || Owner.PutItem == null || Loading)
            return;
        int mode = ModeFor(Owner.State, Owner.State == 6 ? Owner.GetProgress() : 0f);
        if (mode == Mode)
            return;
        Mode = mode;
        if (Visual != null)
            Destroy(Visual);
        Visual = null;
        string name = VisualName(mode, Owner.PutItem.ValueA);
        if (name == null)
            return;
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader == null)
            return;
        Loading = true;
        loader.LoadAsset(name + GameConfig.AssetSuffix, OnVisualLoaded);
    }

    public void OnVisualLoaded(RivizAdudiv.Object asset, bool failed)
    {
        Loading = false;
        GameObject prefab = asset as GameObject;
        if (failed || prefab == null || this == null)
            return;
        GameObject copy = Instantiate(prefab) as GameObject;
        if (copy == null)
            return;
        Transform t = copy.transform;
        t.parent = transform;
        t.localPosition = Vector3.zero;
        t.localScale = Vector3.one;
        GameObjectUtil.SetLayerRecursive(t, MapManager.TownLayer);
        Visual = copy;
    }
}
