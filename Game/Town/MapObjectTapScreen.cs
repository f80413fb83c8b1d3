using RivizAdudiv;

// A town screen that acts on the object nearest a tap: a press and a release without a drag
// between them. The toolkit's press and drag notifications feed the state; a release ends it.
public abstract class MapObjectTapScreen : MonoBehaviour
{
    const int Pressed = 1, Released = 2, DraggedBit = 4;

    int pressState;

    public int PressState { get { return pressState; } }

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
            MapObject o = NearestToTouch();
            if (o != null)
                OnObjectTapped(o);
        }
        if ((pressState & Released) != 0)
            pressState = 0;
    }

    protected abstract void OnObjectTapped(MapObject o);

    public static MapObject NearestToTouch()
    {
        Vector2 touch = UICamera.lastPointerPosition;
        return MapManager.FindNearestObject(new Vector3(touch.x, touch.y, 0f));
    }
}
