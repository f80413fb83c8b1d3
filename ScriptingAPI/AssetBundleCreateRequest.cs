namespace RivizAdudiv
{
    public class AssetBundleCreateRequest : AsyncOperation
    {
    }
}
