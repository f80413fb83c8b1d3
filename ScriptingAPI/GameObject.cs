namespace RivizAdudiv
{
    public sealed class GameObject : Object
    {
    }
}
