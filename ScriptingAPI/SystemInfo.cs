using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class SystemInfo
    {
        public static extern bool supportsShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
