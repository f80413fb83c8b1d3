namespace RivizAdudiv
{
    // A screen size in pixels with its refresh rate, in the layout the engine fills.
    public struct Resolution
    {
#pragma warning disable 169, 649
        int m_Width;
        int m_Height;
        int m_RefreshRate;
#pragma warning restore 169, 649
    }
}
