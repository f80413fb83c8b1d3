namespace RivizAdudiv
{
    public struct Vector3
    {
        public float x;
        public float y;
        public float z;
    }
}
