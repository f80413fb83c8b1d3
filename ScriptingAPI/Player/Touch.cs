namespace RivizAdudiv
{
    public enum TouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4
    }

    // One finger of this frame, in the layout the engine fills.
    public struct Touch
    {
#pragma warning disable 649
        // Filled by the engine.
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_RawPosition;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        TouchPhase m_Phase;
#pragma warning restore 649

        // The touch's slot, the same for its whole life.
        public int fingerId { get { return m_FingerId; } }
        // Screen pixels, origin bottom left.
        public Vector2 position { get { return m_Position; } }
        // The main view's own coordinates.
        public Vector2 rawPosition { get { return m_RawPosition; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public TouchPhase phase { get { return m_Phase; } }
    }
}
