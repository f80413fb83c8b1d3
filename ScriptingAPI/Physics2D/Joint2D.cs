using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The base of the 2D joints: the body on this game object joined to another, or to the world.
    public class Joint2D : Behaviour
    {
        public extern Rigidbody2D connectedBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool collideConnected
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    // A joint with an anchor on each body, in that body's local space.
    public class AnchoredJoint2D : Joint2D
    {
        public Vector2 anchor
        {
            get
            {
                Vector2 value = new Vector2();
                INTERNAL_get_anchor(out value);
                return value;
            }
            set { INTERNAL_set_anchor(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_anchor(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_anchor(ref Vector2 value);

        public Vector2 connectedAnchor
        {
            get
            {
                Vector2 value = new Vector2();
                INTERNAL_get_connectedAnchor(out value);
                return value;
            }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_connectedAnchor(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_connectedAnchor(ref Vector2 value);
    }
}
