namespace RivizAdudiv
{
    public class Transform : Component
    {
    }
}
