namespace RivizAdudiv
{
    public class RenderTexture : Texture
    {
    }
}
