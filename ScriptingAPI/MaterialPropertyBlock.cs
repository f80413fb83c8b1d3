using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Shader property values for one draw. Owns its native block, which the constructor makes
    // and the finalizer releases; whoever draws with it takes a copy.
    public sealed class MaterialPropertyBlock
    {
        internal IntPtr m_Ptr;

        public MaterialPropertyBlock()
        {
            InitBlock();
        }

        ~MaterialPropertyBlock()
        {
            DestroyBlock();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitBlock();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyBlock();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddFloat(int nameID, float value);
    }
}
