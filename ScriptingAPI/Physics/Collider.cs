using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The base of the 3D colliders.
    public class Collider : Component
    {
        // The body the collider moves with, or null.
        public extern Rigidbody attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
