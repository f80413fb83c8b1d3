namespace RivizAdudiv
{
    // x, y, width and height and nothing else, as the engine's own rectangle. (x, y) is the
    // minimum corner; a negative size is kept, and only the allowInverse tests read such a
    // rectangle with its edges exchanged. The minimum edges belong to it, the maximum ones do not.
    // Compares exactly.
    public struct Rect
    {
        internal float m_XMin;
        internal float m_YMin;
        internal float m_Width;
        internal float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect MinMaxRect(float left, float top, float right, float bottom) { return new Rect(left, top, right - left, bottom - top); }

        public void Set(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public Vector2 position { get { return new Vector2(m_XMin, m_YMin); } set { m_XMin = value.x; m_YMin = value.y; } }
        public Vector2 size { get { return new Vector2(m_Width, m_Height); } set { m_Width = value.x; m_Height = value.y; } }

        // Moves the rectangle; the size stays.
        public Vector2 center
        {
            get { return new Vector2(x + m_Width / 2f, y + m_Height / 2f); }
            set
            {
                m_XMin = value.x - m_Width / 2f;
                m_YMin = value.y - m_Height / 2f;
            }
        }

        // Setting a minimum edge keeps the opposite edge; setting a maximum one keeps the minimum.
        public float xMin { get { return m_XMin; } set { m_Width = xMax - value; m_XMin = value; } }
        public float yMin { get { return m_YMin; } set { m_Height = yMax - value; m_YMin = value; } }
        public float xMax { get { return m_Width + m_XMin; } set { m_Width = value - m_XMin; } }
        public float yMax { get { return m_Height + m_YMin; } set { m_Height = value - m_YMin; } }

        public Vector2 min { get { return new Vector2(xMin, yMin); } set { xMin = value.x; yMin = value.y; } }
        public Vector2 max { get { return new Vector2(xMax, yMax); } set { xMax = value.x; yMax = value.y; } }

        public float left { get { return m_XMin; } }
        public float top { get { return m_YMin; } }
        public float right { get { return m_XMin + m_Width; } }
        public float bottom { get { return m_YMin + m_Height; } }

        // Any NaN makes these false.
        public bool Contains(Vector2 point) { return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax; }
        public bool Contains(Vector3 point) { return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax; }

        // With allowInverse, a negative size covers from the stored edge back to the derived one:
        // the stored edge then belongs to the rectangle and the derived one does not.
        public bool Contains(Vector3 point, bool allowInverse)
        {
            if (!allowInverse)
                return Contains(point);
            bool insideX = (width < 0f && point.x <= xMin && point.x > xMax) || (width >= 0f && point.x >= xMin && point.x < xMax);
            return insideX && ((height < 0f && point.y <= yMin && point.y > yMax) || (height >= 0f && point.y >= yMin && point.y < yMax));
        }

        // Strict: rectangles that only touch do not overlap.
        public bool Overlaps(Rect other) { return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax; }

        public bool Overlaps(Rect other, bool allowInverse)
        {
            Rect self = this;
            if (allowInverse)
            {
                self = OrderMinMax(self);
                other = OrderMinMax(other);
            }
            return self.Overlaps(other);
        }

        // Exchanges the edges of each axis whose maximum lies below its minimum.
        static Rect OrderMinMax(Rect rect)
        {
            if (rect.xMin > rect.xMax)
            {
                float oldXMin = rect.xMin;
                rect.xMin = rect.xMax;
                rect.xMax = oldXMin;
            }
            if (rect.yMin > rect.yMax)
            {
                float oldYMin = rect.yMin;
                rect.yMin = rect.yMax;
                rect.yMax = oldYMin;
            }
            return rect;
        }

        // The normalised coordinates are clamped to 0..1.
        public static Vector2 NormalizedToPoint(Rect rectangle, Vector2 normalizedRectCoordinates)
        {
            return new Vector2(Mathf.Lerp(rectangle.x, rectangle.xMax, normalizedRectCoordinates.x), Mathf.Lerp(rectangle.y, rectangle.yMax, normalizedRectCoordinates.y));
        }

        public static Vector2 PointToNormalized(Rect rectangle, Vector2 point)
        {
            return new Vector2(Mathf.InverseLerp(rectangle.x, rectangle.xMax, point.x), Mathf.InverseLerp(rectangle.y, rectangle.yMax, point.y));
        }

        // Exact: a NaN field makes == false and != true, even against the same rectangle.
        public static bool operator ==(Rect lhs, Rect rhs) { return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height; }
        public static bool operator !=(Rect lhs, Rect rhs) { return lhs.x != rhs.x || lhs.y != rhs.y || lhs.width != rhs.width || lhs.height != rhs.height; }

        // Width is the second term and y the third.
        public override int GetHashCode() { return Vector4.CombineHashes(Vector4.HashOf(x), Vector4.HashOf(width), Vector4.HashOf(y), Vector4.HashOf(height)); }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return x.Equals(r.x) && y.Equals(r.y) && width.Equals(r.width) && height.Equals(r.height);
        }

        public override string ToString() { return FormatHelper.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", x, y, width, height); }

        public string ToString(string format)
        {
            return FormatHelper.Format("(x:{0}, y:{1}, width:{2}, height:{3})", x.ToString(format), y.ToString(format), width.ToString(format), height.ToString(format));
        }
    }
}
