using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // An open line of points; it collides on both sides and contains no point.
    public sealed class EdgeCollider2D : Collider2D
    {
        // The default line, trigger off, no material; the shape is rebuilt later.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Reset();

        public extern int edgeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int pointCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A copy; fewer than two points are refused.
        public extern Vector2[] points
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
