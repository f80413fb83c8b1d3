using System;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ResourceRequest : AsyncOperation
    {
#pragma warning disable 649
        // Written by the engine, in this order after the operation.
        internal string m_Path;
        internal Type m_Type;
#pragma warning restore 649

        public ResourceRequest()
        {
        }

        public Object asset
        {
            get { return Resources.Load(m_Path, m_Type); }
        }
    }
}
