using RivizAdudiv;

// The town camera: the rectangle it may look at.
public class CameraController : MonoBehaviour
{
    public static Rect ViewBounds;
}
