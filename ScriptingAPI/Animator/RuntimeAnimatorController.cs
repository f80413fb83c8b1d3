namespace RivizAdudiv
{
    // A controller an animator runs.
    public class RuntimeAnimatorController : Object
    {
    }
}
