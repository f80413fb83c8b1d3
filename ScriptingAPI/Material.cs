using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class Material : Object
    {
        public Material(string contents)
        {
            Internal_CreateWithString(this, contents);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithString(Material mono, string contents);
    }
}
