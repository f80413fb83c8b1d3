namespace RivizAdudiv
{
    public sealed class Gradient
    {
    }
}
