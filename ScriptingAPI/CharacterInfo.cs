namespace RivizAdudiv
{
    public struct CharacterInfo
    {
    }
}
