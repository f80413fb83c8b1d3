namespace RivizAdudiv
{
    public class Motion : Object
    {
    }
}
