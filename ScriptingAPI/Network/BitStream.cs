using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The engine's value serializer during "OnSerializeNetworkView": one routine both writes and
    // reads the state, in the direction the engine chose.
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializeb(ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializec(ref char value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializes(ref short value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializei(ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializef(ref float value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serialize(ref string value);

        public extern bool isReading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isWriting
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void Serialize(ref bool value)
        {
            int bits = value ? 1 : 0;
            Serializeb(ref bits);
            value = bits != 0;
        }

        public void Serialize(ref char value) { Serializec(ref value); }
        public void Serialize(ref short value) { Serializes(ref value); }
        public void Serialize(ref int value) { Serializei(ref value); }
        public void Serialize(ref float value) { Serialize(ref value, 1e-05f); }
        public void Serialize(ref float value, float maxDelta) { Serializef(ref value, maxDelta); }
        public void Serialize(ref Vector3 value) { Serialize(ref value, 1e-05f); }
        public void Serialize(ref Vector3 value, float maxDelta) { INTERNAL_CALL_Serializev(this, ref value, maxDelta); }
        public void Serialize(ref Quaternion value) { Serialize(ref value, 1e-05f); }
        public void Serialize(ref Quaternion value, float maxDelta) { INTERNAL_CALL_Serializeq(this, ref value, maxDelta); }
        public void Serialize(ref NetworkViewID viewID) { INTERNAL_CALL_Serializen(this, ref viewID); }

        public void Serialize(ref NetworkPlayer value)
        {
            int index = value.index;
            Serializei(ref index);
            value.index = index;
        }
    }
}
