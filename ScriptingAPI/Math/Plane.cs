namespace RivizAdudiv
{
    // The points p with Dot(normal, p) + distance = 0, as the engine's own plane; the positive
    // side is where the normal points. The constructors normalise the normal, the setter does not.
    public struct Plane
    {
        internal Vector3 m_Normal;
        internal float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public Plane(Vector3 inNormal, float d)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = d;
        }

        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        public void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { this = new Plane(inNormal, inPoint); }
        public void Set3Points(Vector3 a, Vector3 b, Vector3 c) { this = new Plane(a, b, c); }

        // Signed: positive on the side the normal points to.
        public float GetDistanceToPoint(Vector3 inPt) { return Vector3.Dot(m_Normal, inPt) + m_Distance; }

        // A point on the plane is on the negative side.
        public bool GetSide(Vector3 inPt) { return Vector3.Dot(m_Normal, inPt) + m_Distance > 0f; }

        // A point on the plane counts with the negative side; a NaN distance gives false.
        public bool SameSide(Vector3 inPt0, Vector3 inPt1)
        {
            float d0 = GetDistanceToPoint(inPt0), d1 = GetDistanceToPoint(inPt1);
            return (d0 > 0f && d1 > 0f) || (d0 <= 0f && d1 <= 0f);
        }

        // enter is 0 for a ray parallel to the plane, and keeps a negative value when the plane
        // lies behind the origin (the result is false then).
        public bool Raycast(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.direction, m_Normal);
            float num = -Vector3.Dot(ray.origin, m_Normal) - m_Distance;
            if (Mathf.Approximately(a, 0f))
            {
                enter = 0f;
                return false;
            }
            enter = num / a;
            return enter > 0f;
        }
    }
}
