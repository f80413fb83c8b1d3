using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // One folder of the bundle cache as Caching.index lists it.
    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        // The low 32 bits of the folder's bytes in use.
        public int bytesUsed;
        // Seconds since 1 January 1970.
        public int expires;
    }
}
