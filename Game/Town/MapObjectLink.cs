using RivizAdudiv;

// A tappable part of a visual that hands its tap to its map object.
public class MapObjectLink : MonoBehaviour
{
    public MapObject Target;

    public void ForwardTap()
    {
        if (Target != null)
            Target.OnTap();
    }
}
