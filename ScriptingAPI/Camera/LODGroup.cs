using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class LODGroup : Component
    {
        public Vector3 localReferencePoint
        {
            get { Vector3 value; INTERNAL_get_localReferencePoint(out value); return value; }
            set { INTERNAL_set_localReferencePoint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localReferencePoint(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localReferencePoint(ref Vector3 value);

        public extern float size
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int lodCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        // At most eight levels, most detailed first, each smaller than the one before.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLODS(LOD[] scriptingLODs);

        // -1 lets the distance choose again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ForceLOD(int index);
    }
}
