namespace RivizAdudiv
{
    // A camera's own sky, drawn in place of the level's.
    public sealed class Skybox : Behaviour
    {
    }
}
