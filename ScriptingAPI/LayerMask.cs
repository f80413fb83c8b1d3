namespace RivizAdudiv
{
    public struct LayerMask
    {
        public int m_Mask;
    }
}
