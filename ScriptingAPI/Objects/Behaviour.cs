using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A component that can be switched on and off; it takes part in the frame's updates while
    // it is enabled and its game object is active.
    public class Behaviour : Component
    {
        // The stored flag, whatever the game object's state.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
