using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The 2D scene queries.
    public class Physics2D
    {
        // The 2D colliders a 3D ray meets, nearest first, written into the caller's array;
        // returns how many were written.
        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, layerMask);
        }

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, -5);
        }

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, float.PositiveInfinity, -5);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance, int layerMask);
    }
}
