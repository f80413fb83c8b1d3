namespace RivizAdudiv
{
    // One accelerometer sample of this frame, in g.
    public struct AccelerationEvent
    {
#pragma warning disable 649
        // Filled by the engine.
        float x;
        float y;
        float z;
        float m_TimeDelta;
#pragma warning restore 649

        public Vector3 acceleration
        {
            get
            {
                Vector3 v;
                v.x = x;
                v.y = y;
                v.z = z;
                return v;
            }
        }

        // Seconds since the sample before; 0 for the first.
        public float deltaTime { get { return m_TimeDelta; } }
    }
}
