namespace RivizAdudiv
{
    // One glyph of a font: its place in the font texture and on the text line.
    public struct CharacterInfo
    {
        public int index;
        public Rect uv;
        public Rect vert;
        public float width;
        public int size;
        public FontStyle style;
        public bool flipped;
    }
}
