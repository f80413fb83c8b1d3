namespace RivizAdudiv
{
    // The base of the 3D joints. Only the type so far.
    public class Joint : Component
    {
    }
}
