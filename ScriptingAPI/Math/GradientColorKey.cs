namespace RivizAdudiv
{
    // A colour of a gradient at a time 0..1; the colour's alpha is not used.
    public struct GradientColorKey
    {
        public Color color;
        public float time;

        public GradientColorKey(Color col, float time)
        {
            color = col;
            this.time = time;
        }
    }
}
