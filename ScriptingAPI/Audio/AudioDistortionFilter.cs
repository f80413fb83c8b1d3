using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Distorts the sound of its game object's source or listener.
    public sealed class AudioDistortionFilter : Behaviour
    {
        public extern float distortionLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
