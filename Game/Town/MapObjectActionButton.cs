// A tap on a town object stores it at once: no refusals, no questions.
public class MapObjectActionButton : MapObjectTapScreen
{
    protected override void OnObjectTapped(MapObject o)
    {
        MapObjectPutButton.SendStore(o.KindId, o.GetPackedCell());
        PlacementCounter.Increment(o.KindId);
        MapManager.RemoveFromTotals(o);
        MapManager.RemoveMapObject(o);
    }
}
