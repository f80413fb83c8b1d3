namespace RivizAdudiv
{
    public sealed class GUISkin : ScriptableObject
    {
    }
}
