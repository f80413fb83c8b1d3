using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The base of the 2D colliders.
    public class Collider2D : Behaviour
    {
        // The body the collider moves with, or null.
        public extern Rigidbody2D attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
