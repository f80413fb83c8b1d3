using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        public AssetBundleCreateRequest()
        {
        }

        // Null until the request is done, and when the bytes were no bundle.
        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableCompatibilityChecks();
    }
}
