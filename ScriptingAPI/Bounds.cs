namespace RivizAdudiv
{
    public struct Bounds
    {
        public Vector3 m_Center;
        public Vector3 m_Extents;
    }
}
