using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // What a state serializer or an RPC method learns of the message: laid out as the engine
    // fills it (the time stamp first).
    public struct NetworkMessageInfo
    {
        // Written by the engine.
#pragma warning disable 649
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;
#pragma warning restore 649

        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }
        public NetworkViewID viewID { get { return m_ViewID; } }

        public NetworkView networkView
        {
            get
            {
                if (m_ViewID == NetworkViewID.unassigned)
                {
                    Debug.LogError("No NetworkView is assigned to this NetworkMessageInfo object. Note that this is expected in OnNetworkInstantiate().");
                    return NullNetworkView();
                }
                return NetworkView.Find(m_ViewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkView NullNetworkView();
    }
}
