using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    internal sealed class WeakListenerBindings
    {
        // Invokes each method of the array the handle holds on the target, in order; one that
        // throws is logged and the next still runs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InvokeCallbacks(object inst, GCHandle gc, object[] parameters);
    }
}
