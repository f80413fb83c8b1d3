namespace RivizAdudiv
{
    public struct GradientColorKey
    {
    }
}
