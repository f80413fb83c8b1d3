using RivizAdudiv;

// The table layout: a set arrangePending asks it to arrange its children again.
public class UITableLayout : MonoBehaviour
{
    public bool arrangePending;
}
