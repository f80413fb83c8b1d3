namespace RivizAdudiv
{
    public struct Vector4
    {
        public float x;
        public float y;
        public float z;
        public float w;
    }
}
