using RivizAdudiv;

// A tap on a town object stores it at once: no refusals, no questions.
public class MapObjectActionButton : MonoBehaviour
{
    const int Pressed = 1, Released = 2, DraggedBit = 4;

    int pressState;

    void PressChanged(bool pressed)
    {
        pressState |= pressed ? Pressed : Released;
    }

    void Dragged(Vector2 delta)
    {
        pressState |= DraggedBit;
    }

    void Update()
    {
        if (pressState == (Pressed | Released))
        {
            MapObject o = MapObjectPutButton.NearestToTouch();
            if (o != null)
            {
                MapObjectPutButton.SendStore(o.KindId, o.GetPackedCell());
                PlacementCounter.Increment(o.KindId);
                MapManager.RemoveFromTotals(o);
                MapManager.RemoveMapObject(o);
            }
        }
        if ((pressState & Released) != 0)
            pressState = 0;
    }
}
