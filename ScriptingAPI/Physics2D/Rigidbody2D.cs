namespace RivizAdudiv
{
    // A simulated 2D body. Only the type so far, which the component shortcuts return.
    public class Rigidbody2D : Component
    {
    }
}
