namespace RivizAdudiv
{
    // The base of every behaviour class of the game.
    public class MonoBehaviour : Behaviour
    {
    }
}
