using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public class TextAsset : Object
    {
        // Up to the first zero byte; "" when the bytes are not UTF-8.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString()
        {
            return text;
        }
    }
}
