namespace RivizAdudiv
{
    public struct BoneWeight
    {
    }
}
