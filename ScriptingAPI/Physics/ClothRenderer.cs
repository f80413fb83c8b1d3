using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Draws an interactive cloth.
    public class ClothRenderer : Renderer
    {
        public extern bool pauseWhenNotVisible { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
