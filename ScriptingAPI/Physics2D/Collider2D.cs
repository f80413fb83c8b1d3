namespace RivizAdudiv
{
    // The base of the 2D colliders. Only the type so far, which the component shortcuts return.
    public class Collider2D : Behaviour
    {
    }
}
