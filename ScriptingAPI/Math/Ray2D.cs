namespace RivizAdudiv
{
    // A half-line in the plane: origin then direction, normalised as Ray's.
    public struct Ray2D
    {
        internal Vector2 m_Origin;
        internal Vector2 m_Direction;

        public Ray2D(Vector2 origin, Vector2 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector2 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector2 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

        public Vector2 GetPoint(float distance) { return m_Origin + m_Direction * distance; }

        public override string ToString() { return FormatHelper.Format(Ray.FormatText, m_Origin, m_Direction); }
        public string ToString(string format) { return FormatHelper.Format(Ray.FormatText, m_Origin.ToString(format), m_Direction.ToString(format)); }
    }
}
