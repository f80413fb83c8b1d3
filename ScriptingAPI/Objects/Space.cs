namespace RivizAdudiv
{
    // The space a relative move or turn is expressed in.
    public enum Space
    {
        World = 0,
        Self = 1
    }
}
