namespace RivizAdudiv
{
    // The name of one network view across a session: level prefix, number and kind, which only
    // the engine interprets.
    public struct NetworkViewID
    {
        internal int a;
        internal int b;
        internal int c;
    }
}
