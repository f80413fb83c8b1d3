namespace RivizAdudiv
{
    // The base of the legacy particle emitters. Only the type so far, which the component
    // shortcuts return.
    public class ParticleEmitter : Component
    {
    }
}
