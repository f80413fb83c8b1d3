using RivizAdudiv;

// The companion of a shop building, just in front of it.
public class MapObjectAttachment : MonoBehaviour
{
    public MapObject Owner;

    public static MapObjectAttachment Create(MapObject owner)
    {
        GameObject go = new GameObject(MapObject.AttachmentName);
        go.transform.parent = owner.transform;
        go.transform.localPosition = new Vector3(0f, 0f, 1f);
        go.layer = MapManager.TownLayer;
        MapObjectAttachment attachment = go.AddComponent("MapObjectAttachment") as MapObjectAttachment;
        if (attachment != null)
            attachment.Owner = owner;
        return attachment;
    }
}
