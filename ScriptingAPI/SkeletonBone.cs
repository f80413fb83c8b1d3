namespace RivizAdudiv
{
    public struct SkeletonBone
    {
    }
}
