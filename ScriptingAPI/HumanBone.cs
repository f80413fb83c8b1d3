namespace RivizAdudiv
{
    public struct HumanBone
    {
    }
}
