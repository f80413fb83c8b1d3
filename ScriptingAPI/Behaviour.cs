namespace RivizAdudiv
{
    public class Behaviour : Component
    {
    }
}
