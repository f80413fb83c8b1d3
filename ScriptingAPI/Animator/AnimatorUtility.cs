using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Removes an animated character's transform hierarchy for speed, and restores it.
    public class AnimatorUtility
    {
        public AnimatorUtility()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OptimizeTransformHierarchy(GameObject go, string[] exposedTransforms);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeoptimizeTransformHierarchy(GameObject go);
    }
}
