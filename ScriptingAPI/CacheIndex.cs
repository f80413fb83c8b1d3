namespace RivizAdudiv
{
    public struct CacheIndex
    {
    }
}
