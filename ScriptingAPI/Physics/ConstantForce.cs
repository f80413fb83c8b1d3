namespace RivizAdudiv
{
    // Pushes the game object's body every fixed step. Only the type so far, which the
    // component shortcuts return.
    public class ConstantForce : Behaviour
    {
    }
}
