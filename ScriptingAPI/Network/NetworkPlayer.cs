using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // One peer of a session by its player index; the server is 0, -1 is no one.
    public struct NetworkPlayer
    {
        internal int index;

        public NetworkPlayer(int index)
        {
            this.index = index;
        }

        // Kept for old code: a player is never made from an address.
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogError("Not yet implemented");
            index = 0;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetIPAddress(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPort(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetExternalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetExternalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetLocalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetLocalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPlayerIndex();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetGUID(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetLocalGUID();

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index == rhs.index; }
        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index != rhs.index; }

        public override int GetHashCode() { return index.GetHashCode(); }

        public override bool Equals(object other)
        {
            return other is NetworkPlayer && ((NetworkPlayer)other).index == index;
        }

        public override string ToString() { return index.ToString(); }

        bool IsLocal { get { return index == Internal_GetPlayerIndex(); } }

        public string ipAddress { get { return IsLocal ? Internal_GetLocalIP() : Internal_GetIPAddress(index); } }
        public int port { get { return IsLocal ? Internal_GetLocalPort() : Internal_GetPort(index); } }
        public string guid { get { return IsLocal ? Internal_GetLocalGUID() : Internal_GetGUID(index); } }
        public string externalIP { get { return Internal_GetExternalIP(); } }
        public int externalPort { get { return Internal_GetExternalPort(); } }

        internal static NetworkPlayer unassigned
        {
            get { return new NetworkPlayer(-1); }
        }
    }
}
