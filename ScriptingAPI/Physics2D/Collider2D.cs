using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Why a collider has fewer shapes than its outline asks for.
    public enum ColliderErrorState2D
    {
        None = 0,
        // Nothing could be built.
        NoShapes = 1,
        // Pieces too small to simulate were left out.
        RemovedShapes = 2
    }

    // The base of the 2D colliders.
    public class Collider2D : Behaviour
    {
        public extern bool isTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The body the collider moves with, or null.
        public extern Rigidbody2D attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int shapeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public Bounds bounds
        {
            get
            {
                Bounds value = new Bounds();
                INTERNAL_get_bounds(out value);
                return value;
            }
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bounds(out Bounds value);

        public extern ColliderErrorState2D errorState
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public bool OverlapPoint(Vector2 point)
        {
            return INTERNAL_CALL_OverlapPoint(this, ref point);
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_OverlapPoint(Collider2D self, ref Vector2 point);

        // Takes effect when the shapes are next built.
        public extern PhysicsMaterial2D sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
