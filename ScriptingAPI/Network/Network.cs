using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The session of this peer: server start, connections, view IDs, network instantiation and
    // the services around it.
    public sealed class Network
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_InitializeServerDeprecated(int connections, int listenPort);
        public static NetworkConnectionError InitializeServer(int connections, int listenPort) { return Internal_InitializeServerDeprecated(connections, listenPort); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InitializeSecurity();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort, string password);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_ConnectToGuid(string guid, string password);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkConnectionError Internal_ConnectToIPs(string[] IP, int remotePort, int localPort, string password);

        static NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort) { return Internal_ConnectToSingleIP(IP, remotePort, localPort, ""); }
        static NetworkConnectionError Internal_ConnectToIPs(string[] IP, int remotePort, int localPort) { return Internal_ConnectToIPs(IP, remotePort, localPort, ""); }

        public static NetworkConnectionError Connect(string IP, int remotePort) { return Connect(IP, remotePort, ""); }
        public static NetworkConnectionError Connect(string IP, int remotePort, string password) { return Internal_ConnectToSingleIP(IP, remotePort, 0, password); }
        public static NetworkConnectionError Connect(string[] IPs, int remotePort) { return Connect(IPs, remotePort, ""); }
        public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password) { return Internal_ConnectToIPs(IPs, remotePort, 0, password); }
        public static NetworkConnectionError Connect(string GUID) { return Connect(GUID, ""); }
        public static NetworkConnectionError Connect(string GUID, string password) { return Internal_ConnectToGuid(GUID, password); }
        public static NetworkConnectionError Connect(HostData hostData) { return Connect(hostData, ""); }

        public static NetworkConnectionError Connect(HostData hostData, string password)
        {
            if (hostData == null)
                throw new System.NullReferenceException();
            if (hostData.guid != null && hostData.guid.Length > 0 && hostData.useNat)
                return Connect(hostData.guid, password);
            return Connect(hostData.ip, hostData.port, password);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Disconnect(int timeout);
        public static void Disconnect() { Disconnect(200); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPlayer();
        public static NetworkPlayer player { get { return new NetworkPlayer(Internal_GetPlayer()); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_AllocateViewID(out NetworkViewID viewID);
        public static NetworkViewID AllocateViewID()
        {
            NetworkViewID id = new NetworkViewID();
            Internal_AllocateViewID(out id);
            return id;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation, int group);
        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group) { return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Destroy(ref NetworkViewID viewID);
        public static void Destroy(NetworkViewID viewID) { INTERNAL_CALL_Destroy(ref viewID); }

        public static void Destroy(GameObject gameObject)
        {
            if (gameObject == null)
                return;
            NetworkView view = gameObject.networkView;
            if (view != null)
                Destroy(view.viewID);
            else
                Debug.LogError("Couldn't destroy game object because no network view is attached to it.", gameObject);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyPlayerObjects(NetworkPlayer playerID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_RemoveRPCs(NetworkPlayer playerID, ref NetworkViewID viewID, uint channelMask);
        static void Internal_RemoveRPCs(NetworkPlayer playerID, NetworkViewID viewID, uint channelMask) { INTERNAL_CALL_Internal_RemoveRPCs(playerID, ref viewID, channelMask); }

        public static void RemoveRPCs(NetworkPlayer playerID) { Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 0xFFFFFFFFu); }
        public static void RemoveRPCs(NetworkPlayer playerID, int group) { Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 1u << (group & 31)); }
        public static void RemoveRPCs(NetworkViewID viewID) { Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, 0xFFFFFFFFu); }
        public static void RemoveRPCsInGroup(int group) { Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, 1u << (group & 31)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLevelPrefix(int prefix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetLastPing(NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAveragePing(NetworkPlayer player);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetSendingGlobal(int group, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetSendingSpecific(NetworkPlayer player, int group, bool enabled);
        public static void SetSendingEnabled(int group, bool enabled) { Internal_SetSendingGlobal(group, enabled); }
        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled) { Internal_SetSendingSpecific(player, group, enabled); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTime(out double time);
        public static double time
        {
            get
            {
                double value = 0;
                Internal_GetTime(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ConnectionTesterStatus TestConnection(bool forceTest);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ConnectionTesterStatus TestConnectionNAT(bool forceTest);
        public static ConnectionTesterStatus TestConnection() { return TestConnection(false); }
        public static ConnectionTesterStatus TestConnectionNAT() { return TestConnectionNAT(false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HavePublicAddress();

        public static extern string incomingPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern NetworkLogLevel logLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern NetworkPlayer[] connections
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isClient
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern NetworkPeerType peerType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern float sendRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool isMessageQueueRunning
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int minimumAllocatableViewIDs
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool useNat
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string natFacilitatorIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int natFacilitatorPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string connectionTesterIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int connectionTesterPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int maxConnections
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string proxyIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int proxyPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool useProxy
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string proxyPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
