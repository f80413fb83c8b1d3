namespace RivizAdudiv
{
    public struct Resolution
    {
    }
}
