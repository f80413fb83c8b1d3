namespace RivizAdudiv
{
    public struct UILineInfo
    {
    }
}
