namespace RivizAdudiv
{
    // Plays a clip from the game object. Only the type so far, which the component shortcuts
    // return.
    public class AudioSource : Behaviour
    {
    }
}
