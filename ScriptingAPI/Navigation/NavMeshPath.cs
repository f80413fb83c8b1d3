using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A path of polygons over the navigation mesh; its corners are fetched once and kept.
    public sealed class NavMeshPath
    {
        internal IntPtr m_Ptr;
        internal Vector3[] m_corners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
            m_Ptr = IntPtr.Zero;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyNavMeshPath();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Vector3[] CalculateCornersInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ClearCornersInternal();

        public void ClearCorners()
        {
            ClearCornersInternal();
            m_corners = null;
        }

        void CalculateCorners()
        {
            if (m_corners == null)
                m_corners = CalculateCornersInternal();
        }

        // The same array until the path is cleared or computed again.
        public Vector3[] corners
        {
            get
            {
                CalculateCorners();
                return m_corners;
            }
        }

        public extern NavMeshPathStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
