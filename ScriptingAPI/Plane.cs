namespace RivizAdudiv
{
    public struct Plane
    {
        public Vector3 m_Normal;
        public float m_Distance;
    }
}
