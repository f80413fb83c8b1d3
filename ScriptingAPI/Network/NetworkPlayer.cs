namespace RivizAdudiv
{
    // One peer of a session by its player index; the server is 0.
    public struct NetworkPlayer
    {
        internal int index;

        public NetworkPlayer(int index)
        {
            this.index = index;
        }

        public override string ToString()
        {
            return index.ToString();
        }
    }
}
