using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Opens and closes its gate of the level's occlusion data.
    public sealed class OcclusionPortal : Component
    {
        public extern bool open { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
