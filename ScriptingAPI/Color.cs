namespace RivizAdudiv
{
    public struct Color
    {
        public float r;
        public float g;
        public float b;
        public float a;
    }
}
