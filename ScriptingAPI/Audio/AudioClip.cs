namespace RivizAdudiv
{
    // Sound data. Only the type so far, which downloads return.
    public sealed class AudioClip : Object
    {
    }
}
