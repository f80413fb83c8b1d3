namespace RivizAdudiv
{
    public sealed class RectOffset
    {
    }
}
