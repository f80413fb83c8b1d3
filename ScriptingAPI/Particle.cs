namespace RivizAdudiv
{
    public struct Particle
    {
    }
}
