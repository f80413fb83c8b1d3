namespace RivizAdudiv
{
    // The base of the 3D colliders. Only the type so far, which the component shortcuts return.
    public class Collider : Component
    {
    }
}
