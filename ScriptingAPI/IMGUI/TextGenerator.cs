namespace RivizAdudiv
{
    public sealed class TextGenerator
    {
    }
}
