namespace RivizAdudiv
{
    public class ResourceRequest : AsyncOperation
    {
    }
}
