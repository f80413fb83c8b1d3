namespace RivizAdudiv
{
    public struct Vector2
    {
        public float x;
        public float y;
    }
}
