using System;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
#pragma warning disable 649
        // Written by the engine, in this order after the operation.
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;
#pragma warning restore 649

        public AssetBundleRequest()
        {
        }

        // Loads at once when the background load has not finished yet.
        public Object asset
        {
            get { return m_AssetBundle.Load(m_Path, m_Type); }
        }
    }
}
