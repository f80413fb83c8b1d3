namespace RivizAdudiv
{
    public class Texture : Object
    {
    }
}
