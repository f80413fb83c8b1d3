namespace RivizAdudiv
{
    // Script objects that are not components; natively they are script behaviours.
    public class ScriptableObject : Object
    {
    }
}
