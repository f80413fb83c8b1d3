using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Points at the engine's event record. Events lent to a method by the engine carry a source
    // other than 1, and their pointer is cleared when the method returns.
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        internal int m_Source;

        public AnimationEvent()
        {
            m_Source = 1;
            Create();
        }

        ~AnimationEvent()
        {
            if (m_Source == 1)
                Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Create();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public extern string data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string stringParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float floatParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int intParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Object objectReferenceParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string functionName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern SendMessageOptions messageOptions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AnimationState animationState { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
