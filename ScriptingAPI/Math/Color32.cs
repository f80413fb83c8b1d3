namespace RivizAdudiv
{
    // Four byte channels r, g, b, a, packed as the engine's own.
    public struct Color32
    {
        // Shared with Color.ToString(string).
        internal const string FormatText = "RGBA({0}, {1}, {2}, {3})";

        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Clamped, then truncated: 0.5 gives 127.
        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(Mathf.Clamp01(c.r) * 255f), ToByte(Mathf.Clamp01(c.g) * 255f), ToByte(Mathf.Clamp01(c.b) * 255f),
                               ToByte(Mathf.Clamp01(c.a) * 255f));
        }

        public static implicit operator Color(Color32 c) { return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f); }

        public static Color32 Lerp(Color32 a, Color32 b, float t)
        {
            t = Mathf.Clamp01(t);
            return new Color32(ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t), ToByte(a.b + (b.b - a.b) * t), ToByte(a.a + (b.a - a.a) * t));
        }

        // The fraction cut off; a cast of NaN or of a value out of range has no defined result.
        static byte ToByte(float value)
        {
            if (!(value > 0f))
                return 0;
            return value >= 255f ? (byte)255 : (byte)value;
        }

        public override string ToString() { return FormatHelper.Format(FormatText, r, g, b, a); }
        public string ToString(string format) { return FormatHelper.Format(FormatText, r.ToString(format), g.ToString(format), b.ToString(format), a.ToString(format)); }
    }
}
