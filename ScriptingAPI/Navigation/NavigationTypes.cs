namespace RivizAdudiv
{
    // The crowd's avoidance presets: none, then four qualities from the cheapest up.
    public enum ObstacleAvoidanceType
    {
        None = 0,
        Low = 1,
        Medium = 2,
        Good = 3,
        High = 4
    }

    // What kind of move an off-mesh connection stands for.
    public enum OffMeshLinkType
    {
        Manual = 0,
        Drop = 1,
        Jump = 2
    }

    public enum NavMeshPathStatus
    {
        Complete = 0,
        Partial = 1,
        Invalid = 2
    }

    // The answer of a mesh query; laid out as the native record.
    public struct NavMeshHit
    {
        Vector3 m_Position;
        Vector3 m_Normal;
        float m_Distance;
        int m_Mask;
        int m_Hit;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int mask { get { return m_Mask; } set { m_Mask = value; } }
        public bool hit { get { return m_Hit != 0; } set { m_Hit = value ? 1 : 0; } }
    }

    // The whole mesh as triangles: three points per triangle and the area of each.
    public struct NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;
        public int[] layers;
    }
}
