namespace RivizAdudiv
{
    public class AssetBundleRequest : AsyncOperation
    {
    }
}
