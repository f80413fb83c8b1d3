using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A loaded bundle of assets: made from bytes, from an uncompressed file or by a download,
    // alive until Unload.
    public sealed class AssetBundle : Object
    {
        public AssetBundle()
        {
        }

        // Null for null bytes; otherwise a request that is done once the bundle is loaded.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundleCreateRequest CreateFromMemory(byte[] binary);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundle CreateFromMemoryImmediate(byte[] binary);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundle CreateFromFile(string path);

        public extern Object mainAsset
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Contains(string name);

        public Object Load(string name)
        {
            return Load(name, typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object Load(string name, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AssetBundleRequest LoadAsync(string name, Type type);

        public Object[] LoadAll()
        {
            return LoadAll(typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object[] LoadAll(Type type);

        // With true the objects loaded from the bundle are destroyed as well.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);
    }
}
