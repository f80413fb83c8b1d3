using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Holds two bodies together.
    public class FixedJoint : Joint
    {

    }
}
