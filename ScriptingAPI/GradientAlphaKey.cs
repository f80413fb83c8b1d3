namespace RivizAdudiv
{
    public struct GradientAlphaKey
    {
    }
}
