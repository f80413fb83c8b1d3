using RivizAdudiv;

// A town mode: a modal screen over the map. At most one is open, and the tutorial asks which.
public class TownModeBase : MonoBehaviour
{
    public static TownModeBase Current;

    protected virtual void Awake()
    {
        Current = this;
    }

    protected virtual void OnDestroy()
    {
        if (Current == this)
            Current = null;
    }
}
