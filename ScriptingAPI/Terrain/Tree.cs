using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The component of a tree game object.
    public sealed class Tree : Component
    {
        public extern ScriptableObject data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
