using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // An off-mesh connection as an agent sees it; laid out as the native record.
    public struct OffMeshLinkData
    {
        // Filled by the native side only.
#pragma warning disable 649
        int m_Valid;
        int m_Activated;
        int m_InstanceID;
        OffMeshLinkType m_LinkType;
        Vector3 m_StartPos;
        Vector3 m_EndPos;
#pragma warning restore 649

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public OffMeshLinkType linkType { get { return m_LinkType; } }
        public Vector3 startPos { get { return m_StartPos; } }
        public Vector3 endPos { get { return m_EndPos; } }
        // The component that made the connection, while it lives.
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }
}
