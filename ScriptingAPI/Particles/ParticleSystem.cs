namespace RivizAdudiv
{
    // A particle system component. Only the type so far, which the component shortcuts return.
    public class ParticleSystem : Component
    {
    }
}
