namespace RivizAdudiv
{
    // A half-line: origin then direction, as the engine's own ray. The direction is normalised
    // whenever it is set (zero at a length of 1e-5 or less).
    public struct Ray
    {
        // Shared with Ray2D.
        internal const string FormatText = "Origin: {0}, Dir: {1}";

        internal Vector3 m_Origin;
        internal Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector3 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

        public Vector3 GetPoint(float distance) { return m_Origin + m_Direction * distance; }

        public override string ToString() { return FormatHelper.Format(FormatText, m_Origin, m_Direction); }
        public string ToString(string format) { return FormatHelper.Format(FormatText, m_Origin.ToString(format), m_Direction.ToString(format)); }
    }
}
