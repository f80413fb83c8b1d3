namespace RivizAdudiv
{
    public class Renderer : Component
    {
    }
}
