using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The name of one network view across a session: level prefix, number and kind, which only
    // the engine interprets.
    public struct NetworkViewID
    {
        internal int a;
        internal int b;
        internal int c;

        public static NetworkViewID unassigned
        {
            get
            {
                NetworkViewID value;
                INTERNAL_get_unassigned(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_unassigned(out NetworkViewID value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs);

        public bool isMine { get { return INTERNAL_CALL_Internal_IsMine(ref this); } }

        public NetworkPlayer owner
        {
            get
            {
                NetworkPlayer player;
                INTERNAL_CALL_Internal_GetOwner(ref this, out player);
                return player;
            }
        }

        public override string ToString() { return INTERNAL_CALL_Internal_GetString(ref this); }

        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs) { return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs); }
        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs) { return !INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs); }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            NetworkViewID id = (NetworkViewID)other;
            return INTERNAL_CALL_Internal_Compare(ref this, ref id);
        }

        public override int GetHashCode() { return a ^ b ^ c; }
    }
}
