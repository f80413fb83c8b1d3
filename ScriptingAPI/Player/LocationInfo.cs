namespace RivizAdudiv
{
    public enum LocationServiceStatus
    {
        Stopped = 0,
        Initializing = 1,
        Running = 2,
        Failed = 3
    }

    // The last location fix; all zero before the first.
    public struct LocationInfo
    {
#pragma warning disable 649
        // Filled by the engine.
        double m_Timestamp;
        float m_Latitude;
        float m_Longitude;
        float m_Altitude;
        float m_HorizontalAccuracy;
        float m_VerticalAccuracy;
#pragma warning restore 649

        // Seconds since 1970.
        public double timestamp { get { return m_Timestamp; } }
        public float latitude { get { return m_Latitude; } }
        public float longitude { get { return m_Longitude; } }
        public float altitude { get { return m_Altitude; } }
        public float horizontalAccuracy { get { return m_HorizontalAccuracy; } }
        public float verticalAccuracy { get { return m_VerticalAccuracy; } }
    }
}
