namespace RivizAdudiv
{
    public class Texture2D : Texture
    {
    }
}
