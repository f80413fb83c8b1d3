namespace RivizAdudiv
{
    public sealed class Shader : Object
    {
    }
}
