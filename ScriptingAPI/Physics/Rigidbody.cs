namespace RivizAdudiv
{
    // A simulated body. Only the type so far, which the component shortcuts return.
    public class Rigidbody : Component
    {
    }
}
