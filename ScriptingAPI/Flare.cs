namespace RivizAdudiv
{
    // A lens flare asset: its elements cut from one texture.
    public sealed class Flare : Object
    {
    }
}
