namespace RivizAdudiv
{
    public class Component : Object
    {
    }
}
