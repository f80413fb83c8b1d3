namespace RivizAdudiv
{
    public class Material : Object
    {
    }
}
