namespace RivizAdudiv
{
    // Shares the game object's state over the network. Only the type so far, which the
    // component shortcuts return.
    public class NetworkView : Behaviour
    {
    }
}
