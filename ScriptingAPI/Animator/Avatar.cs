namespace RivizAdudiv
{
    // The skeleton description an animator maps its clips onto.
    public sealed class Avatar : Object
    {
        private Avatar()
        {
        }
    }
}
