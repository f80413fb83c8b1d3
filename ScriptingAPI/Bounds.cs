using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public struct Bounds
    {
        public Vector3 m_Center;
        public Vector3 m_Extents;

        // Points on a face are inside.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Contains(ref Bounds m, ref Vector3 point);

        // 0 inside.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_SqrDistance(ref Bounds m, ref Vector3 point);

        // dist is the entry distance, negative from inside the box.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float dist);
    }
}
