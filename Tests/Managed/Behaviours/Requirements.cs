using RivizAdudiv;

namespace DurozTests
{
    // Named in full: the test namespace has a behaviour called Camera.
    [RequireComponent(typeof(RivizAdudiv.Camera))]
    public class RequiresCamera : MonoBehaviour
    {
    }

    [RequireComponent(typeof(UnrelatedBehaviour))]
    public class RequiresUnrelated : MonoBehaviour
    {
    }

    public class DerivedUnrelated : UnrelatedBehaviour
    {
    }
}
