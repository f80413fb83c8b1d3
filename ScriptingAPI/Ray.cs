namespace RivizAdudiv
{
    public struct Ray
    {
        public Vector3 m_Origin;
        public Vector3 m_Direction;
    }
}
