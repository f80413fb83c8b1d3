using System;

namespace RivizAdudiv
{
    // Points at the engine's event record. Events lent to a method by the engine carry a source
    // other than 1, and their pointer is cleared when the method returns.
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        internal int m_Source;
    }
}
