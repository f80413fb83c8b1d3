using RivizAdudiv;

// The UI cameras' event source. inputEnabled is the master switch: while it is false no UI
// camera processes any input; screens and the social components turn it off during their work.
public class UICamera : MonoBehaviour
{
    public static bool inputEnabled = true;
}
