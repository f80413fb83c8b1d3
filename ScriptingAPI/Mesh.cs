namespace RivizAdudiv
{
    public sealed class Mesh : Object
    {
    }
}
