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
    }
}
