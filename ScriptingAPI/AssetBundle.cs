namespace RivizAdudiv
{
    // A loaded bundle of assets. Only the type so far, which downloads return.
    public sealed class AssetBundle : Object
    {
    }
}
