namespace RivizAdudiv
{
    public struct UICharInfo
    {
    }
}
