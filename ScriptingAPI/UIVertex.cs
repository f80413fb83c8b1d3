namespace RivizAdudiv
{
    public struct UIVertex
    {
    }
}
