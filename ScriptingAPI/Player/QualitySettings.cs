using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class QualitySettings : Object
    {
        public static extern ColorSpace activeColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
