namespace RivizAdudiv
{
    // A joint turning about one axis. Only the type so far, which the component shortcuts return.
    public class HingeJoint : Joint
    {
    }
}
