namespace RivizAdudiv
{
    public class Camera : Behaviour
    {
    }
}
