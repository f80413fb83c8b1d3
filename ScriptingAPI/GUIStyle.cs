namespace RivizAdudiv
{
    public sealed class GUIStyle
    {
    }
}
